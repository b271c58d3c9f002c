#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""User sessions with the real program in a real X server, driven by keys, clicks and the
notification icon, judged by what the screen, the portal and the record files show.

    gui_session.py SCENARIO --binary PATH --simulator PATH --artifacts DIR

Exit status: 0 passed, 1 failed, 77 skipped (a tool of the desktop is missing, or the
kernel forbids what a session needs).
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import time
import traceback

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gui_harness import (Desktop, GuiError, contact_records, history_records,  # noqa: E402
                         missing_tools, wait_for)
import ordinary_user  # noqa: E402
from ordinary_user import Skipped  # noqa: E402

# Made-up accounts of the simulator; they exist nowhere else.
STANDARD = ("ada@portal.test", "s3cret&=+% pw", 3, "standard")
EXPRESS = ("xena@portal.test", "xpress-77", 5, "express")
PICKER = ("pia@portal.test", "pick-42", 2, "standard")

SKIP = 77


def account_arg(account):
    email, password, server, family = account
    return ["--account", "%s:%s:%d:%s" % (email, password, server, family)]


def expect(condition, what):
    if not condition:
        raise GuiError(what)


# Texts that stay out of every report: the credentials and the messages typed.
HIDDEN = set()


def hide(*texts):
    HIDDEN.update(t for t in texts if t)
    return texts[0] if len(texts) == 1 else texts


def redacted(value):
    text = repr(value)
    for secret in sorted(HIDDEN, key=len, reverse=True):
        text = text.replace(repr(secret)[1:-1], "<hidden>")
    return text


def expect_equal(actual, expected, what):
    if actual != expected:
        raise GuiError("%s: got %s, expected %s" % (what, redacted(actual), redacted(expected)))


def expect_titles(d, window, caption):
    """The window's title as the window manager shows it, and its plain title, are exactly
    its caption."""
    expect_equal(d.titles(window), (caption, caption), "the titles of " + repr(caption))


SKY_BLUE = (144, 200, 255)


def expect_drawn(d, strip, what):
    """The strip is on the screen and painted (mostly its sky blue), not an empty frame;
    waits a little for the painting."""
    seen = []

    def painted():
        x, y, w, h = d.geometry(strip)
        colours = d.colours(x, y, w, h)
        blue = sum(n for n, c in colours if c == SKY_BLUE)
        black = sum(n for n, c in colours if c == (0, 0, 0))
        seen[:] = [blue, black, w * h]
        return blue > w * h // 3 and black < w * h // 10

    try:
        wait_for(what + ": the strip drawn", painted, 20)
    except GuiError:
        raise GuiError("%s: the strip is not drawn (sky blue %d, black %d of %d pixels)"
                       % ((what,) + tuple(seen)))


def expect_nothing_left(d, strip, outer, what):
    """Hidden completely: not mapped, not managed, and where it stood (frame included) the
    screen shows only the empty desktop."""
    wait_for(what + ": the strip unmapped", lambda: d.map_state(strip) == "IsUnMapped", 20)
    wait_for(what + ": nothing left on the screen",
             lambda: [c for _, c in d.colours(*outer)] == [(0, 0, 0)], 20)
    # The window manager drops the entry a moment after the unmap, and a tray that has
    # just come back is noticed by the program within a second or so: wait for it.
    wait_for(what + ": no task-bar entry remains", lambda: strip not in d.managed_windows(), 20)
    d.screenshot(what.replace(" ", "-"))


def outer_rect(d, window):
    x, y, w, h = d.geometry(window)
    left, right, top, bottom = d.frame_extents(window)
    return x - left, y - top, w + left + right, h + top + bottom


def iconify_button(d, window):
    buttons = wait_for("the title bar's buttons", lambda: d.title_buttons(window), 10)
    return buttons[0]


def new_records_file(desktop, name):
    open(os.path.join(desktop.work, name), "wb").close()
    return os.path.join(desktop.work, name)


def log_in_by_typing(d, email, password, remember):
    """The login dialog opens with the focus in the password box."""
    dialog = d.wait_window("Username and Password!", 120)
    expect_titles(d, dialog, "Username and Password!")
    node = d.window_node("Username and Password!")
    box = d.find(lambda n: d.role(n) == "password text", node)
    expect(box is not None and "focused" in d.states(box), "the dialog opens in the password box")
    d.focus(dialog)
    d.type(password)
    d.key("Tab")
    d.type(email)
    if remember:
        d.click_node(d.find(lambda n: d.role(n) == "check box", node))
        wait_for("the box to be ticked", lambda: "checked" in d.states(
            d.find(lambda n: d.role(n) == "check box", node)), 10)
    d.screenshot("login-filled")
    d.key("Return")
    d.wait_no_window("Username and Password!", 30)


def number_box(d):
    strip = d.window_node("Quorvalis!")
    # The number box is the strip's first one-line text box left of the message field.
    boxes = [n for n in d.nodes(strip) if d.role(n) == "text"
             and d.extents(n)[3] < 30 and "showing" in d.states(n)]
    return min(boxes, key=lambda n: d.extents(n)[0])


def message_box(d):
    strip = d.window_node("Quorvalis!")
    combo = d.find(lambda n: d.role(n) == "combo box", strip)
    return d.find(lambda n: d.role(n) == "text", combo)


def type_into(d, node, text):
    d.click_node(node)
    d.key("ctrl+a", "BackSpace")
    d.type(text)
    wait_for("the typed text to show", lambda: d.text(node) == text, 20)


def send(d, number, message):
    hide(message)
    type_into(d, number_box(d), number)
    type_into(d, message_box(d), message)
    d.click_node(d.button("Send !"))


def send_caption_is_navy(d):
    """Whether the Send button's caption is painted in its navy (the enabled look) rather
    than greyed: some pixel dark and blue, which neither the sky-blue strip nor grey text
    has."""
    x, y, w, h = d.extents(d.button("Send !"))
    return any(r < 60 and g < 60 and b >= 90 for _, (r, g, b) in d.colours(x, y, w, h))


def sends(d):
    return [r for r in d.requests() if r.get("note") in ("sent", "send-refused")]


# ---------------------------------------------------------------------------------------

