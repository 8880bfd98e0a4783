#!/usr/bin/python3
"""Generates every sound clip of the game into assets/Sounds/.

    tools/gen_sounds.py [OUTPUT_DIR]        (Debian's python3 with python3-numpy, and ffmpeg)

Clips of a second or longer (the music and the stings) are written as Ogg
Vorbis, which takes a tenth of the space of PCM and is what keeps the
browser's download small; the short effects stay 16-bit WAV, where a codec
would save little. ffmpeg encodes with libvorbis in its bit-exact mode, so
the Ogg files are the same bytes on every run too.

All clips are synthesised here: sine partials, seeded noise through simple
filters, and envelopes. The same run always writes the same bytes: the noise
comes from seeded generators of the standard library (whose streams do not
change between versions), and nothing reads the clock.

Levels are decided here, once for the whole mix (CLIPS, at the end): each
clip is scaled to its own peak. Effects are mono, as the game pans them by
where they happen on screen; the music is stereo, and the scene's music
volume sets it below the effects (the README's Sound paragraph has the
measured figures).

Clips (22050 Hz; 16-bit PCM or Vorbis at quality 4):
  BGM      40 s of music in C major at 120 beats a minute that loops without
           a seam: an 8-bar theme, an 8-bar second section in A minor with a
           new tune, and a 4-bar breakdown that builds back into the theme.
  Puk      the truck fires: a low thump with a short air whoosh
  Whoosh   a parcel flying past
  Pop      a parcel lands in a receiver: a bright, short cork pop
  Catch    a two-note chime
  Toure    the level is cleared: a small crowd's cheer over a rising sparkle
  Panpare  the complete screen's fanfare (C major)
  Doong    the fail sting: a falling three-note phrase that lands on C
  Hit      something struck
  Hurt     a pedestrian's "oof"
  Click    a button
"""

import os
import random
import subprocess
import sys
import wave

import numpy as np

RATE = 22050
TAU = 2.0 * np.pi


# --- building blocks ---------------------------------------------------------

def samples_of(seconds):
    return int(round(seconds * RATE))


def noise(seconds, seed):
    """White noise in [-1, 1) from a seeded generator of the standard library."""
    n = samples_of(seconds)
    raw = np.frombuffer(random.Random(seed).randbytes(4 * n), dtype='<u4')
    return raw.astype(np.float64) / 2.0 ** 31 - 1.0


def ad_env(n, attack, decay):
    """A linear attack of `attack` seconds, then an exponential fall (1/e after 1/decay s)."""
    t = np.arange(n) / RATE
    a = max(attack, 1.0 / RATE)
    return np.where(t < a, t / a, np.exp(-(t - a) * decay))


def adsr(n, attack, release, sustain_until):
    """Rises over `attack`, holds until `sustain_until` seconds, then falls linearly over `release`."""
    t = np.arange(n) / RATE
    rise = np.clip(t / max(attack, 1.0 / RATE), 0.0, 1.0)
    fall = np.clip(1.0 - (t - sustain_until) / max(release, 1.0 / RATE), 0.0, 1.0)
    return rise * fall


def hump(n, peak_at):
    """A smooth rise and fall over n samples, highest at peak_at (0..1) of the length."""
    x = np.arange(n) / max(1, n - 1)
    p = min(max(peak_at, 1e-3), 1.0 - 1e-3)
    return np.where(x < p, np.sin(0.5 * np.pi * x / p) ** 2, np.cos(0.5 * np.pi * (x - p) / (1.0 - p)) ** 2)


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    x = x.copy()
    fi = min(len(x), max(1, samples_of(fade_in)))
    fo = min(len(x), max(1, samples_of(fade_out)))
    x[:fi] *= np.arange(fi) / fi
    x[len(x) - fo:] *= (np.arange(fo)[::-1]) / fo
    return x


def phase_of(freq, n):
    """Running phase (radians) of a frequency that may change per sample."""
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return TAU * np.cumsum(f) / RATE


