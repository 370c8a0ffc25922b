"""Makes the pack's sounds: voice lines with Festival's HTS voice, effects and
music with sox, all encoded to mono 22.05 kHz MP3 with lame and brought to
one loudness (an RMS level, with a ceiling for the peaks).

sox always runs with -R (fixed seeds for its noise sources) and -D (no
dither), so the same recipe gives the same samples; Festival and lame are
deterministic for the same input and options.
"""
import os
import shlex
import subprocess
import tempfile

import synth

RATE = 22050
VOICE = "voice_cmu_us_slt_arctic_hts"   # Festival's HTS voice: the most natural one Debian packages
# A touch of warmth and presence and a gentle evening-out of loud and soft
# syllables. Her own light pitch stays: shifting it up, even by 1.5
# semitones, makes her words far harder to make out (the recogniser's word
# error rate rises from under 0.1 to 0.4).
VOICE_COLOUR = ["highpass", 70, "bass", 2, 180, "treble", 2, 4000,
                "compand", "0.01,0.15", "6:-40,-40,-25,-18,0,-10", 0, -60, 0.01]
VOICE_RATE = 0.9        # a little slower than she reads, a friendly pace for a small child
# a visit's line has to end before the girl walks off again, 2.5 s after it starts
VOICE_MIN, VOICE_MAX = 1.0, 2.5
VOICE_KBPS = 48
EFFECT_MAX = 1.45
EFFECT_KBPS = 64
MUSIC_KBPS = 96
# one loudness for voices and effects; the music is a quieter bed under them
VOICE_RMS_DB = -20.0
EFFECT_RMS_DB = -20.0
MUSIC_RMS_DB = -28.0
PEAK_MAX_DB = -7.0
MUSIC_PEAK_MAX_DB = -15.0



def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), r.stderr.decode(errors="replace")))
    return r.stdout.decode(errors="replace")


def sox(*args):
    return run(["sox", "-R", "-D", "-V1"] + [str(a) for a in args])


def duration(path):
    return float(run(["soxi", "-D", path]).strip())


def stats(path):
    """RMS and peak of a file in dBFS, as sox measures them."""
    out = subprocess.run(["sox", "-V1", path, "-n", "stats"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    vals = {}
    for line in out.stderr.decode(errors="replace").splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            vals[parts[0].strip()] = parts[1]
    return float(vals["RMS lev dB"]), float(vals["Pk lev dB"])


def level(wav, tmp, rms_db, peak_db=PEAK_MAX_DB):
    """The file at the pack's loudness: its RMS at rms_db, unless that would
    lift its peak above peak_db (then the peak decides)."""
    rms, peak = stats(wav)
    gain = min(rms_db - rms, peak_db - peak)
    out = os.path.join(tmp, "levelled_" + os.path.basename(wav))
    sox(wav, out, "gain", round(gain, 2))
    return out


def encode(wav, mp3, kbps):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(kbps), "--resample", "22.05", wav, mp3])


def festival_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def speak(words, wav, tmp, rate):
    """Festival with the HTS voice; `rate` below 1 speaks more slowly (the
    voice's own duration model stretches the sounds, nothing is resampled)."""
    script = os.path.join(tmp, "line.scm")
    with open(script, "w", encoding="utf-8") as f:
        f.write("(%s)\n" % VOICE)
        f.write("(set! hts_engine_params (append hts_engine_params (list (list \"-r\" %s))))\n" % rate)
        f.write("(utt.save.wave (utt.synth (Utterance Text %s)) %s 'riff)\n"
                % (festival_string(words), festival_string(wav)))
    run(["festival", "-b", script])


