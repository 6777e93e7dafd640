#!/usr/bin/env python3
"""Writes assets/config/levels.json, the per-level chance records, from the difficulty curve.

Run it after changing the curve: python3 tools/levels/make_levels.py [OUTPUT]
OUTPUT defaults to the shipped assets/config/levels.json; the tests write to a scratch file and
check that the shipped one is exactly what this writes.
The records are parallel to the arrays of game.json: platforms (16), platformSets (4),
units (walker, mage) and bonuses (speed, armor, coin, time).
"""
import json
import os
import sys

LEVELS = 120  # records; the last one also serves every later level

# Platform template indices in game.json.
START, WIDE, TWIN, NARROW, TRAP_ARC, SPIKES, CHECKER, TRAP_EDGE, THIN, GAUNTLET, FENCE, \
    SPIRAL_A, SPIRAL_B, SPIRAL_C, CHUTE, CROWN = range(16)


def ramp(level, start, full, top):
    """0 before `start`, rising linearly to `top` at `full` and staying there."""
    if level < start:
        return 0.0
    if level >= full:
        return top
    return top * (level - start + 1) / (full - start + 1)


def fade(level, until, high, low):
    """`high` at level 0 falling linearly to `low` at `until`, then `low`."""
    if level >= until:
        return low
    return high + (low - high) * level / until


def is_bonus(level):
    # Every tenth level from level 4 (shown as 5, 15, 25, ...); never a cage level.
    return level % 10 == 4


def platform_chances(level):
    w = [0.0] * 16
    # Wide, trap-free gaps early; they never vanish but become rare.
    w[START] = fade(level, 60, 3.0, 0.6)
    w[WIDE] = fade(level, 50, 4.0, 0.5)
    w[THIN] = fade(level, 40, 3.0, 0.3)
    w[TWIN] = 1.0 + ramp(level, 0, 40, 1.0)
    w[NARROW] = 0.5 + ramp(level, 5, 60, 2.0)
    # Traps arrive one design at a time.
    w[TRAP_ARC] = ramp(level, 2, 20, 2.5)
    w[SPIKES] = ramp(level, 6, 30, 2.0)
    w[TRAP_EDGE] = ramp(level, 12, 40, 2.0)
    w[CHECKER] = ramp(level, 15, 50, 1.8)
    # The hardest designs come in slowly, over many levels, so none of them makes a wall: the
    # autoplay player's completion rate (make difficulty) fell by a step where the crown came in
    # all at once, and stayed flat from 25 to 45.
    w[FENCE] = ramp(level, 18, 70, 1.8)
    w[GAUNTLET] = ramp(level, 25, 90, 2.2)
    w[CROWN] = ramp(level, 30, 100, 1.6)
    # Sets start from these.
    w[SPIRAL_A] = ramp(level, 18, 40, 1.0)
    w[CHUTE] = ramp(level, 8, 20, 0.8)
    return w


def set_chances(level):
    spiral = ramp(level, 18, 60, 5.0)
    chute = fade(level, 80, 2.5, 0.8) if level >= 8 else 0.0
    return [spiral, spiral, spiral, chute]


def unit_chances(level):
    # Before level 20 mages never stand, so their weight is the share of platforms left empty.
    if level < 10:
        return []
    if level < 20:
        walker = 1.0
        empty = fade(level - 10, 10, 3.0, 1.0)
        return [walker, empty]
    return [2.0, ramp(level, 20, 70, 1.5)]


def bonus_chances(level):
    # Speed, armor, coin, time. Coins fill every platform that gets no other bonus.
    speed = ramp(level, 1, 10, 0.5)
    armor = ramp(level, 3, 20, 0.4)
    return [speed, armor, 3.0, 0.0]


def bonus_level(level):
    depth = min(level / 100.0, 1.0)
    w = [0.0] * 16
    w[START] = 2.0
    w[WIDE] = 3.0 - depth
    w[THIN] = 2.0
    w[TWIN] = 1.5
    w[NARROW] = 0.5 + depth
    w[CHUTE] = 1.0
    w[SPIRAL_A] = 0.5 + depth
    return {
        "isBonus": True,
        "platformChances": w,
        "platformSetChances": [3.0, 3.0, 3.0, 2.0],
        "unitChances": [],
        "bonusChances": [1.0, 0.6, 3.0, 1.5],
    }


def record(level):
    if is_bonus(level):
        return bonus_level(level)
    return {
        "isBonus": False,
        "platformChances": platform_chances(level),
        "platformSetChances": set_chances(level),
        "unitChances": unit_chances(level),
        "bonusChances": bonus_chances(level),
    }


def intro():
    # The introduction shows a bit of everything on its way down to the cage.
    w = [0.0] * 16
    for i, v in [(START, 2), (WIDE, 2), (TWIN, 1.5), (TRAP_ARC, 1.5), (SPIKES, 1), (CHECKER, 1),
                 (THIN, 1), (FENCE, 1), (SPIRAL_A, 1), (CHUTE, 1)]:
        w[i] = float(v)
    return {
        "isBonus": False,
        "platformChances": w,
        "platformSetChances": [4.0, 4.0, 4.0, 1.0],
        "unitChances": [2.0, 1.0],
        "bonusChances": [0.5, 0.4, 3.0, 0.0],
    }


def rounded(r):
    return {k: ([round(x, 3) for x in v] if isinstance(v, list) else v) for k, v in r.items()}


SHIPPED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "config",
                       "levels.json")


def main():
    if len(sys.argv) > 2:
        sys.exit("usage: make_levels.py [OUTPUT]")
    out = sys.argv[1] if len(sys.argv) == 2 else os.path.normpath(SHIPPED)
    lines = ['{', '  "introLevel": ' + json.dumps(rounded(intro())) + ',', '  "levels": [']
    records = [json.dumps(rounded(record(level))) for level in range(LEVELS)]
    lines += ['    ' + r + (',' if i + 1 < len(records) else '') for i, r in enumerate(records)]
    lines += ['  ]', '}']
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