def first_start_and_remembered(d):
    """First start with no remembered log-in: the dialog, a send, a refused number, Exit
    from the tray; then a second start that offers the remembered password."""
    email, password = STANDARD[0], STANDARD[1]
    hide(email, password)
    # 5550000's message is taken and never answered: the send ends at its deadline and is
    # settled against the outbox.
    d.sim_args += account_arg(STANDARD) + ["--hang-after-send", "5550000"]
    d.start()
    settings = d.write_settings("RequestTimeout=5\n")
    rec = new_records_file(d, "rec.dat")
    d.start_app()

    log_in_by_typing(d, email, password, remember=True)
    d.wait_status("Status: Connected!", 120)
    logins = [r for r in d.requests() if r.get("path") == "/session.asp"]
    expect(logins and logins[0]["note"] == "login-ok", "the typed log-in is accepted")
    expect_equal(d.field(logins[0], "password"), password, "the password as it arrived")
    strip = d.main_window()
    expect_titles(d, strip, "Quorvalis!")
    d.screenshot("connected")
    d.picture("strip.png", strip)
    expect(send_caption_is_navy(d), "the ready Send button shows its navy caption")
    # Always on top, and a utility window that task bars leave out.
    props = d.x("xprop", "-id", str(strip), "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE")
    expect("_NET_WM_STATE_ABOVE" in props and "_NET_WM_WINDOW_TYPE_UTILITY" in props,
           "the strip stays on top without a task-bar button: " + props.strip())

    # The placeholder goes as soon as the mouse passes over the number box.
    box = number_box(d)
    expect_equal(d.text(box), "Enter number here", "the number box at start")
    x, y, w, h = d.extents(box)
    d.move(x + 5, y + h // 2)
    d.move(x + w // 2, y + h // 2)
    wait_for("the placeholder to clear", lambda: d.text(box) == "", 10)

    send(d, "5551234", "Lunch at noon?")
    d.wait_status("Status: Send OK!", 90)
    d.screenshot("sent")
    records = history_records(rec)
    expect_equal([(r["phone"], r["content"], r["status"]) for r in records],
                 [("5551234", "Lunch at noon?", "ok")], "rec.dat after the send")
    expect(records[0]["time"], "the record carries its send time")
    sent = sends(d)
    expect_equal([(s["host"], s["path"], d.field(s, "smsToNumbers"), d.field(s, "smsMessage"))
                  for s in sent],
                 [("www3.portal.test", "/sms/ssms.asp", "5551234", "Lunch at noon?")],
                 "what reached the portal")

    # The portal refuses 0000: a "failed" record, the portal's reason on the strip, and the
    # input free again with the number and the message kept for another try.
    send(d, "0000", "Are you there?")
    wait_for("the failed record", lambda: len(history_records(rec)) == 2, 60)
    expect_equal([(r["phone"], r["status"]) for r in history_records(rec)],
                 [("5551234", "ok"), ("0000", "failed")], "rec.dat after the refusal")
    d.wait_status("Status: Send failed!", 30)
    expect_equal(d.status(1), "Instruction: The message could not be delivered to that number.",
                 "the portal's reason after a refusal")
    expect_equal(d.text(number_box(d)), "0000", "the number kept for another try")
    expect("enabled" in d.states(d.button("Send !")), "the Send button is free again")
    d.screenshot("refused")

    # A message the portal takes without ever answering: locked while it waits (the Send
    # button must look disabled, not ready), then settled by the outbox at the deadline.
    send(d, "5550000", "Still there?")
    wait_for("the Send button to lock",
             lambda: "enabled" not in d.states(d.button("Send !")), 10)
    expect(not send_caption_is_navy(d), "the disabled Send button is drawn greyed")
    d.wait_status("Status: Send OK!", 60)
    wait_for("the settled record", lambda: len(history_records(rec)) == 3, 30)
    expect_equal(history_records(rec)[2]["status"], "ok", "the lost reply settled by the outbox")
    expect_equal(len([r for r in d.requests() if r.get("note") == "sent-then-hang"]), 1,
                 "the message went once")

    # The portal goes away (the proxy stops listening). A message then never leaves the
    # computer: it is not lost but waits in the waiting list, said at once, with no record
    # yet, no look at the outbox, and the input free. It goes once the portal is back.
    outbox_reads = len([r for r in d.requests() if r.get("path") == "/sms/outbox.asp"])
    d.sim_fault("gone=20000")
    send(d, "5550011", "Anyone home?")
    d.wait_status("Status: Waiting for the portal", 30)
    expect(d.status(1).startswith("Instruction: Portal unreachable: the message waits"),
           "the words for a message that never left: " + redacted(d.status(1)))
    expect_equal(len(history_records(rec)), 3, "no record while the message waits")
    wait_for("the Send button free again", lambda: "enabled" in d.states(d.button("Send !")), 20)
    d.screenshot("not-sent")

    # Connect while it is gone ends "Portal unreachable!": Send and the mailbox items wait,
    # greyed, for a send form, and a press of Send changes nothing. (Once Send stayed
    # pressable and hung the strip at "Sending" for good.)
    d.tray_menu("Connect")
    d.wait_status("Status: Portal unreachable!", 30)
    send_button = d.button("Send !")
    wait_for("Send to wait for a send form", lambda: "enabled" not in d.states(send_button), 10)
    expect(not send_caption_is_navy(d), "the waiting Send button is drawn greyed")
    d.click_node(send_button)
    time.sleep(1.5)
    expect_equal(d.status(), "Status: Portal unreachable!", "the status after Send pressed")
    expect("enabled" in d.states(number_box(d)), "the number box stays open")
    d.watch_menus()
    d.click(*d.tray_icon(), button=3)
    items = d.wait_menu()
    expect_equal({c for c in ("Message received", "Track ur Messages")
                  if "enabled" in d.states(items[c])}, set(),
                 "mailbox items enabled without a session")
    d.key("Escape")
    wait_for("the popup to close", lambda: not d.popup_is_open(), 10)
    d.screenshot("unreachable")

    # Back: Connect brings the send form, Send and every mailbox item back.
    def portal_back():
        try:
            d.sim_fault("clear=1")
            return True
        except OSError:
            return False
    wait_for("the portal back", portal_back, 40)
    d.tray_menu("Connect")
    d.wait_status("Status: Connected!", 60)
    wait_for("Send free again", lambda: "enabled" in d.states(d.button("Send !")), 10)
    d.watch_menus()
    d.click(*d.tray_icon(), button=3)
    items = d.wait_menu()
    expect_equal({c for c in items if "enabled" not in d.states(items[c])}, set(),
                 "menu items still greyed after the Connect")
    d.key("Escape")
    wait_for("the popup to close", lambda: not d.popup_is_open(), 10)
    expect_equal(outbox_reads, len([r for r in d.requests() if r.get("path") == "/sms/outbox.asp"]),
                 "outbox reads for the message that never left")
    # The message that waited went by itself, once.
    wait_for("the waiting message's record", lambda: len(history_records(rec)) == 4, 60)
    expect_equal((history_records(rec)[3]["phone"], history_records(rec)[3]["status"]),
                 ("5550011", "ok"), "the record of the message that waited")
    expect_equal(len([s for s in sends(d) if d.field(s, "smsToNumbers") == "5550011"]), 1,
                 "posts of the message that waited")
    send(d, "5550012", "Back again")
    wait_for("the send after the portal came back", lambda: len(history_records(rec)) == 5, 60)
    expect_equal(history_records(rec)[-1]["status"], "ok", "the send after the portal came back")

    # Exit from the tray's menu ends the program and takes the icon along.
    d.tray_menu("Exit")
    expect_equal(d.wait_app_exit(), 0, "the exit status")
    wait_for("the notification icon to go", lambda: not d.tray_icons(), 10)
    d.screenshot("exited")

    # The password is remembered, and never in clear.
    with open(settings, "rb") as f:
        stored = f.read()
    # Qt quotes the value when its bytes hold a separator.
    expect(re.search(rb'^pws="?@ByteArray\(', stored, re.M) is not None, "the password is kept as protected bytes, not as "
           + redacted([line.split(b"=")[0] + b"=" + line.split(b"=", 1)[-1][:12]
                       for line in stored.splitlines()]))
    expect(password.encode() not in stored, "the password is not kept in clear")
    key = os.path.join(d.data, "Quorvalis", "user.key")
    expect(os.path.isfile(key) and os.stat(key).st_mode & 0o077 == 0,
           "the protecting key is the user's alone")

    # Second start: the password box filled, the box ticked; Enter connects.
    logins_before = len([r for r in d.requests() if r.get("path") == "/session.asp"])
    d.start_app()
    d.wait_window("Username and Password!", 120)
    node = d.window_node("Username and Password!")
    ticked = d.find(lambda n: d.role(n) == "check box", node)
    expect("checked" in d.states(ticked), "the remember box is ticked")
    pw_box = d.find(lambda n: d.role(n) == "password text", node)
    # Accessibility does not give a password box's text away: the log-in below shows what
    # it held.
    expect("focused" in d.states(pw_box), "the password box has the focus")
    d.screenshot("remembered")
    d.focus(d.wait_window("Username and Password!"))
    d.key("Return")
    d.wait_status("Status: Connected!", 120)
    logins = [r for r in d.requests() if r.get("path") == "/session.asp"]
    expect_equal(len(logins), logins_before + 1, "log-ins so far")
    expect_equal((d.field(logins[-1], "username"), d.field(logins[-1], "password"),
                  logins[-1]["note"]), (email, password, "login-ok"),
                 "the second log-in used the remembered credentials")
    d.screenshot("reconnected")


def express_inbox_then_send(d):
    """An express-family account: connected on the landing page; the inbox from the popup
    menu; then a send on the express page."""
    email, password = EXPRESS[0], EXPRESS[1]
    hide(email, password)
    d.sim_args += account_arg(EXPRESS) + ["--inbox-message", "Meet at the station at six."]
    d.start()
    d.write_settings()
    rec = new_records_file(d, "rec.dat")
    d.start_app()

    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)
    expect(not any(r.get("path") == "/sms/ssms.asp" for r in d.requests()),
           "an express account never asks for the standard form")
    d.screenshot("connected")

    before = len(d.requests())
    opener = (lambda: d.click(*d.tray_icon(), button=3))
    opener()
    menu = d.open_menu()
    time.sleep(0.5)  # let the unrolling finish before the picture
    shot = d.screenshot("popup-open")
    d.crop(shot, os.path.join(d.artifacts, "popup-menu.png"), menu[0], menu[1], menu[2],
           menu[3])
    d.key("Escape")
    wait_for("the popup to close", lambda: not d.popup_is_open(), 10)

    d.choose_from_popup("Message received", opener)
    strip = d.window_node("Quorvalis!")

    def memo_text():
        memo = max((n for n in d.nodes(strip) if d.role(n) == "text"),
                   key=lambda n: d.extents(n)[3])
        return d.text(memo)

    wait_for("the inbox in the memo", lambda: "Meet at the station at six." in memo_text(), 90)
    d.wait_status("Status: Connected!", 90)
    expect_equal(d.geometry(d.main_window())[3] > 100, True, "the memo area is open")
    loads = [(r["method"], r["host"], r["path"]) for r in d.requests()[before:]]
    expect_equal(loads[:2], [("GET", "www5.portal.test", "/sms/inbox.asp"),
                             ("GET", "www5.portal.test", "/members/smsmode.asp")],
                 "the inbox load, then the switch to the express page")
    d.screenshot("inbox")

    send(d, "5550001", "On my way")
    d.wait_status("Status: Send OK!", 90)
    expect_equal([(r["phone"], r["content"], r["status"]) for r in history_records(rec)],
                 [("5550001", "On my way", "ok")], "rec.dat after the express send")
    expect_equal([(s["host"], s["path"]) for s in sends(d)],
                 [("www5.portal.test", "/sms/xsms.asp")], "the express send")
    d.screenshot("sent")

    # The outbox lists the message just sent; the connection goes on afterwards.
    d.choose_from_popup("Track ur Messages", opener)
    wait_for("the outbox in the memo", lambda: "5550001" in memo_text(), 90)
    d.wait_status("Status: Connected!", 90)
    d.screenshot("outbox")

    d.click_node(d.button("&Close"))
    # The strip's own height again (once it stayed 6 pixels taller, a white sliver of the
    # text's scroll bar in it), and the text gone with its area.
    try:
        wait_for("the strip's own height", lambda: d.geometry(d.main_window())[3] == 44, 20)
    except GuiError:
        pass  # told below with the height it kept
    expect_equal(d.geometry(d.main_window())[3], 44, "the strip's height after the view")
    expect(not [n for n in d.nodes(d.window_node("Quorvalis!")) if d.role(n) == "text"
                and d.extents(n)[3] > 30 and "showing" in d.states(n)],
           "the mailbox text (and its scroll bar) gone with its area")
    d.screenshot("closed-memo")

    # Keys open the popup menu: any key after a click on the status bar; the Menu key and
    # Shift+F10 from the number box, where the other keys type (the text's own edit menu,
    # a short one, stays on the right mouse button).
    strip_window = d.main_window()
    for where, keys in (("the status bar", ("x",)), ("the number box", ("Menu",)),
                        ("the number box", ("shift+F10",))):
        if where == "the status bar":
            d.click_in(strip_window, 400, 35)
        else:
            d.click_node(number_box(d))
        d.watch_menus()
        d.key(*keys)
        d.open_menu()
        expect_equal(sorted(d.wait_menu()), sorted(d.POPUP_ITEMS),
                     "the menu %s opens from %s" % (keys[0], where))
        d.key("Escape")
        wait_for("the popup to close", lambda: not d.popup_is_open(), 10)
    expect("x" not in d.text(number_box(d)), "the key went to the menu, not the number box")


def express_reply_navigates_by_itself(d):
    """Express sends whose reply page goes back to the send page by itself, by a meta
    refresh and then by a script's timer: each press of Send is one post at the portal and
    one "ok" record, and "Send OK!" still shows once the page has had time to move on."""
    email, password = EXPRESS[0], EXPRESS[1]
    hide(email, password)
    d.sim_args += account_arg(EXPRESS)
    d.start()
    d.write_settings()
    rec = new_records_file(d, "rec.dat")
    d.start_app()
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)

    records = []
    for fault, number, message in (("replyRefresh=300", "5550002", "Back by refresh"),
                                   ("replyScript=300", "5550003", "Back by script")):
        d.sim_fault("clear=1&" + fault)
        before = len(d.requests())
        send(d, number, message)
        records.append((number, message, "ok"))
        # The status may still read "Send OK!" from the send before: the record comes first.
        wait_for(fault + ": the record", lambda: len(history_records(rec)) == len(records), 90)
        d.wait_status("Status: Send OK!", 30)
        time.sleep(2)  # the reply page's own navigation is due 0.3 s after it loaded
        expect_equal(d.status(), "Status: Send OK!", fault + ": the status afterwards")
        expect_equal([(r["phone"], r["content"], r["status"]) for r in history_records(rec)],
                     records, fault + ": rec.dat afterwards")
        arrived = d.requests()[before:]
        expect_equal([(r["method"], r["path"], d.field(r, "smsToNumbers"), r["note"])
                      for r in arrived if r["method"] == "POST"],
                     [("POST", "/sms/xsms.asp", number, "sent")], fault + ": the posts")
        # Only the navigation's load of the send page may follow the post, if it ran at all.
        expect_equal({(r["method"], r["path"]) for r in arrived if r["method"] != "POST"}
                     - {("GET", "/sms/xsms.asp")}, set(), fault + ": other requests")
        d.screenshot("sent-" + fault.split("=")[0])


