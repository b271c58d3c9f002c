#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`quorvalis send` beside its floor, a bare hidden WebEngine page (bench/bare_page.cpp) in
a process of its own, against the portal simulator under Xvfb; both families.

A send through the running window cannot be quicker than a browser loading the reply
page, so the floor is a page, not curl. Per family a window is started with a remembered
log-in and connected (Enter in the login dialog), and a bare page process is started and
logged in with the requests the program's own log-in made. Then, taken in turn, RUNS
rounds, each:
  - one at a time: the window quiet (nothing asked of the portal for 1.5 s), then
    `quorvalis send --quiet --message ... --to N` from a terminal, relayed to the window,
    timed from the process's start to its end;
  - back to back: BURST such sends, each started the moment the one before ended (the
    window still priming the form after the last one), each timed the same way;
  - the floor of both: the logged-in bare page posting the same send form the window
    posted and waiting for its reply page (timed from the request handed over to the
    reply loaded; the priming after it is made off the clock, as the window makes it),
    plus the program's own start and end, `quorvalis --version`, timed on its own;
  - alone: `quorvalis send --user ... --password-stdin` (its own log-in), beside a new
    bare page process that loads that run's requests (log-in, priming, send) and exits.
Medians, and the ratios to the floor of the same run; no target: the figures are held.

Usage: send_floor.py <quorvalis> <portal-sim> <remember_login> <bare_page>
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relayed_send import FAMILIES, MESSAGE, start_simulator  # noqa: E402
from whole_program import log_entries, program_home, start_display, stop, wait_for  # noqa: E402

RUNS = int(os.environ.get("QV_BENCH_RUNS", "10"))
BURST = int(os.environ.get("QV_BENCH_BURST", "5"))


def replayed(entries, password):
    """The logged requests as lines for the bare page; the log masks the password."""
    lines = []
    for e in entries:
        body = e.get("body") or ""
        body = body.replace("*****", urllib.parse.quote_plus(password))
        kind = e.get("contentType") or "application/x-www-form-urlencoded"
        lines.append(f"{e['method']}\t{e['url']}\t{kind}\t{body}\n")
    return lines


