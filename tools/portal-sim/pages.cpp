#include "pages.h"

namespace sim::pages {

namespace {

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

QByteArray page(const QByteArray& title, const QByteArray& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + title +
           "</title></head>\n<body>\n" + body + "</body></html>\n";
}

QByteArray line(const QByteArray& html)
{
    return "<div>" + html + "</div>\n";
}

} // namespace

QByteArray signIn(bool failed, bool expired)
{
    QByteArray body = line("<b>SMS Portal</b>");
    if (failed)
        body += line("Sign-in failed: unknown e-mail address or wrong password.");
    if (expired)
        body += line("Your session has ended. Please sign in again.");
    body += "<form method=\"post\" action=\"/session.asp\">"
            "<input name=\"username\"> <input name=\"password\" type=\"password\">"
            "<input type=\"submit\" value=\"Sign in\"></form>\n";
    body += line("No account yet? <a href=\"/registration/\">Sign up</a>");
    return page("Sign in", body);
}

QByteArray contactsLanding()
{
    return page("Contacts", line("<b>SMS Portal</b>") + line("You are signed in: go ahead.") +
                                line("Your contacts") + line("(no contacts yet)"));
}

QByteArray expressPage()
{
    return page("Express SMS", line("<b>SMS Portal Express</b>") +
                                   line("You are signed in: go ahead and message the world.") +
                                   "<form method=\"post\" action=\"/sms/xsms.asp\">"
                                   "<input name=\"smsToNumbers\"><textarea name=\"smsMessage\">"
                                   "</textarea><input type=\"submit\" value=\"Send\"></form>\n");
}

QByteArray sendForm()
{
    return page("Send SMS", line("<b>SMS Portal</b>") +
                                line("Number(s) chosen. Now type your message.") +
                                "<form method=\"post\" action=\"/sms/ssms.asp\">"
                                "<input type=\"hidden\" name=\"smsSig\" value=\"0\">"
                                "<input name=\"smsToNumbers\"><textarea name=\"smsMessage\">"
                                "</textarea><input type=\"submit\" value=\"Send\"></form>\n");
}

QByteArray sent(const QByteArray& number)
{
    return page("Sent", line("<b>SMS Portal</b>") +
                            line("Your message was sent to +" + esc(number)) + line("Thank you."));
}

QByteArray refused(const QByteArray& reason)
{
    return page("Not sent",
                line("<b>SMS Portal</b>") + line("Your message was not sent.") + line(esc(reason)));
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

QByteArray huge()
{
    constexpr qsizetype kSize = 10 * 1024 * 1024;
    const QByteArray filler = line("Lorem ipsum dolor sit amet, consectetur adipiscing elit.");
    QByteArray body;
    body.reserve(kSize + filler.size());
    while (body.size() < kSize)
        body += filler;
    return page("Huge", body);
}

QByteArray mailbox(bool outbox, const QByteArray& email, const QList<MailItem>& items)
{
    QByteArray body;
    // Header: six lines.
    body += line("<b>SMS Portal</b>");
    body += line(outbox ? "Outbox" : "Inbox");
    body += line("Account: " + esc(email));
    body += line(QByteArray::number(items.size()) + " message(s)");
    body += line("Newest last");
    body += line("==============================");
    if (!items.isEmpty()) {
        // Preformatted, so the single-blank lines and the empty lines survive as text.
        QList<QByteArray> lines;
        for (const MailItem& item : items) {
            lines.append((outbox ? "To +" : "From +") + esc(item.party));
            lines.append(esc(item.text));
            lines.append("Status: " + esc(item.status));
            lines.append(" ");
            lines.append("");
            lines.append("");
        }
        body += "<pre>" + lines.join('\n') + "</pre>\n";
    }
    // Footer: seven lines.
    body += line("==============================");
    body += line("End of messages");
    body += line("Mailbox holds up to 50 messages");
    body += line("<a href=\"/help/\">Help</a>");
    body += line("<a href=\"/privacy/\">Privacy</a>");
    body += line("<a href=\"/terms/\">Terms</a>");
    body += line("SMS Portal 2024");
    return page(outbox ? "Outbox" : "Inbox", body);
}

} // namespace sim::pages
