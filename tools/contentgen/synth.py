"""Small instruments for the pack's tunes and chimes, drawn with numpy.

Each instrument gives the samples of one note: a sum of partials, each with
its own loudness and decay, a soft attack and a release, so a note sounds
like a struck bar, a bell or a plucked string rather than a bare sine. A few
cents of detune between two copies of a note give it some width. Nothing is
random but the mallet's click, which is drawn from a seeded generator, so the
same notes give the same samples.
"""
import wave

import numpy as np

NOTE_NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def note_freq(n):
    if isinstance(n, (int, float)):
        return float(n)
    name, octave = n[:-1], int(n[-1])
    semis = NOTE_NAMES[name] + (octave - 4) * 12 - 9  # relative to A4
    return 440.0 * 2 ** (semis / 12.0)


def envelope(n, rate, attack, release):
    env = np.ones(n)
    a = max(1, int(attack * rate))
    r = max(1, min(n, int(release * rate)))
    env[:a] = np.linspace(0.0, 1.0, a) if a < n else np.linspace(0.0, 1.0, n)[:a]
    env[n - r:] *= np.linspace(1.0, 0.0, r)
    return env


def partials(f, dur, rate, spec, detune_cents=4.0):
    """spec: [(ratio, loudness, decay seconds)]; two copies a few cents apart."""
    t = np.arange(int(dur * rate)) / rate
    out = np.zeros_like(t)
    for sign in (-1, 1):
        ff = f * 2 ** (sign * detune_cents / 2400.0)
        for ratio, amp, decay in spec:
            if ff * ratio >= rate / 2:
                continue
            out += amp * np.exp(-t / decay) * np.sin(2 * np.pi * ff * ratio * t + ratio)
    return out / 2


def pluck(f, dur, rate, damping=0.996):
    """A plucked string (Karplus-Strong): a burst of soft noise circulating in
    a delay line the length of one period, averaged a little each round."""
    n = int(dur * rate)
    p = max(2, int(round(rate / f)))
    rng = np.random.default_rng(int(f * 100))
    y = np.zeros(n + p + 1)
    burst = rng.uniform(-1, 1, p)
    y[:p] = np.convolve(burst, [0.5, 0.5], mode="same")  # a softer, rounder pick
    k = p
    while k < len(y):
        end = min(len(y), k + p)
        prev = y[k - p:end - p]
        prev2 = y[k - p - 1:end - p - 1] if k - p - 1 >= 0 else np.concatenate(([0.0], y[k - p:end - p - 1]))
        y[k:end] = damping * 0.5 * (prev + prev2)
        k = end
    return y[p:p + n]


INSTRUMENTS = {
    # a glockenspiel-like bell: bright, long ringing
    "bell": dict(spec=[(1, 1.0, 1.1), (2.76, 0.45, 0.45), (5.40, 0.22, 0.22), (8.93, 0.10, 0.12)],
                 attack=0.002, release=0.05),
    # a struck wooden bar: warm, short
    "marimba": dict(spec=[(1, 1.0, 0.45), (3.93, 0.30, 0.12), (9.2, 0.08, 0.04)], attack=0.003, release=0.04,
                    click=0.15),
    # a round, soft bass
    "bass": dict(spec=[(1, 1.0, 0.9), (2, 0.35, 0.4), (3, 0.12, 0.2)], attack=0.008, release=0.08),
    # a breathy held tone, for chords under a tune
    "pad": dict(spec=[(1, 1.0, 9.0), (2, 0.25, 6.0), (3, 0.10, 4.0)], attack=0.08, release=0.25, vibrato=0.004),
    # a bright little chime for sparkles and coins
    "chime": dict(spec=[(1, 1.0, 0.5), (2.0, 0.5, 0.3), (3.0, 0.3, 0.2), (4.16, 0.2, 0.12), (6.0, 0.1, 0.08)],
                  attack=0.001, release=0.03),
}


def note(instrument, f, dur, rate):
    if instrument == "pluck":
        return pluck(f, dur, rate) * envelope(int(dur * rate), rate, 0.002, min(0.08, dur / 3))
    ins = INSTRUMENTS[instrument]
    n = int(dur * rate)
    if ins.get("vibrato"):
        t = np.arange(n) / rate
        # a gentle vibrato that sets in after the attack
        depth = ins["vibrato"] * np.clip(t / 0.3, 0, 1)
        phase = 2 * np.pi * f * np.cumsum(1 + depth * np.sin(2 * np.pi * 5.0 * t)) / rate
        out = sum(amp * np.exp(-t / decay) * np.sin(ratio * phase) for ratio, amp, decay in ins["spec"])
    else:
        out = partials(f, dur, rate, ins["spec"])
    if ins.get("click"):
        rng = np.random.default_rng(int(f))
        c = min(n, int(0.006 * rate))
        out[:c] += ins["click"] * rng.uniform(-1, 1, c) * np.linspace(1, 0, c)
    return out * envelope(n, rate, ins["attack"], min(ins["release"], dur / 2))


def render(events, rate, tail=0.0):
    """events: (start seconds, note name or Hz, seconds, instrument, gain dB).
    A note may ring past its length by `tail` seconds (a struck note is not
    damped at once)."""
    length = max((s + d for s, _, d, _, _ in events), default=0.0) + tail
    out = np.zeros(int(length * rate) + 1)
    for start, pitch, dur, instrument, gain in events:
        samples = note(instrument, note_freq(pitch), dur + tail, rate) * 10 ** (gain / 20.0)
        i = int(start * rate)
        out[i:i + len(samples)] += samples[:len(out) - i]
    return out


def write_wav(samples, path, rate):
    peak = float(np.max(np.abs(samples))) or 1.0
    data = (samples / peak * 0.7 * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())
