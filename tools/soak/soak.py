#!/usr/bin/env python3
"""The soak: the autoplay player plays many levels in one process under the sanitizers.

    python3 tools/soak/soak.py [--binary build/asan/ringfall] [--levels 200] [--every 20]

Runs `ringfall --headless --autoplay N` from level 1 on a fresh store, prints the resident
memory of the process every `--every` levels with the player's lines, and at the end every
finding of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer the run wrote. Exit
code 0 only when the run played its levels, found nothing and its memory stayed flat: from the
first report at or after `--settle` levels (default 60: AddressSanitizer's quarantine of freed
memory, 256 MB, fills over the first levels) it grows by at most `--growth` (a share, default
0.15) to the last.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FINDING = re.compile(r"ERROR: (?:Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


def resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "asan", "ringfall"))
    p.add_argument("--levels", type=int, default=200)
    p.add_argument("--every", type=int, default=20)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--growth", type=float, default=0.15)
    p.add_argument("--settle", type=int, default=60)
    a = p.parse_args()
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1:strict_string_checks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    with tempfile.TemporaryDirectory(prefix="ringfall-soak-") as data:
        proc = subprocess.Popen([a.binary, "--headless", "--data-dir", data, "--seed", str(a.seed),
                                 "--autoplay", str(a.levels)],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        errors = []
        reader = threading.Thread(target=lambda: errors.extend(proc.stderr), daemon=True)
        reader.start()
        levels, memory = 0, []
        for line in proc.stdout:
            if re.match(r"^(intro|level \d+)", line):
                levels += 1
                if levels % a.every == 0:
                    mb = resident_mb(proc.pid)
                    memory.append((levels, mb))
                    print(f"soak: after {levels} levels: resident {mb:.1f} MB | {line.strip()}",
                          flush=True)
            elif line.startswith("ringfall:"):
                print(line.strip(), flush=True)
        code = proc.wait()
        reader.join(timeout=5)
    findings = [e.rstrip() for e in errors if FINDING.search(e)]
    print(f"soak: {levels} levels played, exit code {code}")
    if findings:
        print(f"soak: {len(findings)} sanitizer finding line(s):")
        for e in errors:  # the whole report around the findings
            print("  " + e.rstrip())
    else:
        print("soak: no sanitizer findings")
    flat = True
    settled = [(n, mb) for n, mb in memory if mb is not None and n >= a.settle]
    if len(settled) >= 2:
        (n0, first), (n1, last) = settled[0], settled[-1]
        growth = (last - first) / first
        flat = growth <= a.growth
        print(f"soak: resident memory {first:.1f} MB after {n0} levels, {last:.1f} MB after {n1} "
              f"({100 * growth:+.1f} %, {1024 * (last - first) / (n1 - n0):.0f} KB per level): "
              f"{'flat' if flat else 'GROWING'}")
    ok = code == 0 and not findings and flat and levels >= a.levels
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
