#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line on big files: `history` on a generated rec.dat of 1,000,000 records
(150 MB) and `contacts list` on a generated ctinfo.dat of 100 MB, each beside the
baseline of the same run: a plain streaming read of the same file, in a few lines of
Python, that only compares each record's number. For each command: the wall time (median
of RUNS runs taken in turn with the baseline), the ratio to the baseline, the peak
resident memory of the process, and for the whole CSV export the moment its first line
came out.

The history is written three times, as the program writes it under C.UTF-8 ("d MMM yyyy
HH:mm:ss"), de_DE.UTF-8 ("dd.MM.yy HH:mm:ss") and en_US.UTF-8 ("M/d/yy h:mm:ss AP"), the
date alone at midnight; each file is read under the locale that wrote it, and the C file
also under de_DE (a cron job's history read on a German desktop). Four more files hold
what the program writes on Windows (German "01.11.2026 09:15:00", British "01/11/2026
09:15:00", US "11/1/2026 09:15:00", Dutch "1-11-2026 09:15:00"), each read under all three
locales. Numbers, messages (some with commas, quotes, line breaks and formula starts) and
statuses vary. QV_BENCH_CASES=TEXT runs only the cases whose name holds TEXT.

Usage: command_line.py <quorvalis> [scratch folder]
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta

RUNS = int(os.environ.get("QV_BENCH_RUNS", "5"))
HISTORY_RECORDS = 1_000_000
CONTACT_BYTES = 100 * 1000 * 1000
SEARCHED = "5551234"

# The baseline: a streaming read that compares each record's number, as a script would.
BASELINE = """
import sys
size, at, want = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4].encode()
found = 0
with open(sys.argv[1], "rb") as f:
    while True:
        block = f.read(size * 4096)
        if not block:
            break
        for i in range(0, len(block) - size + 1, size):
            if block[i + at + 1:i + at + 1 + block[i + at]] == want:
                found += 1
print(found)
"""

MESSAGES = [
    "Dinner at eight? Bring the wine and the cake.",
    "ok",
    "Meeting moved to 3pm, room 4B",
    'He said "call me" twice',
    "Backup done\r\nall 12 disks fine",
    "=HYPERLINK(\"http://x.test\",\"click\")",
    "-12.50 refunded to your card",
    "+ see attached",
    "@all: the server is back",
    "Your code is 884211. It expires in 10 minutes. Do not share it with anyone, not even us.",
    "Running late, 10 min",
    "Happy birthday! Hope you have a wonderful day with the family and plenty of cake xx",
    "Reminder: invoice 2026-118 is due on Friday",
    "Caf\xe9 at noon?",
    "Parcel 3 of 4 delivered; the last one comes tomorrow between 9:00 and 13:00, signed",
]


def field(text, capacity):
    data = text.encode("cp1252")[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def us_time(moment):
    """The en_US short date and long time as the program writes them."""
    text = f"{moment.month}/{moment.day}/{moment.year % 100:02d}"
    if moment.hour or moment.minute or moment.second:
        hour = moment.hour % 12 or 12
        mark = "AM" if moment.hour < 12 else "PM"
        text += f" {hour}:{moment.minute:02d}:{moment.second:02d} {mark}"
    return text[:20]


MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def c_time(moment):
    """The C locale's short date and long time as the program writes them."""
    text = f"{moment.day} {MONTHS[moment.month - 1]} {moment.year}"
    if moment.hour or moment.minute or moment.second:
        text += f" {moment.hour:02d}:{moment.minute:02d}:{moment.second:02d}"
    return text[:20]


def de_time(moment):
    """de_DE's short date and long time as the program writes them."""
    text = f"{moment.day:02d}.{moment.month:02d}.{moment.year % 100:02d}"
    if moment.hour or moment.minute or moment.second:
        text += f" {moment.hour:02d}:{moment.minute:02d}:{moment.second:02d}"
    return text[:20]


LOCALES = [("C.UTF-8", c_time), ("de_DE.UTF-8", de_time), ("en_US.UTF-8", us_time)]


def windows_time(order, separator, padded):
    """A Windows desktop's short date (four-digit year) and long time, as the program
    writes them there: the order of day and month, the separator, leading zeros or none."""
    def text_of(moment):
        day, month = (f"{moment.day:02d}", f"{moment.month:02d}") if padded else (
            str(moment.day), str(moment.month))
        first, second = (day, month) if order == "dmy" else (month, day)
        text = f"{first}{separator}{second}{separator}{moment.year}"
        if moment.hour or moment.minute or moment.second:
            text += f" {moment.hour:02d}:{moment.minute:02d}:{moment.second:02d}"
        return text[:20]
    return text_of


# Files the program wrote on Windows ("01.11.2026 09:15:00" German, "01/11/2026 09:15:00"
# British, "11/1/2026 09:15:00" US, "1-11-2026 09:15:00" Dutch), each read under every
# locale above.
WINDOWS_FORMS = [("Windows German", windows_time("dmy", ".", True)),
                 ("Windows British", windows_time("dmy", "/", True)),
                 ("Windows US", windows_time("mdy", "/", False)),
                 ("Windows Dutch", windows_time("dmy", "-", False))]


def write_history(path, time_text):
    rng = random.Random(26)
    numbers = [f"555{n:04d}" for n in rng.sample(range(10000), 3000)] + [
        f"+1555{n:07d}" for n in rng.sample(range(10000000), 2000)]
    start = datetime(2024, 1, 1)
    step = (datetime(2026, 12, 16) - start) / HISTORY_RECORDS
    with open(path, "wb") as f:
        chunk = []
        for i in range(HISTORY_RECORDS):
            moment = start + step * i
            moment -= timedelta(microseconds=moment.microsecond)
            number = SEARCHED if i % 997 == 0 else numbers[rng.randrange(len(numbers))]
            status = "failed" if rng.random() < 0.05 else "ok"
            chunk.append(field(time_text(moment), 20) + field(number, 20) +
                         field(MESSAGES[rng.randrange(len(MESSAGES))], 100) + field(status, 6))
            if len(chunk) == 10000:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))


def write_contacts(path):
    rng = random.Random(27)
    first = ["Ann", "Bo", "Carla", "Dmitri", "Eve", "Farid", "Gita", "Hans", "Ines", "Jos\xe9"]
    last = ["Lee", "Ng", "Okafor", "Petrov", "Quist", "Rossi", "Silva", "Tanaka", "M\xfcller"]
    count = CONTACT_BYTES // 42
    with open(path, "wb") as f:
        chunk = []
        for i in range(count):
            name = f"{first[rng.randrange(10)]} {last[rng.randrange(9)]} {i % 1000}"
            number = SEARCHED if i % 997 == 0 else f"+{rng.randrange(10**10, 10**12)}"
            chunk.append(field(name, 20) + field(number, 20))
            if len(chunk) == 20000:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))


