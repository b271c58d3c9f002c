#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""`quorvalis send` through the running window, and alone, beside curl making the same
requests, against the portal simulator under Xvfb; both families (standard and express).

For each family a window is started with a remembered log-in and connected (Enter in the
login dialog). Then, taken in turn, RUNS times each:
  - `quorvalis send --quiet --message ... --to N` from a terminal: the window takes it
    over; timed from the process's start to its end;
  - curl posting the same requests the window made for that send (the send form's post,
    and on the standard family the priming that follows), read from the simulator's log,
    in one curl process with the log-in's cookies;
  - `quorvalis send --user ... --password-stdin` (its own log-in, no window asked), beside
    curl making its log-in and the same requests.
Medians and the ratios, and a trace of one relayed send from the simulator's clock:
process start to the window's post at the portal (the process's start, the socket, the
window's page making the post), the post to the last request of the send (the reply
page, the priming), and from there to the process's end (the outcome back over the
socket, the process's exit).

With QV_BENCH_TRACE=1 both processes log their steps (the program's logging categories,
each line stamped with the wall clock), and the last relayed send of each family is
printed as a trace of those steps from the command's start.

Usage: relayed_send.py <quorvalis> <portal-sim> <remember_login>
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
from datetime import datetime

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_program import log_entries, program_home, start_display, stop, wait_for  # noqa: E402

RUNS = int(os.environ.get("QV_BENCH_RUNS", "20"))
FAMILIES = [("standard", "std@mail.test", "spw", "3"), ("express", "exp@mail.test", "epw", "2")]
MESSAGE = "Backup done"
TRACE = os.environ.get("QV_BENCH_TRACE") == "1"
TRACE_ENV = {"QT_LOGGING_RULES": "quorvalis.*.debug=true",
             "QT_MESSAGE_PATTERN": "%{time yyyy-MM-ddTHH:mm:ss.zzz}|%{category}|%{message}"}


def stamped_lines(text, who):
    """(wall-clock seconds, who, category and message) of each stamped log line."""
    lines = []
    for line in text.splitlines():
        parts = line.split("|", 2)
        if len(parts) == 3:
            try:
                at = datetime.fromisoformat(parts[0]).timestamp()
            except ValueError:
                continue
            lines.append((at, who, f"{parts[1]}: {parts[2][:90]}"))
    return lines


def start_simulator(binary, log, accounts):
    argv = [binary, "--port", "0", "--log", log]
    for account in accounts:
        argv += ["--account", account]
    sim = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)
    return sim, int(sim.stdout.readline().split()[-1])


def curl_requests(proxy, jar, requests):
    """One curl process making each request in turn (one connection kept); its seconds."""
    argv = ["curl", "-s", "-o", "/dev/null", "-x", proxy, "-c", jar, "-b", jar]
    first = True
    for method, url, body, content_type in requests:
        if not first:
            argv += ["--next", "-s", "-o", "/dev/null", "-x", proxy, "-c", jar, "-b", jar]
        first = False
        if method == "POST":
            argv += ["-H", f"Content-Type: {content_type}", "--data-binary", body]
        argv.append(url)
    began = time.perf_counter()
    subprocess.run(argv, check=True)
    return time.perf_counter() - began


