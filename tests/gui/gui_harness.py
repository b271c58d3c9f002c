# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own for driving the built program as a person would.

Starts an X server (Xvfb), a session D-Bus with the accessibility bus, a window manager
(openbox, as on a user's desktop: frames, iconify, titles), a tray host (trayer, an XEmbed
tray, or a StatusNotifierItem watcher and host on the session bus, as Plasma's panel; a
session may start without one and start or stop it later) and the portal simulator, then
the program in a fresh working directory with a fresh settings location. It types and
clicks with xdotool, reads texts from the screen through accessibility (AT-SPI), and keeps
screenshots. Every wait is bounded; everything started here is stopped in close(), also
after a failure.

A Wayland desktop (Desktop(..., wayland=True)) is a headless weston instead of the X
server and the window manager, with a StatusNotifierItem host as its tray. Nothing there
reads or moves the pointer: the session is driven through AT-SPI (actions, text contents)
and the host's D-Bus calls, as a screen reader and a panel would.

Credentials and message texts are never printed: failures name what was awaited.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

# A generous bound for a loaded two-core machine; waits poll and end early.
DEFAULT_TIMEOUT = 60.0
POLL = 0.2

REQUIRED_TOOLS = ("Xvfb", "openbox", "xdotool", "trayer", "import", "convert", "xwininfo",
                  "xprop", "dbus-daemon", "xdg-open")
WAYLAND_TOOLS = ("weston", "dbus-daemon", "convert")
QT_WAYLAND_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"

SNI_WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
NOTIFICATION_STANDIN = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                    "notification_standin.py")

# The window manager's own configuration, less its Alt+Space binding: on such a desktop the
# key reaches the program, which offers its system menu there.
OPENBOX_RC = "/etc/xdg/openbox/rc.xml"


class GuiError(AssertionError):
    pass


def missing_tools(wayland=False):
    missing = [tool for tool in (WAYLAND_TOOLS if wayland else REQUIRED_TOOLS)
               if shutil.which(tool) is None]
    if wayland and not os.path.exists(QT_WAYLAND_PLUGIN):
        missing.append("qt6-wayland")
    try:
        import dbus  # noqa: F401  (the StatusNotifierItem host's bus)
    except ImportError:
        missing.append("python3-dbus")
    return missing


# QV_GUI_TRACE=1 prints how long each wait took (what was awaited, never a text typed).
TRACE = os.environ.get("QV_GUI_TRACE") == "1"


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it gives a true value, which is returned; fails after timeout."""
    start = time.monotonic()
    deadline = start + timeout
    while True:
        value = probe()
        if value:
            if TRACE:
                print("%6.1f s  %s" % (time.monotonic() - start, what), flush=True)
            return value
        if time.monotonic() > deadline:
            raise GuiError("timed out waiting for " + what)
        time.sleep(POLL)


# ---------------------------------------------------------------------------------------
# Record files, read as their bytes say (short strings: a length byte, then characters).

def _short_string(data, offset, capacity):
    length = min(data[offset], capacity)
    return data[offset + 1:offset + 1 + length].decode("cp1252")


def history_records(path):
    """The whole 150-byte records of rec.dat as dicts."""
    with open(path, "rb") as f:
        data = f.read()
    records = []
    for start in range(0, len(data) - len(data) % 150, 150):
        r = data[start:start + 150]
        records.append({
            "time": _short_string(r, 0, 20),
            "phone": _short_string(r, 21, 20),
            "content": _short_string(r, 42, 100),
            "status": _short_string(r, 143, 6),
        })
    return records


def contact_records(path):
    with open(path, "rb") as f:
        data = f.read()
    return [{"name": _short_string(data, s, 20), "phone": _short_string(data, s + 21, 20)}
            for s in range(0, len(data) - len(data) % 42, 42)]


# ---------------------------------------------------------------------------------------

class SniHost:
    """The tray host's side of the StatusNotifierItem protocol: what a panel reads from the
    program's item and the clicks it sends (tests/gui/sni_watcher.py keeps the list)."""

    WATCHER = "org.kde.StatusNotifierWatcher"
    ITEM = "org.kde.StatusNotifierItem"
    PROPERTIES = "org.freedesktop.DBus.Properties"

    def __init__(self, address):
        import dbus
        import dbus.bus
        self.dbus = dbus
        self.bus = dbus.bus.BusConnection(address)

    def _get(self, service, path, interface, name):
        target = self.bus.get_object(service, path, introspect=False)
        return target.Get(interface, name, dbus_interface=self.PROPERTIES, timeout=10)

    def items(self):
        try:
            return [str(i) for i in self._get(self.WATCHER, "/StatusNotifierWatcher",
                                              self.WATCHER, "RegisteredStatusNotifierItems")]
        except self.dbus.DBusException:
            return []

    def item(self, timeout=DEFAULT_TIMEOUT):
        """The one registered item as (service, path)."""
        items = wait_for("the program's item in the tray", self.items, timeout)
        if len(items) != 1:
            raise GuiError("%d items in the tray, expected one" % len(items))
        service, path = items[0].split("/", 1)
        return service, "/" + path

    def prop(self, name):
        value = self._get(*self.item(), self.ITEM, name)
        return self._plain(value)

    def _plain(self, value):
        dbus = self.dbus
        if isinstance(value, (dbus.Struct, tuple, dbus.Array, list)):
            if isinstance(value, dbus.Array) and value.signature == "y":
                return bytes(value)
            return [self._plain(v) for v in value]
        if isinstance(value, dbus.Boolean):
            return bool(value)
        if isinstance(value, (dbus.Int32, dbus.UInt32, dbus.Int64, dbus.Byte)):
            return int(value)
        if isinstance(value, (dbus.String, dbus.ObjectPath)):
            return str(value)
        return value

    def call(self, method, *args):
        target = self.bus.get_object(*self.item(), introspect=False)
        getattr(target, method)(*[self.dbus.Int32(a) for a in args], dbus_interface=self.ITEM,
                                timeout=10)

    def icon_drawn(self):
        """Whether the item's pictures show anything (some pixel not fully see-through)."""
        pictures = self.prop("IconPixmap")
        return any(any(data[i] for i in range(0, len(data), 4)) for _, _, data in pictures)