def contacts_history_and_tray(d):
    """A contact added in "Config", picked with "Select Contact" and sent to; the history
    viewer; minimize to the tray and back by a double click; Exit from the system menu."""
    email, password = PICKER[0], PICKER[1]
    hide(email, password)
    d.sim_args += account_arg(PICKER)
    d.start()
    d.write_settings()
    rec = new_records_file(d, "rec.dat")
    book = new_records_file(d, "ctinfo.dat")
    d.start_app()
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)

    # Resting the mouse on the icon shows its tip.
    x, y = d.tray_icon()
    d.move(x - 3, y)
    d.move(x, y)
    d.wait_node("the icon's tip", lambda n: d.role(n) == "tool tip"
                and d.name(n) == "Quorvalis!" and "showing" in d.states(n), 20)
    d.screenshot("tip")
    d.move(500, 600)

    # A press on the strip's small icon opens the popup at the strip's corner + the point
    # pressed within the icon + (10, 25). Screen readers meet it as a button named "Menu".
    strip_node = d.window_node("Quorvalis!")
    image = d.find(lambda n: d.role(n) == "push button" and d.name(n) == "Menu"
                   and "showing" in d.states(n), strip_node)
    expect(image is not None, "the envelope is a button named Menu")
    ix, iy, _, _ = d.extents(image)
    sx, sy = d.outer_position(d.main_window())
    d.click(ix + 3, iy + 4, button=3)
    menu = d.open_menu()
    expect_equal((menu[0], menu[1]), (sx + 3 + 10, sy + 4 + 25), "where the popup opens")
    d.key("Escape")
    wait_for("the popup to close", lambda: not d.popup_is_open(), 10)

    # Config: a new contact appended to the empty book.
    d.tray_menu("Config")
    editor = d.wait_window("Configure it!")
    expect_titles(d, editor, "Configure it!")
    node = d.window_node("Configure it!")
    fields = sorted((n for n in d.nodes(node) if d.role(n) == "text" and d.extents(n)[2] > 100),
                    key=lambda n: d.extents(n)[1])
    d.focus(editor)
    type_into(d, fields[0], "Grace")
    type_into(d, fields[1], "+15557770")
    d.screenshot("config")
    d.click_node(d.button("&Ok", node))
    d.wait_no_window("Configure it!", 20)
    expect_equal(contact_records(book), [{"name": "Grace", "phone": "+15557770"}],
                 "ctinfo.dat after Config")

    # Select Contact: the first change of the list picks; the strip shows the number.
    d.tray_menu("Select Contact")
    picker = d.wait_window("Select contact person!")
    expect_titles(d, picker, "Select contact person!")
    d.screenshot("picker")
    d.focus(picker)
    d.key("Down")
    d.wait_no_window("Select contact person!", 20)
    d.click_in(d.main_window(), 300, 35)  # back to the strip, as a person would
    box = number_box(d)
    wait_for("the picked number in the number box", lambda: d.text(box) == "+15557770", 20)

    type_into(d, message_box(d), hide("Call me back"))
    d.click_node(d.button("Send !"))
    d.wait_status("Status: Send OK!", 90)
    expect_equal([(d.field(s, "smsToNumbers"), s["note"]) for s in sends(d)],
                 [("+15557770", "sent")], "the send to the picked contact")
    expect_equal([(r["phone"], r["status"]) for r in history_records(rec)],
                 [("+15557770", "ok")], "rec.dat after the send")

    # The choice went in once: a number typed afterwards stays through the next activation
    # and is the one that is sent.
    type_into(d, box, "5550123")
    d.tray_menu("About Quorvalis!")  # another window takes the focus, then the strip again
    about = d.wait_window("About Quorvalis!")
    d.focus(about)
    d.key("Return")
    d.wait_no_window("About Quorvalis!", 20)
    d.click_in(d.main_window(), 300, 35)
    time.sleep(1)  # activation has happened; nothing may put the old choice back
    expect_equal(d.text(box), "5550123", "the typed number after another activation")
    type_into(d, message_box(d), hide("Running late"))
    d.click_node(d.button("Send !"))
    wait_for("the second send", lambda: len(sends(d)) == 2, 90)
    d.wait_status("Status: Send OK!", 90)
    expect_equal([d.field(s, "smsToNumbers") for s in sends(d)], ["+15557770", "5550123"],
                 "the numbers that reached the portal")
    # Choosing the same contact again puts its number in again.
    d.tray_menu("Select Contact")
    d.focus(d.wait_window("Select contact person!"))
    d.key("Down")
    d.wait_no_window("Select contact person!", 20)
    d.click_in(d.main_window(), 300, 35)
    wait_for("the contact chosen again", lambda: d.text(box) == "+15557770", 20)

    # The history viewer lists the records.
    d.tray_menu("Message have sent")
    viewer_window = d.wait_window("History archive")
    expect_titles(d, viewer_window, "History archive")
    viewer = d.window_node("History archive")
    memo = wait_for("the history text",
                    lambda: d.find(lambda n: d.role(n) == "text" and "No.1" in d.text(n),
                                   viewer), 20)
    lines = d.text(memo).replace("\r", "").split("\n")
    expect_equal(lines[0], "_" * 46, "the separator line")
    expect(lines[1].startswith("No.1Phonenum: +15557770  Sendtime: ")
           and lines[1].endswith("  Send ok"), "the record line reads " + repr(lines[1][:80]))
    expect_equal(lines[2], "Content: Call me back", "the content line")
    d.screenshot("history")
    d.click_node(d.button("&Close", viewer))
    d.wait_no_window("History archive", 20)

    # Minimize through the system menu hides the strip; a double click on the icon brings
    # it back.
    strip = d.main_window()
    outer = outer_rect(d, strip)
    d.system_menu(1)  # Move, Minimize, ...
    wait_for("the strip to hide", lambda: d.main_window() is None, 20)
    expect(d.tray_icons(), "the icon stays while the strip is hidden")
    d.screenshot("hidden")
    x, y = d.tray_icon()
    d.click(x, y, repeat=2)
    wait_for("the strip to show again", lambda: d.main_window() == strip, 20)
    d.screenshot("restored")

    # The window manager's minimize, from the title bar's button and as the iconify request
    # a task bar sends, hides it just as completely; the icon and "Show the Window" bring it
    # back whole, where it was.
    for how, minimize, restore in (
            ("title-bar button", lambda: d.press(*iconify_button(d, strip)),
             lambda: d.click(*d.tray_icon(), repeat=2)),
            ("iconify request", lambda: d.x("xdotool", "windowminimize", str(strip)),
             lambda: d.tray_menu("Show the Window"))):
        wait_for("the strip drawn", lambda: d.map_state(strip) == "IsViewable", 20)
        expect_drawn(d, strip, "before the " + how)
        minimize()
        expect_nothing_left(d, strip, outer, "hidden by the " + how)
        restore()
        wait_for("the strip back after the " + how, lambda: d.main_window() == strip, 20)
        expect_equal(outer_rect(d, strip), outer, "where the strip comes back")
        expect_drawn(d, strip, "after the " + how)
        expect("_NET_WM_STATE_ABOVE" in d.properties(strip, "_NET_WM_STATE"),
               "still on top after the " + how)
        d.screenshot("back-after-" + how.replace(" ", "-"))

    # The menu asked for the moment the strip has gone stays open: the word that the program
    # lost the focus comes a moment after the strip went, and once closed a menu opened
    # before it (about one time in thirty under load).
    for i in range(5):
        wait_for("the strip drawn", lambda: d.map_state(strip) == "IsViewable", 20)
        d.x("xdotool", "windowminimize", str(strip))
        expect_nothing_left(d, strip, outer, "hidden again %d" % i)
        d.tray_menu("Show the Window")
        wait_for("the strip back again", lambda: d.main_window() == strip, 20)

    # Exit from the system menu (its last entry) ends the program and removes the icon.
    d.system_menu(15)
    expect_equal(d.wait_app_exit(), 0, "the exit status")
    wait_for("the notification icon to go", lambda: not d.tray_icons(), 10)
    d.screenshot("exited")


