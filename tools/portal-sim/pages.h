// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout.h"

#include <QByteArray>
#include <QList>

namespace sim {

// The portal's pages, as windows-1252 HTML. Values that came from a request are
// put in as the very bytes that arrived (HTML-escaped), so the browser shows them
// in the same single-byte set the client encoded them in.
//
// Markers the client looks for (the layout's; by default) appear only where the
// portal means them: "go ahead" on landing pages, "type your message." on the send
// form, "message the world" on the express page, and "+" only before a number that
// was sent (and in mailbox listings).
namespace pages {

QByteArray signIn(const Layout& layout, bool failed, bool expired);
QByteArray contactsLanding(const Layout& layout);
QByteArray expressPage(const Layout& layout);
QByteArray sendForm(const Layout& layout);
// `head`: markup for the page's head, such as a refresh (refreshTo, scriptTo).
QByteArray sent(const Layout& layout, const QByteArray& number, const QByteArray& head = {});
// The reply to a send that was not taken; `reason` is its main paragraph (its only <p>).
QByteArray refused(const QByteArray& reason);
QByteArray registration();
QByteArray notFound();
QByteArray serverError();
QByteArray notAForm();
QByteArray huge();

// Head markup that takes the browser to `path` on the same host after `ms` milliseconds:
// by a meta refresh (Chromium takes its seconds with a fraction), or by a script's timer.
QByteArray refreshTo(const QByteArray& path, int ms);
QByteArray scriptTo(const QByteArray& path, int ms);

struct MailItem {
    QByteArray party; // number, without "+"
    QByteArray text;
    QByteArray status;
    QByteArray time; // as the timed listing shows it
};

// Plain text of a mailbox page: a header of the layout's lines (six by default), the
// items as the layout lists them (blocks: party line, text line, status line, a line of
// one blank, two empty lines; lines: "From +party: text"; timed: "+party  time  text"), a
// footer of the layout's lines (seven by default).
QByteArray mailbox(const Layout& layout, bool outbox, const QByteArray& email,
                   const QList<MailItem>& items);

} // namespace pages
} // namespace sim
