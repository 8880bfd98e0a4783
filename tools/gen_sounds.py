#!/usr/bin/env python3
"""Generates the game's sound clips into assets/Sounds/*.wav.

Every clip is synthesised here from sine partials, filtered noise and simple
envelopes: mono, 16-bit, 22050 Hz. The noise comes from a fixed seed, so a run
always writes the same files.

    python3 tools/gen_sounds.py [OUTPUT_DIR]

Clips: Panpare (level complete fanfare), Toure (level cleared sparkle),
Doong (failure gong), Puk (the truck fires a parcel), Whoosh (a parcel flying),
Hit (something struck), Hurt (a pedestrian struck), Pop (a parcel lands in a
receiver), Catch (a catch chime), Click (a button) and BGM (an 8-second music
loop that repeats without a seam).
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi

rng = random.Random(20261201)


# --- building blocks ---------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dest, src, at_seconds=0.0, gain=1.0, wrap=False):
    """Adds src into dest starting at at_seconds; wrap folds the overflow to the start."""
    start = int(round(at_seconds * RATE))
    n = len(dest)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dest[j] += v * gain


def envelope_ad(n, attack, decay_rate):
    """Linear attack of `attack` seconds, then exponential decay (1/e after 1/decay_rate s)."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(math.exp(-(i - a) / RATE * decay_rate))
    return out


def fade_edges(samples, fade_in=0.003, fade_out=0.01):
    n = len(samples)
    fi = max(1, int(fade_in * RATE))
    fo = max(1, int(fade_out * RATE))
    for i in range(min(fi, n)):
        samples[i] *= i / fi
    for i in range(min(fo, n)):
        samples[n - 1 - i] *= i / fo
    return samples


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=6.0, vibrato=0.0, sweep_to=None, phase=0.0):
    """A note of additive partials (multiple, amplitude); optional pitch sweep and vibrato."""
    n = int(round(seconds * RATE))
    env = envelope_ad(n, attack, decay)
    out = [0.0] * n
    for mult, amp in partials:
        ph = phase
        for i in range(n):
            t = i / RATE
            f = freq
            if sweep_to is not None:
                f = freq * (sweep_to / freq) ** (i / n)
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
            ph += TAU * f * mult / RATE
            out[i] += amp * math.sin(ph) * env[i]
    return out