def cancel_then_connect_from_tray(d):
    """The login dialog cancelled: the warnings, the strip hides itself to the tray; later
    Connect from the tray asks again and connects. On the way: the sign-up link, the
    about box and Help."""
    email, password = STANDARD[0], STANDARD[1]
    hide(email, password)
    d.sim_args += account_arg(STANDARD)
    d.start()
    d.write_settings()
    d.start_app()

    d.wait_window("Username and Password!", 120)
    node = d.window_node("Username and Password!")
    # The link opens the portal's sign-up page in the user's browser; the dialog stays.
    link = d.find(lambda n: d.role(n) == "label" and d.name(n) == "http://www.portal.test",
                  node)
    expect(link is not None, "the dialog shows the portal's address")
    d.click_node(link)
    wait_for("the sign-up page to open",
             lambda: d.opened_urls() == ["http://www.portal.test/registration/"], 30)
    expect(d.windows("Username and Password!"), "the dialog stays open")
    d.click_node(d.button("Cancle", node))
    expect_equal(d.message_box(), "You must input the username and password!",
                 "the warning on closing without credentials")
    boxes = [w for w in d.windows("Quorvalis!") if d.geometry(w)[2] != 546]
    expect(boxes, "the message box is on the screen")
    expect_titles(d, boxes[0], "Quorvalis!")
    d.dismiss_message_box()
    expect_equal(d.message_box(), '"Quorvalis!" will minimize!', "the start-up notice")
    d.screenshot("will-minimize")
    d.dismiss_message_box()
    d.tray_icon()
    wait_for("the strip to hide itself", lambda: d.main_window() is None, 30)
    expect(not any(r.get("path") == "/session.asp" for r in d.requests()),
           "no log-in goes out without credentials")
    d.screenshot("hidden-at-start")

    # A single click on the icon does nothing; only a double click shows the strip.
    x, y = d.tray_icon()
    d.click(x, y)
    time.sleep(1.5)
    expect(d.main_window() is None, "a single click leaves the strip hidden")
    d.click(x, y, repeat=2)
    wait_for("the strip to show", lambda: d.main_window() is not None, 20)
    expect_equal(d.status(), "Status: Disconnected", "the status without credentials")
    expect_equal(d.status(1), "Instruction: Enter the email and password and connect!",
                 "the instruction without credentials")

    # About: the box, and OK closes it.
    d.tray_menu("About Quorvalis!")
    expect_titles(d, d.wait_window("About Quorvalis!"), "About Quorvalis!")
    about = d.window_node("About Quorvalis!")
    expect(d.find(lambda n: d.name(n) == "Version: 1.0001", about) is not None,
           "the about box gives the version")
    d.screenshot("about")
    d.focus(d.wait_window("About Quorvalis!"))
    d.key("Return")
    d.wait_no_window("About Quorvalis!", 20)

    # Help: the three-line message first, the home page only after it is dismissed.
    d.tray_menu("Help")
    expect_equal(d.message_box().split("\n"),
                 ["Do you think you need a help?", "The webpages will be open soon",
                  "to give you a deep help!"], "the help message's lines")
    d.screenshot("help")
    time.sleep(1)
    expect_equal(len(d.opened_urls()), 1, "pages opened while the help message shows")
    d.dismiss_message_box()
    wait_for("the home page to open",
             lambda: d.opened_urls()[1:] == ["http://www.portal.test/"], 30)

    # Connect asks for the credentials again, then logs in.
    d.tray_menu("Connect")
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)
    logins = [r for r in d.requests() if r.get("path") == "/session.asp"]
    expect(len(logins) == 1 and logins[0]["note"] == "login-ok"
           and d.field(logins[0], "username") == email
           and d.field(logins[0], "password") == password,
           "one log-in with the typed credentials")
    d.screenshot("connected")


def window_kind(d, window):
    props = d.properties(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "WM_STATE")
    kind = re.search(r"_NET_WM_WINDOW_TYPE\(ATOM\) = (_NET_WM_WINDOW_TYPE_\w+)", props)
    return kind.group(1) if kind else None, props


def expect_task_bar_entry(d, strip, iconic, what):
    """Reachable without a notification area: an ordinary window that the window manager
    lists for task bars (nothing asks to skip it), minimized or not as expected."""
    wait_for(what + ": minimized" if iconic else what + ": shown", lambda: (
        "window state: Iconic" in d.properties(strip, "WM_STATE")) == iconic, 20)
    kind, props = window_kind(d, strip)
    expect(kind == "_NET_WM_WINDOW_TYPE_NORMAL" and "SKIP_TASKBAR" not in props,
           what + ": an ordinary window with a task-bar entry: " + redacted(props.strip()))
    expect(strip in d.managed_windows(), what + ": listed for the task bar")


def no_tray_then_tray_comes_and_goes(d):
    """A desktop without a notification area: the strip never hides into nothing, and
    Minimize minimizes it to the task bar. A tray host started later takes the icon and the
    strip hides into it again; killed while the strip is hidden, the strip comes back to the
    task bar; restarted, the icon returns and a double click shows the strip."""
    d.start(tray=False)
    d.write_settings()
    d.start_app()

    d.wait_window("Username and Password!", 120)
    d.click_node(d.button("Cancle", d.window_node("Username and Password!")))
    expect_equal(d.message_box(), "You must input the username and password!", "the warning")
    d.dismiss_message_box()
    d.dismiss_message_box()  # the start-up notice
    strip = wait_for("the strip", d.main_window, 30)
    time.sleep(1.5)  # the start-up hide would come at the first tick, after 0.5 s
    expect_equal(d.map_state(strip), "IsViewable", "the strip stays without a tray")
    expect_drawn(d, strip, "at start without a tray")
    expect_task_bar_entry(d, strip, False, "at start without a tray")
    d.screenshot("no-tray-start")

    # The title bar's minimize is an ordinary one; the task bar's activation restores it.
    d.press(*iconify_button(d, strip))
    expect_task_bar_entry(d, strip, True, "minimized without a tray")
    d.screenshot("no-tray-minimized")
    d.x("xdotool", "windowactivate", str(strip))
    expect_task_bar_entry(d, strip, False, "activated from the task bar")
    expect_drawn(d, strip, "activated from the task bar")

    # A tray host appears: the icon docks, the strip leaves the task bar and minimizes into
    # the tray again.
    d.start_tray()
    d.tray_icon()
    wait_for("the strip to leave the task bar",
             lambda: window_kind(d, strip)[0] == "_NET_WM_WINDOW_TYPE_UTILITY", 20)
    wait_for("the strip shown", lambda: d.map_state(strip) == "IsViewable", 20)
    d.screenshot("tray-docked")
    outer = outer_rect(d, strip)
    d.press(*iconify_button(d, strip))
    expect_nothing_left(d, strip, outer, "minimized into the late tray")
    d.click(*d.tray_icon(), repeat=2)
    wait_for("the strip back", lambda: d.main_window() == strip, 20)
    expect_drawn(d, strip, "back from the late tray")

    # The tray host dies while the strip is hidden: the strip comes back to the task bar.
    d.click(*d.tray_icon(), repeat=2)
    wait_for("the strip to hide", lambda: d.main_window() is None, 20)
    d.stop_tray()
    expect_task_bar_entry(d, strip, True, "after the tray went")
    d.screenshot("tray-gone")

    # Restarted: the icon comes back, the strip goes back into it, a double click shows it.
    d.start_tray()
    x, y = d.tray_icon()
    expect_nothing_left(d, strip, outer, "back in the restarted tray")
    d.click(x, y, repeat=2)
    wait_for("the strip shown again", lambda: d.main_window() == strip, 20)
    expect_drawn(d, strip, "shown from the restarted tray")
    d.screenshot("tray-restarted")

    d.tray_menu("Exit")
    expect_equal(d.wait_app_exit(), 0, "the exit status")


