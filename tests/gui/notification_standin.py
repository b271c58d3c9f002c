#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the desktop's notification service on the gui session's bus.

Takes org.freedesktop.Notifications and writes each notice it is asked to show to LOG as
one JSON line ({"id", "summary", "body", "actions"}). A line "ID ACTION" written to the
file INVOKE (which it then empties) is sent back as the user's choice (ActionInvoked),
as a daemon does when its notice or button is clicked.

    notification_standin.py LOG INVOKE   (DBUS_SESSION_BUS_ADDRESS names the bus)
"""
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class StandIn(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, PATH)
        self.log = log
        self.last = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last += 1
        with open(self.log, "a", encoding="utf-8") as out:
            out.write(json.dumps({"id": self.last, "summary": str(summary), "body": str(body),
                                  "actions": [str(a) for a in actions]}) + "\n")
        return dbus.UInt32(self.last)

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "quorvalis tests", "1", "1.2")

    @dbus.service.method(NAME, in_signature="u")
    def CloseNotification(self, notice):
        self.NotificationClosed(notice, dbus.UInt32(3))

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, notice, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, notice, reason):
        pass


def main():
    log, invoke = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)  # noqa: F841  (held while the loop runs)
    service = StandIn(bus, log)

    def poll():
        if os.path.exists(invoke) and os.path.getsize(invoke) > 0:
            with open(invoke, encoding="utf-8") as wanted:
                lines = wanted.read().splitlines()
            open(invoke, "w").close()
            for line in lines:
                notice, key = line.split()
                service.ActionInvoked(dbus.UInt32(int(notice)), key)
        return True

    GLib.timeout_add(100, poll)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
