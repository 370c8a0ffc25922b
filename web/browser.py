#!/usr/bin/env python3
"""Drives headless Chromium through its debugging pipe (no extra packages).

  browser.py shot URL OUT.png [--after S] [--size WxH]
      loads URL, waits S seconds (real time) and saves a screenshot
  browser.py cost URL [--after S] [--for S]
      loads URL, waits S seconds, then prints the main thread's busy time
      (script and all tasks) per second over the next --for seconds
  browser.py run URL [--timeout S]
      loads URL and waits until the page's title starts with "done"; prints
      the title and the console lines; exit status 0 for "done 0"
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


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

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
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

    def open(self, url):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Runtime.enable", session=session)
        # The page gets exactly the size asked (the window's own size also
        # holds the browser's frame).
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": 1, "mobile": False},
                  session=session)
        self.send("Page.navigate", {"url": url}, session=session)
        return session

    def console(self):
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                lines.append("exception: " + e["params"]["exceptionDetails"].get("text", "")
                             + " " + str(e["params"]["exceptionDetails"].get("exception", {}).get("description", "")))
        return lines

    def close(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["shot", "cost", "run"])
    parser.add_argument("url")
    parser.add_argument("out", nargs="?")
    parser.add_argument("--after", type=float, default=5)
    parser.add_argument("--for", dest="span", type=float, default=10)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--size", default="960x640")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    browser = Chromium(width, height)
    try:
        session = browser.open(args.url)
        if args.command == "shot":
            time.sleep(args.after)
            data = browser.send("Page.captureScreenshot", {"format": "png"}, session=session)["data"]
            with open(args.out, "wb") as f:
                f.write(base64.b64decode(data))
            for line in browser.console():
                print(line)
            return 0
        if args.command == "cost":
            time.sleep(args.after)
            browser.send("Performance.enable", session=session)

            def metrics():
                got = browser.send("Performance.getMetrics", session=session)["metrics"]
                return {m["name"]: m["value"] for m in got}
            first = metrics()
            time.sleep(args.span)
            last = metrics()
            span = last["Timestamp"] - first["Timestamp"]
            for name in ("ScriptDuration", "TaskDuration"):
                print("%s: %.1f ms per second" % (name, 1000 * (last[name] - first[name]) / span))
            return 0
        deadline = time.time() + args.timeout
        title = ""
        while time.time() < deadline:
            title = browser.send("Runtime.evaluate", {"expression": "document.title", "returnByValue": True},
                                 session=session)["result"].get("value", "")
            if title.startswith("done"):
                break
            time.sleep(0.2)
        for line in browser.console():
            print(line)
        print("title: " + title)
        return 0 if title == "done 0" else 1
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