def sms_link_desktop(d):
    """The environment of a desktop of this session's own (its own XDG folders and home)
    where the program's desktop entry, as packaged but for the built program's path, is the
    default for sms: links; what xdg-open there runs."""
    home = os.path.join(d.root, "home")
    applications = os.path.join(d.data, "applications")
    os.makedirs(home, exist_ok=True)
    os.makedirs(applications, exist_ok=True)
    entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                         "quorvalis.desktop")
    with open(entry) as f:
        text = f.read()
    expect("MimeType=x-scheme-handler/sms;" in text, "the desktop entry declares sms: links")
    with open(os.path.join(applications, "quorvalis.desktop"), "w") as f:
        f.write(text.replace("Exec=quorvalis ", "Exec=%s " % d.binary))
    with open(os.path.join(d.config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/sms=quorvalis.desktop\n")
    env = dict(d.env)
    for var in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID",
                "KDE_FULL_SESSION", "LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(var, None)
    empty = os.path.join(d.root, "no-system-data")
    os.makedirs(empty, exist_ok=True)
    env.update({"HOME": home, "XDG_CONFIG_HOME": d.config, "XDG_DATA_HOME": d.data,
                "XDG_CONFIG_DIRS": empty, "XDG_DATA_DIRS": empty, "LANG": "C.UTF-8",
                "XDG_RUNTIME_DIR": d.runtime_dir(), "http_proxy": d.proxy,
                "HTTP_PROXY": d.proxy, "no_proxy": "localhost,127.0.0.1",
                "NO_PROXY": "localhost,127.0.0.1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                "QT_ACCESSIBILITY": "1", "QTWEBENGINE_DISABLE_SANDBOX": "1"})
    return env


class StartedBy:
    """The program as a desktop's opener started it: found by its process (the accessibility
    bus names it), waited for through the opener, which ends with it."""

    def __init__(self, pid, opener):
        self.pid = pid
        self.opener = opener

    def wait(self, timeout=None):
        return self.opener.wait(timeout)

    def poll(self):
        return self.opener.poll()


def started_by(d, opener):
    def descendant():
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    argv = f.read().split(b"\0")
            except OSError:
                continue
            if argv[0].decode(errors="replace") != d.binary:
                continue
            pid = int(entry)
            while pid > 1:
                if pid == opener.pid:
                    return int(entry)
                try:
                    with open("/proc/%d/stat" % pid) as f:
                        pid = int(f.read().rsplit(")", 1)[1].split()[1])
                except OSError:
                    break
        return None
    return StartedBy(wait_for("the program the opener started", descendant, 60), opener)


def one_copy_and_the_command_line(d):
    """Started twice at the same moment: one copy, one login dialog. Hidden in the tray and
    started again: the running strip shows, and no second icon appears. The command line's
    send goes through the running window: no second log-in at the portal, the records in
    the window's history, its status showing the outcome. An sms: link opened with
    xdg-open on a desktop of its own fills the running strip, and starts the program when
    none runs; neither sends anything."""
    email, password = STANDARD[0], STANDARD[1]
    hide(email, password)
    d.sim_args += account_arg(STANDARD)
    d.start()
    d.write_settings()
    rec = new_records_file(d, "rec.dat")
    first = d.start_app()
    second = d.start_app()
    ended = wait_for("one of the two starts to end",
                     lambda: [p for p in (first, second) if p.poll() is not None], 60)
    expect_equal([p.returncode for p in ended], [0], "the exit status of the start that ended")
    d.app = first if ended[0] is second else second
    d.wait_window("Username and Password!", 120)
    time.sleep(2)
    expect_equal(len(d.windows("Username and Password!")), 1, "login dialogs on the screen")
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)
    strip = d.main_window()
    expect_equal(len(d.tray_icons()), 1, "notification icons")

    # Hidden in the tray, then the program started again (from a menu, say): the running
    # strip comes back, and that start ends at once.
    d.click(*d.tray_icon(), repeat=2)
    wait_for("the strip to hide", lambda: d.main_window() is None, 20)
    again = d.run_command([], d.work, timeout=60)
    expect_equal(again.returncode, 0, "the exit status of the later start")
    wait_for("the running strip to show", lambda: d.main_window() == strip, 20)
    expect_drawn(d, strip, "shown by a later start")
    time.sleep(1.5)
    expect_equal(len(d.tray_icons()), 1, "notification icons after the later start")
    d.screenshot("shown-by-a-later-start")

    # The command line, in another folder: through the window's session and history.
    elsewhere = os.path.join(d.root, "elsewhere")
    os.makedirs(elsewhere)
    message = hide("Sent from a terminal")
    run = d.run_command(["send", "--to", "5551234", "--to", "0000", "--message", message],
                        elsewhere)
    expect_equal(run.returncode, 1, "the send's exit status (one number refused)")
    expect_equal([line.split(":")[0] for line in run.stderr.splitlines()],
                 ["1/2 5551234 ok", "2/2 0000 refused"], "the send's progress lines")
    logins = [r for r in d.requests() if r.get("path") == "/session.asp"]
    expect_equal(len(logins), 1, "log-ins at the portal")
    expect_equal([(r["phone"], r["content"], r["status"]) for r in history_records(rec)],
                 [("5551234", message, "ok"), ("0000", message, "failed")],
                 "the window's rec.dat")
    expect(not os.path.exists(os.path.join(elsewhere, "rec.dat")),
           "no history where the command line ran")
    # Sends nobody pressed Send for leave the strip as it was, its own words after them.
    d.wait_status("Status: Connected!", 30)
    d.screenshot("sent-from-the-command-line")

    # An sms: link opened on this desktop: the desktop entry takes it, and the running strip
    # shows with the link's number and message in it. Nothing is sent.
    link = "sms:+4915123456789?body=Hi%20there"
    opener = sms_link_desktop(d)
    d.click(*d.tray_icon(), repeat=2)
    wait_for("the strip to hide", lambda: d.main_window() is None, 20)
    sends_before = sends(d)
    opened = subprocess.run(["xdg-open", link], env=opener, timeout=60,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    expect_equal(opened.returncode, 0, "xdg-open's exit status (%s)" % opened.stderr.strip())
    wait_for("the running strip to show", lambda: d.main_window() == strip, 20)
    wait_for("the link's number in the box",
             lambda: d.text(number_box(d)) == "+4915123456789", 20)
    expect_equal(d.text(message_box(d)), "Hi there", "the link's message in the field")
    time.sleep(1)
    expect_equal(sends(d), sends_before, "sends at the portal after the link")
    d.screenshot("filled-by-an-sms-link")

    # For later, from the terminal: into the waiting outbox, and the window sends it at its
    # time, once, into its own history.
    later = hide("Sent at its time")
    at = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(time.time() + 8))
    sent_before = len([r for r in d.requests() if r.get("note") == "sent"])
    queued = d.run_command(["send", "--at", at, "--to", "5557777", "--message", later], elsewhere)
    expect_equal(queued.returncode, 0, "the exit status of send --at")
    listed = json.loads(d.run_command(["queue", "--json"], elsewhere).stdout)
    expect_equal([(i["id"], i["number"], i["state"]) for i in listed],
                 [(queued.stdout.strip(), "5557777", "due")], "the waiting outbox")
    wait_for("the waiting message to go at its time",
             lambda: len(history_records(rec)) == 3, 60)
    expect_equal([(r["phone"], r["content"], r["status"]) for r in history_records(rec)][-1],
                 ("5557777", later, "ok"), "the record of the waiting message")
    expect_equal(json.loads(d.run_command(["queue", "--json"], elsewhere).stdout), [],
                 "the waiting outbox after its time")
    time.sleep(2)
    expect_equal(len([r for r in d.requests() if r.get("note") == "sent"]), sent_before + 1,
                 "posts of the waiting message")

    # Hidden in the tray, the outcome of a waiting message comes as a desktop notice (a
    # stand-in notification service on the session's bus), whose "Show" shows the strip.
    d.start_notices()  # waits for its name on the bus
    d.click(*d.tray_icon(), repeat=2)
    wait_for("the strip to hide", lambda: d.main_window() is None, 20)
    at = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(time.time() + 3))
    queued = d.run_command(["send", "--at", at, "--to", "5558888", "--message", later], elsewhere)
    expect_equal(queued.returncode, 0, "the exit status of the second send --at")

    notice = wait_for("a notice of the waiting message's outcome", d.notices, 60)[0]
    expect_equal(notice["summary"], "Send OK!", "the notice's title")
    expect("5558888" in notice["body"] and later not in notice["body"],
           "the notice names the number, not the message")
    expect("show" in notice["actions"], "the notice's Show action")
    with open(os.path.join(d.root, "notices.invoke"), "w", encoding="utf-8") as out:
        out.write("%d show\n" % notice["id"])
    wait_for("the strip to show from the notice", lambda: d.main_window() == strip, 20)

    d.tray_menu("Exit")
    expect_equal(d.wait_app_exit(), 0, "the exit status")

    # No copy runs: the link starts the program, which fills the strip after the log-in.
    sends_before = sends(d)
    d.app = started_by(d, d._spawn("xdg-open", ["xdg-open", "sms:5550100?body=Call%20me"],
                                   env=opener, cwd=d.work))
    d.wait_window("Username and Password!", 120)
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)
    wait_for("the link's number in the started strip",
             lambda: d.text(number_box(d)) == "5550100", 30)
    expect_equal(d.text(message_box(d)), "Call me", "the link's message in the started strip")
    expect_equal(sends(d), sends_before, "sends at the portal after the starting link")
    d.tray_menu("Exit")
    expect_equal(d.wait_app_exit(60), 0, "the exit status of the start by the link")


# The roles of what a person works: each needs a name and a description for assistive
# tools, whatever the window.
CONTROL_ROLES = ("push button", "toggle button", "text", "password text", "combo box",
                 "check box", "menu item")


def expect_described(d, root, what, at_least):
    """Every control on the screen below `root` has a name and a description, read through
    AT-SPI; returns {name: description}."""
    found = {}
    for node in d.nodes(root):
        if d.role(node) not in CONTROL_ROLES or "showing" not in d.states(node):
            continue
        name, description = d.name(node), d.description(node)
        expect(name, "%s: a %s without a name" % (what, d.role(node)))
        expect(description, "%s: %r has no description" % (what, name))
        found[name] = description
    expect(len(found) >= at_least, "%s: only %d controls found: %s" % (what, len(found),
                                                                       sorted(found)))
    return found


def short_string(text, capacity):
    data = text.encode("cp1252")
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def write_records(desktop):
    """A contact book and a send history with a few records, for the windows to show."""
    with open(os.path.join(desktop.work, "ctinfo.dat"), "wb") as f:
        for name, phone in (("Grace Hopper", "+15557770"), ("Alan Turing", "+441632960001")):
            f.write(short_string(name, 20) + short_string(phone, 20))
    with open(os.path.join(desktop.work, "rec.dat"), "wb") as f:
        for time_text, phone, content, status in (
                ("12/14/26 9:15:02 AM", "+15557770", "Dinner at 8, bring the wine", "ok"),
                ("12/15/26 3:04:05 PM", "+441632960001", "Meeting moved to Friday", "failed")):
            f.write(short_string(time_text, 20) + short_string(phone, 20)
                    + short_string(content, 100) + short_string(status, 6))


def every_window_described_and_pictured(d):
    """Every window read as assistive tools read it: the login dialog, the strip, its
    popup menu's items, the contact editor and picker, the history viewer and the about
    box each have a name and a description for every control; a picture of each for the
    README."""
    email, password = PICKER[0], PICKER[1]
    hide(email, password)
    d.sim_args += account_arg(PICKER)
    d.start()
    d.write_settings()
    write_records(d)
    d.start_app()

    login = d.wait_window("Username and Password!", 120)
    node = d.window_node("Username and Password!")
    fields = expect_described(d, node, "the login dialog", 5)
    expect("Email" in fields and "PassWord" in fields, "the boxes are named by their labels: "
           + redacted(sorted(fields)))
    d.picture("login-dialog.png", login)
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)

    strip = d.window_node("Quorvalis!")
    controls = expect_described(d, strip, "the strip", 3)
    expect("Phone number" in controls and "Message" in controls and "Send !" in controls,
           "the strip's controls: " + redacted(sorted(controls)))
    panel = d.find(lambda n: d.role(n) == "label" and d.name(n).startswith("Status: "), strip)
    expect_equal(d.description(panel), "Connection status", "the status panel's description")

    # A popup menu is no child of the program's windows: assistive tools meet its items as
    # the keyboard focus reaches them.
    d.click(*d.tray_icon(), button=3)
    d.open_menu()
    items = d.focused_while(lambda: d.key(*["Down"] * len(d.POPUP_ITEMS)), "menu item")
    expect(len(items) >= len(d.POPUP_ITEMS) - 2 and set(items) <= set(d.POPUP_ITEMS),
           "the menu's items as the focus reaches them: " + redacted(sorted(items)))
    expect(all(items.values()), "every menu item is described: " + redacted(items))
    d.key("Escape")
    wait_for("the popup to close", lambda: not d.popup_is_open(), 10)

    for caption, title, picture, at_least in (
            ("Config", "Configure it!", "contact-editor.png", 6),
            ("Select Contact", "Select contact person!", "contact-picker.png", 1),
            ("Message have sent", "History archive", "history-viewer.png", 1),
            ("About Quorvalis!", "About Quorvalis!", "about-box.png", 1)):
        d.tray_menu(caption)
        window = d.wait_window(title)
        expect_described(d, d.window_node(title), title, at_least)
        time.sleep(0.3)  # painted whole before the picture
        d.picture(picture, window)
        d.focus(window)
        d.key("Escape" if title != "About Quorvalis!" else "Return")
        if title == "Configure it!":  # Esc does nothing there; "&Cancle" closes it
            d.click_node(d.button("&Cancle", d.window_node(title)))
        d.wait_no_window(title, 20)

    d.tray_menu("Exit")
    expect_equal(d.wait_app_exit(), 0, "the exit status")


