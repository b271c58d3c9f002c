#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One running copy of the program over a long run, against the portal simulator under Xvfb:
SENDS messages sent through it from the command line (in batches of BATCH numbers, each
batch one `quorvalis send` that the running window takes over) and VIEWS inbox views from
its popup menu, mixed evenly, with an idle pause (longer than its IdleRelease) every PAUSE
operations, so the page is let go of and made again all along. After the first 50
operations and at the end, each right after an idle pause (the page released), it prints
the process tree's PSS, the open file descriptors and the threads, and the growth between
the two; the goal is at most 10% more PSS and no more descriptors or threads.

Usage: long_run.py <quorvalis> <portal-sim> <remember_login> [--sends N] [--views N]
                   [--batch N] [--pause N] [--idle SECONDS]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_program import (footprint, log_entries, program_home, start_display,  # noqa: E402
                           start_simulator, stop, tree, wait_for)

FIRST = 50
# After the quiet period: the renderer's end and the letting go of Chromium's code.
SETTLE = 4.0


def descriptors_and_threads(pid):
    fds = threads = 0
    for p in tree(pid):
        try:
            fds += len(os.listdir(f"/proc/{p}/fd"))
            with open(f"/proc/{p}/status") as f:
                threads += int(next(line for line in f if line.startswith("Threads:")).split()[1])
        except (OSError, StopIteration):
            pass
    return fds, threads


