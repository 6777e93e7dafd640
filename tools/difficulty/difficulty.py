#!/usr/bin/env python3
"""The difficulty report: the autoplay player plays every level over several seeds.

    python3 tools/difficulty/difficulty.py [--binary B] [--seeds N] [--jobs J] [--out DIR]
                                           [--first L] [--last L]

Each run starts level L (zero-based) on a fresh store with `--level L --autoplay 1 --seed S`:
one attempt, which may include one revival. It writes DIR/difficulty.md (a table per level:
completion rate, median time of the completed attempts, median failures per attempt; the
introduction is not played) and DIR/difficulty.png (completion rate as bars, median time as dots,
bonus levels blue and cage levels orange). Only the standard library: the PNG is written by hand.
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LINE = re.compile(r"^(?:level (\d+))(?: \((bonus|cage)\))?: (completed|failed \((\w+)\)) in "
                  r"([\d.]+) s, score (\d+), coins (\d+) \([+-]\d+\), smashes (\d+), "
                  r"failures (\d+), revivals (\d+)$", re.M)


def level_count():
    import json
    text = open(os.path.join(ROOT, "assets", "config", "levels.json")).read()
    return len(json.loads(text)["levels"])


def play(binary, level, seed):
    """One attempt at `level`: (kind, completed, seconds, failures, why)."""
    with tempfile.TemporaryDirectory(prefix="ringfall-difficulty-") as data:
        run = subprocess.run([binary, "--headless", "--data-dir", data, "--level", str(level),
                              "--seed", str(seed), "--autoplay", "1"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    m = LINE.search(run.stdout)
    if not m:
        raise RuntimeError(f"level {level} seed {seed}: no level line (exit {run.returncode})\n"
                           + run.stdout[-400:])
    return (m.group(2) or "", m.group(3) == "completed", float(m.group(5)), int(m.group(9)),
            m.group(4) or "")


# ---- the chart -------------------------------------------------------------------------------

FONT = {  # 3x5 glyphs, rows top to bottom, bits left to right
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001010010", "8": "111101111101111",
    "9": "111101111001111", "%": "101001010100101", " ": "000000000000000",
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "G": "011100101101011",
    "I": "111010010010111", "L": "100100100100111", "M": "101111111101101",
    "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "Y": "101101010010010",
    "(": "010100100100010", ")": "010001001001010", ",": "000000000010100",
    "-": "000000111000000", ".": "000000000000010", ":": "000010000010000",
}


class Canvas:
    def __init__(self, w, h, background):
        self.w, self.h = w, h
        self.px = bytearray(bytes(background) * (w * h))

    def rect(self, x0, y0, x1, y1, color):
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        y0, y1 = max(0, int(y0)), min(self.h, int(y1))
        row = bytes(color) * max(0, x1 - x0)
        for y in range(y0, y1):
            i = (y * self.w + x0) * 3
            self.px[i:i + len(row)] = row

    def text(self, x, y, s, color, scale=2):
        for ch in s.upper():
            glyph = FONT.get(ch, FONT[" "])
            for r in range(5):
                for c in range(3):
                    if glyph[r * 3 + c] == "1":
                        self.rect(x + c * scale, y + r * scale, x + (c + 1) * scale,
                                  y + (r + 1) * scale, color)
            x += 4 * scale

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3])
                       for y in range(self.h))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def chart(rows, path):
    bar_w = 6
    left, right, top, bottom = 60, 60, 50, 50
    plot_h = 300
    w = left + right + bar_w * len(rows)
    h = top + plot_h + bottom
    cv = Canvas(w, h, (250, 250, 250))
    ink, grid = (40, 40, 40), (220, 220, 220)
    colors = {"": (120, 170, 120), "bonus": (90, 140, 230), "cage": (235, 150, 50)}
    max_time = max([r["time"] for r in rows if r["time"] is not None] + [60.0])
    max_time = 30.0 * (int(max_time // 30.0) + 1)
    for i in range(5):  # grid lines every 25 %
        y = top + plot_h - plot_h * i / 4
        cv.rect(left, y, w - right, y + 1, grid)
        cv.text(8, y - 4, f"{25 * i}%", ink)
        cv.text(w - right + 6, y - 4, f"{int(max_time * i / 4)}S", ink)
    for i, r in enumerate(rows):
        x = left + i * bar_w
        height = plot_h * r["rate"]
        cv.rect(x + 1, top + plot_h - height, x + bar_w - 1, top + plot_h, colors[r["kind"]])
        if r["time"] is not None:
            y = top + plot_h - plot_h * r["time"] / max_time
            cv.rect(x + 1, y - 2, x + bar_w - 1, y + 2, (200, 30, 30))
        if r["level"] % 10 == 0:
            cv.rect(x, top + plot_h, x + 1, top + plot_h + 6, ink)
            cv.text(x - 2, top + plot_h + 10, str(r["level"]), ink)
    cv.rect(left, top + plot_h, w - right, top + plot_h + 1, ink)
    cv.text(left, 12, "COMPLETION RATE (BARS) AND MEDIAN TIME (DOTS) BY LEVEL", ink)
    cv.text(left, top + plot_h + 30, "LEVEL", ink)
    lx = w - right - 260
    for name, kind in (("NORMAL", ""), ("BONUS", "bonus"), ("CAGE", "cage")):
        cv.rect(lx, 30, lx + 10, 40, colors[kind])
        cv.text(lx + 14, 30, name, ink)
        lx += 90
    cv.png(path)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "ringfall"))
    p.add_argument("--seeds", type=int, default=6)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--out", default=os.path.join(ROOT, "build", "difficulty"))
    p.add_argument("--first", type=int, default=0)
    p.add_argument("--last", type=int, default=None)
    a = p.parse_args()
    last = level_count() - 1 if a.last is None else a.last
    levels = list(range(a.first, last + 1))
    os.makedirs(a.out, exist_ok=True)
    runs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        futures = {pool.submit(play, a.binary, lv, s): (lv, s) for lv in levels
                   for s in range(1, a.seeds + 1)}
        for f in concurrent.futures.as_completed(futures):
            runs.setdefault(futures[f][0], []).append(f.result())
    rows = []
    for lv in levels:
        results = runs[lv]
        done = [r for r in results if r[1]]
        rows.append({
            "level": lv + 1, "kind": results[0][0],
            "rate": len(done) / len(results),
            "time": statistics.median([r[2] for r in done]) if done else None,
            "failures": statistics.median([r[3] for r in results]),
            "why": ", ".join(sorted({r[4] for r in results if r[4]})),
        })
    table = ["| level | kind | completion rate | median time (s) | median failures | failed by |",
             "|---:|---|---:|---:|---:|---|"]
    for r in rows:
        time = f"{r['time']:.1f}" if r["time"] is not None else "-"
        table.append(f"| {r['level']} | {r['kind']} | {100 * r['rate']:.0f} % | {time} | "
                     f"{r['failures']:g} | {r['why']} |")
    never = [r["level"] for r in rows if r["rate"] == 0]
    summary = (f"{len(levels)} levels x {a.seeds} seeds; levels never completed: "
               f"{', '.join(map(str, never)) if never else 'none'}")
    with open(os.path.join(a.out, "difficulty.md"), "w") as f:
        f.write(summary + "\n\n" + "\n".join(table) + "\n")
    chart(rows, os.path.join(a.out, "difficulty.png"))
    print("\n".join(table))
    print(summary)
    print(f"wrote {a.out}/difficulty.md and {a.out}/difficulty.png")


if __name__ == "__main__":
    sys.exit(main())