def glide(f0, f1, n, curve=1.0):
    """Exponential glide from f0 to f1 over n samples (curve > 1 falls early)."""
    x = (np.arange(n) / max(1, n - 1)) ** (1.0 / curve)
    return f0 * (f1 / f0) ** x


def partials(freq, n, spectrum, env=None, decays=None, vibrato=0.0, vib_rate=5.5, detune=0.0):
    """Additive tone: spectrum is ((multiple, amplitude), ...); decays (per partial,
    1/s) make the upper partials fade first, as in a plucked string."""
    t = np.arange(n) / RATE
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,)) * (2.0 ** (detune / 1200.0))
    if vibrato:
        f = f * (1.0 + vibrato * np.sin(TAU * vib_rate * t) * np.clip(t / 0.25, 0.0, 1.0))
    ph = phase_of(f, n)
    out = np.zeros(n)
    for k, (mult, amp) in enumerate(spectrum):
        # Partials above the band would fold back as noise.
        if np.max(f) * mult >= RATE * 0.45:
            continue
        p = amp * np.sin(mult * ph)
        if decays is not None:
            p *= np.exp(-t * decays[k])
        out += p
    return out * env if env is not None else out


def one_pole_lowpass(x, cutoff):
    """A gentle low-pass; cutoff may change per sample."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    a = 1.0 - np.exp(-TAU * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def bandpass(x, centre, q=2.0):
    """A state-variable band-pass; centre may change per sample."""
    c = np.broadcast_to(np.asarray(centre, dtype=np.float64), x.shape)
    f = 2.0 * np.sin(np.pi * np.minimum(c, RATE / 6.0) / RATE)
    damp = 1.0 / q
    low = band = 0.0
    y = np.empty_like(x)
    for i in range(len(x)):
        low += f[i] * band
        high = x[i] - low - damp * band
        band += f[i] * high
        y[i] = band
    return y


def highpass(x, cutoff):
    return x - one_pole_lowpass(x, cutoff)


def saturate(x, drive):
    """A soft clipper: loud parts are rounded off, so a sound gains loudness
    (and some warm overtones) for the same peak."""
    return np.tanh(drive * x) / np.tanh(drive)


def scale_to_peak(x, peak):
    top = np.max(np.abs(x)) or 1.0
    return x * (peak / top)


NOTE_INDEX = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}


def hz(name):
    """Equal-tempered frequency of a note such as 'A4', 'C#5' or 'Bb3'."""
    semis = NOTE_INDEX[name[0]]
    rest = name[1:]
    if rest[0] in '#b':
        semis += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return 440.0 * 2.0 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


# --- effects (mono) ----------------------------------------------------------

def click():
    n = samples_of(0.07)
    body = partials(1500.0, n, ((1, 1.0), (2.01, 0.3)), ad_env(n, 0.0008, 55.0))
    tick = bandpass(noise(0.07, 11), 4000.0, q=3.0) * ad_env(n, 0.0005, 140.0)
    return fade_edges(saturate(scale_to_peak(body + 0.8 * tick, 1.0), 2.0), 0.0005, 0.008)


def pop():
    # A bubble popping: a bright click, a short "bloop" whose pitch jumps up,
    # and a small ding (G6 and D7, the fifth above) that rings on.
    n = samples_of(0.42)
    bloop = partials(glide(520.0, 1150.0, n, curve=0.08), n, ((1, 1.0), (2, 0.35), (3, 0.12)), ad_env(n, 0.002, 11.0))
    click_ = bandpass(noise(0.42, 21), 3200.0, q=1.2) * ad_env(n, 0.0004, 220.0)
    ding = partials(hz('G6'), n, BELL, ad_env(n, 0.004, 8.0)) + 0.5 * partials(hz('D7'), n, BELL, ad_env(n, 0.004, 10.0))
    popped = saturate(scale_to_peak(bloop + 0.3 * click_ + 0.35 * ding, 1.0), 4.0)
    return fade_edges(one_pole_lowpass(popped, 6000.0), 0.0005, 0.04)


def whoosh(seconds=0.45, seed=31):
    # Air moving past: noise through a band that rises and falls, kept below
    # a few kilohertz so that it reads as a rush, not a hiss.
    n = samples_of(seconds)
    centre = 350.0 + 1100.0 * hump(n, 0.45)
    air = bandpass(noise(seconds, seed), centre, q=2.2)
    air = one_pole_lowpass(air, 2500.0) * hump(n, 0.45)
    return fade_edges(air, 0.005, 0.03)


def puk():
    # The cannon: a deep thump (a falling sine, driven so that its overtones
    # carry it on small speakers, with a soft knock on the attack) and the
    # parcel's whoosh leaving the barrel.
    n = samples_of(0.55)
    thump = partials(glide(180.0, 52.0, n, curve=2.5), n, ((1, 1.0), (2, 0.15)), ad_env(n, 0.002, 9.0))
    knock = one_pole_lowpass(noise(0.55, 41), 900.0) * ad_env(n, 0.0005, 60.0)
    body = saturate(scale_to_peak(thump + 1.2 * knock, 1.0), 5.0)
    air = np.zeros(n)
    w = whoosh(0.42, seed=42)
    air[samples_of(0.02):samples_of(0.02) + len(w)] = w
    return fade_edges(body + 0.55 * scale_to_peak(air, 1.0), 0.0008, 0.05)


def hit():
    # A solid knock: a short falling thud with a dull crack.
    n = samples_of(0.3)
    thud = partials(glide(150.0, 85.0, n), n, ((1, 1.0), (2.3, 0.35)), ad_env(n, 0.001, 14.0))
    crack = one_pole_lowpass(noise(0.3, 51), 1800.0) * ad_env(n, 0.0005, 35.0)
    return fade_edges(saturate(scale_to_peak(thud + 1.4 * crack, 1.0), 3.0), 0.0005, 0.04)


def hurt():
    # A short cartoon "oof": a buzzy falling voice through two formants.
    n = samples_of(0.3)
    saw = 2.0 * ((np.cumsum(glide(420.0, 230.0, n)) / RATE) % 1.0) - 1.0
    voice = bandpass(saw, np.linspace(700, 500, n), q=4.0) + 0.6 * bandpass(saw, np.linspace(1200, 900, n), q=5.0)
    return fade_edges(voice * hump(n, 0.2), 0.004, 0.03)


BELL = ((1, 1.0), (2.0, 0.35), (3.01, 0.15), (4.2, 0.06))


def place(dest, src, at_seconds, gain=1.0):
    """Adds src into the mono dest at at_seconds; what runs past the end is cut."""
    start = samples_of(at_seconds)
    end = min(len(dest), start + len(src))
    if end > start:
        dest[start:end] += gain * src[:end - start]


def catch_chime():
    out = np.zeros(samples_of(0.9))
    for name, at, gain in (('E6', 0.0, 1.0), ('B6', 0.09, 0.8)):
        n = samples_of(0.8)
        place(out, partials(hz(name), n, BELL, ad_env(n, 0.002, 5.0)), at, gain)
    return fade_edges(out, 0.001, 0.05)


def voice_vowel(f0, n, formants, seed, jitter=0.012):
    """A sung vowel: a glottal buzz (a band-limited saw with a little pitch
    wander) through formant band-passes."""
    rng = random.Random(seed)
    wander = 1.0 + jitter * np.interp(np.arange(n), np.linspace(0, n, 12), [rng.uniform(-1, 1) for _ in range(12)])
    f = f0 * wander
    buzz = partials(f, n, tuple((k, 1.0 / k) for k in range(1, 24)))
    out = np.zeros(n)
    for centre, q, amp in formants:
        out += amp * bandpass(buzz, centre, q=q)
    return out


def toure():
    # A cheer: a handful of voices shouting "yay" (a vowel gliding from "eh"
    # to "ee" with the pitch rising), over a C major sparkle going up.
    seconds = 1.4
    out = np.zeros(samples_of(seconds))
    voices = ((262.0, 0.00, 31), (330.0, 0.03, 32), (196.0, 0.05, 33), (392.0, 0.02, 34), (294.0, 0.07, 35))
    for f0, at, seed in voices:
        n = samples_of(0.95)
        rise = glide(f0, f0 * 1.35, n, curve=0.6)
        vowel = voice_vowel(rise, n, ((np.linspace(550, 320, n), 5.0, 1.0), (np.linspace(1800, 2600, n), 7.0, 0.5)),
                            seed)
        place(out, vowel * adsr(n, 0.06, 0.45, 0.45), at, 0.55)
    crowd = bandpass(noise(seconds, 36), 1500.0, q=0.8) * hump(len(out), 0.25)
    out += 0.18 * crowd
    for k, name in enumerate(('C6', 'E6', 'G6', 'C7')):
        n = samples_of(0.6)
        place(out, partials(hz(name), n, BELL, ad_env(n, 0.002, 7.0)), 0.05 + 0.08 * k, 0.35)
    return fade_edges(out, 0.002, 0.12)


BRASS = ((1, 1.0), (2, 0.55), (3, 0.35), (4, 0.2), (5, 0.1), (6, 0.05))


def brass_note(name, seconds, attack=0.02):
    """A note held for `seconds`, then released: the sound lasts a little longer."""
    release = min(0.12, seconds * 0.4)
    n = samples_of(seconds + release)
    return partials(hz(name), n, BRASS, adsr(n, attack, release, seconds), vibrato=0.004)


def panpare():
    out = np.zeros(samples_of(1.8))
    for name, at, length in (('G4', 0.0, 0.11), ('G4', 0.15, 0.11), ('G4', 0.3, 0.11), ('C5', 0.45, 1.2)):
        place(out, brass_note(name, length), at, 0.8)
    # The held note opens into a C major chord over a low C.
    for name, gain in (('E5', 0.45), ('G5', 0.42), ('C4', 0.5)):
        place(out, brass_note(name, 1.15, attack=0.05), 0.52, gain)
    return fade_edges(one_pole_lowpass(out, 3500.0), 0.002, 0.2)


def doong():
    # Things went wrong: E, D, then a long C, over a soft low C gong.
    out = np.zeros(samples_of(1.9))
    for name, at, length in (('E4', 0.0, 0.25), ('D4', 0.3, 0.25), ('C4', 0.6, 1.1)):
        place(out, brass_note(name, length, attack=0.03), at, 0.7)
    n = samples_of(1.5)
    gong = partials(hz('C2'), n, ((1, 1.0), (2.76, 0.4), (5.4, 0.15)), ad_env(n, 0.004, 2.6))
    place(out, gong, 0.6, 0.6)
    return fade_edges(one_pole_lowpass(out, 2200.0), 0.002, 0.2)


# --- music (stereo, circular) -----------------------------------------------

BPM = 120.0
BEAT = 60.0 / BPM
BAR = 4 * BEAT

# The form, one chord a bar: A (theme), B (second tune), C (breakdown).
SECTIONS = [
    ('A', ['C', 'Am', 'F', 'G', 'C', 'Am', 'F', 'G']),
    ('B', ['Am', 'F', 'C', 'G', 'Am', 'F', 'Dm', 'G']),
    ('C', ['F', 'Em', 'Dm', 'G']),
]
CHORDS = {
    'C': ('C', ['C4', 'E4', 'G4']), 'Am': ('A', ['A3', 'C4', 'E4']), 'F': ('F', ['F3', 'A3', 'C4']),
    'G': ('G', ['G3', 'B3', 'D4']), 'Dm': ('D', ['D4', 'F4', 'A4']), 'Em': ('E', ['E3', 'G3', 'B3']),
}

# The tune, bar by bar: (beat, beats, note). The theme is stated (bars 1-4),
# then answered higher (5-8); the second section has its own longer line
# (9-16); the breakdown recalls the theme's opening in fragments (17-20).
MELODY = [
    [(0, 1, 'G4'), (1, 1, 'C5'), (2, 1, 'E5'), (3, 0.5, 'D5'), (3.5, 0.5, 'C5')],
    [(0, 1.5, 'E5'), (1.5, 0.5, 'D5'), (2, 1, 'C5'), (3, 1, 'A4')],
    [(0, 1, 'A4'), (1, 1, 'C5'), (2, 1, 'F5'), (3, 0.5, 'E5'), (3.5, 0.5, 'D5')],
    [(0, 2, 'D5'), (2, 1, 'B4'), (3, 1, 'G4')],
    [(0, 1, 'G4'), (1, 1, 'C5'), (2, 1, 'E5'), (3, 1, 'G5')],
    [(0, 1.5, 'A5'), (1.5, 0.5, 'G5'), (2, 1, 'E5'), (3, 1, 'C5')],
    [(0, 1, 'D5'), (1, 1, 'F5'), (2, 1, 'A5'), (3, 0.5, 'G5'), (3.5, 0.5, 'F5')],
    [(0, 2, 'G5'), (2, 0.5, 'F5'), (2.5, 0.5, 'E5'), (3, 1, 'D5')],
    [(0, 1.5, 'C6'), (1.5, 1, 'B5'), (2.5, 1.5, 'A5')],
    [(0, 0.5, 'A5'), (0.5, 0.5, 'G5'), (1, 1.5, 'F5'), (2.5, 0.5, 'C5'), (3, 1, 'F5')],
    [(0, 1.5, 'G5'), (1.5, 1, 'E5'), (2.5, 1.5, 'C5')],
    [(0, 1, 'D5'), (1, 1, 'G5'), (2, 2, 'B5')],
    [(0, 1.5, 'C6'), (1.5, 1, 'B5'), (2.5, 1, 'A5'), (3.5, 0.5, 'E6')],
    [(0, 1, 'D6'), (1, 1, 'C6'), (2, 1, 'A5'), (3, 1, 'F5')],
    [(0, 1, 'F5'), (1, 1, 'A5'), (2, 1, 'D6'), (3, 1, 'C6')],
    [(0, 2, 'B5'), (2, 0.5, 'A5'), (2.5, 0.5, 'G5'), (3, 0.5, 'F5'), (3.5, 0.5, 'D5')],
    [(0, 1, 'A4'), (1, 1, 'C5'), (2, 2, 'F5')],
    [(0, 1, 'G5'), (1, 1, 'E5'), (2, 2, 'B4')],
    [(0, 1, 'A4'), (1, 1, 'D5'), (2, 1, 'F5'), (3, 1, 'A5')],
    [(0, 2.5, 'G5')],
]

LEAD = ((1, 1.0), (2, 0.32), (3, 0.22), (4, 0.08), (5, 0.07), (7, 0.03))
PLUCK = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12), (5, 0.06))
PLUCK_DECAYS = (6.0, 9.0, 13.0, 18.0, 24.0)
BASS = tuple((k, 1.0 / k) for k in range(1, 9))
BASS_DECAYS = tuple(2.0 + 5.0 * k for k in range(8))
PAD = ((1, 1.0), (2, 0.3), (3, 0.12), (4, 0.05))


class Track:
    """A stereo buffer that wraps: a note that runs past the end continues at
    the start, so the loop point is like any other moment of the music."""

    def __init__(self, seconds):
        self.n = samples_of(seconds)
        self.lr = np.zeros((2, self.n))

    def add(self, mono, at_seconds, gain, pan=0.0):
        """Equal-power pan: -1 left, 0 centre, 1 right."""
        angle = (pan + 1.0) * np.pi / 4.0
        start = samples_of(at_seconds) % self.n
        idx = (start + np.arange(len(mono))) % self.n
        np.add.at(self.lr[0], idx, gain * np.cos(angle) * mono)
        np.add.at(self.lr[1], idx, gain * np.sin(angle) * mono)

    def add_stereo(self, lr, gain):
        self.lr += gain * lr


def circular_echo(lr, delay_l, delay_r, feedback, taps=6):
    """A ping-pong echo computed around the loop (np.roll), so it too has no seam."""
    out = np.zeros_like(lr)
    dl, dr = samples_of(delay_l), samples_of(delay_r)
    g = 1.0
    for k in range(1, taps + 1):
        g *= feedback
        # Odd taps cross to the other side.
        src_l, src_r = (lr[1], lr[0]) if k % 2 else (lr[0], lr[1])
        out[0] += g * np.roll(src_l, k * dl)
        out[1] += g * np.roll(src_r, k * dr)
    return out


def kick(rng):
    n = samples_of(0.42)
    body = partials(glide(150.0, 44.0, n, curve=3.0), n, ((1, 1.0),), ad_env(n, 0.001, 9.0))
    click_ = one_pole_lowpass(noise(0.42, rng.getrandbits(30)), 2500.0) * ad_env(n, 0.0003, 200.0)
    return body + 0.5 * click_


def snare(rng, decay=16.0):
    n = samples_of(0.3)
    tone_ = partials(glide(230.0, 180.0, n), n, ((1, 1.0), (1.6, 0.4)), ad_env(n, 0.001, 30.0))
    rattle = bandpass(noise(0.3, rng.getrandbits(30)), 3000.0, q=0.7) * ad_env(n, 0.001, decay)
    return 0.5 * tone_ + rattle


def hat(rng, open_=False):
    seconds = 0.3 if open_ else 0.06
    n = samples_of(seconds)
    hiss = highpass(noise(seconds, rng.getrandbits(30)), 6000.0)
    return hiss * ad_env(n, 0.0005, 9.0 if open_ else 70.0)


def clap(rng):
    n = samples_of(0.25)
    burst = bandpass(noise(0.25, rng.getrandbits(30)), 1400.0, q=1.2)
    env = np.zeros(n)
    for k, at in enumerate((0.0, 0.011, 0.022)):
        s = samples_of(at)
        env[s:] += (0.7 if k < 2 else 1.0) * ad_env(n - s, 0.0005, 120.0 if k < 2 else 18.0)
    return burst * env


def tom(rng, pitch):
    n = samples_of(0.35)
    body = partials(glide(pitch * 1.4, pitch, n, curve=3.0), n, ((1, 1.0), (1.5, 0.2)), ad_env(n, 0.001, 10.0))
    skin = one_pole_lowpass(noise(0.35, rng.getrandbits(30)), 1500.0) * ad_env(n, 0.0005, 60.0)
    return body + 0.4 * skin


def drums(track, bar, section, is_fill, rng):
    """One bar of drums at bar index `bar`."""
    t0 = bar * BAR
    vel = lambda base: base * (1.0 + rng.uniform(-0.08, 0.08))
    if section == 'C' and not is_fill:
        # Breakdown: no kick and no snare; claps on 2 and 4, a soft hat pulse.
        for b in (1, 3):
            track.add(clap(rng), t0 + b * BEAT, vel(0.45), pan=0.1)
        for k in range(8):
            track.add(hat(rng), t0 + k * BEAT / 2, vel(0.10 if k % 2 else 0.16), pan=0.35)
        return
    kicks = [0, 2] if section == 'A' else [0, 1.5, 2, 3.5]
    if is_fill:
        kicks = [0, 2]
    for b in kicks:
        track.add(kick(rng), t0 + b * BEAT, vel(0.75))
    if is_fill:
        # A roll of sixteenths on the snare and toms, growing into the next bar.
        track.add(snare(rng), t0 + BEAT, vel(0.6), pan=-0.05)
        for k in range(8):
            at = t0 + 2 * BEAT + k * BEAT / 4
            if k < 4:
                track.add(snare(rng, decay=24.0), at, 0.25 + 0.07 * k, pan=-0.05)
            else:
                pitch = (196.0, 147.0, 110.0, 82.0)[k - 4]
                track.add(tom(rng, pitch), at, 0.55, pan=(0.4, 0.15, -0.15, -0.4)[k - 4])
        return
    for b in (1, 3):
        track.add(snare(rng), t0 + b * BEAT, vel(0.62), pan=-0.05)
    for k in range(8):
        open_ = section == 'B' and k % 2 == 1 and k in (3, 7)
        track.add(hat(rng, open_), t0 + k * BEAT / 2, vel(0.12 if k % 2 else 0.2) * (0.8 if open_ else 1.0), pan=0.35)


def bass_line(track, bar, chord, section, next_root):
    root = CHORDS[chord][0]
    low = hz(root + '2') if hz(root + '2') >= hz('E2') else hz(root + '3')
    t0 = bar * BAR

    def note(at_beats, beats, f, gain):
        n = samples_of(beats * BEAT + 0.05)
        env = adsr(n, 0.004, 0.04, beats * BEAT - 0.02)
        track.add(partials(f, n, BASS, env, decays=BASS_DECAYS), t0 + at_beats * BEAT, gain)

    if section == 'A':
        # Eighths on the root, the last one stepping toward the next chord.
        for k in range(8):
            f = low * (2.0 if k == 6 else 1.0)
            if k == 7 and next_root != root:
                f = low * 2.0 ** (2 / 12.0)
            note(k * 0.5, 0.45, f, 0.42 if k % 2 == 0 else 0.32)
    elif section == 'B':
        # A driving octave figure.
        for at, beats, mult, gain in ((0, 0.75, 1, 0.45), (0.75, 0.25, 2, 0.3), (1, 0.5, 1, 0.38), (1.5, 0.5, 2, 0.3),
                                      (2, 0.75, 1, 0.45), (2.75, 0.25, 2, 0.3), (3, 0.5, 1, 0.38), (3.5, 0.5, 1.5, 0.3)):
            note(at, beats, low * mult, gain)
    else:
        note(0, 3.9, low, 0.42)


def pad_chord(track, bar, chord, gain):
    for i, name in enumerate(CHORDS[chord][1]):
        n = samples_of(BAR + 0.6)
        env = adsr(n, 0.35, 0.6, BAR - 0.1)
        # Each side slightly detuned the other way: a wide, slowly beating chord.
        for side, cents in ((-0.8, -6.0), (0.8, 6.0)):
            track.add(partials(hz(name), n, PAD, env, detune=cents), bar * BAR, gain, pan=side)


def arpeggio(track, bar, chord, gain, rng):
    notes = CHORDS[chord][1]
    up = [notes[0], notes[1], notes[2], notes[1]]
    for k in range(8):
        name = up[k % 4]
        f = hz(name) * 2.0
        n = samples_of(0.6)
        at = bar * BAR + k * BEAT / 2 + rng.uniform(-0.003, 0.003)
        v = gain * (1.0 if k % 2 == 0 else 0.75) * (1.0 + rng.uniform(-0.06, 0.06))
        track.add(partials(f, n, PLUCK, ad_env(n, 0.002, 1.0), decays=PLUCK_DECAYS), at, v, pan=-0.45 if k % 2 else 0.45)


def lead(track, bar, notes, gain, octave=1.0, pan=0.0):
    for at, beats, name in notes:
        seconds = beats * BEAT
        n = samples_of(seconds + 0.12)
        env = adsr(n, 0.012, 0.1, seconds - 0.04)
        track.add(partials(hz(name) * octave, n, LEAD, env, vibrato=0.005), bar * BAR + at * BEAT, gain, pan)


def bgm():
    bars = [(section, chord) for section, chords in SECTIONS for chord in chords]
    track = Track(len(bars) * BAR)
    kit = Track(len(bars) * BAR)
    melody = Track(len(bars) * BAR)
    rng = random.Random(7)
    for bar, (section, chord) in enumerate(bars):
        next_chord = bars[(bar + 1) % len(bars)][1]
        is_fill = bar in (15, 19)  # the ends of the second section and of the breakdown
        drums(kit, bar, section, is_fill, rng)
        bass_line(track, bar, chord, section, CHORDS[next_chord][0])
        if section == 'A':
            arpeggio(track, bar, chord, 0.10 if bar < 4 else 0.13, rng)
            if bar >= 4:
                pad_chord(track, bar, chord, 0.035)
            lead(melody, bar, MELODY[bar], 0.22)
        elif section == 'B':
            pad_chord(track, bar, chord, 0.06)
            arpeggio(track, bar, chord, 0.06, rng)
            lead(melody, bar, MELODY[bar], 0.2)
            # The second half doubles the tune an octave below, for lift.
            if bar >= 12:
                lead(melody, bar, MELODY[bar], 0.08, octave=0.5, pan=-0.3)
        else:
            pad_chord(track, bar, chord, 0.07)
            lead(melody, bar, MELODY[bar], 0.16, pan=0.15)
    # The drums' hits are rounded off so that they punch without towering
    # over everything else.
    top = np.max(np.abs(kit.lr))
    track.add_stereo(saturate(kit.lr / top, 2.5) * top, 0.8)
    # The tune gets a ping-pong echo of a dotted eighth.
    track.add_stereo(melody.lr, 1.0)
    track.add_stereo(circular_echo(melody.lr, 0.75 * BEAT, 0.75 * BEAT, 0.32), 1.0)
    return track.lr - track.lr.mean(axis=1, keepdims=True)


# Each clip with the peak it is scaled to. This is where the mix is set: the
# mono effects are heard through the pan (at most about 0.93 of a clip on one
# speaker, 0.6 in the middle), over the music at the scene's music volume, and
# their sum must keep 1 dB below full scale. Sounds placed in the world (Pop,
# Hit, Hurt) can sit near a screen edge; Hit and Hurt play together.
CLIPS = {
    'Click': (click, 0.79),
    'Pop': (pop, 0.75),
    'Whoosh': (whoosh, 0.56),
    'Puk': (puk, 0.89),
    'Hit': (hit, 0.56),
    'Hurt': (hurt, 0.5),
    'Catch': (catch_chime, 0.56),
    'Toure': (toure, 0.89),
    'Panpare': (panpare, 0.89),
    'Doong': (doong, 0.89),
    'BGM': (bgm, 0.89),
}


def to_pcm16(x):
    return np.clip(np.round(x * 32767.0), -32768, 32767).astype('<i2')


def write_wav(path, samples):
    """samples: mono (n,) or stereo (2, n), in [-1, 1]."""
    channels = 1 if samples.ndim == 1 else samples.shape[0]
    frames = to_pcm16(samples if channels == 1 else samples.T.reshape(-1))
    with wave.open(path, 'wb') as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


# Clips at least this long are written compressed.
COMPRESS_FROM_SECONDS = 1.0
VORBIS_QUALITY = 4


def write_ogg(path, samples):
    """samples: mono (n,) or stereo (2, n), in [-1, 1]; encoded from 32-bit float."""
    channels = 1 if samples.ndim == 1 else samples.shape[0]
    interleaved = (samples if channels == 1 else samples.T.reshape(-1)).astype('<f4')
    subprocess.run(['ffmpeg', '-hide_banner', '-loglevel', 'error', '-y',
                    '-f', 'f32le', '-ar', str(RATE), '-ac', str(channels), '-i', '-',
                    '-c:a', 'libvorbis', '-q:a', str(VORBIS_QUALITY), '-map_metadata', '-1',
                    '-fflags', '+bitexact', '-flags:a', '+bitexact', path],
                   input=interleaved.tobytes(), check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'assets', 'Sounds')
    os.makedirs(out_dir, exist_ok=True)
    for name, (make, peak) in CLIPS.items():
        samples = scale_to_peak(make(), peak)
        compressed = samples.shape[-1] >= COMPRESS_FROM_SECONDS * RATE
        path, other = (os.path.join(out_dir, name + ext) for ext in (('.ogg', '.wav') if compressed else ('.wav', '.ogg')))
        (write_ogg if compressed else write_wav)(path, samples)
        if os.path.exists(other):  # a clip has one file: the game would pick the Ogg one
            os.remove(other)
        print('%-8s %6.2f s  %s  peak %5.1f dBFS  %s' % (name, samples.shape[-1] / RATE,
                                                        'stereo' if samples.ndim == 2 else 'mono  ',
                                                        20.0 * np.log10(peak), os.path.relpath(path)))


if __name__ == '__main__':
    main()