def run(argv, cwd, env):
    """Wall seconds, peak resident MB and seconds to the first output of one run."""
    began = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    first = proc.stdout.read(1)
    first_at = time.perf_counter() - began if first else None
    while proc.stdout.read(1 << 20):
        pass
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - began
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{' '.join(argv)}: exit {proc.returncode}: {err.decode()[:500]}")
    return wall, usage.ru_maxrss / 1024, first_at, err.decode(errors="replace")


def main():
    program = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="qv-cli-bench-",
                               dir=sys.argv[2] if len(sys.argv) > 2 else None)
    environment = dict(os.environ)
    environment.pop("QT_QPA_PLATFORM", None)
    folders = {}
    try:
        began = time.perf_counter()
        for form, time_text in LOCALES + WINDOWS_FORMS:
            folders[form] = os.path.join(scratch, form.replace(" ", "-"))
            os.mkdir(folders[form])
            write_history(os.path.join(folders[form], "rec.dat"), time_text)
        write_contacts(os.path.join(scratch, "ctinfo.dat"))
        print(f"command line: files made in {time.perf_counter() - began:.1f} s "
              f"(rec.dat {os.path.getsize(os.path.join(folders['C.UTF-8'], 'rec.dat')) / 1e6:.0f}"
              f" MB, {HISTORY_RECORDS} records, in each of {len(LOCALES + WINDOWS_FORMS)} forms; "
              f"ctinfo.dat {os.path.getsize(os.path.join(scratch, 'ctinfo.dat')) / 1e6:.0f} MB, "
              f"{CONTACT_BYTES // 42} records)")

        history_base = [sys.executable, "-c", BASELINE, "rec.dat", "150", "21", SEARCHED]
        contacts_base = [sys.executable, "-c", BASELINE, "ctinfo.dat", "42", "21", SEARCHED]
        history_commands = [
            ("history --search " + SEARCHED, ["history", "--search", SEARCHED]),
            ("history --since 2026-06-01 --until 2026-06-30",
             ["history", "--since", "2026-06-01", "--until", "2026-06-30"]),
            ("history --csv", ["history", "--csv"]),
            ("history --json", ["history", "--json"]),
        ]
        # (name, command, baseline, folder, locale)
        cases = []
        for locale, _ in LOCALES:
            for name, argv in history_commands:
                cases.append((f"{locale}: {name}", [program] + argv, history_base,
                              folders[locale], locale))
        for name, argv in history_commands[1:]:
            cases.append((f"C file under de_DE.UTF-8: {name}", [program] + argv, history_base,
                          folders["C.UTF-8"], "de_DE.UTF-8"))
        for form, _ in WINDOWS_FORMS:
            for locale, _ in LOCALES:
                for name, argv in history_commands:
                    cases.append((f"{form} file under {locale}: {name}", [program] + argv,
                                  history_base, folders[form], locale))
        only = os.environ.get("QV_BENCH_CASES")
        if only:
            cases = [c for c in cases if only in c[0]]
        cases.append(("contacts list", [program, "contacts", "list"], contacts_base, scratch,
                      "en_US.UTF-8"))

        def env_of(locale):
            return dict(environment, LC_ALL=locale, LANG=locale)

        # A warm page cache for both: the first read of a fresh file is the disk's figure.
        for _, argv, base, folder, locale in cases:
            if argv[1:] == history_commands[0][1] or argv[1] == "contacts":
                run(base, folder, env_of(locale))
                run(argv, folder, env_of(locale))

        results = []
        for name, argv, base, folder, locale in cases:
            walls, bases, peaks, firsts, base_peaks = [], [], [], [], []
            for _ in range(RUNS):
                wall, peak, first, err = run(argv, folder, env_of(locale))
                if err:
                    raise SystemExit(f"{name}: said on standard error: {err[:300]}")
                walls.append(wall)
                peaks.append(peak)
                firsts.append(first)
                wall, peak, _, _ = run(base, folder, env_of(locale))
                bases.append(wall)
                base_peaks.append(peak)
            results.append((name, walls, bases, peaks, firsts, base_peaks))

        print(f"command line on big files, medians of {RUNS} runs taken in turn with the "
              "baseline (a Python streaming read comparing each record's number):")
        print(f"  {'command':72} {'time':>8} {'baseline':>9} {'ratio':>6} {'peak RSS':>9} "
              f"{'first out':>9}")
        for name, walls, bases, peaks, firsts, base_peaks in results:
            wall, base = statistics.median(walls), statistics.median(bases)
            first = [f for f in firsts if f is not None]
            print(f"  {name:72} {1000 * wall:6.0f}ms {1000 * base:7.0f}ms {wall / base:6.2f} "
                  f"{max(peaks):7.1f}MB "
                  + (f"{1000 * statistics.median(first):7.0f}ms" if first else "        -"))
        print("  goal: ratio at most 2.00 and peak RSS at most 64 MB for each; baseline peak "
              f"RSS {max(max(r[5]) for r in results):.1f} MB")
        for name, walls, bases, *_ in results:
            print(f"  single runs (ms) {name}: "
                  + " ".join(f"{1000 * w:.0f}" for w in walls)
                  + " | baseline " + " ".join(f"{1000 * b:.0f}" for b in bases))
    finally:
        for folder in list(folders.values()) + [scratch]:
            for name in ("rec.dat", "ctinfo.dat"):
                try:
                    os.remove(os.path.join(folder, name))
                except OSError:
                    pass
            if folder != scratch:
                os.rmdir(folder)
        os.rmdir(scratch)


if __name__ == "__main__":
    main()