def strip_inside_the_screen_at_double_scale(d):
    """At twice the scale on a 1280-pixel screen the strip's designed place would put
    "Send !" beyond the right edge: it shows moved in, whole, frame included."""
    d.WIDTH, d.HEIGHT = 1280, 800
    d.start(tray=False)
    d.write_settings()
    d.start_app(QT_SCALE_FACTOR="2")

    dialog = d.wait_window("Username and Password!", 120)
    d.focus(dialog)
    d.key("Tab", "Tab", "space")  # the password box, the e-mail box, then "Cancle"
    boxes = lambda: [w for w in d.windows("Quorvalis!") if d.geometry(w)[2] < 1000]
    for _ in range(2):  # the warning, then the start-up notice
        box = wait_for("a message box", lambda: (boxes() or [None])[0], 30)
        d.focus(box)
        d.key("Return")
        wait_for("the message box to close", lambda: box not in d.windows("Quorvalis!"), 30)
    strip = wait_for("the strip", lambda: next(
        (w for w in d.windows("Quorvalis!") if d.geometry(w)[2] >= 1000), None), 30)
    # The window manager frames and places the strip a moment after it maps.
    wait_for("the strip framed", lambda: d.frame_extents(strip)[2] > 0, 20)

    def inside():
        x, y, w, h = outer_rect(d, strip)
        return x >= 0 and y >= 0 and x + w <= d.WIDTH and y + h <= d.HEIGHT
    try:
        wait_for("the strip inside the screen", inside, 20)
    except GuiError:
        pass  # told below with where it stayed
    d.screenshot("double-scale")
    expect(inside(), "the strip, frame included, inside the %dx%d screen: %s"
           % (d.WIDTH, d.HEIGHT, outer_rect(d, strip)))
    expect_equal(d.geometry(strip)[2], 2 * 546, "the strip's width at twice the scale")


def red_pixels(pictures):
    """Opaque, clearly red pixels in a StatusNotifierItem's pictures (ARGB, network order)."""
    return sum(1 for _, _, data in pictures for i in range(0, len(data), 4)
               if data[i] > 200 and data[i + 1] > 180 and data[i + 2] < 80 and data[i + 3] < 80)


