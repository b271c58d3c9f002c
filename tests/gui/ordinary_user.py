# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as an ordinary user runs it, with the embedded browser's sandbox on.

Every other session runs the program as root (CI does), where Chromium's sandbox cannot
start and is turned off. Here, when the session runs as root, the program runs under a
throwaway account instead: made once (no home of its own, no login shell, a group of its
own) and reused by every later run, switched to with setpriv, which executes the program
in place (the started process is the program, under the same process id). It gets a home,
settings, data and runtime folders of its own inside the session's folder. Run by an
ordinary user, the session runs the program as that user.

The X server of the session admits local clients of every user (it is started without an
authorization file). The session bus is the account's own, run by it, and lets root in:
the accessibility bus it starts for the program lets root in by its own configuration, so
the session reads the program's controls as in every other session.

What proves the sandbox: no process of the program carries --no-sandbox, and its renderer
runs under a seccomp filter, with no_new_privs, in user, process-id and network namespaces
of its own (Chromium's namespace sandbox; Qt WebEngine ships no setuid helper to use
instead, so a kernel that refuses those namespaces to ordinary users cannot run it).
"""

import ctypes
import errno
import os
import pwd
import shutil
import subprocess

from gui_harness import GuiError

ACCOUNT = "qv-sandbox"


class Skipped(Exception):
    """The session cannot run here; the text says why."""


def ensure_account(name=ACCOUNT):
    """The throwaway account's passwd entry, made when it is missing."""
    try:
        return pwd.getpwnam(name)
    except KeyError:
        pass
    made = subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir",
                           "/nonexistent", "--shell", "/usr/sbin/nologin", "--user-group",
                           "--comment", "Quorvalis gui tests, the program as an ordinary user",
                           name], capture_output=True, text=True, timeout=60)
    try:
        return pwd.getpwnam(name)  # also when another run made it meanwhile
    except KeyError:
        raise GuiError("useradd could not make the account %s (status %d): %s"
                       % (name, made.returncode, made.stderr.strip()))


def _read(path, default=None):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return default


def _seccomp_filters_supported():
    """Whether the kernel takes seccomp filters: asked to install one from a null address,
    it answers EFAULT when it knows filters (nothing is installed), EINVAL when not."""
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_SECCOMP, SECCOMP_MODE_FILTER = 22, 2
    if libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, 0, 0, 0) == 0:
        raise GuiError("the probe of seccomp installed a filter")  # never: the address is null
    return ctypes.get_errno() != errno.EINVAL