def noise(seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def bandpass(samples, centre_start, centre_end=None, q=2.0):
    """A state-variable band-pass whose centre glides from centre_start to centre_end."""
    if centre_end is None:
        centre_end = centre_start
    low = band = 0.0
    out = []
    n = len(samples)
    damp = 1.0 / q
    for i, x in enumerate(samples):
        fc = centre_start * (centre_end / centre_start) ** (i / max(1, n - 1))
        f = 2.0 * math.sin(math.pi * min(fc, RATE / 6.0) / RATE)
        low += f * band
        high = x - low - damp * band
        band += f * high
        out.append(band)
    return out


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def shape(samples, env):
    return [s * e for s, e in zip(samples, env)]


def bell(seconds, attack, peak_at=None):
    """A smooth rise and fall over the whole clip (peak at peak_at of the length)."""
    n = int(round(seconds * RATE))
    peak = int(n * (peak_at if peak_at is not None else 0.4))
    out = []
    for i in range(n):
        if i < peak:
            out.append(math.sin(0.5 * math.pi * i / max(1, peak)) ** 2)
        else:
            out.append(math.cos(0.5 * math.pi * (i - peak) / max(1, n - peak)) ** 2)
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def note_hz(name):
    """Equal-tempered frequency of a note such as 'A4' or 'C#5'."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        semis += 1
        rest = rest[1:]
    elif rest.startswith('b'):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def loop_hz(freq, seconds):
    """The nearest frequency that fits a whole number of cycles into the loop."""
    return round(freq * seconds) / seconds


# --- the clips ---------------------------------------------------------------

def click():
    body = tone(1800.0, 0.05, partials=((1, 1.0), (2.01, 0.3)), attack=0.0008, decay=90.0)
    tick = shape(bandpass(noise(0.05), 4000.0, q=3.0), envelope_ad(int(0.05 * RATE), 0.0005, 140.0))
    mix_into(body, tick, gain=0.8)
    return fade_edges(normalise(body, 0.7), 0.0005, 0.005)


def pop():
    out = tone(950.0, 0.16, partials=((1, 1.0), (2, 0.25)), attack=0.002, decay=22.0, sweep_to=330.0)
    burst = shape(bandpass(noise(0.03), 2500.0, q=1.5), envelope_ad(int(0.03 * RATE), 0.001, 120.0))
    mix_into(out, burst, gain=0.4)
    return fade_edges(normalise(out, 0.8), 0.001, 0.02)


def whoosh(seconds=0.45, gain=0.75):
    air = bandpass(noise(seconds), 380.0, 2600.0, q=1.8)
    air = shape(air, bell(seconds, 0.0, peak_at=0.45))
    return fade_edges(normalise(air, gain), 0.005, 0.03)


def puk():
    thump = tone(190.0, 0.3, partials=((1, 1.0), (1.5, 0.2)), attack=0.002, decay=14.0, sweep_to=55.0)
    body = lowpass(shape(noise(0.3), envelope_ad(int(0.3 * RATE), 0.001, 40.0)), 900.0)
    mix_into(thump, body, gain=1.5)
    mix_into(thump, whoosh(0.3, 0.5), at_seconds=0.0, gain=0.6)
    return fade_edges(normalise(thump, 0.85), 0.001, 0.03)


def hit():
    thud = tone(120.0, 0.22, partials=((1, 1.0), (2.3, 0.3)), attack=0.001, decay=20.0, sweep_to=80.0)
    crack = lowpass(shape(noise(0.22), envelope_ad(int(0.22 * RATE), 0.0005, 45.0)), 1800.0)
    mix_into(thud, crack, gain=1.6)
    return fade_edges(normalise(thud, 0.85), 0.0005, 0.03)


def hurt():
    # A short cartoon "oof": a buzzy falling voice through two formants.
    seconds = 0.3
    n = int(seconds * RATE)
    src = []
    ph = 0.0
    for i in range(n):
        f = 420.0 * (230.0 / 420.0) ** (i / n)
        ph += f / RATE
        src.append(2.0 * (ph % 1.0) - 1.0)
    voice = [a + 0.6 * b for a, b in zip(bandpass(src, 700.0, 500.0, q=4.0), bandpass(src, 1200.0, 900.0, q=5.0))]
    voice = shape(voice, bell(seconds, 0.0, peak_at=0.2))
    return fade_edges(normalise(voice, 0.8), 0.004, 0.03)


BELL = ((1, 1.0), (2.0, 0.35), (3.01, 0.15), (4.2, 0.06))


def catch_chime():
    out = silence(0.9)
    mix_into(out, tone(note_hz('E6'), 0.8, partials=BELL, attack=0.002, decay=5.0))
    mix_into(out, tone(note_hz('B6'), 0.75, partials=BELL, attack=0.002, decay=5.5), at_seconds=0.09, gain=0.8)
    return fade_edges(normalise(out, 0.75), 0.001, 0.05)


def toure():
    out = silence(1.0)
    for k, name in enumerate(['C6', 'E6', 'G6', 'C7']):
        mix_into(out, tone(note_hz(name), 0.6, partials=BELL, attack=0.002, decay=7.0), at_seconds=0.07 * k,
                 gain=0.9 - 0.1 * k)
    sparkle = shape(bandpass(noise(0.5), 6000.0, q=2.0), bell(0.5, 0.0, peak_at=0.3))
    mix_into(out, sparkle, at_seconds=0.15, gain=0.15)
    return fade_edges(normalise(out, 0.75), 0.001, 0.08)


BRASS = ((1, 1.0), (2, 0.55), (3, 0.35), (4, 0.2), (5, 0.1))


def panpare():
    out = silence(1.7)
    notes = [('G4', 0.0, 0.14), ('G4', 0.15, 0.14), ('G4', 0.3, 0.14), ('C5', 0.45, 1.2)]
    for name, at, length in notes:
        mix_into(out, tone(note_hz(name), length, partials=BRASS, attack=0.02, decay=2.5, vibrato=0.004), at, 0.8)
    # The held note opens into a major chord.
    for name in ('E5', 'G5'):
        mix_into(out, tone(note_hz(name), 1.1, partials=BRASS, attack=0.04, decay=2.8, vibrato=0.004), 0.5, 0.45)
    out = lowpass(out, 3500.0)
    return fade_edges(normalise(out, 0.8), 0.002, 0.15)


def doong():
    base = 98.0
    partials = ((1, 1.0), (2.76, 0.45), (5.4, 0.2), (8.93, 0.08))
    out = tone(base, 1.3, partials=partials, attack=0.004, decay=2.6, sweep_to=base * 0.94)
    strike = lowpass(shape(noise(0.08), envelope_ad(int(0.08 * RATE), 0.0005, 60.0)), 700.0)
    mix_into(out, strike, gain=0.6)
    return fade_edges(normalise(out, 0.85), 0.001, 0.15)


def bgm():
    """Four bars at 120 beats a minute (C, A minor, F, G): a soft pad, a plucked
    arpeggio and a bass. Every note wraps around the loop's end into its start,
    and the pad's partials complete whole cycles, so the loop has no seam."""
    seconds = 8.0
    out = silence(seconds)
    beat = 0.5
    chords = [
        ('C3', ['C4', 'E4', 'G4'], ['C5', 'E5', 'G5', 'E5']),
        ('A2', ['A3', 'C4', 'E4'], ['A4', 'C5', 'E5', 'C5']),
        ('F2', ['F3', 'A3', 'C4'], ['F4', 'A4', 'C5', 'A4']),
        ('G2', ['G3', 'B3', 'D4'], ['G4', 'B4', 'D5', 'B4']),
    ]
    pad_partials = ((1, 1.0), (2, 0.18), (3, 0.05))
    pluck_partials = ((1, 1.0), (2, 0.4), (3, 0.12), (4, 0.05))
    for bar, (bass, pad, arpeggio) in enumerate(chords):
        start = bar * 4 * beat
        # Pad: slow swell over the bar, overlapping into the next one.
        for name in pad:
            f = loop_hz(note_hz(name), seconds)
            note = tone(f, 2.6, partials=pad_partials, attack=0.6, decay=1.2)
            mix_into(out, note, start, 0.16, wrap=True)
        # Bass on beats 1 and 3.
        for b in (0, 2):
            note = tone(note_hz(bass), 0.9, partials=((1, 1.0), (2, 0.3)), attack=0.01, decay=3.5)
            mix_into(out, note, start + b * beat, 0.35, wrap=True)
        # Arpeggio in eighth notes, slightly humanised.
        for k in range(8):
            name = arpeggio[k % 4]
            at = start + k * beat / 2 + rng.uniform(-0.004, 0.004)
            velocity = 0.22 + (0.05 if k % 2 == 0 else 0.0) + rng.uniform(-0.02, 0.02)
            note = tone(note_hz(name), 0.7, partials=pluck_partials, attack=0.003, decay=7.0)
            mix_into(out, note, at % seconds, velocity, wrap=True)
    return normalise(out, 0.55)


CLIPS = {
    'Click': click,
    'Pop': pop,
    'Whoosh': whoosh,
    'Puk': puk,
    'Hit': hit,
    'Hurt': hurt,
    'Catch': catch_chime,
    'Toure': toure,
    'Panpare': panpare,
    'Doong': doong,
    'BGM': bgm,
}


def write_wav(path, samples):
    frames = b''.join(struct.pack('<h', max(-32768, min(32767, int(round(s * 32767.0))))) for s in samples)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'assets', 'Sounds')
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        samples = make()
        path = os.path.join(out_dir, name + '.wav')
        write_wav(path, samples)
        print('%-8s %6.2f s  %s' % (name, len(samples) / RATE, os.path.relpath(path)))


if __name__ == '__main__':
    main()
