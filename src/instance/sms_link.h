// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace instance {

// An sms: link (RFC 5724), as a browser or xdg-open hands it to the program:
// "sms:+4915123456789?body=Hi%20there". Its recipients are telephone numbers whose visual
// separators ("-", ".", "(", ")") go, with their parameters (";phone-context=...")
// dropped; its body is percent-encoded UTF-8. Other fields are left alone.
struct SmsLink {
    QStringList numbers;
    QString body;
    // Why the link cannot be used; empty when it can.
    QString problem;
};

// Whether a link's text holds what no number or message from a web page may hold: a
// control character (an escape, a tab, a C1 control; line breaks aside, which a message may
// hold and the strip makes blanks) or a mark that turns the direction of the text around
// it, which could make a number read as another.
bool holdsControlCharacters(const QString& text);

// Whether a start's argument is such a link (any letter case of the scheme).
bool isSmsLink(const QString& argument);

SmsLink readSmsLink(const QString& link);

} // namespace instance
