#!/usr/bin/env python3
"""Writes the nineteen built-in clips SOUND1.wav .. SOUND19.wav.

Each clip is 16-bit PCM, mono, 22050 Hz, between 0.15 and 0.4 seconds long:
plain tones, rising and falling chirps, two- and three-note motifs, a
warble and a short noise burst. The output is deterministic, so running the
script again gives the same bytes.

Usage: tools/gen/make_sounds.py [OUTPUT_FOLDER]   (default src/platform/sounds)
"""
import math
import os
import struct
import sys

RATE = 22050
PEAK = 0.6 * 32767


def envelope(i, n):
    """A 5 ms attack and a 20 ms release, so clips start and end silently."""
    attack = int(0.005 * RATE)
    release = int(0.020 * RATE)
    if i < attack:
        return i / attack
    if i > n - release:
        return max(0.0, (n - i) / release)
    return 1.0


def tone(freq, seconds, shape="sine"):
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        phase += 2 * math.pi * freq / RATE
        if shape == "square":
            v = 0.5 if math.sin(phase) >= 0 else -0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        out.append(v * envelope(i, n))
    return out


def chirp(f0, f1, seconds):
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * envelope(i, n))
    return out


def warble(centre, depth, rate_hz, seconds):
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        f = centre + depth * math.sin(2 * math.pi * rate_hz * i / RATE)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * envelope(i, n))
    return out


def noise(seconds, seed):
    """A decaying burst from a small linear congruential generator."""
    n = int(round(seconds * RATE))
    state = seed
    out = []
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        v = (state / 0x3FFFFFFF) - 1.0
        out.append(v * envelope(i, n) * math.exp(-6.0 * i / n))
    return out


def notes(*parts):
    out = []
    for freq, seconds in parts:
        out.extend(tone(freq, seconds))
    return out


CLIPS = [
    tone(440, 0.15),
    tone(660, 0.15),
    tone(880, 0.20, "square"),
    tone(330, 0.25, "triangle"),
    chirp(400, 1200, 0.20),
    chirp(1200, 400, 0.20),
    chirp(200, 800, 0.30),
    notes((523, 0.10), (784, 0.12)),
    notes((784, 0.10), (523, 0.12)),
    notes((440, 0.08), (554, 0.08), (659, 0.12)),
    notes((659, 0.08), (554, 0.08), (440, 0.12)),
    warble(700, 120, 25, 0.25),
    warble(1000, 300, 12, 0.30),
    noise(0.15, 7),
    tone(1500, 0.15),
    tone(220, 0.35, "square"),
    chirp(900, 1800, 0.15),
    notes((392, 0.12), (392, 0.12)),
    notes((988, 0.06), (1319, 0.06), (988, 0.06), (1319, 0.10)),
]


def wave_bytes(samples):
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * PEAK))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "src", "platform", "sounds")
    os.makedirs(folder, exist_ok=True)
    for number, samples in enumerate(CLIPS, start=1):
        with open(os.path.join(folder, "SOUND%d.wav" % number), "wb") as f:
            f.write(wave_bytes(samples))


if __name__ == "__main__":
    main()