class OrdinaryUser:
    def __init__(self, root):
        self.switch = os.geteuid() == 0
        if self.switch:
            entry = ensure_account()
        else:
            entry = pwd.getpwuid(os.geteuid())
        self.name, self.uid, self.gid = entry.pw_name, entry.pw_uid, entry.pw_gid
        if self.switch:
            os.chmod(root, 0o711)  # the account passes through to its own folders only
        self.root = root
        self.home = os.path.join(root, "home")
        os.makedirs(self.home, mode=0o700, exist_ok=True)

    def argv(self, argv):
        """`argv` run as the account."""
        if not self.switch:
            return list(argv)
        return ["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--init-groups",
                "--"] + list(argv)

    def env(self, env):
        """`env` for the account: its own home, and nothing that turns the sandbox off."""
        env = dict(env)
        env.update({"HOME": self.home, "USER": self.name, "LOGNAME": self.name})
        env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
        env.pop("XAUTHORITY", None)  # root's, unreadable; the X server asks for none
        flags = [f for f in env.pop("QTWEBENGINE_CHROMIUM_FLAGS", "").split()
                 if f not in ("--no-sandbox", "--disable-seccomp-filter-sandbox",
                              "--disable-namespace-sandbox")]
        if flags:
            env["QTWEBENGINE_CHROMIUM_FLAGS"] = " ".join(flags)
        return env

    def hand_over(self, *paths):
        """Gives the folders (and all they hold) to the account."""
        if not self.switch:
            return
        for top in (self.home,) + paths:
            os.chown(top, self.uid, self.gid)
            for folder, dirs, files in os.walk(top):
                for name in dirs + files:
                    os.chown(os.path.join(folder, name), self.uid, self.gid,
                             follow_symlinks=False)

    def bus_config(self):
        """A session bus configuration that also lets root in (the session's reader)."""
        path = os.path.join(self.root, "session-bus.conf")
        with open(path, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration'
                    ' 1.0//EN"\n "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    "<busconfig>\n"
                    "  <include>/usr/share/dbus-1/session.conf</include>\n"
                    '  <policy context="default"><allow user="root"/></policy>\n'
                    "</busconfig>\n")
        os.chmod(path, 0o644)
        return path

    def program(self, binary, libraries):
        """The program's path as the account can run it: the built one, or a copy of it and
        the libraries beside it when the build folder is closed to others."""
        check = ["sh", "-c", 'for f; do test -r "$f" || exit 1; done; test -x "$1"', "sh",
                 binary] + list(libraries)
        if subprocess.run(self.argv(check), timeout=30).returncode == 0:
            return binary
        folder = os.path.join(self.root, "program")
        os.makedirs(folder, exist_ok=True)
        os.chmod(folder, 0o755)
        for path in [binary] + list(libraries):
            shutil.copy2(path, folder)
        return os.path.join(folder, os.path.basename(binary))

    def sandbox_refusal(self):
        """Why Chromium's sandbox cannot run for the account on this kernel, or None.

        Its namespace sandbox needs an unprivileged process to make user, process-id and
        network namespaces, and seccomp filters; Qt WebEngine ships no setuid helper to fall
        back on."""
        if not _seccomp_filters_supported():
            return "the kernel takes no seccomp filters (CONFIG_SECCOMP_FILTER is off)"
        probe = subprocess.run(self.argv(["unshare", "--user", "--pid", "--net", "--fork",
                                          "true"]),
                               capture_output=True, text=True, timeout=30)
        if probe.returncode == 0:
            return None
        settings = ["%s = %s" % (name, value) for name, value in (
            ("user.max_user_namespaces", _read("/proc/sys/user/max_user_namespaces")),
            ("kernel.unprivileged_userns_clone",
             _read("/proc/sys/kernel/unprivileged_userns_clone")),
            ("kernel.apparmor_restrict_unprivileged_userns",
             _read("/proc/sys/kernel/apparmor_restrict_unprivileged_userns")))
            if value is not None]
        return ("the kernel lets no unprivileged process make user, pid and network "
                "namespaces (%s: %s; %s)" % (self.name, probe.stderr.strip() or
                                             "status %d" % probe.returncode,
                                             ", ".join(settings) or "no sysctl says why"))


# ---------------------------------------------------------------------------------------
# The program's processes, as /proc shows them to root.

def _processes():
    """{pid: parent pid} of every process."""
    out = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        stat = _read("/proc/%s/stat" % entry)
        if stat:
            # The name in parentheses may hold spaces: the fields after its closing one.
            out[int(entry)] = int(stat.rsplit(")", 1)[1].split()[1])
    return out


def process_tree(pid):
    """`pid` and every process below it."""
    parents = _processes()
    tree, todo = [], [pid]
    while todo:
        current = todo.pop()
        tree.append(current)
        todo.extend(p for p, parent in parents.items() if parent == current)
    return tree


def describe(pid):
    """What a process shows of itself: arguments, ids, seccomp mode, namespaces. None when it
    has gone."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            # Chromium writes the title of a process forked from its zygote over the
            # arguments' memory as one string: its words, then.
            argv = [w.decode(errors="replace") for a in f.read().split(b"\0")
                    for w in a.split(b" ") if w]
        with open("/proc/%d/status" % pid) as f:
            status = dict(line.split(":", 1) for line in f if ":" in line)
        namespaces = {ns: os.readlink("/proc/%d/ns/%s" % (pid, ns))
                      for ns in ("user", "pid", "net")}
    except OSError:
        return None
    kind = next((a.split("=", 1)[1] for a in argv if a.startswith("--type=")), "browser")
    return {
        "pid": pid,
        "kind": kind,
        "argv": argv,
        "uid": int(status["Uid"].split()[1]),  # the effective one
        "seccomp": int(status.get("Seccomp", "0").strip()),
        "no_new_privs": int(status.get("NoNewPrivs", "0").strip()),
        "namespaces": namespaces,
    }


def environment(pid):
    with open("/proc/%d/environ" % pid, "rb") as f:
        return dict(item.decode(errors="replace").split("=", 1)
                    for item in f.read().split(b"\0") if b"=" in item)