def make_voice(entry, out_mp3, tmp):
    raw = os.path.join(tmp, "raw.wav")
    speak(entry["words"], raw, tmp, entry.get("rate", VOICE_RATE))
    cooked = os.path.join(tmp, "voice.wav")
    # trim the silence at both ends and leave a short breath; a gentle lift of
    # the highs and a little warmth in the lows, then the pack's loudness
    sox(raw, "-r", RATE, "-c", 1, "-b", 16, cooked,
        "silence", 1, 0.02, "0.3%", "reverse", "silence", 1, 0.02, "0.3%", "reverse",
        *VOICE_COLOUR, "pad", 0.05, 0.15)
    cooked = level(cooked, tmp, VOICE_RMS_DB)
    d = duration(cooked)
    cap = entry.get("maxSeconds", VOICE_MAX)
    if d > cap:
        # never sped up: a line too long for its moment needs fewer words
        raise RuntimeError("%s: the spoken line lasts %.2f s, over its %.2f s; shorten its words"
                           % (entry["name"], d, cap))
    if d < VOICE_MIN:
        padded = os.path.join(tmp, "voice_pad.wav")
        sox(cooked, padded, "pad", 0, round(VOICE_MIN - d + 0.01, 3))
        cooked = padded
    encode(cooked, out_mp3, entry.get("kbps", VOICE_KBPS))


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


def tone_layer(tones, tmp, tag, tail):
    """The entry's struck notes ([start s, note, length s, instrument, gain dB])."""
    path = os.path.join(tmp, "%s.wav" % tag)
    synth.write_wav(synth.render([tuple(t) for t in tones], RATE, tail), path, RATE)
    return path


def mix(layers, out, tmp):
    if len(layers) == 1:
        os.replace(layers[0], out) if layers[0] != out else None
        return
    sox("-m", *layers, out)


def make_effect(entry, out_mp3, tmp):
    layers = [synth_layer(segs, tmp, "l%d" % i) for i, segs in enumerate(entry.get("layers", []))]
    if entry.get("tones"):
        layers.append(tone_layer(entry["tones"], tmp, "tones", entry.get("ring", 0.3)))
    mixed = os.path.join(tmp, "mixed.wav")
    mix(layers, mixed, tmp)
    final = os.path.join(tmp, "effect.wav")
    post = shlex.split(entry.get("post", ""))
    sox(mixed, final, *post)
    if duration(final) > EFFECT_MAX and not entry.get("long", False):
        trimmed = os.path.join(tmp, "effect_trim.wav")
        sox(final, trimmed, "trim", 0, EFFECT_MAX, "fade", 0, EFFECT_MAX, 0.08)
        final = trimmed
    final = level(final, tmp, entry.get("rms", EFFECT_RMS_DB))
    encode(final, out_mp3, entry.get("kbps", EFFECT_KBPS))


def make_music(entry, out_mp3, tmp):
    """A short loop: each voice's notes one after another, all voices at once.
    What rings on past the loop's end is folded back onto its start, so the
    loop joins without a click or a gap."""
    beat = 60.0 / entry["tempo"]
    total = None
    mixed = None
    for voice in entry["voices"]:
        events, t = [], 0.0
        for tok in voice["notes"].split():
            n, beats = tok.split(":")
            d = float(beats) * beat
            if n != "R":
                events.append((t, n, d * voice.get("hold", 1.0), voice.get("instrument", "marimba"),
                               voice.get("gain", 0)))
            t += d
        total = t if total is None else max(total, t)
        samples = synth.render(events, RATE, voice.get("ring", 0.4))
        mixed = samples if mixed is None else _add(mixed, samples)
    n = int(round(total * RATE))
    loop = mixed[:n].copy()
    rest = mixed[n:]
    loop[:len(rest)] += rest[:n]
    raw = os.path.join(tmp, "music_raw.wav")
    synth.write_wav(loop, raw, RATE)
    final = os.path.join(tmp, "music.wav")
    sox(raw, final, *shlex.split(entry.get("post", "")), "trim", 0, total)
    final = level(final, tmp, entry.get("rms", MUSIC_RMS_DB), MUSIC_PEAK_MAX_DB)
    encode(final, out_mp3, entry.get("kbps", MUSIC_KBPS))


def _add(a, b):
    if len(a) < len(b):
        a, b = b, a
    a = a.copy()
    a[:len(b)] += b
    return a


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
