// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages.h"

namespace sim::pages {

namespace {

// Builds the portal's HTML as byte strings, with no state kept between calls. Each page function
// puts its lines together with line(), adds a form or a list where needed and hands the result to
// page(), which wraps it in the document shell. The helpers take ready markup, so a value from the
// layout or a request has to go through esc() before it is joined in. esc() works byte by byte and
// leaves bytes above ASCII alone; it does not touch the single quote, so attributes must be
// written with double quotes.
QByteArray esc(const QByteArray& raw)
{
    QByteArray out;
    out.reserve(raw.size());
    for (char c : raw) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Title, body and head go in unescaped: body and head are markup, and the title has to be a plain
// literal or already escaped. The charset named here must match the one in the Content-Type header
// that portal.cpp sends.
QByteArray page(const QByteArray& title, const QByteArray& body, const QByteArray& head = {})
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + title +
           "</title>" + head + "</head>\n<body>\n" + body + "</body></html>\n";
}

// For a single-quoted script string inside a script element.
QByteArray scriptString(const QByteArray& raw)
{
    // The backslash has to be doubled first; done later, it would also double the backslashes put
    // before the quotes. Splitting "</" keeps a value that contains "</script>" from ending the
    // script element early, and the browser still reads "<\/" as "</".
    QByteArray out = raw;
    out.replace('\\', "\\\\").replace('\'', "\\'").replace("</", "<\\/");
    return out;
}

QByteArray line(const QByteArray& html)
{
    return "<div>" + html + "</div>\n";
}

// Only the inputs, without a form element: the caller wraps them in a form whose action is the
// standard or the express send path, so both forms post the same field names.
QByteArray sendFields(const Layout& layout)
{
    return "<input name=\"" + esc(layout.numbersField) + "\"><textarea name=\"" +
           esc(layout.messageField) + "\"></textarea><input type=\"submit\" value=\"Send\">";
}

// The portal's usual frame lines, cut or lengthened to `count`.
QByteArray frame(QList<QByteArray> lines, int count, const QByteArray& filler)
{
    // New lines go in before the last one, so the closing line stays last. With the six header
    // lines and a count of 8, "Header 6" and "Header 7" land between "Newest last" and the "==="
    // rule. The list must not be empty, since the insert position is size - 1.
    while (lines.size() < count)
        lines.insert(lines.size() - 1, filler + ' ' + QByteArray::number(lines.size()));
    // A smaller count cuts from the end: a header of 4 loses "Newest last" and the rule.
    lines.resize(count);
    QByteArray out;
    for (const QByteArray& html : lines)
        out += line(html);
    return out;
}

} // namespace

// The two flags are independent lines above the same form; the portal sets at most one of them.
// The form's action has no host, so the browser posts to the server that showed the page.
QByteArray signIn(const Layout& layout, bool failed, bool expired)
{
    QByteArray body = line("<b>SMS Portal</b>");
    if (failed)
        body += line("Sign-in failed: unknown e-mail address or wrong password.");
    if (expired)
        body += line("Your session has ended. Please sign in again.");
    body += "<form method=\"post\" action=\"" + esc(layout.loginPath) + "\"><input name=\"" +
            esc(layout.userField) + "\"> <input name=\"" + esc(layout.passwordField) +
            "\" type=\"password\"><input type=\"submit\" value=\"Sign in\"></form>\n";
    body += line("No account yet? <a href=\"" + esc(layout.registrationPath) + "\">Sign up</a>");
    return page("Sign in", body);
}

QByteArray contactsLanding(const Layout& layout)
{
    return page("Contacts", line("<b>SMS Portal</b>") +
                                line("You are signed in: " + esc(layout.loginAccepted) + ".") +
                                line("Your contacts") + line("(no contacts yet)"));
}

// Serves as landing page and send form in one, which is why it carries both the signed-in marker
// and the express marker, along with the fields to post.
QByteArray expressPage(const Layout& layout)
{
    return page("Express SMS", line("<b>SMS Portal Express</b>") +
                                   line("You are signed in: " + esc(layout.loginAccepted) +
                                        " and " + esc(layout.expressReady) + ".") +
                                   "<form method=\"post\" action=\"" + esc(layout.expressSendPath) +
                                   "\">" + sendFields(layout) + "</form>\n");
}

// No full stop is added after the marker, because the default text already ends with one.
QByteArray sendForm(const Layout& layout)
{
    return page("Send SMS", line("<b>SMS Portal</b>") +
                                line("Number(s) chosen. Now " + esc(layout.sendFormReady)) +
                                "<form method=\"post\" action=\"" + esc(layout.standardSendPath) +
                                "\">" + sendFields(layout) + "</form>\n");
}

// The prefix and the number are joined before escaping and appear without a gap, so a client can
// look for the two as one string. `head` is inserted as markup.
QByteArray sent(const Layout& layout, const QByteArray& number, const QByteArray& head)
{
    return page("Sent",
                line("<b>SMS Portal</b>") +
                    line("Your message was sent to " + esc(layout.sentPrefix + number)) +
                    line("Thank you."),
                head);
}

QByteArray refused(const QByteArray& reason)
{
    // The reason is the page's one paragraph: a client that reports why takes it from there.
    return page("Not sent", line("<b>SMS Portal</b>") + "<p>" + esc(reason) + "</p>\n" +
                                line("Your message was not sent."));
}

QByteArray registration()
{
    return page("Sign up", line("<b>SMS Portal</b>") + line("Create your free account") +
                               line("Choose an e-mail address and a password."));
}

QByteArray notFound()
{
    return page("Not found",
                line("<b>SMS Portal</b>") + line("The page you asked for is not here."));
}

QByteArray serverError()
{
    return page("Error",
                line("<b>SMS Portal</b>") + line("Internal server error. Try again later."));
}

QByteArray notAForm()
{
    return page("Unsupported", line("<b>SMS Portal</b>") +
                                   line("The form could not be read. Please send it again."));
}

QByteArray huge()
{
    constexpr qsizetype kSize = 10 * 1024 * 1024;
    const QByteArray filler = line("Lorem ipsum dolor sit amet, consectetur adipiscing elit.");
    QByteArray body;
    // The loop stops at the first size of at least kSize, so it can overshoot by less than one
    // line; the extra room avoids a reallocation. A line is 68 bytes, which makes 154203 lines and
    // 10485804 bytes.
    body.reserve(kSize + filler.size());
    while (body.size() < kSize)
        body += filler;
    return page("Huge", body);
}

QByteArray mailbox(const Layout& layout, bool outbox, const QByteArray& email,
                   const QList<MailItem>& items)
{
    QByteArray body =
        frame({"<b>SMS Portal</b>", outbox ? "Outbox" : "Inbox", "Account: " + esc(email),
               QByteArray::number(items.size()) + " message(s)", "Newest last",
               "=============================="},
              layout.headerLines, "Header");
    if (!items.isEmpty()) {
        // Preformatted, so the single-blank lines and the empty lines survive as text.
        QList<QByteArray> lines;
        // Each entry of `lines` becomes one text line. Line breaks inside a message are not
        // changed by esc(), so such a text takes up several lines in any of the listings.
        for (const MailItem& item : items) {
            switch (layout.listing) {
            case Layout::Listing::Blocks:
                lines.append((outbox ? "To +" : "From +") + esc(item.party));
                lines.append(esc(item.text));
                lines.append("Status: " + esc(item.status));
                // One blank, then two empty lines, close each block. A client that tells blocks
                // apart by these lines depends on the exact number and on the blank, so keep all
                // three entries.
                lines.append(" ");
                lines.append("");
                lines.append("");
                break;
            case Layout::Listing::Lines:
                lines.append((outbox ? "To +" : "From +") + esc(item.party) + ": " +
                             esc(item.text));
                break;
            case Layout::Listing::Timed:
                lines.append("+" + esc(item.party) + "  " + esc(item.time) + "  " + esc(item.text));
                break;
            }
        }
        body += "<pre>" + lines.join('\n') + "</pre>\n";
    }
    // As in the header, extra lines go in before the last one, so "SMS Portal 2024" still ends a
    // lengthened footer, while a shortened one loses it first.
    body += frame({"==============================", "End of messages",
                   "Mailbox holds up to 50 messages", "<a href=\"/help/\">Help</a>",
                   "<a href=\"/privacy/\">Privacy</a>", "<a href=\"/terms/\">Terms</a>",
                   "SMS Portal 2024"},
                  layout.footerLines, "Footer");
    return page(outbox ? "Outbox" : "Inbox", body);
}

// Dividing by 1000.0 keeps the fraction: 300 ms gives "0.3", where integer division would give 0.
// Ten significant digits hold the largest int exactly (2147483.647), so no value is rounded or
// written with an exponent.
QByteArray refreshTo(const QByteArray& path, int ms)
{
    // Seconds as "0.3", "1.5", "2": the fraction only when there is one.
    return "<meta http-equiv=\"refresh\" content=\"" + QByteArray::number(ms / 1000.0, 'g', 10) +
           ";url=" + esc(path) + "\">";
}

// The path is escaped for a script string and not with esc(), since browsers do not decode
// entities inside a script element. The delay stays in milliseconds, as setTimeout takes it.
QByteArray scriptTo(const QByteArray& path, int ms)
{
    return "<script>setTimeout(function(){ location.href = '" + scriptString(path) + "'; }, " +
           QByteArray::number(ms) + ");</script>";
}

} // namespace sim::pages
