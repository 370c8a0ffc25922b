#!/usr/bin/env python3
"""Listens to the pack's sounds: the voice lines with an independent
recogniser, and every sound's loudness.

    python3 tools/contentgen/sound_check.py [--pack assets] [--max-wer 0.13]
        [--worst N] [--only NAME ...] [--jobs N]

Every `voice` sound of manifest.json is decoded to 16 kHz mono and given to
pocketsphinx (Debian's en-us acoustic model, language model and dictionary).
What it hears is compared word by word with the entry's `words`: the word
error rate is the number of substituted, dropped and added words over the
number of words meant, summed over all lines. The check fails when that rate
is above --max-wer. The worst lines are printed, so a line that the
recogniser (and so, most likely, a child) cannot make out is found and
reworded or respoken.

Loudness: every sound's RMS level (sox stats) must lie within LOUDNESS_SPAN
dB of its kind's level (voices and effects one level, the music a quieter
bed under them), so no line or chime is much louder or softer than the rest.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
MODEL = "/usr/share/pocketsphinx/model/en-us"
MAX_WER = 0.13
# the RMS level (dBFS) each kind is made at, and how far a sound may stray
LOUDNESS = {"voice": -20.0, "effect": -20.0, "music": -28.0}
LOUDNESS_SPAN = 6.0


def words_of(text):
    """Lower-case words without punctuation; apostrophes inside a word stay
    (the recogniser's dictionary has "let's")."""
    text = text.lower().replace("-", " ")
    return re.findall(r"[a-z]+(?:'[a-z]+)?", text)


def edit_distance(ref, hyp):
    prev = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        cur = [i] + [0] * len(hyp)
        for j, h in enumerate(hyp, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1]


def available():
    return shutil.which("pocketsphinx_continuous") is not None and shutil.which("sox") is not None \
        and os.path.isdir(os.path.join(MODEL, "en-us"))


def recognise(mp3):
    with tempfile.TemporaryDirectory(prefix="voicecheck-") as tmp:
        wav = os.path.join(tmp, "line.wav")
        subprocess.run(["sox", "-V1", mp3, "-r", "16000", "-c", "1", "-b", "16", wav], check=True)
        r = subprocess.run(["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"),
                            "-lm", os.path.join(MODEL, "en-us.lm.bin"),
                            "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                            "-infile", wav, "-logfn", "/dev/null"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
        heard = " ".join(r.stdout.decode(errors="replace").split())
        # the dictionary marks alternative pronunciations as word(2)
        return re.sub(r"\(\d+\)", "", heard)


def measure(manifest, pack, only=None, jobs=8):
    """[(name, words, heard, errors, count)] for every voice line."""
    lines = [s for s in manifest["sounds"] if s["kind"] == "voice" and (not only or s["name"] in only)]

    def one(s):
        heard = recognise(os.path.join(pack, s["path"]))
        ref = words_of(s["words"])
        return (s["name"], s["words"], heard, edit_distance(ref, words_of(heard)), len(ref))

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
        return list(ex.map(one, lines))


def report(results, worst, out=sys.stdout):
    errors = sum(r[3] for r in results)
    count = sum(r[4] for r in results)
    wer = errors / count if count else 0.0
    print("voice lines: %d, words: %d, word errors: %d, word error rate %.3f" % (len(results), count, errors, wer),
          file=out)
    ranked = sorted((r for r in results if r[3]), key=lambda r: (-r[3] / r[4], r[0]))
    for name, words, heard, e, n in ranked[:worst]:
        print("  %.2f  %-60s %r heard as %r" % (e / n, name, words, heard), file=out)
    return wer


def rms_db(path):
    r = subprocess.run(["sox", "-V1", path, "-n", "stats"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for line in r.stderr.decode(errors="replace").splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[-1])
    raise RuntimeError("sox stats gave no RMS level for " + path)


def loudness(manifest, pack, only=None, jobs=8, out=sys.stdout):
    """Prints each kind's range of RMS levels; returns the sounds too loud or
    too soft for their kind."""
    entries = [s for s in manifest["sounds"] if not only or s["name"] in only]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
        levels = list(ex.map(lambda s: rms_db(os.path.join(pack, s["path"])), entries))
    faults = []
    for kind, target in sorted(LOUDNESS.items()):
        got = [(lv, s["name"]) for s, lv in zip(entries, levels) if s["kind"] == kind]
        if not got:
            continue
        lo, hi = min(got), max(got)
        print("%s: %d sounds, RMS %.1f .. %.1f dBFS (made at %.1f)" % (kind, len(got), lo[0], hi[0], target),
              file=out)
        faults += ["%s: RMS %.1f dBFS, %s is made at %.1f" % (n, lv, kind, target)
                   for lv, n in got if abs(lv - target) > LOUDNESS_SPAN]
    return faults


def check(manifest, pack, max_wer=MAX_WER, worst=10, only=None, jobs=8):
    """Both checks; returns the faults found (empty when the sounds pass)."""
    faults = loudness(manifest, pack, only, jobs)
    results = measure(manifest, pack, only, jobs)
    wer = report(results, worst)
    if results and wer > max_wer:
        faults.append("voice lines: word error rate %.3f is above %.3f" % (wer, max_wer))
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pack", default=os.path.join(REPO, "assets"))
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest.json"))
    ap.add_argument("--max-wer", type=float, default=MAX_WER)
    ap.add_argument("--worst", type=int, default=10)
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    a = ap.parse_args()
    if not available():
        print("sound_check: pocketsphinx, its en-us model or sox is missing (scripts/install-deps.sh --content)",
              file=sys.stderr)
        return 2
    with open(a.manifest, encoding="utf-8") as f:
        manifest = json.load(f)
    faults = check(manifest, a.pack, a.max_wer, a.worst, a.only, a.jobs)
    for f in faults:
        print("sound_check:", f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