def family_run(program, simulator, remember, family, email, password, server, scratch,
               display_number):
    _, xvfb, xenv = start_display(display_number)
    sim_log = os.path.join(scratch, f"{family}.jsonl")
    sim, port = start_simulator(simulator, sim_log, [f"{email}:{password}:{server}:{family}"])
    proxy = f"http://127.0.0.1:{port}"
    home = os.path.join(scratch, family)
    env = program_home(home, xenv, proxy)
    if TRACE:
        env.update(TRACE_ENV)
    window_log = os.path.join(scratch, f"{family}-window.log")
    subprocess.run([remember, email], input=f"{password}\n", text=True, env=env, check=True)
    # A send that logs in itself is one with no running copy of its user's to hand it to:
    # the same settings and remembered log-in in a home of its own.
    alone_home = home + "-alone"
    shutil.copytree(home, alone_home, symlinks=True)
    alone_env = dict(env, XDG_CONFIG_HOME=os.path.join(alone_home, "config"),
                     XDG_DATA_HOME=os.path.join(alone_home, "data"),
                     XDG_RUNTIME_DIR=os.path.join(alone_home, "runtime"))

    def x(*command):
        return subprocess.run(list(command), env=xenv, capture_output=True, text=True).stdout

    number = [5550000]

    def send(extra, stdin=None):
        number[0] += 1
        mark = len(log_entries(sim_log))
        began = time.time()
        run = subprocess.run([program, "send", "--quiet", "--message", MESSAGE, "--to",
                              str(number[0])] + extra,
                             cwd=os.path.join(alone_home if extra else home, "terminal"),
                             env=alone_env if extra else env, input=stdin,
                             capture_output=True, text=True,
                             timeout=300)
        ended = time.time()
        if run.returncode != 0:
            raise SystemExit(f"relayed send ({family}): exit {run.returncode}: "
                             f"{run.stderr.strip()[:300]}")
        last_run[:] = [began, ended, run.stderr]
        return began, ended, log_entries(sim_log)[mark:]

    last_run = []
    window = subprocess.Popen([program], cwd=os.path.join(home, "work"), env=env,
                              stdout=subprocess.DEVNULL, stderr=open(window_log, "w"))
    relayed, relayed_curl, alone, alone_curl, traces = [], [], [], [], []
    trace = []
    try:
        dialog = wait_for("the login dialog", lambda: x(
            "xdotool", "search", "--onlyvisible", "--name", "Username and Password").split(),
            300)[0]
        # A key sent before the dialog has the focus may not be taken (see whole_program.py).
        try:
            wait_for("the login dialog's focus",
                     lambda: x("xdotool", "getwindowfocus").strip() == dialog, 30)
        except SystemExit:
            pass
        time.sleep(1.0)
        x("xdotool", "key", "--window", dialog, "Return")
        # Connected: the log-in answered and nothing asked of the portal for a second.
        wait_for("the log-in", lambda: any(e.get("note") == "login-ok"
                                            for e in log_entries(sim_log)), 300)
        settled = [len(log_entries(sim_log)), time.time()]

        def quiet():
            now = len(log_entries(sim_log))
            if now != settled[0]:
                settled[:] = [now, time.time()]
            return time.time() - settled[1] > 1.5

        wait_for("the window connected", quiet, 300)
        send([])  # the first relayed send makes what later ones find ready
        jar = os.path.join(scratch, f"{family}.jar")

        def replayed(entries):
            # The log masks the password; curl sends it as the program did.
            return [(e["method"], e["url"],
                     e["body"].replace("*****", urllib.parse.quote_plus(password)),
                     e.get("contentType") or "application/x-www-form-urlencoded")
                    for e in entries]

        for _ in range(RUNS):
            began, ended, entries = send([])
            if not any(e.get("note") == "sent" for e in entries):
                raise SystemExit(f"relayed send ({family}): the window sent nothing: "
                                 f"{[e.get('path') for e in entries]}")
            relayed.append(ended - began)
            first, last = entries[0]["us"] / 1e6, entries[-1]["us"] / 1e6
            traces.append((first - began, last - first, ended - last))
            sending = replayed(entries)
            if TRACE:
                began, ended, said = last_run
                with open(window_log) as f:
                    window_said = f.read()
                events = ([(began, "command", "process started")]
                          + stamped_lines(said, "command")
                          + [e for e in stamped_lines(window_said, "window")
                             if began <= e[0] <= ended]
                          + [(e["us"] / 1e6, "portal", f"{e['method']} {e['path']} ({e['note']})")
                             for e in entries]
                          + [(ended, "command", "process ended")])
                trace = [(1000 * (at - began), who, what) for at, who, what in sorted(events)]

            began, ended, own = send(["--user", email, "--password-stdin"],
                                     stdin=f"{password}\n")
            alone.append(ended - began)
            own = replayed(own)
            if os.path.exists(jar):
                os.remove(jar)
            alone_curl.append(curl_requests(proxy, jar, own))
            # The same session's cookies for the window's requests: its own log-in first.
            if os.path.exists(jar):
                os.remove(jar)
            curl_requests(proxy, jar, own[:len(own) - len(sending)])
            relayed_curl.append(curl_requests(proxy, jar, sending))
            entries = own
        requests_made = [f"{method} {urllib.parse.urlsplit(url).path}"
                         for method, url, _, _ in entries]
    finally:
        stop(window)
        sim.terminate()
        xvfb.terminate()
    return relayed, relayed_curl, alone, alone_curl, traces, requests_made, trace


def main():
    program, simulator, remember = (os.path.abspath(a) for a in sys.argv[1:4])
    scratch = tempfile.mkdtemp(prefix="qv-relayed-")
    results = []
    try:
        for i, (family, email, password, server) in enumerate(FAMILIES):
            results.append((family,) + family_run(program, simulator, remember, family, email,
                                                  password, server, scratch,
                                                  150 + i + os.getpid() % 40))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    def ms(values):
        return 1000 * statistics.median(values)

    print(f"send from the command line, medians of {RUNS} runs taken in turn with curl:")
    for family, relayed, relayed_curl, alone, alone_curl, traces, made, trace in results:
        print(f"  {family}: through the window {ms(relayed):.0f} ms, curl the same requests "
              f"{ms(relayed_curl):.0f} ms, ratio {ms(relayed) / ms(relayed_curl):.2f}; alone "
              f"(its own log-in: {', '.join(made)}) {ms(alone):.0f} ms, curl "
              f"{ms(alone_curl):.0f} ms, ratio {ms(alone) / ms(alone_curl):.2f}")
        start, page, back = (1000 * statistics.median(t[i] for t in traces) for i in range(3))
        print(f"    trace (medians): process start to the window's post at the portal "
              f"{start:.0f} ms; the post to the send's last request {page:.0f} ms; from "
              f"there to the process's end {back:.0f} ms")
        print("    single runs (ms): through the window "
              + " ".join(f"{1000 * s:.0f}" for s in relayed) + " | curl "
              + " ".join(f"{1000 * s:.0f}" for s in relayed_curl))
        if trace:
            print("    trace of the last relayed send (ms from the command's start):")
            for at, who, what in trace:
                print(f"      {at:7.1f}  {who:8} {what}")
    print("  curl is no floor for a send that a browser page makes: bench/send_floor.py gives it")


if __name__ == "__main__":
    main()
