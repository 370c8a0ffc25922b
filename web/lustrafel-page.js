// The page around the game: starts the program, shows the loading card, keeps
// the settings folder in the browser's storage, offers saved photos as
// downloads, hands every finger to the game with an id of its own, opens the
// links the game lets through its grown-ups' gate in a new tab, lets sound
// start with the first touch, offers full screen and, once the game has
// ended, a card to play again. The service worker (sw.js) keeps the whole
// game for playing with the network off.
//
// Address parameters (nothing else is taken from the address):
//   start=SCENE          start with that scene
//   ads=1                the banner and interstitial placeholders
// The promotion server is a setting of the site (lustrafel-config.js, written
// when the site is built); none by default.
//
// The test hook: a test driver defines window.lustrafelTest (a plain object)
// before the page's scripts run, which only code of the page's own origin or
// the browser's debugging protocol can do:
//   {script: TEXT}       run that script headless instead of playing; the
//                        trace lines are kept in window.lustrafelOutput and the
//                        title becomes "done STATUS" (seed, start, strict, data
//                        as the runner's options)
//   {trace: true}        play in the canvas with the trace kept likewise
//   promo: URL           the promotion server for this run
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const config = window.lustrafelConfig || {};
  const test = testHook();
  const canvas = document.getElementById("canvas");
  const dataDir = "/data";
  const picturesDir = "/home/web_user/Pictures";
  const output = [];
  const promoServer = test && typeof test.promo === "string" ? test.promo : config.promoServer || "";

  function testHook() {
    const t = window.lustrafelTest;
    return t && Object.getPrototypeOf(t) === Object.prototype ? t : null;
  }

  function show(id, shown) {
    document.getElementById(id).style.display = shown ? "flex" : "none";
  }

  // The loading card: the content pack's download drives the bar.
  function loading(text) {
    const got = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (got) {
      document.getElementById("bar-fill").style.width = Math.min(100, 100 * got[1] / got[2]) + "%";
      document.getElementById("loading-text").textContent = "Loading… " + Math.floor(100 * got[1] / got[2]) + " %";
    } else if (text) {
      document.getElementById("loading-text").textContent = "Getting ready…";
    }
  }

  // Settings are written through a temporary file and a rename; each
  // finished write is copied to the browser's storage soon after.
  let syncPending = false;
  function syncSoon() {
    if (syncPending) return;
    syncPending = true;
    setTimeout(() => {
      syncPending = false;
      FS.syncfs(false, (err) => { if (err) console.log("settings not stored: " + err); });
    }, 200);
  }

  function download(path) {
    const bytes = FS.readFile(path);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
    link.download = path.substring(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Both end with a rename into place, which is where they are seen.
  function watchFiles() {
    const rename = FS.rename;
    FS.rename = (from, to) => {
      rename(from, to);
      if (to.startsWith(dataDir + "/")) syncSoon();
      else if (to.startsWith(picturesDir + "/")) download(to);
    };
  }

  // The game asks a grown-up through its own gate before it hands a link
  // on, so the page only opens it in a new tab. Should the browser refuse a
  // tab opened by the program, the grown-up gets a button that opens it.
  function openLink(address) {
    if (window.open(address, "_blank", "noopener,noreferrer")) return;
    document.getElementById("link-address").textContent = address;
    document.getElementById("link-open").onclick = () => {
      show("link", false);
      window.open(address, "_blank", "noopener,noreferrer");
    };
    document.getElementById("link-cancel").onclick = () => show("link", false);
    show("link", true);
  }

  // Browsers let sound start only after a touch or a click.
  function resumeAudioOnFirstTouch() {
    const resume = () => {
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === "suspended") audio.resume();
      canvas.focus();
    };
    for (const kind of ["pointerdown", "keydown"]) window.addEventListener(kind, resume, {capture: true});
  }

  // Every finger (and the mouse's left button) reaches the game as a touch of
  // its own, numbered from 0 as a phone numbers them. Moves are handed on at
  // most 60 a second per finger, the latest position, as a phone's screen
  // delivers them, so a rub takes as long with any mouse or screen.
  const moveGap = 1000 / 60;
  const fingers = new Map(); // pointerId -> {id, last, pending, timer}
  const stats = {moves: 0, received: 0};
  function pointerInput() {
    const where = (e) => {
      const r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
              (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
    };
    const deliver = (phase, finger, x, y) => Module._lustrafel_pointer(phase, finger.id, x, y);
    const flush = (finger) => {
      if (finger.timer) clearTimeout(finger.timer);
      finger.timer = 0;
      if (!finger.pending) return;
      const [x, y] = finger.pending;
      finger.pending = null;
      finger.last = performance.now();
      ++stats.moves;
      deliver(1, finger, x, y);
    };
    canvas.addEventListener("pointerdown", (e) => {
      if ((e.pointerType === "mouse" && e.button !== 0) || fingers.has(e.pointerId)) return;
      e.preventDefault();
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer has gone already */ }
      const used = new Set(Array.from(fingers.values(), (f) => f.id));
      let id = 0;
      while (used.has(id)) ++id;
      const finger = {id: id, last: -Infinity, pending: null, timer: 0};
      fingers.set(e.pointerId, finger);
      deliver(0, finger, ...where(e));
    });
    canvas.addEventListener("pointermove", (e) => {
      const finger = fingers.get(e.pointerId);
      if (!finger) return;
      e.preventDefault();
      ++stats.received;
      finger.pending = where(e);
      const wait = finger.last + moveGap - performance.now();
      if (wait <= 0) flush(finger);
      else if (!finger.timer) finger.timer = setTimeout(() => flush(finger), wait);
    });
    const end = (phase) => (e) => {
      const finger = fingers.get(e.pointerId);
      if (!finger) return;
      flush(finger); // the last place the finger was seen comes before its lifting
      fingers.delete(e.pointerId);
      deliver(phase, finger, ...where(e));
    };
    canvas.addEventListener("pointerup", end(2));
    canvas.addEventListener("pointercancel", end(3));
    // The platform lifts the fingers when the page loses the focus.
    window.addEventListener("blur", () => {
      for (const finger of fingers.values()) {
        if (finger.timer) clearTimeout(finger.timer);
        deliver(3, finger, ...(finger.pending || [0, 0]));
      }
      fingers.clear();
    });
    // SDL's own mouse and touch handlers never see the pointer: the page
    // hands it to the game (SDL would make the first finger a mouse and drop
    // the others). No touch on the canvas scrolls, zooms or selects.
    for (const kind of ["mousedown", "mouseup", "mousemove", "wheel"])
      window.addEventListener(kind, (e) => { if (e.target === canvas) e.stopPropagation(); }, {capture: true});
    for (const kind of ["touchstart", "touchmove", "touchend", "touchcancel"])
      window.addEventListener(kind, (e) => {
        if (e.target !== canvas) return;
        e.stopPropagation();
        if (e.cancelable) e.preventDefault();
      }, {capture: true, passive: false});
    window.addEventListener("wheel", (e) => { if (e.ctrlKey) e.preventDefault(); }, {passive: false});
    for (const kind of ["gesturestart", "selectstart", "dblclick"])
      document.addEventListener(kind, (e) => e.preventDefault());
  }

  // Browsers enter full screen only from a touch or a click: a button offers it.
  function fullScreenButton() {
    const button = document.getElementById("fullscreen");
    const root = document.documentElement;
    const installedFullScreen = matchMedia("(display-mode: fullscreen)").matches;
    const update = () => {
      button.style.display = document.fullscreenEnabled && !installedFullScreen && !document.fullscreenElement
        ? "block" : "none";
    };
    button.addEventListener("click", () => {
      root.requestFullscreen({navigationUI: "hide"}).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
      }).catch((err) => console.log("full screen: " + err));
    });
    document.addEventListener("fullscreenchange", update);
    update();
  }

  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    // The browser looks for a new build (a changed sw.js) as it goes; a new
    // worker fills its own cache and then replaces the old one.
    navigator.serviceWorker.register("sw.js").catch((err) => console.log("no offline copy: " + err));
  }

  // The program's main with these arguments; answers its exit status when it
  // has ended, also after it waited on the way. Returns once the program first
  // lets the browser run (in the game, after its first frame).
  function runMain(args) {
    const all = ["lustrafel"].concat(args);
    const argv = Module._malloc(4 * (all.length + 1));
    all.forEach((arg, i) => { Module.HEAP32[(argv >> 2) + i] = Module.allocateUTF8(arg); });
    Module.HEAP32[(argv >> 2) + all.length] = 0;
    return Promise.resolve(Module.ccall("main", "number", ["number", "number"], [all.length, argv], {async: true}));
  }

  const privacyPage = new URL("privacy.html", location.href).href;

  async function runScript() {
    FS.writeFile("/script.txt", String(test.script));
    const args = ["--headless", "--script", "/script.txt", "--trace", "-", "--assets", "/assets"];
    for (const name of ["seed", "start"]) if (test[name] !== undefined) args.push("--" + name, String(test[name]));
    if (promoServer) args.push("--promo-server", promoServer);
    if (test.data) {
      FS.mkdirTree(String(test.data));
      args.push("--data-dir", String(test.data));
    }
    if (test.strict) args.push("--strict-assets");
    show("loading", false);
    const exit = await runMain(args);
    window.lustrafelOutput = output;
    document.title = "done " + exit;
  }

  function play() {
    const args = ["--assets", "/assets", "--data-dir", dataDir, "--privacy-page", privacyPage,
                  "--window", Math.max(1, innerWidth) + "x" + Math.max(1, innerHeight)];
    const start = test && test.start !== undefined ? String(test.start) : params.get("start");
    if (start) args.push("--start", start);
    if (promoServer) args.push("--promo-server", promoServer);
    if (params.has("ads")) args.push("--ads");
    if (test && test.trace) {
      args.push("--trace", "-");
      window.lustrafelOutput = output;
      window.lustrafelPointerStats = stats;
    }
    watchFiles();
    resumeAudioOnFirstTouch();
    pointerInput();
    Module.lustrafelOpenLink = openLink;
    FS.mkdir(dataDir);
    FS.mount(FS.filesystems.IDBFS, {}, dataDir);
    FS.syncfs(true, (err) => {
      if (err) console.log("stored settings not read: " + err);
      const ended = runMain(args);
      show("loading", false);
      console.log("lustrafel: first frame " + Math.round(performance.now()) + " ms after the page was opened");
      keepOffline(); // once the page has what the offline copy needs in the browser's cache
      ended.then((status) => {
        console.log("lustrafel: the game ended (" + status + ")");
        show("thanks", true);
      });
    });
  }

  document.getElementById("again").addEventListener("click", () => location.reload());
  fullScreenButton();

  window.Module = {
    canvas: canvas,
    print: (text) => { output.push(text); if (!test) console.log(text); },
    printErr: (text) => console.log(text),
    setStatus: loading,
    onAbort: () => {
      document.getElementById("loading-text").textContent = "Something went wrong. Reload the page to try again.";
      show("loading", true);
    },
    onRuntimeInitialized: () => { if (test && test.script !== undefined) runScript(); else play(); },
  };
})();
