#include "portal.h"

#include <QRandomGenerator>

namespace sim {

namespace {

constexpr char kCookieName[] = "QVSESSION";

HttpResponse html(const QByteArray& body, int status = 200)
{
    HttpResponse response;
    response.status = status;
    response.headers.emplaceBack("Content-Type", "text/html; charset=windows-1252");
    response.headers.emplaceBack("Cache-Control", "no-store");
    response.body = body;
    return response;
}

QByteArray field(const HeaderList& fields, const QByteArray& name, bool* present = nullptr)
{
    for (const auto& [key, value] : fields) {
        if (key == name) {
            if (present)
                *present = true;
            return value;
        }
    }
    if (present)
        *present = false;
    return {};
}

} // namespace

int Portal::serverOf(const QString& host) const
{
    const QString suffix = QLatin1Char('.') + m_config.domain.toLower();
    const QString lower = host.toLower();
    if (!lower.endsWith(suffix))
        return -1;
    const QString label = lower.left(lower.size() - suffix.size());
    if (label == QStringLiteral("www"))
        return 0;
    if (label.size() == 4 && label.startsWith(QStringLiteral("www")) &&
        label[3] >= QLatin1Char('1') && label[3] <= QLatin1Char('8'))
        return label[3].unicode() - '0';
    return -1;
}

void Portal::reset()
{
    m_sessions.clear();
    m_outboxes.clear();
}

HttpResponse Portal::redirect(int server, const QByteArray& path) const
{
    HttpResponse response;
    response.status = 302;
    const QByteArray host = "www" + (server == 0 ? QByteArray() : QByteArray::number(server)) +
                            '.' + m_config.domain.toUtf8();
    response.headers.emplaceBack("Location", "http://" + host + path);
    response.headers.emplaceBack("Cache-Control", "no-store");
    response.headers.emplaceBack("Content-Type", "text/html");
    response.body = "<html><body>Moved</body></html>\n";
    return response;
}

int Portal::sessionAccount(const HttpRequest& request) const
{
    for (const QByteArray& cookie : request.header("Cookie").split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        const QByteArray prefix = QByteArray(kCookieName) + '=';
        if (trimmed.startsWith(prefix))
            return m_sessions.value(trimmed.mid(prefix.size()), -1);
    }
    return -1;
}

HttpResponse Portal::handle(const HttpRequest& request, QByteArray& note)
{
    const int server = serverOf(request.url.host());
    if (server < 0) {
        note = "unknown-host";
        return html(pages::notFound(), 404);
    }
    const QByteArray path = request.url.path(QUrl::FullyEncoded).toUtf8();
    const bool post = request.method == "POST";

    if (!m_config.faults.hugePath.isEmpty() && path == m_config.faults.hugePath) {
        note = "huge";
        return html(pages::huge());
    }
    if (path == "/session.asp" && post && server == 0)
        return login(request, note);
    if (path == "/session.asp" || path == "/login.asp")
        return html(pages::signIn(false, request.url.query().contains(QStringLiteral("expired"))));
    if (path == "/registration/" || path == "/registration")
        return html(pages::registration());
    if (path == "/" || path.isEmpty())
        return html(pages::signIn(false, false));

    const bool accountPage = path == "/members/contacts/contacts.asp" || path == "/sms/ssms.asp" ||
                             path == "/sms/xsms.asp" || path == "/sms/inbox.asp" ||
                             path == "/sms/outbox.asp" || path == "/members/smsmode.asp";
    if (!accountPage) {
        note = "not-found";
        return html(pages::notFound(), 404);
    }
    const int account = sessionAccount(request);
    if (account < 0 || m_config.accounts[account].server != server) {
        note = account < 0 ? "no-session" : "wrong-server";
        return redirect(0, "/login.asp?expired=1");
    }

    if (path == "/members/contacts/contacts.asp")
        return html(pages::contactsLanding());
    if (path == "/members/smsmode.asp") {
        if (request.url.query() == QStringLiteral("mode=xpress"))
            return redirect(server, "/sms/xsms.asp");
        return redirect(server, "/members/contacts/contacts.asp");
    }
    if (path == "/sms/inbox.asp" || path == "/sms/outbox.asp")
        return mailbox(path == "/sms/outbox.asp", account);
    if (post)
        return send(request, account, note);
    if (path == "/sms/xsms.asp")
        return html(pages::expressPage());
    return html(pages::sendForm());
}

HttpResponse Portal::login(const HttpRequest& request, QByteArray& note)
{
    const HeaderList fields = decodeForm(request.body);
    const QByteArray email = field(fields, "username");
    const QByteArray password = field(fields, "password");
    int found = -1;
    for (qsizetype i = 0; i < m_config.accounts.size(); ++i) {
        const Account& account = m_config.accounts[i];
        if (account.email.compare(email, Qt::CaseInsensitive) == 0 &&
            account.password == password) {
            found = int(i);
            break;
        }
    }
    if (found < 0) {
        note = "login-refused";
        return html(pages::signIn(true, false));
    }
    if (takeLoginRefusal(m_config.faults)) {
        note = "login-refused-fault";
        return html(pages::signIn(true, false));
    }
    note = "login-ok";
    QByteArray token;
    for (int i = 0; i < 4; ++i)
        token += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    m_sessions.insert(token, found);
    const Account& account = m_config.accounts[found];
    HttpResponse response = redirect(
        account.server, account.express ? "/sms/xsms.asp" : "/members/contacts/contacts.asp");
    response.headers.emplaceBack("Set-Cookie", QByteArray(kCookieName) + '=' + token + "; Domain=" +
                                                   m_config.domain.toUtf8() + "; Path=/; HttpOnly");
    return response;
}

HttpResponse Portal::send(const HttpRequest& request, int account, QByteArray& note)
{
    const HeaderList fields = decodeForm(request.body);
    bool hasMessage = false;
    const QByteArray number = field(fields, "smsToNumbers");
    const QByteArray message = field(fields, "smsMessage", &hasMessage);
    if (!hasMessage) {
        // Choosing numbers first brings the standard form up.
        note = "form";
        return html(request.url.path() == QStringLiteral("/sms/xsms.asp") ? pages::expressPage()
                                                                          : pages::sendForm());
    }
    if (number.isEmpty()) {
        note = "send-refused";
        return html(pages::refused("No number was given."));
    }
    if (m_config.refusedNumbers.contains(number)) {
        note = "send-refused";
        return html(pages::refused("The number was refused by the network."));
    }
    note = "sent";
    m_outboxes[account].append({number, message, "Delivered"});
    return html(pages::sent(number));
}

HttpResponse Portal::mailbox(bool outbox, int account)
{
    QList<pages::MailItem> items;
    if (outbox) {
        items = m_outboxes.value(account);
    } else {
        int sender = 100;
        for (const QByteArray& text : m_config.inboxMessages)
            items.append({"1555010" + QByteArray::number(sender++).right(1), text, "Unread"});
    }
    return html(pages::mailbox(outbox, m_config.accounts[account].email, items));
}

} // namespace sim