def sni_tray_on_x11(d):
    """X11 under openbox with a StatusNotifierItem host (as Plasma's panel) instead of an
    XEmbed tray. The host comes after the log-in and the strip docks into it; the item is
    titled and tipped "Quorvalis!". Minimize hides the strip into it; Activate (a click on
    the icon, as hosts send it) brings it back drawn and hides it again; the middle button
    does nothing. The host's menu request opens the popup menu at the point it gives, not at
    the pointer. The icon blinks while a send is under way. With the inbox watched, a new
    message comes as a desktop notice and a mark on the item until the inbox is opened."""
    email, password = STANDARD[0], STANDARD[1]
    hide(email, password)
    d.sim_args += account_arg(STANDARD)
    d.start(tray=False)
    d.start_notices()
    d.write_settings("InboxWatch=1\n")
    # The program's data folder is private (0700), as the program makes it.
    os.makedirs(os.path.join(d.data, "Quorvalis"), mode=0o700, exist_ok=True)
    seen_folder = os.path.join(d.data, "Quorvalis", "inbox-seen")
    os.makedirs(seen_folder, mode=0o700, exist_ok=True)
    d.start_app()
    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)
    strip = d.main_window()
    expect_task_bar_entry(d, strip, False, "before the panel's tray")

    d.start_sni()
    wait_for("the strip to leave the task bar",
             lambda: window_kind(d, strip)[0] == "_NET_WM_WINDOW_TYPE_UTILITY", 20)
    expect_equal((d.sni.prop("Title"), d.sni.prop("ToolTip")[2], d.sni.prop("Status")),
                 ("Quorvalis!", "Quorvalis!", "Active"), "the item's title, tip and status")
    expect(d.sni.icon_drawn(), "the item shows the program's icon")
    unmarked_red = red_pixels(d.sni.prop("IconPixmap"))
    wait_for("the strip shown", lambda: d.map_state(strip) == "IsViewable", 20)
    expect_drawn(d, strip, "docked")
    outer = outer_rect(d, strip)

    d.press(*iconify_button(d, strip))
    expect_nothing_left(d, strip, outer, "minimized into the panel's tray")
    d.sni.call("Activate", 1000, 10)
    wait_for("the strip back", lambda: d.main_window() == strip, 20)
    expect_equal(outer_rect(d, strip), outer, "where the strip comes back")
    expect_drawn(d, strip, "after Activate")
    d.screenshot("back-by-activate")
    d.sni.call("Activate", 1000, 10)
    expect_nothing_left(d, strip, outer, "hidden by Activate")
    d.sni.call("SecondaryActivate", 1000, 10)
    time.sleep(1)
    expect(d.main_window() is None, "the middle button leaves the strip hidden")
    d.sni.call("Activate", 1000, 10)
    wait_for("the strip shown by Activate", lambda: d.main_window() == strip, 20)

    # The menu opens where the host says, wherever the pointer is; at the screen's edge it
    # stays on the screen, beside that point.
    d.move(20, 700)
    for host_point in ((600, 40), (1010, 12)):
        d.sni.call("ContextMenu", *host_point)
        x, y, w, h = d.open_menu()
        time.sleep(0.3)  # it unrolls
        d.screenshot("menu-at-%d-%d" % host_point)
        if host_point[0] + w <= d.WIDTH:
            expect_equal((x, y), host_point, "the menu's top-left corner")
        else:
            expect(x + w == d.WIDTH and y == host_point[1],
                   "the menu at the right edge beside the point: %r" % ((x, y, w, h),))
        d.key("Escape")
        wait_for("the menu to close", lambda: not d.popup_is_open(), 10)

    # While a send waits for the portal, the icon blinks with the strip's envelope.
    d.sim_fault("delay=3000")
    send(d, "5551234", "Back at five")
    phases = set()
    wait_for("the icon to blink", lambda: phases.add(d.sni.icon_drawn()) or len(phases) == 2,
             10)
    d.wait_status("Status: Send OK!", 90)
    d.sim_fault("clear=1")
    expect(d.sni.icon_drawn(), "the icon is shown once the send is done")

    # Watching the inbox (each minute, from the settings): the first look comes right after
    # the log-in. A message that came is told by the desktop's notification service and
    # marks the item until the inbox is opened. Turned off and on again from the menu, the
    # watch looks at once rather than a minute later.
    wait_for("the first look at the inbox", lambda: os.listdir(seen_folder), 30)
    d.sim_inbox("Dinner at eight?")
    d.choose_from_popup("Watch the inbox", lambda: d.sni.call("ContextMenu", 600, 40))
    wait_for("the menu to close", lambda: not d.popup_is_open(), 10)
    d.choose_from_popup("Watch the inbox", lambda: d.sni.call("ContextMenu", 600, 40))
    wait_for("the new message's notice",
             lambda: any(n["body"] == "Dinner at eight?" for n in d.notices()), 30)
    notice = [n for n in d.notices() if n["body"] == "Dinner at eight?"][0]
    expect(notice["summary"].startswith("+1555"), "the notice names the sender alone: %r"
           % notice["summary"])
    expect(not any("Welcome" in n["body"] for n in d.notices()),
           "the messages there at the first look are no news")
    expect_equal(d.sni.prop("ToolTip")[2], "Quorvalis!\nMessage received", "the item's tip")
    expect(red_pixels(d.sni.prop("IconPixmap")) > unmarked_red,
           "the item's icon carries the red mark")
    d.screenshot("message-received-mark")
    d.choose_from_popup("Message received", lambda: d.sni.call("ContextMenu", 600, 40))
    wait_for("the mark to go once the inbox is open",
             lambda: d.sni.prop("ToolTip")[2] == "Quorvalis!", 60)

    # The new message's notice offers Reply: it opens the Conversations window on the
    # sender, the message that came in the thread and the reply field ready; the reply goes
    # by the waiting list to the portal and its outcome shows in the thread.
    expect("reply" in notice["actions"], "the new message's notice offers Reply")
    # The history is kept from here on (only while rec.dat exists): the reply's outcome is
    # its record.
    history = os.path.join(d.work, "rec.dat")
    open(history, "wb").close()
    os.chmod(history, 0o600)
    with open(os.path.join(d.root, "notices.invoke"), "w", encoding="utf-8") as out:
        out.write("%d reply\n" % notice["id"])
    d.wait_window("Conversations", 30)
    window = d.window_node("Conversations")
    d.wait_node("the message that came in the thread",
                lambda n: d.name(n).startswith("Received ")
                and d.name(n).endswith(": Dinner at eight?"), 30, root=window)
    field = d.wait_node("the reply field",
                        lambda n: d.name(n) == "Reply" and d.role(n) in ("text", "entry"),
                        30, root=window)
    d.click_node(field)
    d.type("On my way")
    d.key("Return")
    d.wait_node("the reply's outcome in the thread",
                lambda n: d.name(n).startswith("Sent ") and d.name(n).endswith(": On my way"),
                90, root=window)
    d.screenshot("conversations-reply")
    d.key("Escape")
    d.wait_no_window("Conversations", 20)

    d.choose_from_popup("Exit", lambda: d.sni.call("ContextMenu", 600, 40))
    expect_equal(d.wait_app_exit(), 0, "the exit status")
    wait_for("the item to leave the tray", lambda: not d.sni.items(), 10)


def german_session(d):
    """Started under LANG=de_DE.UTF-8, the program speaks German: the login dialog, its
    warnings, the drawn popup menu, the strip, the send history (its outcomes in German,
    the file's words untouched), and Qt's own texts (a text box's edit menu)."""
    d.start()
    d.write_settings()
    write_records(d)
    rec = os.path.join(d.work, "rec.dat")
    with open(rec, "rb") as f:
        rec_before = f.read()
    d.start_app(LANG="de_DE.UTF-8")

    dialog_window = d.wait_window("Zugangsdaten!", 120)
    expect_titles(d, dialog_window, "Zugangsdaten!")
    dialog = d.window_node("Zugangsdaten!")
    texts = {d.name(n) for n in d.nodes(dialog)}
    for caption in ("E-Mail", "Passwort", "Passwort merken", "Abbrechen", "OK"):
        expect(caption in texts, "the login dialog shows " + repr(caption))
    d.screenshot("login-de")
    d.click_node(d.button("Abbrechen", dialog))
    expect_equal(d.message_box(), "Bitte E-Mail-Adresse und Passwort eingeben!", "the warning")
    d.dismiss_message_box()
    expect_equal(d.message_box(), "„Quorvalis!“ wird minimiert!", "the start-up notice")
    d.dismiss_message_box()
    wait_for("the strip to hide itself", lambda: d.main_window() is None, 30)

    # The drawn popup menu from the tray.
    d.watch_menus()
    d.click(*d.tray_icon(), button=3)
    items = d.wait_menu()
    expect_equal(sorted(items), sorted(["Fenster anzeigen", "Verbinden", "Kontakte",
                                        "Kontakt wählen", "Posteingang",
                                        "Sendeverlauf", "Nachrichten verfolgen",
                                        "Später senden…", "Postausgang", "Unterhaltungen",
                                        "Posteingang beobachten", "Hilfe", "Über Quorvalis!",
                                        "Beenden"]),
                 "the popup menu's items")
    time.sleep(0.3)  # it unrolls
    d.screenshot("popup-de")
    d.key("Escape")
    wait_for("the menu to close", lambda: not d.popup_is_open(), 10)

    # The strip.
    d.click(*d.tray_icon(), repeat=2)
    strip = wait_for("the strip", d.main_window, 30)
    expect_drawn(d, strip, "in German")
    d.wait_status("Status: Getrennt", 20)
    strip_node = d.window_node("Quorvalis!")
    labels = {d.name(n) for n in d.nodes(strip_node)}
    expect("Hinweis: E-Mail-Adresse und Passwort eingeben, dann verbinden!" in labels,
           "the instruction in German")
    expect(d.find(lambda n: d.name(n) == "Senden !", strip_node) is not None,
           "the Send button in German")
    expect_equal(d.text(number_box(d)), "Nummer eingeben", "the number box at start")
    d.screenshot("strip-de")

    # The send history (the menu's sixth item): the outcomes read in German, while rec.dat
    # keeps the words it was written with.
    d.tray_menu("Message have sent")
    d.wait_window("Sendeverlauf")
    viewer = d.window_node("Sendeverlauf")
    memo = wait_for("the history text",
                    lambda: d.find(lambda n: d.role(n) == "text" and "Nr.1" in d.text(n),
                                   viewer), 20)
    lines = d.text(memo).replace("\r", "").split("\n")
    expect(lines[1].startswith("Nr.1Nummer: +15557770  Sendezeit: 12/14/26 9:15:02 AM")
           and lines[1].endswith("  Ergebnis: gesendet"), "the first record reads " + repr(lines[1]))
    expect(lines[4].endswith("  Ergebnis: nicht gesendet"),
           "the second record reads " + repr(lines[4]))
    d.screenshot("history-de")
    d.click_node(d.button("&Schließen", viewer))
    d.wait_no_window("Sendeverlauf", 20)
    with open(rec, "rb") as f:
        expect(f.read() == rec_before, "rec.dat unchanged by the viewer")

    # Qt's own texts: the number box's edit menu.
    d.watch_menus()
    d.click_node(number_box(d), button=3)
    items = d.wait_menu()
    expect("Alles auswählen" in {name.replace("&", "").split("\t")[0] for name in items},
           "Qt's edit menu in German: " + repr(sorted(items)))
    d.key("Escape")


def showing(d, window):
    return "showing" in d.states(window)


