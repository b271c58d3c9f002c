#!/usr/bin/env python3
"""The whole program under Xvfb against the portal simulator, as a user meets it.

A temporary settings store remembers "User" and the password, so the login dialog comes
up filled in; Enter is pressed with xdotool. Measured in the same run:
  - Enter to the standard send form served (the page that makes "Status: Connected!"),
    from the simulator's request log, beside curl making the same requests;
  - resident memory (RSS and PSS) of the program's process tree, QtWebEngineProcess
    children included, once connected and idle.
Usage: whole_program.py <quorvalis binary> <portal-sim binary>
"""
import json
import os
import subprocess
import sys
import tempfile
import time

RUNS = 5


def wait_for(predicate, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    raise SystemExit("whole program: goal not reached within a minute")


def tree(pid):
    pids = [pid]
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                for child in f.read().split():
                    pids += tree(int(child))
        except OSError:
            pass
    return pids


def footprint(pid):
    rss = pss = 0
    pids = tree(pid)
    for p in pids:
        with open(f"/proc/{p}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if parts[:1] == ["Rss:"]:
                    rss += int(parts[1])
                elif parts[:1] == ["Pss:"]:
                    pss += int(parts[1])
    return len(pids), rss / 1024, pss / 1024


def log_notes(path):
    try:
        with open(path) as f:
            return [json.loads(line).get("note", "") for line in f if line.strip()]
    except (OSError, ValueError):
        return []


def main():
    program, sim_binary = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    scratch = tempfile.mkdtemp(prefix="qv-program-")
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sim_log = os.path.join(scratch, "sim.jsonl")
    sim = subprocess.Popen([sim_binary, "--port", "0", "--log", sim_log, "--account",
                            "std@mail.test:spw:3:standard"], stdout=subprocess.PIPE, text=True)
    port = int(sim.stdout.readline().split()[-1])
    proxy = f"http://127.0.0.1:{port}"
    times, client_times, memory = [], [], None
    try:
        for run in range(RUNS):
            home = os.path.join(scratch, f"run{run}")
            os.makedirs(os.path.join(home, "config", "Dunmere"))
            os.makedirs(os.path.join(home, "data"))
            os.makedirs(os.path.join(home, "work"))
            conf = os.path.join(home, "config", "Dunmere", "Quorvalis.conf")
            with open(conf, "w") as f:
                f.write("[General]\nUser=std@mail.test\npws=spw\nPortalDomain=portal.test\n")
            os.chmod(conf, 0o600)
            open(os.path.join(home, "work", "rec.dat"), "wb").close()
            env = dict(os.environ, DISPLAY=display, http_proxy=proxy,
                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"))
            if os.geteuid() == 0:
                env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
            env.pop("QT_QPA_PLATFORM", None)
            subprocess.run(["curl", "-s", "-o", "/dev/null", f"{proxy}/__sim/reset"], check=True)
            proc = subprocess.Popen([program], cwd=os.path.join(home, "work"), env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                xenv = dict(os.environ, DISPLAY=display)
                window = wait_for(lambda: subprocess.run(
                    ["xdotool", "search", "--onlyvisible", "--name", "Username and Password"], env=xenv,
                    capture_output=True, text=True).stdout.split())[0]
                time.sleep(1.0)  # the page is made while the dialog waits, as for a user
                start = time.monotonic()
                subprocess.run(["xdotool", "key", "--window", window, "Return"], env=xenv)
                wait_for(lambda: "form" in log_notes(sim_log))
                times.append(time.monotonic() - start)
                if run == RUNS - 1:
                    time.sleep(3.0)  # connected and idle
                    memory = footprint(proc.pid)
            finally:
                proc.terminate()
                proc.wait(timeout=20)
            # The plain client: the same log-in (redirect followed, cookie kept) and form.
            subprocess.run(["curl", "-s", "-o", "/dev/null", f"{proxy}/__sim/reset"], check=True)
            jar = os.path.join(home, "jar")
            start = time.monotonic()
            subprocess.run(["curl", "-s", "-o", "/dev/null", "-x", proxy, "-c", jar, "-b", jar,
                            "-L", "--data", "username=std%40mail.test&password=spw",
                            "http://www.portal.test/session.asp"], check=True)
            subprocess.run(["curl", "-s", "-o", "/dev/null", "-x", proxy, "-c", jar, "-b", jar,
                            "--data", "smsToNumbers=123", "http://www3.portal.test/sms/ssms.asp"],
                           check=True)
            client_times.append(time.monotonic() - start)
            if "form" not in log_notes(sim_log):
                raise SystemExit("whole program: curl did not get the send form")
    finally:
        sim.terminate()
        xvfb.terminate()
    program_ms = 1000 * sorted(times)[len(times) // 2]
    client_ms = 1000 * sorted(client_times)[len(client_times) // 2]
    print(f"whole program, Enter to the send form (median of {RUNS}): {program_ms:.0f} ms; "
          f"curl {client_ms:.0f} ms; ratio {program_ms / client_ms:.1f}")
    n, rss, pss = memory
    print(f"whole program connected and idle: RSS {rss:.0f} MB, PSS {pss:.0f} MB "
          f"over {n} processes")


if __name__ == "__main__":
    main()
