"""Makes the pack's sounds: voice lines with espeak-ng, effects and music with
sox, all encoded to mono 22.05 kHz MP3 with lame.

sox always runs with -R (fixed seeds for its noise sources) and -D (no
dither), so the same recipe gives the same samples, and lame is deterministic
for the same input and options.
"""
import os
import shlex
import subprocess
import tempfile

RATE = 22050
VOICE = "en-us+f4"      # a light female voice; raised pitch makes it childlike
VOICE_PITCH = 78
VOICE_SPEED = 150
VOICE_MIN, VOICE_MAX = 1.0, 3.0
EFFECT_MAX = 1.45
PEAK_DB = -12.0
MUSIC_PEAK_DB = -20.0

NOTE_NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), r.stderr.decode(errors="replace")))
    return r.stdout.decode(errors="replace")


def sox(*args):
    return run(["sox", "-R", "-D", "-V1"] + [str(a) for a in args])


def duration(path):
    return float(run(["soxi", "-D", path]).strip())


def encode(wav, mp3, kbps):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(kbps), "--resample", "22.05", wav, mp3])


def note_freq(n):
    name, octave = n[:-1], int(n[-1])
    semis = NOTE_NAMES[name] + (octave - 4) * 12 - 9  # relative to A4
    return 440.0 * 2 ** (semis / 12.0)


def make_voice(entry, out_mp3, tmp):
    raw = os.path.join(tmp, "raw.wav")
    speed = entry.get("speed", VOICE_SPEED)
    pitch = entry.get("pitch", VOICE_PITCH)
    cooked = os.path.join(tmp, "voice.wav")
    for _ in range(6):
        run(["espeak-ng", "-v", entry.get("voice", VOICE), "-p", str(pitch), "-s", str(speed), "-w", raw, entry["words"]])
        # trim the silence at both ends, leave a short breath, mono at our rate
        sox(raw, "-r", RATE, "-c", 1, "-b", 16, cooked,
            "silence", 1, 0.02, "0.5%", "reverse", "silence", 1, 0.02, "0.5%", "reverse",
            "pad", 0.06, 0.12, "gain", "-n", PEAK_DB)
        d = duration(cooked)
        if d <= VOICE_MAX:
            break
        speed = int(speed * min(1.35, d / VOICE_MAX + 0.05))
    d = duration(cooked)
    if d < VOICE_MIN:
        padded = os.path.join(tmp, "voice_pad.wav")
        sox(cooked, padded, "pad", 0, round(VOICE_MIN - d + 0.01, 3))
        cooked = padded
    encode(cooked, out_mp3, entry.get("kbps", 32))


def synth_layer(segments, tmp, tag):
    parts = []
    for i, seg in enumerate(segments):
        part = os.path.join(tmp, "%s_%03d.wav" % (tag, i))
        sox("-n", "-r", RATE, "-c", 1, "-b", 16, part, *shlex.split(seg))
        parts.append(part)
    if len(parts) == 1:
        return parts[0]
    joined = os.path.join(tmp, "%s_all.wav" % tag)
    sox(*parts, joined)
    return joined


def mix(layers, out, tmp):
    if len(layers) == 1:
        os.replace(layers[0], out) if layers[0] != out else None
        return
    sox("-m", *layers, out)


def make_effect(entry, out_mp3, tmp):
    layers = [synth_layer(segs, tmp, "l%d" % i) for i, segs in enumerate(entry["layers"])]
    mixed = os.path.join(tmp, "mixed.wav")
    mix(layers, mixed, tmp)
    final = os.path.join(tmp, "effect.wav")
    post = shlex.split(entry.get("post", ""))
    sox(mixed, final, *post, "gain", "-n", entry.get("peak", PEAK_DB))
    if duration(final) > EFFECT_MAX and not entry.get("long", False):
        trimmed = os.path.join(tmp, "effect_trim.wav")
        sox(final, trimmed, "trim", 0, EFFECT_MAX, "fade", 0, EFFECT_MAX, 0.08)
        final = trimmed
    encode(final, out_mp3, entry.get("kbps", 32))


def melody_segments(text, beat, instrument, fade):
    segs = []
    for tok in text.split():
        n, beats = tok.split(":")
        d = round(float(beats) * beat, 4)
        if n == "R":
            segs.append("synth %s sine 0 vol 0" % d)
        else:
            f = round(note_freq(n), 3)
            segs.append("synth %s %s %s fade 0 %s %s" % (d, instrument, f, d, round(d * fade, 4)))
    return segs


def make_music(entry, out_mp3, tmp):
    beat = 60.0 / entry["tempo"]
    layers = []
    for i, voice in enumerate(entry["voices"]):
        segs = melody_segments(voice["notes"], beat, voice.get("instrument", "pluck"), voice.get("release", 0.3))
        layer = synth_layer(segs, tmp, "v%d" % i)
        if voice.get("gain"):
            g = os.path.join(tmp, "v%d_g.wav" % i)
            sox(layer, g, "gain", voice["gain"])
            layer = g
        layers.append(layer)
    mixed = os.path.join(tmp, "mixed.wav")
    mix(layers, mixed, tmp)
    final = os.path.join(tmp, "music.wav")
    sox(mixed, final, *shlex.split(entry.get("post", "")), "gain", "-n", entry.get("peak", MUSIC_PEAK_DB))
    encode(final, out_mp3, entry.get("kbps", 48))


def make_sound(entry, out_mp3):
    with tempfile.TemporaryDirectory(prefix="contentgen-") as tmp:
        kind = entry["kind"]
        if kind == "voice":
            make_voice(entry, out_mp3, tmp)
        elif kind == "effect":
            make_effect(entry, out_mp3, tmp)
        elif kind == "music":
            make_music(entry, out_mp3, tmp)
        else:
            raise ValueError("%s: unknown sound kind %s" % (entry["name"], kind))
