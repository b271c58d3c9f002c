#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Idle memory of the whole program, connected and past its quiet period (IdleRelease),
beside its floor from the same run: a bare Qt Widgets program with a small window and a
tray icon (bench/bare_tray.cpp), on the same X display with the same tray host.

Both are measured the same way: the proportional set size (PSS) of the process tree, from
/proc/PID/smaps_rollup, and then from /proc/PID/smaps each mapping's PSS by what it maps
(a library, Chromium's resource files, the heap, anonymous memory) and by process (the
program, each of Chromium's helpers by its --type). RUNS runs of each, taken in turn; the
medians, and the tables of the median run of the program.

Usage: idle_memory.py <quorvalis> <portal-sim> <bare_tray> <remember_login>
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_program import (footprint, log_entries, program_home, start_display,  # noqa: E402
                           start_simulator, stop, tree, wait_for)

RUNS = int(os.environ.get("QV_BENCH_RUNS", "3"))
IDLE = int(os.environ.get("QV_BENCH_IDLE", "5"))
# After the quiet period: the renderer's end and the letting go of Chromium's code.
SETTLE = 6.0
# The floor after its window shows: its start's own work done.
FLOOR_SETTLE = 3.0


def role(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return "gone"
    for arg in args:
        if arg.startswith(b"--type="):
            kind = arg[len(b"--type="):].decode()
            if kind == "utility":
                for other in args:
                    if other.startswith(b"--utility-sub-type="):
                        return "utility " + other.split(b"=", 1)[1].decode().split(".")[-1]
            return kind
    return os.path.basename(args[0].decode(errors="replace")) if args and args[0] else "?"


def parent(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except OSError:
        return 0


def part_of(path):
    """What a mapping's memory is counted as."""
    if not path:
        return "anonymous"
    if path.startswith("["):
        return path
    name = os.path.basename(path)
    if name.endswith(".pak") or name.endswith(".dat") or name.endswith(".bin"):
        return "Chromium resources (" + name + ")"
    if ".so" in name:
        return name.split(".so")[0] + ".so"
    if path.startswith("/memfd:") or path.startswith("/dev/shm") or "(deleted)" in path:
        return "shared memory"
    return name


def breakdown(pid):
    """PSS in kB by part and by process role over the tree of pid."""
    parts = defaultdict(lambda: [0, 0])  # PSS, RSS
    roles = defaultdict(int)
    private = defaultdict(int)
    for p in tree(pid):
        who = role(p)
        try:
            with open(f"/proc/{p}/smaps") as f:
                path = None
                for line in f:
                    fields = line.split()
                    if not fields:
                        continue
                    if "-" in fields[0] and not fields[0].endswith(":"):
                        path = " ".join(fields[5:]) if len(fields) > 5 else ""
                    elif fields[0] == "Pss:":
                        kb = int(fields[1])
                        parts[part_of(path)][0] += kb
                        roles[who] += kb
                    elif fields[0] == "Rss:":
                        parts[part_of(path)][1] += int(fields[1])
                    elif fields[0] in ("Private_Clean:", "Private_Dirty:"):
                        private[who] += int(fields[1])
        except OSError:
            pass
    return parts, {who: (kb, private[who]) for who, kb in roles.items()}


def main():
    program, simulator, bare, remember = (os.path.abspath(a) for a in sys.argv[1:5])
    scratch = tempfile.mkdtemp(prefix="qv-idle-")
    # A display nobody else uses (other benches and tests may run beside this one).
    number = next(n for n in range(150 + os.getpid() % 40, 400)
                  if not os.path.exists(f"/tmp/.X{n}-lock"))
    _, xvfb, xenv = start_display(number)
    helpers = []
    if shutil.which("openbox"):
        helpers.append(subprocess.Popen(["openbox", "--sm-disable"], env=xenv,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    if shutil.which("trayer"):
        helpers.append(subprocess.Popen(["trayer", "--edge", "top", "--align", "right"],
                                        env=xenv, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
    sim_log = os.path.join(scratch, "sim.jsonl")
    sim, port = start_simulator(simulator, sim_log)

    def x(*command):
        return subprocess.run(list(command), env=xenv, capture_output=True, text=True).stdout

    def program_run(number):
        home = os.path.join(scratch, f"run{number}")
        env = program_home(home, xenv, f"http://127.0.0.1:{port}", f"IdleRelease={IDLE}\n")
        subprocess.run([remember, "std@mail.test"], input="spw\n", text=True, env=env,
                       check=True)
        forms = sum(1 for e in log_entries(sim_log) if e.get("note") == "form")
        proc = subprocess.Popen([program], cwd=os.path.join(home, "work"), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            dialog = wait_for("the login dialog", lambda: x(
                "xdotool", "search", "--onlyvisible", "--name",
                "Username and Password").split())[0]
            time.sleep(1.0)
            x("xdotool", "key", "--window", dialog, "Return")
            wait_for("connected", lambda: sum(
                1 for e in log_entries(sim_log) if e.get("note") == "form") > forms, 120)
            time.sleep(1.0)
            connected = sorted(f"{role(p)} (child of {role(parent(p))})"
                               for p in tree(proc.pid)[1:])
            time.sleep(IDLE + SETTLE - 1.0)
            figures = footprint(proc.pid)
            figures["parts"], figures["roles"] = breakdown(proc.pid)
            figures["connected"] = connected
            return figures
        finally:
            stop(proc)

    def floor_run():
        proc = subprocess.Popen([bare], env=xenv, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            wait_for("the bare window", lambda: x("xdotool", "search", "--onlyvisible",
                                                  "--name", "Bare tray").strip())
            time.sleep(FLOOR_SETTLE)
            figures = footprint(proc.pid)
            figures["parts"], figures["roles"] = breakdown(proc.pid)
            return figures
        finally:
            stop(proc)

    try:
        programs, floors = [], []
        for number in range(RUNS):
            floors.append(floor_run())
            programs.append(program_run(number))
        pss = [p["pss"] for p in programs]
        floor_pss = [f["pss"] for f in floors]
        print(f"idle memory, connected and past IdleRelease ({IDLE} s + {SETTLE:.0f} s), "
              f"medians of {RUNS} runs taken in turn with the floor (a bare Qt Widgets "
              "program with a window and a tray icon):")
        print(f"  program: PSS {statistics.median(pss):.1f} MB over "
              f"{statistics.median(p['processes'] for p in programs):.0f} processes "
              f"(RSS {statistics.median(p['rss'] for p in programs):.1f} MB)")
        owns = [p["own"] for p in programs if p.get("own")]
        floor_owns = [f["own"] for f in floors if f.get("own")]
        if owns and floor_owns:
            # PSS falls when other programs on the machine map the same libraries (another
            # copy of the program, a test run beside): this figure does not.
            print(f"  resident pages of the tree each counted once (root only): program "
                  f"{statistics.median(owns):.1f} MB, floor {statistics.median(floor_owns):.1f}"
                  f" MB, above the floor "
                  f"{statistics.median(owns) - statistics.median(floor_owns):.1f} MB")
        print("  processes while connected, before the quiet period: "
              + ", ".join(programs[0]["connected"]))
        print(f"  floor:   PSS {statistics.median(floor_pss):.1f} MB "
              f"(RSS {statistics.median(f['rss'] for f in floors):.1f} MB)")
        print(f"  above the floor: {statistics.median(pss) - statistics.median(floor_pss):.1f} MB;"
              " goal: the program at most 80 MB")
        print("  single runs PSS (MB): program " + " ".join(f"{v:.1f}" for v in pss)
              + " | floor " + " ".join(f"{v:.1f}" for v in floor_pss))
        middle = sorted(range(RUNS), key=lambda i: pss[i])[RUNS // 2]
        shown, floor = programs[middle], floors[middle]
        print("  by process, the median run: PSS MB, and its own pages (private) MB:")
        for who, (kb, own) in sorted(shown["roles"].items(), key=lambda item: -item[1][0]):
            print(f"    {who:40} {kb / 1024:7.1f} {own / 1024:7.1f}")
        print("  by part, the median run beside the floor's run: PSS MB (falls as other programs "
              "share the pages), RSS MB summed over the tree's processes (does not):")
        print(f"    {'':52} {'PSS':>7} {'floor':>7} {'RSS':>7} {'floor':>7}")
        names = sorted(set(shown["parts"]) | set(floor["parts"]),
                       key=lambda name: -shown["parts"].get(name, [0, 0])[1])
        rest = [0, 0, 0, 0]
        for name in names:
            ours = shown["parts"].get(name, [0, 0])
            theirs = floor["parts"].get(name, [0, 0])
            row = [ours[0], theirs[0], ours[1], theirs[1]]
            if ours[1] < 1024 and theirs[1] < 1024:
                rest = [x + y for x, y in zip(rest, row)]
                continue
            print(f"    {name:52} " + " ".join(f"{v / 1024:7.1f}" for v in row))
        print(f"    {'everything under 1 MB of RSS':52} "
              + " ".join(f"{v / 1024:7.1f}" for v in rest))
    finally:
        stop(sim)
        for helper in reversed(helpers):
            stop(helper)
        stop(xvfb)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