class BarePage:
    """A bare page process kept running: each batch of requests timed to its "done"."""

    def __init__(self, binary, env):
        # Chromium's notes on its flags and graphics go nowhere; a failure shows as an end.
        self.proc = subprocess.Popen([binary], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1)

    def load(self, lines):
        began = time.perf_counter()
        self.proc.stdin.write("".join(lines) + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        took = time.perf_counter() - began
        if answer.strip() != "done":
            raise SystemExit(f"send floor: the bare page ended ({self.proc.poll()})")
        return took

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


def bare_run(binary, env, lines):
    """A bare page process from its start to its end, loading lines: its seconds."""
    began = time.perf_counter()
    run = subprocess.run([binary], env=env, input="".join(lines) + "\n", text=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
    took = time.perf_counter() - began
    if run.returncode != 0:
        raise SystemExit(f"send floor: the bare page's run ended {run.returncode}: "
                         f"{run.stderr.strip()[-300:]}")
    return took


def family_run(program, simulator, remember, bare, family, email, password, server, scratch,
               display_number):
    _, xvfb, xenv = start_display(display_number)
    sim_log = os.path.join(scratch, f"{family}.jsonl")
    sim, port = start_simulator(simulator, sim_log, [f"{email}:{password}:{server}:{family}"])
    def make_home(name):
        """Settings, data and a runtime folder of their own; the environment for them."""
        home = os.path.join(scratch, name)
        env = program_home(home, xenv, f"http://127.0.0.1:{port}")
        subprocess.run([remember, email], input=f"{password}\n", text=True, env=env,
                       check=True)
        return home, env

    home, env = make_home(family)
    # A send that logs in itself is one with no running copy of its user's to hand it to.
    alone_home, alone_env = make_home(family + "-alone")

    def x(*command):
        return subprocess.run(list(command), env=xenv, capture_output=True, text=True).stdout

    number = [5550000]

    def timed(argv, stdin=None, alone=False):
        mark = len(log_entries(sim_log))
        began = time.perf_counter()
        run = subprocess.run(argv, cwd=os.path.join(alone_home if alone else home, "terminal"),
                             env=alone_env if alone else env, input=stdin,
                             capture_output=True, text=True, timeout=300)
        took = time.perf_counter() - began
        if run.returncode != 0:
            raise SystemExit(f"send floor ({family}): {argv[1]} exit {run.returncode}: "
                             f"{run.stderr.strip()[:300]}")
        return took, mark

    def send(extra=(), stdin=None):
        number[0] += 1
        took, mark = timed([program, "send", "--quiet", "--message", MESSAGE, "--to",
                            str(number[0])] + list(extra), stdin, alone=bool(extra))
        return took, log_entries(sim_log)[mark:]

    settled = [0, 0.0]

    def quiet():
        now = len(log_entries(sim_log))
        if now != settled[0]:
            settled[:] = [now, time.time()]
        return time.time() - settled[1] > 1.5

    window = subprocess.Popen([program], cwd=os.path.join(home, "work"), env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    page = None
    figures = {k: [] for k in ("single", "burst", "page", "version", "alone", "bare")}
    try:
        dialog = wait_for("the login dialog", lambda: x(
            "xdotool", "search", "--onlyvisible", "--name", "Username and Password").split(),
            300)[0]
        try:
            wait_for("the login dialog's focus",
                     lambda: x("xdotool", "getwindowfocus").strip() == dialog, 30)
        except SystemExit:
            pass
        time.sleep(1.0)  # a key sent before the dialog takes keys may be lost
        x("xdotool", "key", "--window", dialog, "Return")
        wait_for("the log-in", lambda: any(e.get("note") == "login-ok"
                                            for e in log_entries(sim_log)), 300)
        wait_for("the window connected", quiet, 300)
        send()  # the first relayed send makes what later ones find ready

        # The requests of a send alone tell the bare page how to log in and prime.
        _, own = send(["--user", email, "--password-stdin"], f"{password}\n")
        sent_at = max(i for i, e in enumerate(own) if e.get("note") == "sent")
        page = BarePage(bare, env)
        page.load(replayed(own[:sent_at], password))

        for _ in range(RUNS):
            wait_for("the window quiet", quiet, 300)
            took, entries = send()
            if not any(e.get("note") == "sent" for e in entries):
                raise SystemExit(f"send floor ({family}): the window sent nothing")
            figures["single"].append(took)
            for _ in range(BURST):
                figures["burst"].append(send()[0])

            at = max(i for i, e in enumerate(entries) if e.get("note") == "sent")
            lines = replayed(entries, password)
            figures["page"].append(page.load(lines[:at + 1]))
            if lines[at + 1:]:
                page.load(lines[at + 1:])  # the priming after the send, off the clock
            figures["version"].append(timed([program, "--version"])[0])

            took, own = send(["--user", email, "--password-stdin"], f"{password}\n")
            figures["alone"].append(took)
            figures["bare"].append(bare_run(bare, env, replayed(own, password)))
        made = [f"{e['method']} {urllib.parse.urlsplit(e['url']).path}" for e in own]
    finally:
        if page:
            page.close()
        stop(window)
        sim.terminate()
        xvfb.terminate()
    return figures, made


def main():
    program, simulator, remember, bare = (os.path.abspath(a) for a in sys.argv[1:5])
    scratch = tempfile.mkdtemp(prefix="qv-send-floor-")
    results = []
    try:
        for i, (family, email, password, server) in enumerate(FAMILIES):
            results.append((family,) + family_run(program, simulator, remember, bare, family,
                                                  email, password, server, scratch,
                                                  200 + i + os.getpid() % 40))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    def ms(values):
        return 1000 * statistics.median(values)

    print(f"send beside a bare page, medians of {RUNS} rounds taken in turn "
          f"({BURST} back-to-back sends a round):")
    for family, f, made in results:
        floor = ms(f["page"]) + ms(f["version"])
        print(f"  {family}: floor {floor:.0f} ms (the page's send {ms(f['page']):.0f} ms + "
              f"--version {ms(f['version']):.0f} ms)")
        print(f"    through the window, one at a time {ms(f['single']):.0f} ms, ratio "
              f"{ms(f['single']) / floor:.2f}; back to back {ms(f['burst']):.0f} ms, ratio "
              f"{ms(f['burst']) / floor:.2f}")
        print(f"    alone ({', '.join(made)}) {ms(f['alone']):.0f} ms, a bare page process "
              f"making the same {ms(f['bare']):.0f} ms, ratio "
              f"{ms(f['alone']) / ms(f['bare']):.2f}")
        for key in ("single", "page", "alone", "bare"):
            print(f"    single runs, {key} (ms): " + " ".join(f"{1000 * s:.0f}" for s in f[key]))


if __name__ == "__main__":
    main()
