#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
  4. cold start: the process started, Enter pressed the moment the dialog shows (and has
     the focus), to the priming request served;
  5. light when idle (the settings give IdleRelease=IDLE seconds, QV_BENCH_IDLE, default 5,
     for the default quiet period of 60 s): Send pressed (the button's release, made
     through XTest at a known moment) to the send request at the portal, from a kept page,
     beside the same once the page was released: typed after the quiet period (the user
     coming back), and typed before it with Send the only thing done afterwards, the
     pointer resting 0.3 s on the button before the click as a person's does, and clicking
     the moment it arrives (the worst case: the page that the pointer's arrival asks for is
     still warming up); and the memory of the tree once the quiet period is over.

The dialog's appearance is seen as the first MapNotify on the root window (xev); the
simulator stamps each request with the wall clock, so the bench's polling adds nothing.
Usage: whole_program.py <quorvalis> <portal-sim> <bare_dialog> <remember_login>
"""
import ctypes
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
IDLE = int(os.environ.get("QV_BENCH_IDLE", "5"))
# After the quiet period: the renderer's end and the letting go of Chromium's code.
SETTLE = 4.0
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


class Pointer:
    """The mouse button pressed and released through XTest, the moment of the release
    taken when it has been flushed to the X server (no tool's start-up in the figure)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise SystemExit("whole program: no X display for XTest")

    def click(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.05)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        return time.time()

    def close(self):
        self.x11.XCloseDisplay(self.display)


def sent_requests(path):
    return [e for e in log_entries(path) if e.get("note") == "sent"]


def median(values):
    return statistics.median(values)


def start_display(number):
    """An Xvfb display of that number, once it answers: its name, process and environment."""
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xenv = dict(os.environ, DISPLAY=display)
    xenv.pop("QT_QPA_PLATFORM", None)
    wait_for("the X server", lambda: subprocess.run(["xdpyinfo"], env=xenv,
                                                    capture_output=True).returncode == 0, 20)
    return display, xvfb, xenv


def start_simulator(binary, log):
    """The portal simulator with the bench's account, logging to log: its process and port."""
    sim = subprocess.Popen([binary, "--port", "0", "--log", log, "--account", ACCOUNT],
                           stdout=subprocess.PIPE, text=True)
    return sim, int(sim.stdout.readline().split()[-1])


def program_home(home, xenv, proxy, settings=""):
    """A home of the program's own at `home`: its settings (the simulator's portal domain,
    then `settings`, more lines of the [General] group), a portal.ini that chooses plain
    http (the simulator speaks nothing else), a data folder, an empty rec.dat in work/ and
    in terminal/ (the window's folder and a terminal's), and a runtime folder, so that the
    program started with it is the one running copy there. The environment for it."""
    for folder in ("config/Dunmere", "data", "work", "terminal"):
        os.makedirs(os.path.join(home, folder))
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    conf = os.path.join(home, "config", "Dunmere", "Quorvalis.conf")
    with open(conf, "w") as f:
        f.write("[General]\nPortalDomain=portal.test\n" + settings)
    os.chmod(conf, 0o600)
    contract = os.path.join(os.path.dirname(conf), "portal.ini")
    with open(contract, "w") as f:
        f.write("[Portal]\nScheme = http\n")
    os.chmod(contract, 0o600)
    for folder in ("work", "terminal"):
        open(os.path.join(home, folder, "rec.dat"), "wb").close()
    env = dict(xenv, http_proxy=proxy, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime)
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return env


def stop(proc):
    """Ends proc as the desktop does at log-out, killing it if it does not end in 20 s."""
    proc.terminate()
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def main():
    program, sim_binary, bare, remember = (os.path.abspath(a) for a in sys.argv[1:5])
    scratch = tempfile.mkdtemp(prefix="qv-program-")
    display, xvfb, xenv = start_display(90 + os.getpid() % 100)
    wm = None
    if shutil.which("openbox"):
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=xenv, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    sim_log = os.path.join(scratch, "sim.jsonl")
    sim, port = start_simulator(sim_binary, sim_log)
    proxy = f"http://127.0.0.1:{port}"

    def reset():
        subprocess.run(["curl", "-s", "-o", "/dev/null", f"{proxy}/__sim/reset"], check=True)

    run_number = [0]

    def program_env():
        run_number[0] += 1
        home = os.path.join(scratch, f"run{run_number[0]}")
        env = program_home(home, xenv, proxy, f"IdleRelease={IDLE}\n")
        # The password remembered in its protected form, so Enter in the dialog logs in.
        subprocess.run([remember, "std@mail.test"], input="spw\n", text=True, env=env,
                       check=True)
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

    def press_enter(proc, watched=True):
        """Presses Return in proc's login dialog; returns when the dialog got it (unwatched:
        at once, for the cold start, which must not wait for the watch to start). Only the
        process's own dialog. The dialog closes on the key's press, so the X server may
        refuse the key's release to a window already gone: the key was taken all the same."""
        window = wait_for("the login dialog", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), "--name",
             "Username and Password"], env=xenv, capture_output=True, text=True).stdout.split())[0]
        watch = key_watch(xenv, window) if watched else None
        # A key sent to a window that has no focus yet comes as a synthetic event, which the
        # dialog may not take so early: the key goes once the window has the focus.
        try:
            wait_for("the login dialog's focus", lambda: subprocess.run(
                ["xdotool", "getwindowfocus"], env=xenv, capture_output=True,
                text=True).stdout.strip() == window, 5)
        except SystemExit:
            pass
        try:
            subprocess.run(["xdotool", "key", "--window", window, "Return"], env=xenv,
                           capture_output=True)
            return watch.wait("Return in the login dialog") if watch else None
        finally:
            if watch:
                watch.close()

    def strip_window():
        for window in subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                      "^Quorvalis!$"], env=xenv, capture_output=True,
                                     text=True).stdout.split():
            geometry = subprocess.run(["xdotool", "getwindowgeometry", window], env=xenv,
                                      capture_output=True, text=True).stdout
            if "x" in geometry and "546x" in geometry:
                return window
        return None

    number = [5550000]

    def type_message(strip):
        """A number and a message typed into the strip, as a person would (clicks, keys)."""
        number[0] += 1
        for (x, y), text in (((86, 13), str(number[0])), ((318, 12), "Backup done")):
            subprocess.run(["xdotool", "mousemove", "--window", strip, str(x), str(y), "click",
                            "1", "key", "ctrl+a", "type", "--delay", "20", text], env=xenv,
                           check=True)

    def press_send(strip, pointer, rest=0.3):
        """Seconds from Send released to the send request at the portal; the pointer comes
        to the button `rest` seconds before the click."""
        before = len(sent_requests(sim_log))
        subprocess.run(["xdotool", "mousemove", "--window", strip, "514", "13"], env=xenv,
                       check=True)
        time.sleep(rest)
        released = pointer.click()
        arrived = wait_for("the send request", lambda: (
            sent_requests(sim_log)[before:] or [None])[0])
        # Ready again before the next one.
        time.sleep(1.0)
        return arrived["us"] / 1e6 - released

    bare_start, program_start, enter, curl, cold, memory = [], [], [], [], [], []
    cold_repressed, early_logins = [0], [0]
    kept_send, typed_after, typed_before, at_once, released_memory = [], [], [], [], []
    pointer = Pointer(display)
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
                pressed = press_enter(proc)
                served = wait_for("the send form after Enter", lambda: form_served(sim_log))
                # A Return held by the X server since an earlier run's lost key (see the
                # cold start) may log in before this one arrives: such a run has no figure.
                if served >= pressed:
                    enter.append(served - pressed)
                else:
                    early_logins[0] += 1
                # 3. Connected and idle.
                time.sleep(3.0)
                memory.append(footprint(proc.pid))
                # 5. Send from the kept page; the quiet period; Send typed after it, and
                # Send alone with the text typed before it.
                strip = wait_for("the strip", strip_window)
                type_message(strip)
                kept_send.append(press_send(strip, pointer))
                time.sleep(IDLE + SETTLE)
                released_memory.append(footprint(proc.pid))
                type_message(strip)
                typed_after.append(press_send(strip, pointer))
                type_message(strip)
                time.sleep(IDLE + SETTLE)
                typed_before.append(press_send(strip, pointer))
                type_message(strip)
                time.sleep(IDLE + SETTLE)
                at_once.append(press_send(strip, pointer, rest=0))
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
                attempts_before = cold_repressed[0]
                press_enter(proc, watched=False)
                # A Return pressed the instant the dialog has the focus is at times held by
                # the X server (seen only in this sequence of runs, never in a start alone)
                # and reaches a later dialog: pressed again after a while, and the run left
                # without a figure.
                served = None
                for _ in range(6):
                    try:
                        served = wait_for("the send form at a cold start",
                                          lambda: form_served(sim_log), 10)
                        break
                    except SystemExit:
                        cold_repressed[0] += 1
                        press_enter(proc, watched=False)
                if served is None:
                    raise SystemExit("whole program: the send form at a cold start not seen")
                # Only a run whose first Return was taken has a figure.
                if attempts_before == cold_repressed[0]:
                    cold.append(served - began)
            finally:
                stop(proc)
    finally:
        pointer.close()
        sim.terminate()
        if wm:
            wm.terminate()
        xvfb.terminate()
        sim.wait()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    def ms(values):
        return 1000 * median(values) if values else float("nan")

    desktop = "Xvfb + openbox" if wm else "Xvfb"
    print(f"whole program under {desktop}, medians of {RUNS} runs taken in turn:")
    print(f"  start to the login dialog on screen: {ms(program_start):.0f} ms; bare Qt dialog "
          f"{ms(bare_start):.0f} ms; ratio {median(program_start) / median(bare_start):.2f}")
    print(f"  Enter to the priming request served: {ms(enter):.0f} ms; curl {ms(curl):.0f} ms; "
          f"ratio {ms(enter) / ms(curl):.2f}"
          + (f" ({early_logins[0]} run(s) without a figure: logged in by a held Return)"
             if early_logins[0] else ""))
    own = [m["own"] for m in memory if m["own"] is not None]
    print(f"  connected and idle: PSS {median([m['pss'] for m in memory]):.0f} MB, "
          f"RSS {median([m['rss'] for m in memory]):.0f} MB"
          + (f", own pages {median(own):.0f} MB" if own else "")
          + f" over {memory[-1]['processes']} processes")
    print(f"  cold start, Enter as the dialog shows, to the priming request served: "
          f"{ms(cold):.0f} ms" + (f" (Return pressed again {cold_repressed[0]} time(s); those "
                                   f"runs without a figure)" if cold_repressed[0] else ""))
    released_own = [m["own"] for m in released_memory if m["own"] is not None]
    print(f"  connected and idle after the quiet period ({IDLE} s): "
          f"PSS {median([m['pss'] for m in released_memory]):.0f} MB, "
          f"RSS {median([m['rss'] for m in released_memory]):.0f} MB"
          + (f", own pages {median(released_own):.0f} MB" if released_own else "")
          + f" over {released_memory[-1]['processes']} processes")
    print(f"  Send released to the send request: kept page {ms(kept_send):.0f} ms; after the "
          f"quiet period, typed then Send {ms(typed_after):.0f} ms (ratio "
          f"{median(typed_after) / median(kept_send):.2f}), typed before it, Send alone "
          f"{ms(typed_before):.0f} ms (ratio {median(typed_before) / median(kept_send):.2f}), "
          f"clicked as the pointer arrives {ms(at_once):.0f} ms (ratio "
          f"{median(at_once) / median(kept_send):.2f})")
    print("  single runs (ms): start " + " ".join(f"{1000 * s:.0f}" for s in program_start)
          + " | bare " + " ".join(f"{1000 * s:.0f}" for s in bare_start)
          + " | enter " + " ".join(f"{1000 * s:.0f}" for s in enter)
          + " | curl " + " ".join(f"{1000 * s:.0f}" for s in curl)
          + " | cold " + " ".join(f"{1000 * s:.0f}" for s in cold)
          + " | kept send " + " ".join(f"{1000 * s:.0f}" for s in kept_send)
          + " | typed after " + " ".join(f"{1000 * s:.0f}" for s in typed_after)
          + " | typed before " + " ".join(f"{1000 * s:.0f}" for s in typed_before)
          + " | at once " + " ".join(f"{1000 * s:.0f}" for s in at_once)
          + " | idle PSS " + " ".join(f"{m['pss']:.0f}" for m in released_memory))


if __name__ == "__main__":
    main()