def program_figures(pid):
    with open(f"/proc/{pid}/status") as f:
        threads = int(next(line for line in f if line.startswith("Threads:")).split()[1])
    return len(os.listdir(f"/proc/{pid}/fd")), threads


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("simulator")
    parser.add_argument("remember", help="the tool that writes the remembered log-in")
    parser.add_argument("--sends", type=int, default=1000)
    parser.add_argument("--views", type=int, default=100)
    parser.add_argument("--batch", type=int, default=10)
    parser.add_argument("--pause", type=int, default=50, help="operations between idle pauses")
    parser.add_argument("--idle", type=int, default=3, help="the IdleRelease setting, seconds")
    args = parser.parse_args()
    program, simulator = os.path.abspath(args.program), os.path.abspath(args.simulator)
    remember = os.path.abspath(args.remember)

    scratch = tempfile.mkdtemp(prefix="qv-long-")
    _, xvfb, xenv = start_display(190 + os.getpid() % 50)
    sim_log = os.path.join(scratch, "sim.jsonl")
    sim, port = start_simulator(simulator, sim_log)
    env = program_home(scratch, xenv, f"http://127.0.0.1:{port}", f"IdleRelease={args.idle}\n")
    rec = os.path.join(scratch, "work", "rec.dat")
    # The password remembered in its protected form, so Enter in the dialog logs in.
    subprocess.run([remember, "std@mail.test"], input="spw\n", text=True, env=env, check=True)

    def x(*command):
        return subprocess.run(list(command), env=xenv, capture_output=True, text=True).stdout

    def count(path=None, note=None):
        return sum(1 for e in log_entries(sim_log)
                   if (path is None or e.get("path") == path)
                   and (note is None or e.get("note") == note))

    proc = subprocess.Popen([program], cwd=os.path.join(scratch, "work"), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = {}
    operations = 0
    number = [5550000]
    started = time.monotonic()
    try:
        dialog = wait_for("the login dialog", lambda: x(
            "xdotool", "search", "--onlyvisible", "--name", "Username and Password").split())[0]
        time.sleep(1.0)
        x("xdotool", "key", "--window", dialog, "Return")
        wait_for("connected", lambda: count(note="form") > 0)

        def strip_window():
            for window in x("xdotool", "search", "--onlyvisible", "--name",
                            "^Quorvalis!$").split():
                if "546x" in x("xdotool", "getwindowgeometry", window):
                    return window
            return None

        strip = wait_for("the strip", strip_window)

        def send_batch(size):
            numbers = []
            for _ in range(size):
                number[0] += 1
                numbers += ["--to", str(number[0])]
            run = subprocess.run([program, "send", "--quiet", "--message", "Backup done"]
                                 + numbers, cwd=os.path.join(scratch, "terminal"), env=env,
                                 capture_output=True, text=True, timeout=600)
            if run.returncode != 0:
                raise SystemExit(f"long run: a send ended with {run.returncode}: "
                                 f"{run.stderr.strip()[:300]}")

        def inbox_view():
            switches = count(path="/members/smsmode.asp")
            # The envelope opens the popup menu; the fifth item is "Message received". A
            # click that came before the strip took it is made again (nothing was asked of
            # the portal yet).
            for attempt in range(3):
                x("xdotool", "key", "Escape")
                x("xdotool", "mousemove", "--window", strip, "18", "12", "click", "1")
                time.sleep(0.3)
                x("xdotool", "key", "--delay", "30", "Down", "Down", "Down", "Down", "Down",
                  "Return")
                try:
                    wait_for("the inbox view",
                             lambda: count(path="/members/smsmode.asp") > switches, 10)
                    break
                except SystemExit:
                    if attempt == 2:
                        raise
            time.sleep(0.5)

        def idle_pause():
            time.sleep(args.idle + SETTLE)

        def measure(name):
            idle_pause()
            fp = footprint(proc.pid)
            fds, threads = descriptors_and_threads(proc.pid)
            own_fds, own_threads = program_figures(proc.pid)
            figures[name] = dict(fp, fds=fds, threads=threads, own_fds=own_fds,
                                 own_threads=own_threads, ops=operations)

        total = args.sends + args.views
        sends_left, views_left = args.sends, args.views
        since_pause = 0
        while sends_left or views_left:
            # Views spread evenly among the sends.
            if views_left and (not sends_left or views_left * args.sends >= sends_left * args.views):
                inbox_view()
                views_left -= 1
                done = 1
            else:
                size = min(args.batch, sends_left)
                send_batch(size)
                sends_left -= size
                done = size
            operations += done
            since_pause += done
            if "first" not in figures and operations >= FIRST:
                measure("first")
                since_pause = 0
            elif since_pause >= args.pause:
                idle_pause()
                since_pause = 0
        measure("end")
        records = os.path.getsize(rec) // 150
        logins = count(path="/session.asp")
        sent = count(note="sent")
        views = count(path="/sms/inbox.asp")
    finally:
        stop(proc)
        sim.terminate()
        xvfb.terminate()
        shutil.rmtree(scratch, ignore_errors=True)

    minutes = (time.monotonic() - started) / 60
    first, end = figures["first"], figures["end"]
    print(f"long run: {args.sends} sends in batches of {args.batch} from the command line "
          f"through the running window, {args.views} inbox views, an idle pause every "
          f"{args.pause} operations (IdleRelease {args.idle} s); {total} operations in "
          f"{minutes:.1f} min")
    print(f"  at the portal: {logins} log-in(s), {sent} messages sent, {views} inbox pages; "
          f"rec.dat holds {records} records")
    for name, label in (("first", f"after the first {first['ops']} operations"),
                        ("end", f"at the end ({end['ops']} operations)")):
        f = figures[name]
        own = f" own pages {f['own']:.1f} MB," if f["own"] is not None else ""
        print(f"  {label}, page released: PSS {f['pss']:.1f} MB, RSS {f['rss']:.1f} MB,{own} over "
              f"{f['processes']} processes; open descriptors {f['fds']} (program {f['own_fds']}), "
              f"threads {f['threads']} (program {f['own_threads']})")
    growth = 100 * (end["pss"] - first["pss"]) / first["pss"]
    rss_growth = 100 * (end["rss"] - first["rss"]) / first["rss"]
    own_growth = (f", own pages {100 * (end['own'] - first['own']) / first['own']:+.1f}%"
                  if first["own"] and end["own"] else "")
    # PSS moves with whatever else on the machine shares the same pages; RSS and the own
    # pages do not.
    print(f"  growth: PSS {growth:+.1f}% (goal at most +10%), RSS {rss_growth:+.1f}%{own_growth}; "
          f"descriptors "
          f"{end['fds'] - first['fds']:+d}, threads {end['threads'] - first['threads']:+d} "
          f"(goal: none)")


if __name__ == "__main__":
    main()