def wayland_sni_session(d):
    """A Wayland session (headless weston) whose tray is a StatusNotifierItem host: the
    log-in, a send and the inbox, driven through accessibility and the host's calls as a
    screen reader and a panel would (no pointer, no X); Activate hides and shows the strip,
    and the host's menu request opens the popup menu beside the strip."""
    email, password = EXPRESS[0], EXPRESS[1]
    hide(email, password)
    d.sim_args += account_arg(EXPRESS) + ["--inbox-message", "Meet at the station at six."]
    d.start()
    d.write_settings()
    rec = new_records_file(d, "rec.dat")
    d.start_app()

    dialog = d.window_node("Username and Password!", 120)
    d.set_text(d.wait_node("the password box", lambda n: d.role(n) == "password text",
                           root=dialog), password, readable=False)
    d.set_text(d.wait_node("the e-mail box", lambda n: d.role(n) == "text", root=dialog), email)
    d.do_action(d.button("OK", dialog))
    d.wait_status("Status: Connected!", 120)
    logins = [r for r in d.requests() if r.get("path") == "/session.asp"]
    expect(logins and logins[0]["note"] == "login-ok"
           and d.field(logins[0], "password") == password, "the log-in as typed is accepted")

    # The tray: our item, titled and tipped "Quorvalis!", with a picture.
    expect_equal((d.sni.prop("Title"), d.sni.prop("ToolTip")[2]), ("Quorvalis!", "Quorvalis!"),
                 "the item's title and tip")
    expect(d.sni.icon_drawn(), "the item shows the program's icon")

    # A send: the number and the message given as a screen reader gives them, Send pressed.
    strip = d.window_node("Quorvalis!")
    d.set_text(number_box(d), "5551234")
    d.set_text(message_box(d), hide("Home by nine"))
    d.do_action(d.button("Send !"))
    d.wait_status("Status: Send OK!", 90)
    expect_equal([(r["phone"], r["content"], r["status"]) for r in history_records(rec)],
                 [("5551234", "Home by nine", "ok")], "rec.dat after the send")

    # The host's menu request opens the drawn menu; "Message received" shows the inbox.
    d.watch_menus()
    d.sni.call("ContextMenu", 1000, 10)
    items = d.wait_menu()
    expect_equal(sorted(items), sorted(d.POPUP_ITEMS), "the popup menu's items")
    d.do_action(items["Message received"])
    inbox = wait_for("the inbox text", lambda: d.find(
        lambda n: d.role(n) == "text" and "Meet at the station at six." in d.text(n), strip), 60)
    expect(d.find(lambda n: d.name(n).replace("&", "") == "Close", strip) is not None,
           "the mailbox view's Close button")
    del inbox

    # A modal dialog from the menu: the about box, closed by its OK.
    d.watch_menus()
    d.sni.call("ContextMenu", 1000, 10)
    d.do_action(d.wait_menu()["About Quorvalis!"])
    about = d.window_node("About Quorvalis!")
    expect(d.find(lambda n: d.name(n) == "Version: 1.0001", about) is not None,
           "the about box gives the version")
    d.do_action(d.button("OK", about))
    wait_for("the about box to close", lambda: not showing(d, about), 20)

    # Activate hides the shown strip and shows the hidden one.
    expect(showing(d, strip), "the strip is shown")
    d.sni.call("Activate", 1000, 10)
    wait_for("the strip to hide", lambda: not showing(d, d.window_node("Quorvalis!")), 20)
    d.sni.call("SecondaryActivate", 1000, 10)
    time.sleep(1)
    expect(not showing(d, d.window_node("Quorvalis!")), "the middle button leaves it hidden")
    d.sni.call("Activate", 1000, 10)
    wait_for("the strip to show", lambda: showing(d, d.window_node("Quorvalis!")), 20)

    # Exit from the menu ends the program, and the item leaves the tray.
    d.watch_menus()
    d.sni.call("ContextMenu", 1000, 10)
    d.do_action(d.wait_menu()["Exit"])
    expect_equal(d.wait_app_exit(), 0, "the exit status")
    wait_for("the item to leave the tray", lambda: not d.sni.items(), 10)


def sandboxed_browser_as_an_ordinary_user(d):
    """The program as its users run it: as an ordinary user (run as root, the session
    switches to a throwaway account), with the browser's sandbox on (every other session
    turns it off, as root must). The log-in typed into the dialog, one message sent: one post at the
    portal, one "ok" record; and the sandbox shown to have been on: no process of the
    program was started without it, and its renderer ran under a seccomp filter in
    namespaces of its own."""
    user = d.run_as_ordinary_user()
    refusal = user.sandbox_refusal()
    if refusal:
        raise Skipped("the browser's sandbox cannot run here: " + refusal)
    d.binary = user.program(d.binary, [os.path.join(os.path.dirname(d.binary),
                                                    "libquorvalis-webengine.so")])
    email, password = STANDARD[0], STANDARD[1]
    hide(email, password)
    d.sim_args += account_arg(STANDARD)
    d.start()
    d.write_settings("IdleRelease=0\n")  # the page and its renderer stay for the look below
    rec = new_records_file(d, "rec.dat")
    app = d.start_app()

    log_in_by_typing(d, email, password, remember=False)
    d.wait_status("Status: Connected!", 120)
    logins = [r for r in d.requests() if r.get("path") == "/session.asp"]
    expect_equal([r["note"] for r in logins], ["login-ok"], "the log-ins at the portal")
    expect_equal(d.field(logins[0], "password"), password, "the password as it arrived")

    send(d, "5551234", "Sandboxed and sent")
    d.wait_status("Status: Send OK!", 90)
    wait_for("the record", lambda: history_records(rec), 30)
    posts = [r for r in d.requests() if r["method"] == "POST" and r["path"] == "/sms/ssms.asp"
             and d.field(r, "smsMessage") is not None]
    expect_equal([(r["note"], d.field(r, "smsToNumbers"), d.field(r, "smsMessage"))
                  for r in posts], [("sent", "5551234", "Sandboxed and sent")],
                 "the posts at the portal")
    expect_equal([(r["phone"], r["content"], r["status"]) for r in history_records(rec)],
                 [("5551234", "Sandboxed and sent", "ok")], "rec.dat after the send")

    # Who ran it, and with what: the account, and nothing that turns the sandbox off.
    program = ordinary_user.describe(app.pid)
    expect_equal(program["uid"], user.uid, "the program's user")
    env = ordinary_user.environment(app.pid)
    expect("QTWEBENGINE_DISABLE_SANDBOX" not in env, "the program runs with the sandbox allowed")
    expect("--no-sandbox" not in env.get("QTWEBENGINE_CHROMIUM_FLAGS", ""),
           "no --no-sandbox among the browser's flags")
    # The browser's processes: none without the sandbox, and the renderer that loaded the
    # portal's pages fenced in.
    processes = [p for p in map(ordinary_user.describe, ordinary_user.process_tree(app.pid)) if p]
    kinds = sorted(p["kind"] for p in processes)
    expect_equal([p["kind"] for p in processes if "--no-sandbox" in p["argv"]], [],
                 "processes started without the sandbox")
    expect_equal({p["uid"] for p in processes}, {user.uid}, "the users of the processes")
    renderers = [p for p in processes if p["kind"] == "renderer"]
    expect(renderers, "the browser has a renderer: " + ", ".join(kinds))
    for renderer in renderers:
        expect_equal((renderer["seccomp"], renderer["no_new_privs"]), (2, 1),
                     "the renderer's seccomp mode (2: a filter) and no_new_privs")
        for ns in ("user", "pid", "net"):
            expect(renderer["namespaces"][ns] != program["namespaces"][ns],
                   "the renderer has a %s namespace of its own" % ns)
    print("sandbox on for %s (uid %d): processes %s; the renderer's seccomp filter and its "
          "own user, pid and net namespaces seen" % (user.name, user.uid, ", ".join(kinds)))
    d.screenshot("sent")

    d.tray_menu("Exit")
    expect_equal(d.wait_app_exit(), 0, "the exit status")


SCENARIOS = {
    "first_start_and_remembered": first_start_and_remembered,
    "express_inbox_then_send": express_inbox_then_send,
    "express_reply_navigates_by_itself": express_reply_navigates_by_itself,
    "contacts_history_and_tray": contacts_history_and_tray,
    "cancel_then_connect_from_tray": cancel_then_connect_from_tray,
    "no_tray_then_tray_comes_and_goes": no_tray_then_tray_comes_and_goes,
    "every_window_described_and_pictured": every_window_described_and_pictured,
    "strip_inside_the_screen_at_double_scale": strip_inside_the_screen_at_double_scale,
    "sni_tray_on_x11": sni_tray_on_x11,
    "german_session": german_session,
    "wayland_sni_session": wayland_sni_session,
    "one_copy_and_the_command_line": one_copy_and_the_command_line,
    "sandboxed_browser_as_an_ordinary_user": sandboxed_browser_as_an_ordinary_user,
}

# Sessions on a Wayland desktop rather than under X11.
WAYLAND = {"wayland_sni_session"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--binary", required=True)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    wayland = args.scenario in WAYLAND
    missing = missing_tools(wayland)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        missing.append("python3-gi with gir1.2-atspi-2.0")
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (scripts/install-deps)")
        return SKIP

    # A stop from outside (ctest's time-out, Ctrl-C) still tears the desktop down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    desktop = Desktop(os.path.abspath(args.binary), os.path.abspath(args.simulator),
                      os.path.abspath(args.artifacts), [], wayland=wayland)
    started = time.monotonic()
    try:
        SCENARIOS[args.scenario](desktop)
    except Skipped as reason:
        print("skipped: %s" % reason)
        return SKIP
    except Exception as error:  # every failure ends in a screenshot and a clean desktop
        try:
            desktop.screenshot("failure")
            print("the program's windows at the failure:\n" + desktop.describe_windows())
        except Exception:
            pass
        if isinstance(error, GuiError):
            print("FAILED: %s" % error)
        else:
            traceback.print_exc()
        print("screenshots: " + args.artifacts)
        return 1
    finally:
        desktop.close()
    print("passed in %.0f s; screenshots: %s" % (time.monotonic() - started, args.artifacts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
