#!/usr/bin/env python3
"""Writes the desk's 32 alert melodies (27 MP3, 5 WAV) into this folder.

Every sound is synthesised here with the standard library only; the MP3 files are then encoded
with `lame` (Debian package "lame"), which only this script needs. The output is deterministic,
so running it again gives the same files. The build copies the results next to the executable;
CI never runs this script.

    python3 assets/melodias/generar_melodias.py            # all melodies
    python3 assets/melodias/generar_melodias.py marimba    # only the ones named
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from array import array

TASA = 22050  # samples per second, mono, 16 bit
NYQUIST = TASA / 2
PICO = 0.8  # peak after normalising: loud, with room for the MP3 encoder's overshoot
RMS_MINIMO = 0.17  # about -15 dBFS: quieter plucked and struck sounds are gently compressed up
KBPS_MP3 = "56"

CARPETA = os.path.dirname(os.path.abspath(__file__))

NOMBRES_NOTA = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def nota(nombre):
    """Frequency of a note name such as "A4", "C#5" or "Bb3" (equal temperament, A4 = 440 Hz)."""
    semitono = NOMBRES_NOTA[nombre[0]]
    resto = nombre[1:]
    if resto.startswith("#"):
        semitono += 1
        resto = resto[1:]
    elif resto.startswith("b"):
        semitono -= 1
        resto = resto[1:]
    octava = int(resto)
    midi = 12 * (octava + 1) + semitono
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class Pista:
    """A mono track of floating point samples that notes are mixed into."""

    def __init__(self, segundos):
        self.m = array("d", bytes(8 * int(segundos * TASA)))

    def __len__(self):
        return len(self.m)

    def inicio(self, t):
        return int(t * TASA)

    def normalizar(self):
        pico = max(abs(v) for v in self.m) or 1.0
        x = [v / pico for v in self.m]
        # A soft saturation curve raises a sparse sound's average level without changing its
        # peak, so that a plucked string is as easy to hear as a beep.
        curva = 1.0
        while curva < 4.0 and self._rms(x, curva) * PICO < RMS_MINIMO:
            curva += 0.25
        n = len(x)
        cola = min(n, int(0.03 * TASA))  # short fade so the file never ends on a click
        escala = PICO / math.tanh(curva)
        for i in range(n):
            v = math.tanh(curva * x[i]) * escala
            if i >= n - cola:
                v *= (n - i) / cola
            self.m[i] = v

    @staticmethod
    def _rms(x, curva):
        escala = 1.0 / math.tanh(curva)
        return math.sqrt(sum((math.tanh(curva * v) * escala) ** 2 for v in x) / max(1, len(x)))

    def muestras16(self):
        return array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in self.m))


# --- Instruments ------------------------------------------------------------------------------


def parciales(p, t, f, lista, amp=1.0, ataque=0.002, dur=None, tremolo=None):
    """Struck sound: a sum of sine partials (ratio, level, decay seconds), each dying away
    exponentially. Partials above the Nyquist frequency are left out. dur cuts the sound with a
    short release (a damped bar); tremolo is (rate Hz, depth) of an amplitude wobble."""
    i0 = p.inicio(t)
    longitud = max(d for _, _, d in lista) * 6.0
    if dur is not None:
        longitud = min(longitud, dur + 0.05)
    n = min(len(p) - i0, int(longitud * TASA))
    if n <= 0:
        return
    m = p.m
    na = max(1, int(ataque * TASA))
    nd = None if dur is None else int(dur * TASA)
    nr = int(0.05 * TASA)
    for ratio, nivel, caida in lista:
        fp = f * ratio
        if fp >= NYQUIST * 0.95:
            continue
        w = 2.0 * math.pi * fp / TASA
        k = math.exp(-1.0 / (caida * TASA))
        env = nivel * amp
        fase = 0.0
        for i in range(n):
            v = math.sin(fase) * env
            if i < na:
                v *= i / na
            if nd is not None and i > nd:
                r = 1.0 - (i - nd) / nr
                if r <= 0.0:
                    break
                v *= r
            if tremolo is not None:
                v *= 1.0 - tremolo[1] * (0.5 + 0.5 * math.sin(2.0 * math.pi * tremolo[0] * i / TASA))
            m[i0 + i] += v
            fase += w
            env *= k
            if env < 1e-5:
                break


_tablas = {}


def tabla(forma, f):
    """One band-limited cycle of a waveform for the pitch f (harmonics below Nyquist only)."""
    maximo = max(1, int(NYQUIST * 0.9 / f))
    clave = (forma, maximo)
    if clave in _tablas:
        return _tablas[clave]
    if forma == "cuadrada":
        arm = [(k, 1.0 / k) for k in range(1, maximo + 1, 2)]
    elif forma == "pulso":  # 25 % duty cycle
        arm = [(k, math.sin(math.pi * k * 0.25) / k) for k in range(1, maximo + 1)]
    elif forma == "sierra":
        arm = [(k, 1.0 / k) for k in range(1, maximo + 1)]
    elif forma == "triangular":
        arm = [(k, (1.0 if (k // 2) % 2 == 0 else -1.0) / (k * k)) for k in range(1, maximo + 1, 2)]
    elif forma == "organo":
        niveles = {1: 1.0, 2: 0.7, 3: 0.5, 4: 0.45, 6: 0.25, 8: 0.3}
        arm = [(k, v) for k, v in niveles.items() if k <= maximo]
    elif forma == "metal":  # brass: strong low harmonics falling off
        arm = [(k, 1.0 / (k ** 1.3)) for k in range(1, min(maximo, 14) + 1)]
    elif forma == "flauta":
        arm = [(k, v) for k, v in ((1, 1.0), (2, 0.22), (3, 0.09), (4, 0.03)) if k <= maximo]
    else:
        raise ValueError(forma)
    tam = 2048
    valores = [sum(a * math.sin(2.0 * math.pi * k * j / tam) for k, a in arm) for j in range(tam)]
    pico = max(abs(v) for v in valores)
    t_ = array("d", (v / pico for v in valores))
    _tablas[clave] = t_
    return t_


def oscilador(p, t, f, dur, forma, amp=1.0, a=0.01, d=0.05, s=0.8, r=0.05, vibrato=None,
              glide=None):
    """Sustained tone from a wavetable with an ADSR envelope. vibrato = (rate Hz, depth in
    semitones); glide = (start frequency, seconds) slides into f."""
    tab = tabla(forma, max(f, glide[0]) if glide else f)
    tam = len(tab)
    i0 = p.inicio(t)
    n = min(len(p) - i0, int((dur + r) * TASA))
    na, nd, ns, nr = int(a * TASA), int(d * TASA), int(dur * TASA), int(r * TASA)
    m = p.m
    fase = 0.0
    for i in range(n):
        if i < na:
            env = i / max(1, na)
        elif i < na + nd:
            env = 1.0 - (1.0 - s) * (i - na) / max(1, nd)
        elif i < ns:
            env = s
        else:
            env = s * max(0.0, 1.0 - (i - ns) / max(1, nr))
        fi = f
        if glide is not None and i < glide[1] * TASA:
            x = i / (glide[1] * TASA)
            fi = glide[0] + (f - glide[0]) * x
        if vibrato is not None:
            fi *= 2.0 ** (vibrato[1] / 12.0 * math.sin(2.0 * math.pi * vibrato[0] * i / TASA))
        m[i0 + i] += tab[int(fase) % tam] * env * amp
        fase += fi * tam / TASA


def barrido(p, t, f0, f1, dur, forma="seno", amp=1.0, curva="lineal", a=0.01, r=0.05):
    """A tone whose pitch moves from f0 to f1 over dur seconds."""
    i0 = p.inicio(t)
    n = min(len(p) - i0, int(dur * TASA))
    na, nr = max(1, int(a * TASA)), max(1, int(r * TASA))
    tab = None if forma == "seno" else tabla(forma, max(f0, f1))
    m = p.m
    fase = 0.0
    for i in range(n):
        x = i / n
        if curva == "exponencial":
            fi = f0 * (f1 / f0) ** x
        elif curva == "seno":  # there and back
            fi = f0 + (f1 - f0) * math.sin(math.pi * x)
        else:
            fi = f0 + (f1 - f0) * x
        env = min(1.0, i / na, (n - i) / nr)
        if tab is None:
            v = math.sin(fase)
            fase += 2.0 * math.pi * fi / TASA
        else:
            v = tab[int(fase) % len(tab)]
            fase += fi * len(tab) / TASA
        m[i0 + i] += v * env * amp


def fm(p, t, f, dur, amp=1.0, ratio=1.0, indice=3.0, caida=0.8, caida_indice=0.25):
    """Two-operator FM tone that loses brightness as it decays (electric piano tines)."""
    i0 = p.inicio(t)
    n = min(len(p) - i0, int((dur + 0.08) * TASA))
    nd = int(dur * TASA)
    m = p.m
    wc = 2.0 * math.pi * f / TASA
    wm = 2.0 * math.pi * f * ratio / TASA
    kc = math.exp(-1.0 / (caida * TASA))
    ki = math.exp(-1.0 / (caida_indice * TASA))
    env, ind = amp, indice
    for i in range(n):
        v = math.sin(wc * i + ind * math.sin(wm * i)) * env
        if i < 40:
            v *= i / 40
        if i > nd:
            v *= max(0.0, 1.0 - (i - nd) / (0.08 * TASA))
        m[i0 + i] += v
        env *= kc
        ind *= ki


def cuerda(p, t, f, dur, amp=1.0, brillo=0.5, semilla=1):
    """Plucked string by the Karplus-Strong method."""
    azar = random.Random(semilla)
    periodo = max(2, int(round(TASA / f)))
    linea = [azar.uniform(-1.0, 1.0) for _ in range(periodo)]
    # a softer pluck has fewer high harmonics in the initial burst
    for _ in range(int((1.0 - brillo) * 4)):
        linea = [(linea[j] + linea[j - 1]) * 0.5 for j in range(periodo)]
    i0 = p.inicio(t)
    n = min(len(p) - i0, int(dur * TASA))
    m = p.m
    perdida = 0.996
    anterior = 0.0
    for i in range(n):
        j = i % periodo
        v = linea[j]
        nuevo = perdida * 0.5 * (v + anterior)
        anterior = v
        linea[j] = nuevo
        env = 1.0 if i < n - 400 else (n - i) / 400
        m[i0 + i] += v * amp * env


def ruido(p, t, dur, amp=1.0, caida=0.05, suavizado=0.0, semilla=7):
    """A burst of noise dying away; suavizado (0 to 0.95) darkens it with a one-pole low-pass."""
    azar = random.Random(semilla)
    i0 = p.inicio(t)
    n = min(len(p) - i0, int(dur * TASA))
    m = p.m
    k = math.exp(-1.0 / (caida * TASA))
    env = amp
    y = 0.0
    for i in range(n):
        y = suavizado * y + (1.0 - suavizado) * azar.uniform(-1.0, 1.0)
        m[i0 + i] += y * env
        env *= k


# Partial sets of the struck instruments: (ratio, level, decay seconds).
CAMPANA_IGLESIA = [(0.5, 0.5, 2.2), (1.0, 1.0, 1.6), (1.19, 0.6, 1.2), (1.5, 0.45, 1.0),
                   (2.0, 0.5, 0.8), (2.52, 0.3, 0.5), (3.0, 0.25, 0.35), (4.07, 0.15, 0.25)]
CAMPANA_AVISO = [(1.0, 1.0, 0.9), (2.0, 0.55, 0.5), (3.01, 0.3, 0.3), (4.2, 0.25, 0.2),
                 (5.43, 0.15, 0.12)]
CAMPANA_MANO = [(1.0, 1.0, 0.35), (2.76, 0.45, 0.2), (5.4, 0.25, 0.1)]
CAMPANA_MESA = [(1.0, 1.0, 1.4), (2.32, 0.55, 0.9), (4.25, 0.35, 0.5), (6.63, 0.2, 0.3)]
TUBULAR = [(1.0, 1.0, 1.8), (2.76, 0.6, 1.0), (5.4, 0.35, 0.6), (8.93, 0.2, 0.3)]
MARIMBA = [(1.0, 1.0, 0.35), (3.93, 0.35, 0.06), (9.2, 0.1, 0.02)]
XILOFONO = [(1.0, 1.0, 0.18), (3.0, 0.5, 0.08), (6.0, 0.2, 0.04)]
CAJA_MUSICA = [(1.0, 1.0, 0.9), (3.0, 0.25, 0.25), (5.2, 0.12, 0.1)]
VIBRAFONO = [(1.0, 1.0, 1.2), (4.0, 0.3, 0.3), (10.0, 0.05, 0.05)]
ACERO = [(1.0, 1.0, 0.7), (2.0, 0.7, 0.45), (3.0, 0.35, 0.3), (4.02, 0.15, 0.2)]
TRIANGULO = [(1.0, 0.6, 2.0), (2.76, 0.8, 1.6), (4.12, 0.9, 1.3), (5.67, 0.7, 1.0),
             (7.31, 0.5, 0.8), (9.05, 0.4, 0.6)]


# --- Melodies ---------------------------------------------------------------------------------


def aviso_pedido():
    # The default: a rising four-note bell call, twice, then a high ring. Bright and unmistakable.
    p = Pista(3.4)
    motivo = ["G5", "C6", "E6", "G6"]
    for r, t0 in enumerate((0.0, 1.0)):
        for j, n_ in enumerate(motivo):
            t = t0 + j * 0.14
            parciales(p, t, nota(n_), CAMPANA_AVISO, amp=0.8 + 0.1 * j)
            oscilador(p, t, nota(n_), 0.1, "triangular", amp=0.25, a=0.003, d=0.05, s=0.3, r=0.05)
    parciales(p, 2.0, nota("C7"), CAMPANA_AVISO, amp=1.0)
    parciales(p, 2.0, nota("G6"), CAMPANA_AVISO, amp=0.6)
    return p


def campanas():
    # A descending peal of four church bells, rung twice.
    p = Pista(5.5)
    peal = ["E5", "D5", "C5", "G4"]
    for r in range(2):
        for j, n_ in enumerate(peal):
            parciales(p, r * 1.9 + j * 0.45, nota(n_), CAMPANA_IGLESIA, amp=1.0 - 0.1 * r)
    return p


def campanilla():
    # A small hand bell shaken quickly, in two bursts.
    p = Pista(3.0)
    for rafaga in (0.0, 1.4):
        for j in range(10):
            parciales(p, rafaga + j * 0.09, nota("A6") * (1.0 + 0.003 * (j % 2)), CAMPANA_MANO,
                      amp=0.6 + 0.4 * math.sin(math.pi * j / 9))
    return p


def carillon():
    # Tubular chimes: the classic four-note quarter-hour phrase, rising and falling.
    p = Pista(5.8)
    frases = [["E5", "C5", "D5", "G4"], ["G4", "D5", "E5", "C5"]]
    t = 0.0
    for frase in frases:
        for j, n_ in enumerate(frase):
            parciales(p, t, nota(n_), TUBULAR, amp=1.0, dur=(1.4 if j == 3 else None))
            t += 0.6 if j < 3 else 1.1
    return p


def timbre_cocina():
    # A mechanical kitchen timer bell: a clapper striking fast, two long rings.
    p = Pista(3.2)
    for t0, golpes in ((0.0, 30), (1.7, 30)):
        for j in range(golpes):
            parciales(p, t0 + j * 0.042, 2600.0, [(1.0, 1.0, 0.15), (2.2, 0.4, 0.06)],
                      amp=0.7)
    return p


def timbre_puerta():
    # Ding-dong, twice.
    p = Pista(4.6)
    for t0 in (0.0, 2.0):
        parciales(p, t0, nota("E5"), VIBRAFONO, amp=1.0)
        parciales(p, t0 + 0.7, nota("C5"), VIBRAFONO, amp=1.0)
    return p


def marimba():
    # Wooden bars bouncing up and down a G major arpeggio.
    p = Pista(3.0)
    notas = ["G4", "B4", "D5", "G5", "B5", "G5", "D5", "B4", "C5", "E5", "G5", "C6", "G5", "E5",
             "D5", "G5"]
    for j, n_ in enumerate(notas):
        parciales(p, j * 0.15, nota(n_), MARIMBA, amp=1.0 if j % 4 == 0 else 0.75)
    parciales(p, len(notas) * 0.15, nota("G4"), MARIMBA, amp=1.0)
    return p


def xilofono():
    # A fast run up two octaves and three taps on the top note.
    p = Pista(2.5)
    escala = ["C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6", "D6", "E6", "F6", "G6", "A6",
              "B6", "C7"]
    for j, n_ in enumerate(escala):
        parciales(p, j * 0.06, nota(n_), XILOFONO, amp=0.8)
    for j in range(3):
        parciales(p, 1.1 + j * 0.25, nota("C7"), XILOFONO, amp=1.0)
    return p


def pitidos():
    # Square-wave beeps: three at 1 kHz, three a fifth higher.
    p = Pista(2.4)
    for grupo, f in ((0.0, 1000.0), (1.1, 1500.0)):
        for j in range(3):
            oscilador(p, grupo + j * 0.25, f, 0.15, "cuadrada", a=0.003, d=0.01, s=1.0, r=0.005)
    return p


def alarma_digital():
    # A wrist-watch alarm: four quick high beeps and a pause, three times.
    p = Pista(3.0)
    for r in range(3):
        for j in range(4):
            oscilador(p, r * 0.95 + j * 0.11, 2730.0, 0.06, "cuadrada", a=0.002, d=0.0, s=1.0,
                      r=0.003)
    return p


def arpegio_mayor():
    # A soft triangle-wave arpeggio climbing a C major chord, ending on the full chord.
    p = Pista(3.0)
    notas = ["C4", "E4", "G4", "C5", "E5", "G5", "C6"]
    for j, n_ in enumerate(notas):
        oscilador(p, j * 0.12, nota(n_), 0.3, "triangular", amp=0.8, a=0.005, d=0.1, s=0.5,
                  r=0.15)
    for n_ in ("C5", "E5", "G5", "C6"):
        oscilador(p, 0.95, nota(n_), 1.4, "triangular", amp=0.45, a=0.01, d=0.3, s=0.6, r=0.5)
    return p


def arpegio_menor():
    # A sawtooth arpeggio falling through A minor, with an echo.
    p = Pista(3.6)
    notas = ["A5", "E5", "C5", "A4", "E5", "C5", "A4", "E4"]
    for eco, g in ((0.0, 1.0), (0.36, 0.35)):
        for j, n_ in enumerate(notas):
            oscilador(p, eco + j * 0.2, nota(n_), 0.16, "sierra", amp=0.6 * g, a=0.004, d=0.08,
                      s=0.4, r=0.06)
    oscilador(p, 1.7, nota("A3"), 1.2, "sierra", amp=0.5, a=0.01, d=0.4, s=0.5, r=0.4)
    return p


def caja_musica():
    # A little music-box tune in the high register.
    p = Pista(5.0)
    tema = [("E6", 0.3), ("G6", 0.3), ("C7", 0.6), ("B6", 0.3), ("G6", 0.3), ("E6", 0.6),
            ("D6", 0.3), ("E6", 0.3), ("G6", 0.3), ("C6", 0.9)]
    t = 0.0
    for n_, d in tema:
        parciales(p, t, nota(n_), CAJA_MUSICA, amp=0.9)
        t += d
    return p


def organo():
    # Four organ chords: I IV V I.
    p = Pista(4.2)
    acordes = [["C4", "E4", "G4", "C5"], ["F4", "A4", "C5", "F5"], ["G4", "B4", "D5", "G5"],
               ["C4", "E4", "G4", "C5"]]
    for j, acorde in enumerate(acordes):
        dur = 0.8 if j < 3 else 1.3
        for n_ in acorde:
            oscilador(p, j * 0.9, nota(n_), dur, "organo", amp=0.35, a=0.03, d=0.05, s=0.9,
                      r=0.12)
    return p


def guitarra():
    # A strummed G chord, then four picked notes.
    p = Pista(3.6)
    for j, n_ in enumerate(["G2", "B2", "D3", "G3", "B3", "G4"]):
        cuerda(p, j * 0.018, nota(n_), 1.6, amp=0.5, brillo=0.7, semilla=10 + j)
    for j, n_ in enumerate(["D4", "G4", "B4", "D5"]):
        cuerda(p, 1.5 + j * 0.22, nota(n_), 1.8 - j * 0.2, amp=0.8, brillo=0.6, semilla=20 + j)
    return p


def arpa():
    # A harp glissando over two octaves, then a rolled chord.
    p = Pista(3.2)
    escala = ["C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5", "G5", "A5",
              "B5", "C6"]
    for j, n_ in enumerate(escala):
        cuerda(p, j * 0.055, nota(n_), 1.2, amp=0.6, brillo=0.3, semilla=40 + j)
    for j, n_ in enumerate(["C5", "E5", "G5", "C6"]):
        cuerda(p, 1.2 + j * 0.05, nota(n_), 1.9, amp=0.7, brillo=0.3, semilla=60 + j)
    return p


def piano_electrico():
    # An electric-piano phrase climbing a D major seventh.
    p = Pista(4.0)
    frase = [("D5", 0.25), ("F#5", 0.25), ("A5", 0.25), ("C#6", 0.5), ("A5", 0.25),
             ("B5", 0.25), ("D6", 1.0)]
    t = 0.0
    for n_, d in frase:
        fm(p, t, nota(n_), d + 0.6, amp=0.8, ratio=1.0, indice=2.5, caida=0.9)
        t += d
    return p


def trompeta():
    # A bugle call on the notes of the natural trumpet.
    p = Pista(3.2)
    llamada = [("G4", 0.18), ("C5", 0.18), ("E5", 0.18), ("G5", 0.45), ("E5", 0.18),
               ("G5", 0.9)]
    t = 0.0
    for n_, d in llamada:
        oscilador(p, t, nota(n_), d * 0.9, "metal", amp=0.8, a=0.03, d=0.06, s=0.75, r=0.05,
                  vibrato=(5.5, 0.08) if d > 0.4 else None)
        t += d
    return p


def fanfarria():
    # Chord blasts, short-short-long, rising a tone each time.
    p = Pista(4.0)
    acordes = [["C4", "E4", "G4", "C5"], ["D4", "F#4", "A4", "D5"], ["E4", "G#4", "B4", "E5"]]
    t = 0.0
    for acorde in acordes:
        for d in (0.12, 0.12, 0.5):
            for n_ in acorde:
                oscilador(p, t, nota(n_), d, "cuadrada", amp=0.22, a=0.01, d=0.05, s=0.8, r=0.04)
                oscilador(p, t, nota(n_) * 1.003, d, "sierra", amp=0.15, a=0.01, d=0.05, s=0.8,
                          r=0.04)
            t += d + 0.06
    return p


def silbido():
    # A whistled tune, sliding into its notes.
    p = Pista(3.6)
    tema = [("G5", 0.3, None), ("C6", 0.3, "G5"), ("E6", 0.6, "C6"), ("D6", 0.3, None),
            ("C6", 0.3, None), ("G6", 1.0, "E6")]
    t = 0.0
    for n_, d, desde in tema:
        glide = (nota(desde), 0.06) if desde else None
        oscilador(p, t, nota(n_), d * 0.92, "flauta", amp=0.8, a=0.02, d=0.02, s=0.9, r=0.04,
                  vibrato=(6.0, 0.25), glide=glide)
        t += d
    ruido(p, 0.0, 3.0, amp=0.015, caida=5.0, suavizado=0.7)
    return p


def sirena_suave():
    # A gentle siren: two slow sweeps up and down.
    p = Pista(4.0)
    for j in range(2):
        barrido(p, j * 1.9, 600.0, 1200.0, 1.8, forma="triangular", amp=0.8, curva="seno", a=0.05,
                r=0.1)
    return p


def telefono_antiguo():
    # An old telephone: two bells struck alternately, ring-ring, twice.
    p = Pista(4.2)
    for t0 in (0.0, 2.1):
        for tramo in (0.0, 0.55):
            for j in range(16):
                f = 1000.0 if j % 2 == 0 else 1210.0
                parciales(p, t0 + tramo + j * 0.025, f, [(1.0, 1.0, 0.12), (2.7, 0.3, 0.05)],
                          amp=0.5)
    return p


def gotas():
    # Drops of water falling at random, each a fast upward chirp.
    p = Pista(3.0)
    azar = random.Random(2024)
    t = 0.05
    while t < 2.7:
        f0 = azar.uniform(350.0, 700.0)
        barrido(p, t, f0, f0 * azar.uniform(2.5, 3.5), 0.05, amp=azar.uniform(0.6, 1.0),
                curva="exponencial", a=0.002, r=0.02)
        t += azar.choice((0.12, 0.18, 0.24, 0.3))
    return p


def cascabeles():
    # Sleigh bells shaken in a steady rhythm.
    p = Pista(3.0)
    azar = random.Random(77)
    for j in range(16):
        t0 = j * 0.18
        for k in range(5):
            f = azar.uniform(2500.0, 6500.0)
            parciales(p, t0 + k * 0.008, f, [(1.0, 1.0, 0.06), (1.41, 0.5, 0.04)],
                      amp=0.35 if j % 2 else 0.5)
        ruido(p, t0, 0.05, amp=0.15, caida=0.015, semilla=100 + j)
    return p


def tambor_metalico():
    # A steel drum playing a syncopated island figure.
    p = Pista(3.6)
    ritmo = [("C5", 0.0), ("E5", 0.3), ("G5", 0.45), ("E5", 0.75), ("F5", 1.05), ("A5", 1.2),
             ("G5", 1.5), ("C6", 1.8), ("G5", 2.25), ("C6", 2.4)]
    for n_, t in ritmo:
        parciales(p, t, nota(n_), ACERO, amp=0.9)
    return p


def vibrafono():
    # Vibraphone with its motor on, arpeggiating an F major seventh.
    p = Pista(4.0)
    for j, n_ in enumerate(["F4", "A4", "C5", "E5", "A5", "C6"]):
        parciales(p, j * 0.22, nota(n_), VIBRAFONO, amp=0.8, tremolo=(6.0, 0.45))
    parciales(p, 1.6, nota("F5"), VIBRAFONO, amp=0.9, tremolo=(6.0, 0.45))
    return p


def ocho_bits():
    # A video-game jingle: pulse-wave chord arpeggios over a triangle bass.
    p = Pista(3.0)
    acordes = [("C5", "E5", "G5", "C3"), ("A4", "C5", "E5", "A2"), ("F4", "A4", "C5", "F2"),
               ("G4", "B4", "D5", "G2")]
    for j, (a, b, c, bajo) in enumerate(acordes):
        t0 = j * 0.6
        oscilador(p, t0, nota(bajo), 0.55, "triangular", amp=0.5, a=0.002, d=0.0, s=1.0, r=0.01)
        for k in range(int(0.55 / 0.05)):
            f = nota((a, b, c)[k % 3])
            oscilador(p, t0 + k * 0.05, f, 0.045, "pulso", amp=0.35, a=0.001, d=0.0, s=1.0,
                      r=0.003)
    oscilador(p, 2.4, nota("C6"), 0.4, "pulso", amp=0.4, a=0.001, d=0.2, s=0.6, r=0.1)
    return p


def bocina():
    # A car-style horn: two short honks and a long one, two detuned reeds.
    p = Pista(2.4)
    for t0, d in ((0.0, 0.25), (0.4, 0.25), (0.8, 0.9)):
        for f in (350.0, 440.0):
            oscilador(p, t0, f, d, "sierra", amp=0.3, a=0.02, d=0.03, s=0.9, r=0.05,
                      vibrato=(9.0, 0.05))
    return p


def campana_recepcion():
    # A reception desk bell, struck twice.
    p = Pista(3.4)
    for t0 in (0.0, 0.5):
        parciales(p, t0, 2100.0, CAMPANA_MESA, amp=1.0)
    return p


def flauta():
    # A breathy flute melody with vibrato.
    p = Pista(4.0)
    tema = [("D5", 0.3), ("F#5", 0.3), ("A5", 0.3), ("D6", 0.6), ("C#6", 0.3), ("A5", 0.3),
            ("B5", 0.3), ("A5", 1.0)]
    t = 0.0
    for j, (n_, d) in enumerate(tema):
        oscilador(p, t, nota(n_), d * 0.92, "flauta", amp=0.8, a=0.04, d=0.05, s=0.85, r=0.06,
                  vibrato=(5.0, 0.12) if d > 0.4 else None)
        ruido(p, t, d, amp=0.05, caida=0.08, suavizado=0.5, semilla=200 + j)
        t += d
    return p


def triangulo():
    # An orchestral triangle: three strikes and a roll.
    p = Pista(3.0)
    for t0 in (0.0, 0.4, 0.8):
        parciales(p, t0, 1250.0, TRIANGULO, amp=0.7)
    for j in range(14):
        parciales(p, 1.3 + j * 0.05, 1250.0, TRIANGULO, amp=0.25)
    return p


def zumbador():
    # A harsh low buzzer in five pulses.
    p = Pista(2.4)
    for j in range(5):
        oscilador(p, j * 0.42, 196.0, 0.25, "cuadrada", amp=0.5, a=0.005, d=0.0, s=1.0, r=0.01)
        oscilador(p, j * 0.42, 293.7, 0.25, "sierra", amp=0.3, a=0.005, d=0.0, s=1.0, r=0.01)
    return p


# The order of this list is the order the settings screen offers them in; keep it in step with
# src/sound/ListaMelodias.cpp.
MELODIAS = [
    ("alarma_digital.mp3", alarma_digital),
    ("arpa.mp3", arpa),
    ("arpegio_mayor.mp3", arpegio_mayor),
    ("arpegio_menor.mp3", arpegio_menor),
    ("aviso_pedido.mp3", aviso_pedido),
    ("bocina.wav", bocina),
    ("caja_musica.mp3", caja_musica),
    ("campana_recepcion.wav", campana_recepcion),
    ("campanas.mp3", campanas),
    ("campanilla.mp3", campanilla),
    ("carillon.mp3", carillon),
    ("cascabeles.mp3", cascabeles),
    ("fanfarria.mp3", fanfarria),
    ("flauta.wav", flauta),
    ("gotas.mp3", gotas),
    ("guitarra.mp3", guitarra),
    ("marimba.mp3", marimba),
    ("ocho_bits.mp3", ocho_bits),
    ("organo.mp3", organo),
    ("piano_electrico.mp3", piano_electrico),
    ("pitidos.mp3", pitidos),
    ("silbido.mp3", silbido),
    ("sirena_suave.mp3", sirena_suave),
    ("tambor_metalico.mp3", tambor_metalico),
    ("telefono_antiguo.mp3", telefono_antiguo),
    ("timbre_cocina.mp3", timbre_cocina),
    ("timbre_puerta.mp3", timbre_puerta),
    ("triangulo.wav", triangulo),
    ("trompeta.mp3", trompeta),
    ("vibrafono.mp3", vibrafono),
    ("xilofono.mp3", xilofono),
    ("zumbador.wav", zumbador),
]


def escribir_wav(ruta, pista):
    with wave.open(ruta, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(TASA)
        muestras = pista.muestras16()
        if sys.byteorder != "little":
            muestras.byteswap()
        w.writeframes(muestras.tobytes())


def escribir_mp3(ruta, pista, lame):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "melodia.wav")
        escribir_wav(wav, pista)
        subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", KBPS_MP3, "-q", "2",
                        wav, ruta], check=True)


def main(nombres):
    elegidas = [(n, f) for n, f in MELODIAS if not nombres or n.split(".")[0] in nombres
                or n in nombres]
    lame = shutil.which("lame")
    if lame is None and any(n.endswith(".mp3") for n, _ in elegidas):
        sys.exit("Falta lame: apt-get install lame")
    for nombre, funcion in elegidas:
        pista = funcion()
        pista.normalizar()
        ruta = os.path.join(CARPETA, nombre)
        if nombre.endswith(".wav"):
            escribir_wav(ruta, pista)
        else:
            escribir_mp3(ruta, pista, lame)
        print(f"{nombre}: {len(pista) / TASA:.1f} s, {os.path.getsize(ruta)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