# ---------------------------------------------------------------------------------------

class Desktop:
    """Xvfb + session bus + tray host + simulator, and the program on top of them."""

    WIDTH, HEIGHT = 1024, 768

    def __init__(self, binary, simulator, artifacts, sim_args, domain="portal.test",
                 wayland=False):
        self.wayland = wayland
        self.binary = binary
        self.simulator = simulator
        self.artifacts = artifacts
        self.domain = domain
        self.sim_args = sim_args
        self.root = tempfile.mkdtemp(prefix="qv-gui-")
        self.work = os.path.join(self.root, "work")
        self.config = os.path.join(self.root, "config")
        self.data = os.path.join(self.root, "data")
        for d in (self.work, self.config, self.data, artifacts):
            os.makedirs(d, exist_ok=True)
        for old in os.listdir(artifacts):
            if old.endswith(".png"):  # pictures of an earlier run
                os.remove(os.path.join(artifacts, old))
        self.sim_log = os.path.join(self.root, "portal-requests.jsonl")
        self.opened_log = os.path.join(self.root, "opened-urls")
        self.shot_count = 0
        self.procs = []  # (name, Popen), each the leader of its own process group
        self.app = None
        self.env = None
        self.atspi = None
        self.tray_window = None
        self.sni = None
        self.app_env = {}
        self.user = None  # run_as_ordinary_user()

    def run_as_ordinary_user(self):
        """From here on the program runs as an ordinary user with its browser's sandbox on,
        and the session bus is that user's (tests/gui/ordinary_user.py); before start()."""
        from ordinary_user import OrdinaryUser
        self.user = OrdinaryUser(self.root)
        return self.user

    # -- processes ----------------------------------------------------------------------

    def _spawn(self, name, argv, **kwargs):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        proc = subprocess.Popen(argv, stdout=kwargs.pop("stdout", log), stderr=log,
                                stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        log.close()
        self.procs.append((name, proc))
        return proc

    def start(self, tray=True):
        """The desktop; `tray` False leaves it without a notification area (start_tray()
        adds one later), "sni" gives it a StatusNotifierItem host instead of an XEmbed
        tray (always so on Wayland)."""
        # Helpers that the bus starts on demand outlive their parent; as their subreaper
        # this process can reap them instead of leaving zombies behind.
        try:
            import ctypes
            ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
        except (OSError, AttributeError):
            pass
        base = dict(os.environ)
        # The program must use the X server, not the offscreen platform of the other tests.
        base.pop("QT_QPA_PLATFORM", None)
        for var in ("WAYLAND_DISPLAY", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                    "AT_SPI_BUS_ADDRESS", "http_proxy", "HTTP_PROXY", "https_proxy",
                    "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            base.pop(var, None)
        if self.wayland:
            self._start_wayland(base)
        else:
            self._start_x11(base, tray)
        self._start_simulator()
        self._start_accessibility()

    def _start_x11(self, base, tray):
        read_fd, write_fd = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             "%dx%dx24" % (self.WIDTH, self.HEIGHT), "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write_fd,))
        os.close(write_fd)
        display = self._read_line(read_fd, "the X server's display number", 30)
        os.close(read_fd)
        base["DISPLAY"] = ":" + display
        self._start_session_bus(base)
        self.env = base
        os.environ["DISPLAY"] = base["DISPLAY"]

        self._spawn("openbox", ["openbox", "--sm-disable", "--config-file",
                                self._openbox_config()], env=base)
        wait_for("the window manager", self._window_manager_running, 30)
        if tray == "sni":
            self.start_sni()
        elif tray:
            self.start_tray()

    def _start_session_bus(self, base):
        read_fd, write_fd = os.pipe()
        argv = ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_fd]
        env = base
        if self.user:
            # The program's bus, run by its user, so that the accessibility bus it starts
            # admits the program; root (this reader) is let in too.
            self.user.hand_over(self.runtime_dir())
            argv = self.user.argv(["dbus-daemon", "--config-file=" + self.user.bus_config()]
                                  + argv[2:])
            env = self.user.env(dict(base, XDG_RUNTIME_DIR=self.runtime_dir()))
        self._spawn("dbus", argv, pass_fds=(write_fd,), env=env)
        os.close(write_fd)
        base["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(read_fd, "the session bus", 30)
        os.close(read_fd)
        # AT-SPI in this process reads it (and the display) from its environment when it
        # first connects.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = base["DBUS_SESSION_BUS_ADDRESS"]

    def _start_wayland(self, base):
        """A headless weston of its own (no X server, no window manager of ours) and a
        StatusNotifierItem host; the program speaks Wayland to it."""
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        base["XDG_RUNTIME_DIR"] = runtime
        self._start_session_bus(base)
        self.env = base
        os.environ.pop("DISPLAY", None)
        socket = "qv-wayland"
        self._spawn("weston", ["weston", "--backend=headless-backend.so", "--socket=" + socket,
                               "--width=%d" % self.WIDTH, "--height=%d" % self.HEIGHT,
                               "--idle-time=0"], env=base)
        wait_for("the compositor", lambda: os.path.exists(os.path.join(runtime, socket)), 30)
        base["WAYLAND_DISPLAY"] = socket
        # The headless compositor has no seat, and Qt 6.4's Wayland text input reaches for
        # the seat's input when it draws a text cursor (a crash): no input method here.
        self.app_env = {"QT_QPA_PLATFORM": "wayland", "QT_IM_MODULE": "none"}
        self.start_sni()

    def _start_simulator(self):
        base = self.env
        sim = self._spawn("portal-sim", [self.simulator, "--port", "0", "--domain", self.domain,
                                         "--log", self.sim_log, "--log-passwords"] + self.sim_args,
                          stdout=subprocess.PIPE, env=base)
        line = self._read_line(sim.stdout.fileno(), "the simulator to listen", 30)
        match = re.match(r"listening on (\d+)", line)
        if not match:
            raise GuiError("the simulator did not start")
        self.proxy = "http://127.0.0.1:" + match.group(1)

    def _start_accessibility(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # after the environment above is in place
        Atspi.init()
        self.atspi = Atspi

    def _openbox_config(self):
        with open(OPENBOX_RC) as f:
            rc = f.read()
        rc, found = re.subn(r'\s*<keybind key="A-space">.*?</keybind>', "", rc, flags=re.S)
        if found != 1:
            raise GuiError("the window manager's Alt+Space binding was not found")
        path = os.path.join(self.root, "openbox-rc.xml")
        with open(path, "w") as f:
            f.write(rc)
        return path

    def _window_manager_running(self):
        out = self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        return "window id" in out

    def start_tray(self):
        """Starts a tray host (trayer) at the top right corner."""
        for attempt in range(3):
            proc = self._spawn("trayer", ["trayer", "--edge", "top", "--align", "right",
                                          "--widthtype", "pixel", "--width", "120", "--height",
                                          "32", "--SetDockType", "false", "--transparent",
                                          "false"], env=self.env)
            # Now and then, on a busy machine, its window never comes up (a request lost
            # while the window manager settles); another trayer does not meet that again.
            try:
                self.tray_window = wait_for("the tray host's window", lambda: (
                    self._tray_host_window() or (proc.poll() is not None and -1)), 15)
            except GuiError:
                self.tray_window = -1
            if self.tray_window != -1:
                return
            self._stop_process(proc)
        raise GuiError("the tray host did not start")

    def start_sni(self):
        """Starts a StatusNotifierItem watcher and host on the session bus (a panel as
        Plasma's, reached by the program over D-Bus, not XEmbed)."""
        proc = self._spawn("sni-watcher", ["/usr/bin/python3", SNI_WATCHER],
                           stdout=subprocess.PIPE, env=self.env)
        if self._read_line(proc.stdout.fileno(), "the tray host on the bus", 30) != "ready":
            raise GuiError("the StatusNotifierItem host did not start")
        self.sni = SniHost(self.env["DBUS_SESSION_BUS_ADDRESS"])

    def start_notices(self):
        """Starts the stand-in notification service on the session bus; notices() then
        reads what the program asked it to show."""
        self.notices_log = os.path.join(self.root, "notices.jsonl")
        open(self.notices_log, "w").close()
        self._spawn("notices", ["/usr/bin/python3", NOTIFICATION_STANDIN, self.notices_log,
                                os.path.join(self.root, "notices.invoke")], env=self.env)
        import dbus
        import dbus.bus
        bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        wait_for("the notification service on the bus",
                 lambda: bus.name_has_owner("org.freedesktop.Notifications"), 30)

    def notices(self):
        with open(self.notices_log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def sim_inbox(self, text):
        """A message arriving in the simulator's inbox (its control page)."""
        import urllib.parse
        import urllib.request
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(self.proxy + "/__sim/inbox?add=" + urllib.parse.quote(text),
                         timeout=10) as answer:
            answer.read()

    def sim_fault(self, query):
        """Switches the simulator's faults (its control page, e.g. "delay=2000", "clear=1")."""
        import urllib.request
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(self.proxy + "/__sim/fault?" + query, timeout=10) as answer:
            answer.read()

    def _stop_process(self, proc):
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait(5)

    def stop_tray(self):
        """Ends the tray host, as when a panel crashes or is quit."""
        for name, proc in self.procs:
            if name == "trayer":
                self._stop_process(proc)
        wait_for("the tray host to go", lambda: self._tray_host_window() is None, 10)
        self.tray_window = None

    def _read_line(self, fd, what, timeout):
        """The first line written to `fd` by a child, within `timeout` seconds."""
        os.set_blocking(fd, False)
        deadline = time.monotonic() + timeout
        data = b""
        while b"\n" not in data:
            try:
                data += os.read(fd, 4096)
            except BlockingIOError:
                pass
            if b"\n" in data:
                break
            if time.monotonic() > deadline:
                raise GuiError("timed out waiting for " + what)
            time.sleep(0.05)
        return data.split(b"\n", 1)[0].decode().strip()

    def write_settings(self, extra=""):
        folder = os.path.join(self.config, "Dunmere")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "Quorvalis.conf")
        with open(path, "w") as f:
            f.write("[General]\nPortalDomain=%s\nHomePageURL=http://www.%s/\n%s"
                    % (self.domain, self.domain, extra))
        os.chmod(path, 0o600)
        # The simulator speaks plain http, which only portal.ini can choose.
        contract = os.path.join(folder, "portal.ini")
        with open(contract, "w") as f:
            f.write("[Portal]\nScheme = http\n")
        os.chmod(contract, 0o600)
        return path

    def _fake_browser(self):
        """A stand-in for the user's web browser that notes each address it is asked to
        open (the program finds it through $BROWSER like any desktop would)."""
        script = os.path.join(self.root, "browser")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s'\n" % self.opened_log)
        os.chmod(script, 0o755)
        return script

    def opened_urls(self):
        if not os.path.exists(self.opened_log):
            return []
        with open(self.opened_log) as f:
            return f.read().split()

    def start_app(self, **extra_env):
        env = dict(self.env)
        env.update(self.app_env)
        # English unless a session asks for another language.
        for var in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(var, None)
        env["LANG"] = "C.UTF-8"
        env.update(extra_env)
        env["BROWSER"] = self._fake_browser()
        env["DEFAULT_BROWSER"] = env["BROWSER"]
        env.update({
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "http_proxy": self.proxy,
            "HTTP_PROXY": self.proxy,
            "no_proxy": "localhost,127.0.0.1",
            "NO_PROXY": "localhost,127.0.0.1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
            # The running copy is found here: this desktop's own, whatever else runs.
            "XDG_RUNTIME_DIR": self.runtime_dir(),
        })
        argv = [self.binary]
        if self.user:
            env = self.user.env(env)
            self.user.hand_over(self.work, self.config, self.data, self.runtime_dir())
            argv = self.user.argv(argv)
        self.app = self._spawn("quorvalis-%d" % len(self.procs), argv, cwd=self.work, env=env)
        return self.app

    def runtime_dir(self):
        path = os.path.join(self.root, "runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def run_command(self, args, cwd, timeout=120):
        """The program run once with arguments (the command line), as the user would in a
        terminal of this desktop; its completed process, output as text."""
        env = dict(self.env)
        env.update({"XDG_CONFIG_HOME": self.config, "XDG_DATA_HOME": self.data,
                    "XDG_RUNTIME_DIR": self.runtime_dir(), "http_proxy": self.proxy,
                    "QTWEBENGINE_DISABLE_SANDBOX": "1"})
        return subprocess.run([self.binary] + list(args), cwd=cwd, env=env, capture_output=True,
                              text=True, timeout=timeout, stdin=subprocess.DEVNULL)

    def wait_app_exit(self, timeout=30):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise GuiError("the program did not end")

    def close(self):
        for name, proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for name, proc in reversed(self.procs):
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait(5)
            # Children that outlived their leader (browser helpers) share its group.
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            if proc.stdout:
                proc.stdout.close()
        self.procs.clear()
        self._reap_orphans()
        # QV_GUI_KEEP=1 keeps the session's folder (the programs' logs) for a look.
        if os.environ.get("QV_GUI_KEEP") == "1":
            print("kept: " + self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def _reap_orphans():
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return  # no children left
            if pid == 0:
                time.sleep(0.1)  # some still running: their group was signalled above

    # -- X: windows, keys, mouse, screenshots -------------------------------------------

    def x(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                timeout=30)
        if check and result.returncode != 0:
            raise GuiError("%s failed: %s" % (args[0], result.stderr.strip()[:200]))
        return result.stdout

    def search(self, *criteria):
        """xdotool's search; again when a window vanished under it (a tooltip going, a menu
        closing), which makes it give up with an X error."""
        for _ in range(5):
            result = subprocess.run(["xdotool", "search"] + list(criteria), env=self.env,
                                    capture_output=True, text=True, timeout=30)
            if "X Error" not in result.stderr:
                break
        return [int(w) for w in result.stdout.split()]

    def windows(self, title, visible=True):
        return self.search(*((["--onlyvisible"] if visible else []) +
                             ["--name", "^" + re.escape(title) + "$"]))

    def wait_window(self, title, timeout=DEFAULT_TIMEOUT):
        return wait_for('the window "%s"' % title, lambda: (self.windows(title) or [None])[0],
                        timeout)

    def wait_no_window(self, title, timeout=DEFAULT_TIMEOUT):
        wait_for('the window "%s" to go' % title, lambda: not self.windows(title), timeout)

    def geometry(self, window):
        """The window's own area on the screen (x, y, w, h), without the frame. (Not from
        xdotool, which counts a window manager's frame offset twice.)"""
        if window is None:
            raise GuiError("no such window")
        out = self.x("xwininfo", "-id", str(window))
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height"))

    def titles(self, window):
        """The title a window manager shows (_NET_WM_NAME) and the plain one (WM_NAME)."""
        out = self.x("xprop", "-id", str(window), "_NET_WM_NAME", "WM_NAME", check=False)
        found = {}
        for m in re.finditer(r'^(_NET_WM_NAME|WM_NAME)\([A-Z0-9_]+\) = "(.*)"$', out, re.M):
            found[m.group(1)] = m.group(2)  # anything beyond the caption shows as more text
        return found.get("_NET_WM_NAME"), found.get("WM_NAME")

    def properties(self, window, *names):
        return self.x("xprop", "-id", str(window), *names, check=False)

    def frame_extents(self, window):
        """(left, right, top, bottom) of the frame the window manager put around it."""
        out = self.properties(window, "_NET_FRAME_EXTENTS")
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def outer_position(self, window):
        """The window's outer top-left on the screen, its frame included."""
        x, y, _, _ = self.geometry(window)
        left, _, top, _ = self.frame_extents(window)
        return x - left, y - top

    def map_state(self, window):
        out = self.x("xwininfo", "-id", str(window), check=False)
        m = re.search(r"Map State:\s+(\w+)", out)
        return m.group(1) if m else None

    def describe_windows(self):
        """Every window of the program's, with its name, map state and area: what a failure
        report needs to show what was on the screen."""
        if self.app is None:
            return "no program running"
        lines = []
        for w in self.search("--pid", str(self.app.pid)):
            out = self.x("xwininfo", "-id", str(w), check=False)
            state = re.search(r"Map State:\s+(\w+)", out)
            area = re.findall(r"(?:Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out)
            name = self.x("xdotool", "getwindowname", str(w), check=False).strip()
            lines.append("  0x%x %r %s %s" % (w, name, state.group(1) if state else "gone",
                                              "x".join(area)))
        return "\n".join(lines) or "  none"

    def managed_windows(self):
        """The windows the window manager lists for task bars and pagers."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def title_buttons(self, window):
        """The frame's buttons right of the title (iconify first, close last), as centres."""
        tree = self.x("xwininfo", "-tree", "-root")
        x, y, w, _ = self.geometry(window)
        buttons = []
        for m in re.finditer(r"^\s+(0x[0-9a-f]+) \(has no name\): \(\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+"
                             r"\s+\+(-?\d+)\+(-?\d+)", tree, re.M):
            bw, bh, bx, by = (int(v) for v in m.group(2, 3, 4, 5))
            if not (6 <= bw <= 24 and bw == bh and y - 30 < by < y and x + w // 2 < bx < x + w):
                continue
            if self.map_state(int(m.group(1), 16)) == "IsViewable":
                buttons.append((bx + bw // 2, by + bh // 2))
        return sorted(buttons)

    def press(self, x, y, button=1):
        """A deliberate press and release where the pointer rests, as on a title-bar button."""
        self.move(x, y)
        time.sleep(0.3)
        self.x("xdotool", "mousedown", str(button))
        time.sleep(0.15)
        self.x("xdotool", "mouseup", str(button))

    def main_window(self, visible=True):
        """The strip: the one "Quorvalis!" window 546 pixels wide (message boxes share the
        caption)."""
        for w in self.windows("Quorvalis!", visible):
            try:
                if self.geometry(w)[2] == 546:
                    return w
            except GuiError:
                pass
        return None

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "80", *keys)

    def type(self, text):
        self.x("xdotool", "type", "--delay", "40", text)

    def focus(self, window):
        self.x("xdotool", "windowfocus", "--sync", str(window))

    def pointer(self):
        out = self.x("xdotool", "getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # Not "mousemove --sync": that one waits for a motion that never comes when the
        # pointer is already there.
        target = (int(x), int(y))
        self.x("xdotool", "mousemove", str(target[0]), str(target[1]))
        wait_for("the pointer to arrive", lambda: self.pointer() == target, 10)

    def click(self, x, y, button=1, repeat=1):
        self.move(x, y)
        self.x("xdotool", "click", "--repeat", str(repeat), "--delay", "120", str(button))

    def click_in(self, window, left, top, button=1):
        wx, wy, _, _ = self.geometry(window)
        self.click(wx + left, wy + top, button)

    def screenshot(self, name, window=None):
        if self.wayland:
            return None  # the compositor's pictures are not taken here
        self.shot_count += 1
        path = os.path.join(self.artifacts, "%02d-%s.png" % (self.shot_count, name))
        self.x("import", "-window", str(window) if window else "root", path, check=False)
        return path

    def picture(self, name, window):
        """One window's picture under a fixed name (kept for the README)."""
        path = os.path.join(self.artifacts, name)
        self.x("import", "-window", str(window), "-strip", path)
        return path

    def crop(self, source, target, x, y, w, h):
        self.x("convert", source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
               "-strip", target)

    def colours(self, x, y, w, h):
        """The colours of a screen rectangle as it is painted now: [(count, (r, g, b))]."""
        fd, path = tempfile.mkstemp(suffix=".png", dir=self.root)
        os.close(fd)
        self.x("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), path)
        out = self.x("convert", path, "-format", "%c", "histogram:info:-")
        os.remove(path)
        found = []
        for m in re.finditer(r"^\s*(\d+):\s*\(\s*([\d.]+),\s*([\d.]+),\s*([\d.]+)", out, re.M):
            found.append((int(m.group(1)), tuple(int(float(v)) for v in m.group(2, 3, 4))))
        return found

    # -- the tray ------------------------------------------------------------------------

    def _tray_host_window(self):
        for w in self.search("--onlyvisible", "--class", "trayer"):
            return w
        for w in self.search("--onlyvisible", "--name", "^panel$"):
            return w
        return None

    def tray_icons(self):
        """Windows docked in the tray host (the notification icons), as (x, y, w, h)."""
        if self.tray_window is None:
            return []
        out = self.x("xwininfo", "-children", "-id", str(self.tray_window), check=False)
        icons = []
        children = [int(m, 16) for m in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M)]
        for child in children:
            info = self.x("xwininfo", "-id", str(child), check=False)
            if "IsViewable" not in info:
                continue
            grand = self.x("xwininfo", "-children", "-id", str(child), check=False)
            if not re.search(r"^\s+0x[0-9a-f]+", grand, re.M):
                continue  # the host's own empty frames hold nothing
            ax = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
            ay = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
            w = int(re.search(r"Width:\s+(\d+)", info).group(1))
            h = int(re.search(r"Height:\s+(\d+)", info).group(1))
            if w > 1 and h > 1:
                icons.append((ax, ay, w, h))
        return icons

    def tray_icon(self, timeout=DEFAULT_TIMEOUT):
        icons = wait_for("the notification icon", self.tray_icons, timeout)
        x, y, w, h = icons[0]
        return x + w // 2, y + h // 2

    # -- menus ----------------------------------------------------------------------------

    POPUP_ITEMS = ("Show the Window", "Connect", "Config", "Select Contact", "Message received",
                   "Message have sent", "Track ur Messages", "Send later\u2026",
                   "Waiting messages", "Conversations", "Watch the inbox", "Help",
                   "About Quorvalis!", "Exit")

    def _open_popup(self, min_height=10 * 19):
        """A menu of the program's own on the screen: a visible window without a title
        that is tall enough for the menu's entries."""
        for w in self.search("--onlyvisible", "--pid", str(self.app.pid), "--name", "^$"):
            try:
                g = self.geometry(w)
            except GuiError:
                continue
            if g[3] >= min_height and g[2] < 400:
                return g
        return None

    def popup_is_open(self):
        return self._open_popup() is not None

    def open_menu(self):
        """The program's open popup menu (a visible window of its own, neither the strip nor
        a notification icon, tall enough for the ten items), as (x, y, w, h)."""
        return wait_for("the popup menu to open", self._open_popup, 20)

    def choose_from_popup(self, caption, opener):
        """Opens the popup menu with `opener` (a click) and clicks the item `caption`.

        The menu's ten items are equally high and fill it between equal margins of a few
        pixels."""
        opener()
        x, y, w, h = self.open_menu()
        item_height = h // len(self.POPUP_ITEMS)
        margin = (h - item_height * len(self.POPUP_ITEMS)) // 2
        index = self.POPUP_ITEMS.index(caption)
        self.click(x + w // 2, y + margin + index * item_height + item_height // 2)

    def tray_menu(self, caption):
        self.choose_from_popup(caption, lambda: self.click(*self.tray_icon(), button=3))

    def system_menu(self, index):
        """Alt+Space on the focused strip, then the entry at `index` by the keyboard."""
        self.focus(self.main_window())
        self.key("alt+space")
        self.open_menu_any()
        self.key(*(["Down"] * (index + 1)), "Return")

    def open_menu_any(self):
        return wait_for("a menu to open", lambda: self._open_popup(100), 20)

    # -- accessibility ---------------------------------------------------------------------

    def app_accessible(self, timeout=DEFAULT_TIMEOUT):
        Atspi = self.atspi

        def probe():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is None:
                    continue
                try:
                    if child.get_process_id() == self.app.pid:
                        return child
                except Exception:
                    continue
            return None

        return wait_for("the program on the accessibility bus", probe, timeout)

    def nodes(self, root=None):
        """Every accessible below the program (or `root`), depth first, read afresh."""
        start = root or self.app_accessible()
        try:
            start.clear_cache()
        except Exception:
            pass
        out = []
        stack = [start]
        while stack:
            node = stack.pop()
            out.append(node)
            try:
                count = node.get_child_count()
            except Exception:
                continue
            kids = []
            for i in range(count):
                try:
                    kid = node.get_child_at_index(i)
                except Exception:
                    kid = None
                if kid is not None:
                    kids.append(kid)
            stack.extend(reversed(kids))
        return out

    @staticmethod
    def name(node):
        try:
            return node.get_name() or ""
        except Exception:
            return ""

    @staticmethod
    def role(node):
        try:
            return node.get_role_name() or ""
        except Exception:
            return ""

    @staticmethod
    def description(node):
        try:
            return node.get_description() or ""
        except Exception:
            return ""

    @staticmethod
    def text(node):
        try:
            count = node.get_character_count()
            return node.get_text(0, count) or ""
        except Exception:
            return ""

    def states(self, node):
        try:
            states = node.get_state_set()
            return {s.value_nick for s in states.get_states()}
        except Exception:
            return set()

    def focused_while(self, act, role, settle=1.5):
        """{name: description} of every accessible of `role` that takes the keyboard focus
        while `act()` runs (a popup menu's items, which no window lists as children)."""
        from gi.repository import GLib
        seen = {}

        def on_focus(event):
            try:
                if event.detail1 and self.role(event.source) == role:
                    seen[self.name(event.source)] = self.description(event.source)
            except Exception:
                pass

        listener = self.atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        context = GLib.MainContext.default()
        try:
            act()
            deadline = time.monotonic() + settle
            while time.monotonic() < deadline:
                while context.iteration(False):
                    pass
                time.sleep(0.05)
        finally:
            listener.deregister("object:state-changed:focused")
        return seen

    def extents(self, node):
        rect = node.get_extents(self.atspi.CoordType.SCREEN)
        return rect.x, rect.y, rect.width, rect.height

    def click_node(self, node, button=1):
        x, y, w, h = self.extents(node)
        if w <= 0 or h <= 0:
            raise GuiError("the control has no place on the screen")
        self.click(x + w // 2, y + h // 2, button)

    def find(self, predicate, root=None):
        for node in self.nodes(root):
            if predicate(node):
                return node
        return None

    def wait_node(self, what, predicate, timeout=DEFAULT_TIMEOUT, root=None):
        return wait_for(what, lambda: self.find(predicate, root), timeout)

    def window_node(self, title, timeout=DEFAULT_TIMEOUT):
        """A top-level window of the program by its caption."""
        def probe():
            app = self.app_accessible()
            try:
                app.clear_cache()
                count = app.get_child_count()
            except Exception:
                return None
            for i in range(count):
                try:
                    child = app.get_child_at_index(i)
                except Exception:
                    continue
                if child is not None and self.name(child) == title:
                    return child
            return None

        return wait_for('"%s" on the accessibility bus' % title, probe, timeout)

    def message_box(self, timeout=DEFAULT_TIMEOUT):
        """The text of the open message box (caption "Quorvalis!", one OK button)."""
        def probe():
            app = self.app_accessible()
            app.clear_cache()
            for i in range(app.get_child_count()):
                child = app.get_child_at_index(i)
                if child is None or self.name(child) != "Quorvalis!" \
                        or self.role(child) not in ("dialog", "alert"):
                    continue
                texts = [self.name(n) for n in self.nodes(child)
                         if self.role(n) == "label" and self.name(n)]
                if texts:
                    return texts[0]
            return None

        return wait_for("a message box", probe, timeout)

    def dismiss_message_box(self, timeout=DEFAULT_TIMEOUT):
        """Presses OK (Enter) on the message box and waits until it has gone."""
        box = wait_for("the message box window", lambda: next(
            (w for w in self.windows("Quorvalis!") if self.geometry(w)[2] != 546), None),
            timeout)
        self.focus(box)
        self.key("Return")
        wait_for("the message box to close", lambda: box not in self.windows("Quorvalis!"),
                 timeout)

    def status(self, panel=0):
        prefix = "Status: " if panel == 0 else "Instruction: "
        node = self.find(lambda n: self.role(n) == "label" and self.name(n).startswith(prefix))
        return self.name(node) if node else None

    def wait_status(self, expected, timeout=DEFAULT_TIMEOUT):
        seen = []

        def probe():
            current = self.status()
            if current and (not seen or seen[-1] != current):
                seen.append(current)
            return current == expected

        try:
            wait_for('"%s"' % expected, probe, timeout)
        except GuiError:
            raise GuiError('timed out waiting for "%s"; the status went %s'
                           % (expected, " -> ".join(seen) or "unread"))

    def button(self, caption, root=None):
        plain = caption.replace("&", "")
        return self.wait_node('the button "%s"' % plain,
                              lambda n: self.role(n) in ("push button", "toggle button",
                                                         "button")
                              and self.name(n).replace("&", "") == plain, root=root)

    # -- accessibility without a pointer (Wayland) -----------------------------------------

    def do_action(self, node, name=None):
        """Runs a control's accessible action (the first, or the one called `name`), as a
        screen reader does: no pointer, no keys."""
        count = node.get_n_actions()
        for i in range(count):
            if name is None or node.get_action_name(i) == name:
                # An action that opens a modal dialog answers only once the dialog has
                # closed: the call gives up waiting soon (the dialog is there by then).
                self.atspi.set_timeout(1500, 1500)
                try:
                    node.do_action(i)
                except Exception as error:
                    if "did not receive a reply" not in str(error).lower():
                        raise
                finally:
                    self.atspi.set_timeout(800, 15000)  # libatspi's own
                return
        raise GuiError("the control offers no action %s" % (name or ""))

    def set_text(self, node, text, readable=True):
        """Puts `text` into a text box; a password box does not give its text back, so
        `readable` False leaves the check to what follows."""
        node.set_text_contents(text)
        if readable:
            wait_for("the text to arrive", lambda: self.text(node) == text, 20)

    def watch_menus(self):
        """From now on, notes every menu of the program's that shows. A popup menu is no
        child of any window on the accessibility bus; the event of its showing names it."""
        if getattr(self, "_menu_listener", None) is None:
            def on_showing(event):
                try:
                    if event.type == "object:state-changed:showing" and event.detail1 == 1 \
                            and self.role(event.source) == "popup menu":
                        self.shown_menus.append(event.source)
                except Exception:
                    pass

            self._menu_listener = self.atspi.EventListener.new(on_showing)
            # Qt 6.4 reads the registered names in another spelling than libatspi's and
            # recognises only the bare class: every object event, then.
            self._menu_listener.register("object:")
            # The program learns of a new listener by a signal of the registry, and sends
            # the events only from then on.
            time.sleep(1)
        self.pump_events()
        self.shown_menus = []

    def pump_events(self):
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def wait_menu(self, timeout=20):
        """The menu that showed last since watch_menus(), its items read: {caption: node}.
        The items are read again until they are there (the menu may still be filling)."""
        def probe():
            self.pump_events()
            if not self.shown_menus:
                return None
            items = {self.name(n): n for n in self.nodes(self.shown_menus[-1])
                     if self.role(n) == "menu item"}
            return items or None

        return wait_for("a menu to show", probe, timeout)

    # -- what arrived at the portal ------------------------------------------------------

    def requests(self):
        if not os.path.exists(self.sim_log):
            return []
        out = []
        with open(self.sim_log, "rb") as f:
            for line in f:
                try:
                    out.append(json.loads(line))
                except ValueError:
                    pass  # a line being written
        return out

    @staticmethod
    def field(request, name):
        for key, value in request.get("fields", []):
            if key == name:
                return value
        return None
