#!/usr/bin/env python3
"""The whole program under Xvfb (with openbox when there is one) against the portal
simulator, as a user meets it. A temporary settings store remembers "User" and the
password, so the login dialog comes up filled in. Each figure beside its baseline, from
this one run, medians of RUNS runs taken in turn:

  1. start of the process to the login dialog mapped on screen, beside a bare Qt Widgets
     dialog (bench/bare_dialog.cpp) started the same way;
  2. Enter in the login dialog (pressed 1 s after it shows, as a person would; timed from
     the moment the dialog's window gets the key) to the priming request served by the
     simulator (the send form that makes "Status: Connected!"), beside curl making the
     same requests through the same simulator;
  3. connected and idle (3 s after the send form), memory of the program's process tree:
     the kernel's PSS and RSS, and the tree's resident pages each counted once (what PSS
     would be with nothing else on the machine sharing those pages);
  4. cold start: the process started, Enter pressed the moment the dialog shows, to the
     priming request served.

The dialog's appearance is seen as the first MapNotify on the root window (xev); the
simulator stamps each request with the wall clock, so the bench's polling adds nothing.
Usage: whole_program.py <quorvalis> <portal-sim> <bare_dialog>
"""
import json
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RUNS = int(os.environ.get("QV_BENCH_RUNS", "5"))
ACCOUNT = "std@mail.test:spw:3:standard"


def wait_for(what, predicate, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.005)
    raise SystemExit(f"whole program: {what} not seen within {timeout:.0f} s")


def tree(pid):
    pids = [pid]
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return pids
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                for child in f.read().split():
                    pids += tree(int(child))
        except OSError:
            pass
    return pids


