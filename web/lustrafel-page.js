// The page around the game: starts the program with the arguments the
// address asks for, keeps the settings folder in the browser's storage,
// offers saved photos as downloads, opens the links the game lets through its
// grown-ups' gate in a new tab, and lets sound start with the first touch.
//
// Address parameters:
//   start=SCENE          start with that scene
//   ads=1                the banner and interstitial placeholders
//   promo=URL            the promotion server (none by default), reached
//                        with the browser's fetch; from another origin its
//                        answers must allow this page's (CORS)
//   script=URL           run that script headless instead of playing; the
//                        trace is posted back to the address given by trace=
//                        (seed=N, strict=1 and data=DIR as the runner's options)
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const dataDir = "/data";
  const picturesDir = "/home/web_user/Pictures";
  const output = [];

  function setStatus(text) {
    status.textContent = text;
    status.style.display = text ? "block" : "none";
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
    const panel = document.getElementById("link");
    document.getElementById("link-address").textContent = address;
    document.getElementById("link-open").onclick = () => {
      panel.style.display = "none";
      window.open(address, "_blank", "noopener,noreferrer");
    };
    document.getElementById("link-cancel").onclick = () => { panel.style.display = "none"; };
    panel.style.display = "flex";
  }

  // Browsers let sound start only after a touch or a click.
  function resumeAudioOnFirstTouch() {
    const resume = () => {
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === "suspended") audio.resume();
      canvas.focus();
    };
    for (const kind of ["pointerdown", "touchstart", "keydown"])
      window.addEventListener(kind, resume, {capture: true});
  }

  // The program's main with these arguments; answers its exit status when it
  // has ended, also after it waited for the network on the way.
  async function runMain(args) {
    const all = ["lustrafel"].concat(args);
    const argv = Module._malloc(4 * (all.length + 1));
    all.forEach((arg, i) => { Module.HEAP32[(argv >> 2) + i] = Module.allocateUTF8(arg); });
    Module.HEAP32[(argv >> 2) + all.length] = 0;
    return Module.ccall("main", "number", ["number", "number"], [all.length, argv], {async: true});
  }

  async function runScript() {
    const response = await fetch(params.get("script"), {cache: "no-store"});
    FS.writeFile("/script.txt", new Uint8Array(await response.arrayBuffer()));
    const args = ["--headless", "--script", "/script.txt", "--trace", "-", "--assets", "/assets"];
    for (const name of ["seed", "start"]) if (params.has(name)) args.push("--" + name, params.get(name));
    if (params.has("promo")) args.push("--promo-server", params.get("promo"));
    if (params.has("data")) {
      FS.mkdirTree(params.get("data"));
      args.push("--data-dir", params.get("data"));
    }
    if (params.has("strict")) args.push("--strict-assets");
    const exit = await runMain(args);
    await fetch(params.get("trace") || "/trace", {method: "POST", body: output.join("\n") + "\n"});
    document.title = "done " + exit;
  }

  function play() {
    const args = ["--assets", "/assets", "--data-dir", dataDir,
                  "--window", Math.max(1, innerWidth) + "x" + Math.max(1, innerHeight)];
    if (params.has("start")) args.push("--start", params.get("start"));
    if (params.has("promo")) args.push("--promo-server", params.get("promo"));
    if (params.has("ads")) args.push("--ads");
    watchFiles();
    resumeAudioOnFirstTouch();
    Module.lustrafelOpenLink = openLink;
    FS.mkdir(dataDir);
    FS.mount(FS.filesystems.IDBFS, {}, dataDir);
    FS.syncfs(true, (err) => {
      if (err) console.log("stored settings not read: " + err);
      setStatus("");
      Module.callMain(args); // returns when the first frame is drawn and the loop waits
      console.log("lustrafel: first frame " + Math.round(performance.now()) + " ms after the page was opened");
    });
  }

  window.Module = {
    canvas: canvas,
    print: (text) => { output.push(text); if (!params.has("script")) console.log(text); },
    printErr: (text) => console.log(text),
    setStatus: (text) => setStatus(text === "Running..." ? "" : text),
    onRuntimeInitialized: () => { if (params.has("script")) runScript(); else play(); },
  };
})();
