#!/usr/bin/env python3
"""Simulates colour-vision deficiency on a screenshot, to check that what must be told apart
(traps, plain pieces, gaps, the end platform, bonuses) still differs without red-green vision.

    tools/cvd/cvd_simulate.py IN.png OUT_PREFIX

writes OUT_PREFIX-deuteranopia.png and OUT_PREFIX-protanopia.png. Reads and writes 8-bit RGB or
RGBA PNGs (non-interlaced, the kind the game's --screenshot writes) with the standard library
only. The simulation is the full-severity linear-RGB matrices of the physiologically based
model of Machado, Oliveira and Fernandes (2009).
"""

import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
}


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA non-interlaced PNGs")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, channels, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    colour = 2 if channels == 3 else 6
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def to_linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def to_srgb(v):
    v = min(1.0, max(0.0, v))
    v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return int(round(v * 255))


def simulate(rows, channels, m):
    lin = [to_linear(i) for i in range(256)]
    out = []
    for r in rows:
        line = bytearray(r)
        for i in range(0, len(line), channels):
            R, G, B = lin[line[i]], lin[line[i + 1]], lin[line[i + 2]]
            line[i] = to_srgb(m[0][0] * R + m[0][1] * G + m[0][2] * B)
            line[i + 1] = to_srgb(m[1][0] * R + m[1][1] * G + m[1][2] * B)
            line[i + 2] = to_srgb(m[2][0] * R + m[2][1] * G + m[2][2] * B)
        out.append(line)
    return out


def main(argv):
    if len(argv) != 3:
        print("usage: cvd_simulate.py IN.png OUT_PREFIX", file=sys.stderr)
        return 2
    width, height, channels, rows = read_png(argv[1])
    for name, m in MATRICES.items():
        write_png(f"{argv[2]}-{name}.png", width, height, channels, simulate(rows, channels, m))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