def resident_frames(pid):
    """The physical pages a process has resident (needs root to see frame numbers)."""
    frames = set()
    ranges = []
    with open(f"/proc/{pid}/smaps") as f:
        current = None
        for line in f:
            first = line.split(None, 1)[0]
            if "-" in first and not first.endswith(":"):
                start, end = (int(x, 16) for x in first.split("-"))
                current = (start, end)
            elif first == "Rss:" and current and int(line.split()[1]) > 0:
                ranges.append(current)
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for start, end in ranges:
            pagemap.seek(start // 4096 * 8)
            data = pagemap.read((end - start) // 4096 * 8)
            for i in range(0, len(data), 8):
                entry = int.from_bytes(data[i:i + 8], "little")
                if entry >> 63:
                    frames.add(entry & ((1 << 55) - 1))
    return frames


def footprint(pid):
    rss = pss = 0
    pids = tree(pid)
    frames = set()
    for p in pids:
        with open(f"/proc/{p}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if parts[:1] == ["Rss:"]:
                    rss += int(parts[1])
                elif parts[:1] == ["Pss:"]:
                    pss += int(parts[1])
        if os.geteuid() == 0:
            frames |= resident_frames(p)
    own = len(frames) * 4 / 1024 if frames and 0 not in frames else None
    return {"processes": len(pids), "rss": rss / 1024, "pss": pss / 1024, "own": own}


def log_entries(path):
    try:
        with open(path) as f:
            return [json.loads(line) for line in f if line.strip()]
    except (OSError, ValueError):
        return []


def form_served(path):
    """Wall-clock seconds at which the send form was served, or None."""
    for entry in log_entries(path):
        if entry.get("note") == "form":
            return entry["us"] / 1e6
    return None


class XevWatch:
    """Reports, with the wall clock, each X event that xev prints for the given arguments
    and that the predicate accepts (given the event's name and one of its lines)."""

    def __init__(self, env, args, accept):
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev"] + args, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, bufsize=1)
        self.accept = accept
        self.seen = queue.Queue()
        # A thread of its own reads xev: select() on a buffered pipe misses lines that
        # arrived in one chunk with an earlier one, and an idle display sends no more.
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.3)  # xev selects its events before anything happens

    def _read(self):
        event = ""
        for line in self.proc.stdout:
            if line[:1].strip():
                event = line.split(None, 1)[0]
            if self.accept(event, line):
                self.seen.put(time.time())

    def wait(self, what, timeout=60.0):
        try:
            return self.seen.get(timeout=timeout)
        except queue.Empty:
            raise SystemExit(f"whole program: {what} not seen within a minute") from None

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def map_watch(env):
    """The first top-level window mapped on the display from now on (with a reparenting
    window manager, the frame it maps around the window)."""
    return XevWatch(env, ["-root", "-event", "substructure"],
                    lambda event, line: event == "MapNotify" and "override NO" in line)


def key_watch(env, window):
    """Return reaching the window: the moment the program gets the key, however long the
    tool that sends it took to start."""
    return XevWatch(env, ["-id", window, "-event", "keyboard"],
                    lambda event, line: event == "KeyPress" and "(keysym 0xff0d, Return)" in line)


def median(values):
    return statistics.median(values)


def main():
    program, sim_binary, bare = (os.path.abspath(a) for a in sys.argv[1:4])
    scratch = tempfile.mkdtemp(prefix="qv-program-")
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xenv = dict(os.environ, DISPLAY=display)
    xenv.pop("QT_QPA_PLATFORM", None)
    wait_for("the X server", lambda: subprocess.run(["xdpyinfo"], env=xenv,
                                                    capture_output=True).returncode == 0, 20)
    wm = None
    if shutil.which("openbox"):
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=xenv, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    sim_log = os.path.join(scratch, "sim.jsonl")
    sim = subprocess.Popen([sim_binary, "--port", "0", "--log", sim_log, "--account", ACCOUNT],
                           stdout=subprocess.PIPE, text=True)
    port = int(sim.stdout.readline().split()[-1])
    proxy = f"http://127.0.0.1:{port}"

    def reset():
        subprocess.run(["curl", "-s", "-o", "/dev/null", f"{proxy}/__sim/reset"], check=True)

    run_number = [0]

    def program_env():
        run_number[0] += 1
        home = os.path.join(scratch, f"run{run_number[0]}")
        os.makedirs(os.path.join(home, "config", "Dunmere"))
        os.makedirs(os.path.join(home, "data"))
        os.makedirs(os.path.join(home, "work"))
        conf = os.path.join(home, "config", "Dunmere", "Quorvalis.conf")
        with open(conf, "w") as f:
            f.write("[General]\nUser=std@mail.test\npws=spw\nPortalDomain=portal.test\n")
        os.chmod(conf, 0o600)
        open(os.path.join(home, "work", "rec.dat"), "wb").close()
        env = dict(xenv, http_proxy=proxy, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"))
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env, os.path.join(home, "work")

    def start(argv, env, cwd=None):
        """Starts argv; returns the process and seconds from the start to its first map."""
        watch = map_watch(xenv)
        try:
            began = time.time()
            proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            mapped = watch.wait("a mapped window")
        finally:
            watch.close()
        return proc, mapped - began

    def press_enter(watched=True):
        """Presses Return in the login dialog; returns when the dialog got it (unwatched: at
        once, for the cold start, which must not wait for the watch to start)."""
        window = wait_for("the login dialog", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "Username and Password"], env=xenv,
            capture_output=True, text=True).stdout.split())[0]
        if not watched:
            subprocess.run(["xdotool", "key", "--window", window, "Return"], env=xenv, check=True)
            return None
        watch = key_watch(xenv, window)
        try:
            subprocess.run(["xdotool", "key", "--window", window, "Return"], env=xenv, check=True)
            return watch.wait("Return in the login dialog")
        finally:
            watch.close()

    def stop(proc):
        proc.terminate()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

    bare_start, program_start, enter, curl, cold, memory = [], [], [], [], [], []
    try:
        for _ in range(RUNS):
            # 1. The bare dialog and the program, each from its start to its dialog.
            proc, seconds = start([bare], xenv)
            bare_start.append(seconds)
            stop(proc)

            reset()
            env, cwd = program_env()
            proc, seconds = start([program], env, cwd)
            program_start.append(seconds)
            try:
                # 2. Enter, a second after the dialog shows, to the send form.
                time.sleep(1.0)
                pressed = press_enter()
                served = wait_for("the send form after Enter", lambda: form_served(sim_log))
                enter.append(served - pressed)
                # 3. Connected and idle.
                time.sleep(3.0)
                memory.append(footprint(proc.pid))
            finally:
                stop(proc)

            # The plain client: the same log-in (redirect followed, cookie kept) and form.
            reset()
            jar = os.path.join(scratch, "jar")
            if os.path.exists(jar):
                os.remove(jar)
            began = time.time()
            subprocess.run(["curl", "-s", "-o", "/dev/null", "-x", proxy, "-c", jar, "-b", jar,
                            "-L", "--data", "username=std%40mail.test&password=spw",
                            "http://www.portal.test/session.asp"], check=True)
            subprocess.run(["curl", "-s", "-o", "/dev/null", "-x", proxy, "-c", jar, "-b", jar,
                            "--data", "smsToNumbers=123", "http://www3.portal.test/sms/ssms.asp"],
                           check=True)
            served = form_served(sim_log)
            if served is None:
                raise SystemExit("whole program: curl did not get the send form")
            curl.append(served - began)

            # 4. Cold start: Enter the moment the dialog shows.
            reset()
            env, cwd = program_env()
            began = time.time()
            proc, _ = start([program], env, cwd)
            try:
                press_enter(watched=False)
                served = wait_for("the send form at a cold start", lambda: form_served(sim_log))
                cold.append(served - began)
            finally:
                stop(proc)
    finally:
        sim.terminate()
        if wm:
            wm.terminate()
        xvfb.terminate()
        sim.wait()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    def ms(values):
        return 1000 * median(values)

    desktop = "Xvfb + openbox" if wm else "Xvfb"
    print(f"whole program under {desktop}, medians of {RUNS} runs taken in turn:")
    print(f"  start to the login dialog on screen: {ms(program_start):.0f} ms; bare Qt dialog "
          f"{ms(bare_start):.0f} ms; ratio {median(program_start) / median(bare_start):.2f}")
    print(f"  Enter to the priming request served: {ms(enter):.0f} ms; curl {ms(curl):.0f} ms; "
          f"ratio {median(enter) / median(curl):.2f}")
    own = [m["own"] for m in memory if m["own"] is not None]
    print(f"  connected and idle: PSS {median([m['pss'] for m in memory]):.0f} MB, "
          f"RSS {median([m['rss'] for m in memory]):.0f} MB"
          + (f", own pages {median(own):.0f} MB" if own else "")
          + f" over {memory[-1]['processes']} processes")
    print(f"  cold start, Enter as the dialog shows, to the priming request served: "
          f"{ms(cold):.0f} ms")
    print("  single runs (ms): start " + " ".join(f"{1000 * s:.0f}" for s in program_start)
          + " | bare " + " ".join(f"{1000 * s:.0f}" for s in bare_start)
          + " | enter " + " ".join(f"{1000 * s:.0f}" for s in enter)
          + " | curl " + " ".join(f"{1000 * s:.0f}" for s in curl)
          + " | cold " + " ".join(f"{1000 * s:.0f}" for s in cold))


if __name__ == "__main__":
    main()
