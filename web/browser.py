#!/usr/bin/env python3
"""Drives headless Chromium through its debugging pipe (no extra packages).

The page's test hook (window.lustrafelTest) is defined through the protocol
before the page's scripts run; nothing of it comes from the address.

  browser.py shot URL OUT.png [--after S] [--size WxH] [--hook JSON]
      loads URL, waits S seconds (real time) and saves a screenshot
  browser.py cost URL [--after S] [--for S]
      loads URL, waits S seconds, then prints the main thread's busy time
      (script and all tasks) per second over the next --for seconds
  browser.py run URL --script FILE --trace OUT [--start S] [--promo URL] [--data DIR] [--strict]
      plays the script headless in the page, writes its trace to OUT; prints
      the console; exit status 0 when the program ended with 0
  browser.py offline SITE --script FILE --trace OUT [--start S] [--strict]
      serves a copy of SITE itself, loads the page once and waits for its
      offline copy, checks Chromium's installability verdict, changes the copy
      as a new build would and checks the next visit replaces the offline
      copy with the new build's, switches the network off (and
      stops the server), reloads to the game (prints the time to its first
      frame) and reloads again to play the script, whose trace goes to OUT
  browser.py touch URL OUT.png --trace OUT [--size WxH]
      plays the hall's chandelier in the canvas with touches only (two fingers
      at once on the way; at a page of another shape the game's surface is
      centred in it) and checks
      the moves reach the game at most 60 a second per finger; writes the
      window's trace and a screenshot
  browser.py privacy URL OUT.png
      touches the privacy notice's link on the main menu, checks the gate asks
      before the site's privacy page, and that the page's opener (what the
      gate hands the page to once passed) shows it in a new tab
  browser.py thanks URL OUT.png
      opens the exit panel on the main menu with the back key, touches "Yes"
      and checks the page shows its "thanks for playing" card
"""
import argparse
import base64
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class Chromium:
    def __init__(self, width, height):
        self.profile = tempfile.mkdtemp(prefix="lustrafel-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def pipe_fds():  # the browser reads from fd 3 and writes to fd 4
            r, w = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader",
             "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "--no-first-run",
             "--window-size=%d,%d" % (width, height), "about:blank"],
            preexec_fn=pipe_fds, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.width, self.height = width, height
        self.next_id = 0
        self.buffer = b""
        self.events = []
        self.session = None

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session is None:
            session = self.session
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def open(self, url, hook=None, touch=False):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Runtime.enable")
        self.send("Page.enable")
        # The page gets exactly the size asked (the window's own size also
        # holds the browser's frame).
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": 1, "mobile": touch})
        if touch:
            self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.hook = None
        if hook is not None:
            self.set_hook(hook)
        if url:
            self.send("Page.navigate", {"url": url})

    def set_hook(self, hook):
        if self.hook:
            self.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": self.hook})
            self.hook = None
        if hook is not None:
            source = "window.lustrafelTest = %s;" % json.dumps(hook)
            self.hook = self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})["identifier"]

    def evaluate(self, expression, wait=False):
        got = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": wait})
        if "exceptionDetails" in got:
            raise RuntimeError("%s: %s" % (expression, got["exceptionDetails"].get("text")))
        return got["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError:
                pass  # the page is on its way
            time.sleep(0.1)
        raise RuntimeError("timed out waiting for " + what)

    def console(self, since=0):
        lines = []
        for e in self.events[since:]:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                lines.append("exception: " + e["params"]["exceptionDetails"].get("text", "")
                             + " " + str(e["params"]["exceptionDetails"].get("exception", {}).get("description", "")))
        return lines

    def screenshot(self, out):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(out, "wb") as f:
            f.write(base64.b64decode(data))

    # A point in design units (960 x 640, origin bottom left) on the page: the
    # game's surface keeps its shape, centred in the page, as the window does.
    def on_page(self, x, y):
        w, h = self.width, self.height
        sw, sh = min(w, round(h * 1.5)), min(h, round(w / 1.5))
        ox, oy = (w - sw) // 2, (h - sh) // 2
        return ox + x * sw / 960, oy + (640 - y) * sh / 640

    def touch(self, kind, points):
        touch_points = []
        for i, (x, y) in points:
            px, py = self.on_page(x, y)
            touch_points.append({"x": px, "y": py, "id": i, "radiusX": 4, "radiusY": 4, "force": 1})
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touch_points})

    def close(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def hook_for_script(args):
    with open(args.script) as f:
        hook = {"script": f.read()}
    if args.start:
        hook["start"] = args.start
    if args.strict:
        hook["strict"] = True
    if getattr(args, "promo", None):
        hook["promo"] = args.promo
    if getattr(args, "data", None):
        hook["data"] = args.data
    return hook


def finish_script(browser, args, since, timeout):
    deadline = time.time() + timeout
    title = ""
    while time.time() < deadline:
        title = browser.evaluate("document.title") or ""
        if title.startswith("done"):
            break
        time.sleep(0.2)
    if title.startswith("done"):
        with open(args.trace, "w") as f:
            f.write("\n".join(browser.evaluate("window.lustrafelOutput")) + "\n")
    for line in browser.console(since):
        print(line)
    print("title: " + title)
    return 0 if title == "done 0" else 1


def first_frame_ms(lines):
    for line in lines:
        got = re.search(r"first frame (\d+) ms", line)
        if got:
            return int(got.group(1))
    return None


CACHES = "caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()).then(r => [n, r.length]))))"


def command_offline(browser, args):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    # A copy of the site, so that an update of it can be made on the way.
    site = tempfile.mkdtemp(prefix="lustrafel-site-")
    shutil.copytree(args.url, site, dirs_exist_ok=True)
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "server.py"), site, "--port", str(port)],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        server.stdout.readline()  # "serving ..."
        url = "http://127.0.0.1:%d/index.html" % port
        browser.open(url)
        browser.wait_for("document.querySelector('#loading').style.display === 'none'", 60, "the first frame")
        # The worker has installed everything and controls the page.
        browser.evaluate("navigator.serviceWorker.ready.then(() => true)", wait=True)
        browser.wait_for("!!navigator.serviceWorker.controller", 30, "the worker to take the page")
        cached = browser.evaluate(CACHES, wait=True)
        print("offline copy: " + ", ".join("%s (%d files)" % (n, c) for n, c in cached))
        # A new build of the site (another version, another page): the next
        # visit fills a new cache, and the old one goes.
        with open(os.path.join(site, "sw.js")) as f:
            worker = f.read()
        old = re.search(r'const VERSION = "([^"]+)"', worker).group(1)
        with open(os.path.join(site, "sw.js"), "w") as f:
            f.write(worker.replace(old, old + "-next"))
        with open(os.path.join(site, "index.html"), "a") as f:
            f.write("<!-- the next build -->\n")
        browser.send("Page.navigate", {"url": url})
        browser.wait_for("document.querySelector('#loading').style.display === 'none'", 60, "the first frame")
        # The browser's own look for a new worker comes at a time of its
        # choosing (headless Chromium took longer than a minute): ask for it.
        browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())", wait=True)
        deadline = time.time() + 60
        while time.time() < deadline:
            names = browser.evaluate("caches.keys()", wait=True) or []
            if names == ["lustrafel-" + old + "-next"]:
                break
            time.sleep(0.3)
        page = browser.evaluate("caches.open('lustrafel-%s-next').then(c => c.match('index.html'))"
                                ".then(r => r ? r.text() : '')" % old, wait=True) or ""
        print("updated copy: %s, the new page in it: %s" % (", ".join(names), "the next build" in page))
        if names != ["lustrafel-" + old + "-next"] or "the next build" not in page:
            print("offline: the new build did not replace the offline copy")
            return 1
        errors = browser.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        manifest = browser.send("Page.getAppManifest")
        print("installability errors: %d %s" % (len(errors), json.dumps(errors)))
        if manifest.get("errors"):
            print("manifest errors: " + json.dumps(manifest["errors"]))
        if errors or manifest.get("errors"):
            return 1
    finally:
        os.killpg(server.pid, signal.SIGTERM)
        server.wait()
        shutil.rmtree(site, ignore_errors=True)
    # No network from here on: the server is gone and the page is offline.
    browser.send("Network.enable")
    browser.send("Network.emulateNetworkConditions",
                 {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    since = len(browser.events)
    browser.send("Page.navigate", {"url": url})
    browser.wait_for("document.querySelector('#loading').style.display === 'none' && "
                     "document.readyState === 'complete'", 60, "the first frame from the offline copy")
    time.sleep(1)
    lines = browser.console(since)
    frame = first_frame_ms(lines)
    if frame is None:
        print("\n".join(lines))
        print("offline: the game drew no frame")
        return 1
    print("offline: first frame %d ms after the page was opened, from the offline copy" % frame)
    browser.set_hook(hook_for_script(args))
    since = len(browser.events)
    browser.send("Page.navigate", {"url": url})
    return finish_script(browser, args, since, args.timeout)


def command_touch(browser, args):
    browser.open(args.url, hook={"trace": True, "start": "GamePlaySceneHall"}, touch=True)
    browser.wait_for("document.querySelector('#loading').style.display === 'none'", 60, "the first frame")
    time.sleep(7)  # the hall's loading card and its first ring
    browser.touch("touchStart", [(0, (73, 464))])  # the chandelier's button
    browser.touch("touchEnd", [])
    time.sleep(1.8)
    # The first piece to its outline; a second finger touches the wall on the way.
    start, end = (72, 464), (407, 388)
    browser.touch("touchStart", [(0, start)])
    steps = 12
    for i in range(1, steps + 1):
        k = i / steps
        points = [(0, (start[0] + (end[0] - start[0]) * k, start[1] + (end[1] - start[1]) * k))]
        if 4 <= i < 8:
            points.append((1, (560, 600)))
        browser.touch("touchStart" if i == 4 else "touchEnd" if i == 8 else "touchMove", points)
    browser.touch("touchEnd", [])
    time.sleep(1.5)
    browser.screenshot(args.out)
    # A finger on the wall moving for a second as a 1000 Hz device reports.
    rate = browser.evaluate("""(async () => {
        const canvas = document.getElementById("canvas");
        const stats = window.lustrafelPointerStats;
        const at = (x, y) => ({pointerId: 77, pointerType: "touch", isPrimary: true, bubbles: true,
                               cancelable: true, clientX: x + %f, clientY: y + %f});
        const moves = stats.moves, received = stats.received;
        canvas.dispatchEvent(new PointerEvent("pointerdown", at(560, 40)));
        const began = performance.now();
        let i = 0;
        while (performance.now() - began < 1000) {
            // The page's timers run at most every few ms: the moves of that time come together.
            const due = Math.floor(performance.now() - began) + 1;
            while (i < due) canvas.dispatchEvent(new PointerEvent("pointermove", at(560 + (i++ %% 20), 40)));
            await new Promise((done) => setTimeout(done, 1));
        }
        const spent = performance.now() - began;
        canvas.dispatchEvent(new PointerEvent("pointerup", at(560, 40)));
        return {sent: stats.received - received, delivered: stats.moves - moves, ms: spent};
    })()""" % browser.on_page(0, 640), wait=True)
    time.sleep(0.5)
    trace = browser.evaluate("window.lustrafelOutput")
    with open(args.trace, "w") as f:
        f.write("\n".join(trace) + "\n")
    for line in browser.console():
        print(line)
    allowed = rate["ms"] / 1000 * 60 + 2
    print("touch: %d moves in %.0f ms from one finger, %d handed to the game (at most %d allowed)"
          % (rate["sent"], rate["ms"], rate["delivered"], allowed))
    ok = True
    if rate["delivered"] > allowed or rate["delivered"] < 10 or rate["sent"] < 2 * rate["delivered"]:
        print("touch: the moves were not held to 60 a second")
        ok = False
    game = [line for line in trace if " log eye" not in line]
    if not any("join-pieces.mp3" in line for line in game):
        print("touch: the piece did not join the chandelier")
        ok = False
    if [line for line in game if " scene " in line] != [next(l for l in game if " scene " in l)]:
        print("touch: the touches left the hall")
        ok = False
    return 0 if ok else 1


def command_thanks(browser, args):
    browser.open(args.url, hook={"trace": True}, touch=True)
    browser.wait_for("document.querySelector('#loading').style.display === 'none'", 60, "the first frame")
    time.sleep(10)  # splash, then the main menu with its privacy notice

    def key(name, code):
        for kind in ("keyDown", "keyUp"):
            browser.send("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                                    "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code})
        time.sleep(1)
    key("Escape", 27)  # the privacy notice goes
    key("Escape", 27)  # the exit panel comes
    browser.touch("touchStart", [(0, (360, 225))])  # "Yes"
    browser.touch("touchEnd", [])
    try:
        browser.wait_for("getComputedStyle(document.querySelector('#thanks')).display === 'flex'", 10,
                         "the thanks card")
        ok = True
    except RuntimeError as e:
        print(e)
        ok = False
    time.sleep(0.5)
    browser.screenshot(args.out)
    for line in browser.console():
        print(line)
    return 0 if ok else 1


def command_privacy(browser, args):
    browser.open(args.url, hook={"trace": True}, touch=True)
    browser.wait_for("document.querySelector('#loading').style.display === 'none'", 60, "the first frame")
    time.sleep(10)  # splash, then the main menu with its privacy notice
    browser.touch("touchStart", [(0, (383, 390))])  # "Read our privacy policy"
    browser.touch("touchEnd", [])
    time.sleep(1)
    browser.screenshot(args.out)
    page = browser.evaluate("new URL('privacy.html', location.href).href")
    trace = browser.evaluate("window.lustrafelOutput")
    ok = True
    if not any(line.endswith(" url " + page) for line in trace) or \
            not any(line.endswith("parental gate: asking before " + page) for line in trace):
        print("privacy: the link did not ask the gate for " + page)
        ok = False
    # What the gate hands on once passed: the page's opener opens a tab.
    browser.send("Runtime.evaluate", {"expression": "Module.lustrafelOpenLink(%s)" % json.dumps(page),
                                      "userGesture": True})
    opened = None
    deadline = time.time() + 10
    while time.time() < deadline and not opened:
        for t in browser.send("Target.getTargets", session="")["targetInfos"]:
            if t["type"] == "page" and t["url"] == page:
                opened = t
        time.sleep(0.2)
    if opened:
        session = browser.send("Target.attachToTarget", {"targetId": opened["targetId"], "flatten": True},
                               session="")["sessionId"]
        for _ in range(50):
            title = browser.send("Runtime.evaluate", {"expression": "document.title", "returnByValue": True},
                                 session=session)["result"].get("value", "")
            if title:
                break
            time.sleep(0.1)
        print("privacy: a new tab shows %s (%s)" % (page, title))
        ok = ok and title == "Lustrafel: privacy"
    else:
        print("privacy: no tab opened " + page)
        ok = False
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["shot", "cost", "run", "offline", "touch", "thanks", "privacy"])
    parser.add_argument("url")
    parser.add_argument("out", nargs="?")
    parser.add_argument("--after", type=float, default=5)
    parser.add_argument("--for", dest="span", type=float, default=10)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--size", default="960x640")
    parser.add_argument("--hook")
    parser.add_argument("--script")
    parser.add_argument("--trace")
    parser.add_argument("--start")
    parser.add_argument("--promo")
    parser.add_argument("--data")
    parser.add_argument("--strict", action="store_true")
    parser.add_argument("--slow", action="store_true")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    browser = Chromium(width, height)
    try:
        if args.command == "offline":
            return command_offline(browser, args)
        if args.command == "touch":
            return command_touch(browser, args)
        if args.command == "thanks":
            return command_thanks(browser, args)
        if args.command == "privacy":
            return command_privacy(browser, args)
        if args.command == "run":
            browser.open(args.url, hook=hook_for_script(args))
            return finish_script(browser, args, 0, args.timeout)
        browser.open(None, hook=json.loads(args.hook) if args.hook else None)
        if args.slow:
            browser.send("Network.enable")
            browser.send("Network.emulateNetworkConditions",
                         {"offline": False, "latency": 20, "downloadThroughput": 2e6, "uploadThroughput": 2e6})
        browser.send("Page.navigate", {"url": args.url})
        if args.command == "shot":
            time.sleep(args.after)
            browser.screenshot(args.out)
            for line in browser.console():
                print(line)
            return 0
        time.sleep(args.after)
        browser.send("Performance.enable")

        def metrics():
            got = browser.send("Performance.getMetrics")["metrics"]
            return {m["name"]: m["value"] for m in got}
        first = metrics()
        time.sleep(args.span)
        last = metrics()
        span = last["Timestamp"] - first["Timestamp"]
        for name in ("ScriptDuration", "TaskDuration"):
            print("%s: %.1f ms per second" % (name, 1000 * (last[name] - first[name]) / span))
        return 0
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
