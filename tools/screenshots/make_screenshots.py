#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the README's pictures of the strip and its popup menu again from the real window.

    tools/screenshots/make_screenshots.py [--build DIR] [--docs DIR]

Starts the same desktop as the gui sessions (Xvfb, openbox, a tray host and the portal
simulator; tests/gui/gui_harness.py), logs in to a made-up account of the simulator, and
writes docs/strip.png (the strip, connected) and docs/popup-menu.png (the tray's popup menu,
open). Needs the system Python and the tools scripts/install-deps puts in place.
Exit status: 0 written, 1 failed, 77 a tool of the desktop is missing.
"""

import argparse
import filecmp
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder clean
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "gui"))

from gui_harness import Desktop, GuiError, missing_tools, wait_for  # noqa: E402
from gui_session import STANDARD, account_arg, log_in_by_typing  # noqa: E402


def settled_picture(d, take, what):
    """A picture taken again until two in a row are the same: a menu that unrolls or a
    window that paints late is pictured as it ends up."""
    previous = [None]

    def probe():
        path = take()
        if previous[0] is not None and filecmp.cmp(previous[0], path, shallow=False):
            return path
        if previous[0] is not None:
            os.remove(previous[0])
        keep = path + ".previous.png"
        shutil.move(path, keep)
        previous[0] = keep
        return None

    return wait_for(what + " to settle", probe, 30)


def make(d, docs):
    email, password = STANDARD[0], STANDARD[1]
    d.sim_args += account_arg(STANDARD)
    d.start()
    d.write_settings()
    d.start_app()
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)

    strip = d.main_window()
    strip_png = settled_picture(d, lambda: d.picture("strip.png", strip), "the strip")
    shutil.copyfile(strip_png, os.path.join(docs, "strip.png"))

    d.click(*d.tray_icon(), button=3)
    x, y, w, h = d.open_menu()

    def menu():
        shot = d.screenshot("popup-open")
        target = os.path.join(d.artifacts, "popup-menu.png")
        d.crop(shot, target, x, y, w, h)
        os.remove(shot)
        return target

    menu_png = settled_picture(d, menu, "the popup menu")
    shutil.copyfile(menu_png, os.path.join(docs, "popup-menu.png"))
    d.key("Escape")
    wait_for("the popup to close", lambda: not d.popup_is_open(), 10)
    d.tray_menu("Exit")
    d.wait_app_exit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="the build folder (scripts/build)")
    parser.add_argument("--docs", default=os.path.join(ROOT, "docs"),
                        help="where the pictures go")
    args = parser.parse_args()

    missing = missing_tools()
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        missing.append("python3-gi with gir1.2-atspi-2.0")
    if missing:
        print("missing " + ", ".join(missing) + " (scripts/install-deps)", file=sys.stderr)
        return 77

    binary = os.path.join(args.build, "src", "app", "quorvalis")
    simulator = os.path.join(args.build, "tools", "portal-sim", "portal-sim")
    for program in (binary, simulator):
        if not os.access(program, os.X_OK):
            print("not built: %s (scripts/build)" % program, file=sys.stderr)
            return 1
    os.environ.setdefault("QTWEBENGINE_DISABLE_SANDBOX", "1")
    os.environ.pop("QT_QPA_PLATFORM", None)
    artifacts = tempfile.mkdtemp(prefix="qv-screenshots-")
    desktop = Desktop(binary, simulator, artifacts, [])
    try:
        make(desktop, os.path.abspath(args.docs))
    except GuiError as error:
        print("failed: %s" % error, file=sys.stderr)
        return 1
    finally:
        desktop.close()
        shutil.rmtree(artifacts, ignore_errors=True)
    print("wrote %s and %s" % (os.path.join(args.docs, "strip.png"),
                              os.path.join(args.docs, "popup-menu.png")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
