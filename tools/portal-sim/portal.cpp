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

// A form handler reads a body only when it says it is a form.
bool isFormPost(const HttpRequest& request)
{
    const QByteArray type = request.header("Content-Type").split(';').value(0).trimmed().toLower();
    return type == "application/x-www-form-urlencoded";
}

} // namespace

int Portal::serverOf(const QString& host) const
{
    const QString suffix = QLatin1Char('.') + m_config.domain.toLower();
    const QString lower = host.toLower();
    const QString prefix = QString::fromLatin1(m_config.layout.hostPrefix).toLower();
    if (!lower.endsWith(suffix) || !lower.startsWith(prefix))
        return -1;
    const QString number = lower.mid(prefix.size(), lower.size() - suffix.size() - prefix.size());
    if (number.isEmpty())
        return 0;
    // Digits only and no leading zero: "www03" is not server 3.
    for (const QChar digit : number) {
        if (!digit.isDigit() || digit.unicode() > '9')
            return -1;
    }
    const int server = number.toInt();
    if (number.startsWith(QLatin1Char('0')) || server > m_config.layout.highestServer)
        return -1;
    return server;
}

void Portal::reset()
{
    m_sessions.clear();
    m_outboxes.clear();
}

HttpResponse Portal::redirect(const HttpRequest& request, int server, const QByteArray& path) const
{
    HttpResponse response;
    response.status = 302;
    const QByteArray host = m_config.layout.hostPrefix +
                            (server == 0 ? QByteArray() : QByteArray::number(server)) + '.' +
                            m_config.domain.toUtf8();
    response.headers.emplaceBack("Location", request.url.scheme().toLatin1() + "://" + host + path);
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
    const Layout& layout = m_config.layout;
    const int server = serverOf(request.url.host());
    if (server < 0) {
        note = "unknown-host";
        return html(pages::notFound(), 404);
    }
    const QByteArray path = request.url.path(QUrl::FullyEncoded).toUtf8();
    const QByteArray query = request.url.query(QUrl::FullyEncoded).toUtf8();
    const bool post = request.method == "POST";
    if (post && !isFormPost(request)) {
        note = "not-a-form";
        return html(pages::notAForm(), 415);
    }

    if (!m_config.faults.hugePath.isEmpty() && path == m_config.faults.hugePath) {
        note = "huge";
        return html(pages::huge());
    }
    if (path == layout.loginPath && post && server == 0)
        return login(request, note);
    if (path == layout.loginPath || path == "/login.asp")
        return html(pages::signIn(layout, false, query.contains("expired")));
    if (path == layout.registrationPath || path + '/' == layout.registrationPath)
        return html(pages::registration());
    if (path == "/" || path.isEmpty())
        return html(pages::signIn(layout, false, false));

    const qsizetype question = layout.expressSwitch.indexOf('?');
    const QByteArray switchPath = layout.expressSwitch.left(question);
    const QByteArray switchQuery =
        question < 0 ? QByteArray() : layout.expressSwitch.mid(question + 1);
    const bool sendPath = path == layout.standardSendPath || path == layout.expressSendPath;
    const bool accountPage = sendPath || path == layout.standardLandingPath ||
                             path == layout.expressLandingPath || path == layout.inboxPath ||
                             path == layout.outboxPath || path == switchPath;
    if (!accountPage) {
        note = "not-found";
        return html(pages::notFound(), 404);
    }
    const int account = sessionAccount(request);
    if (account < 0 || m_config.accounts[account].server != server) {
        note = account < 0 ? "no-session" : "wrong-server";
        return redirect(request, 0, "/login.asp?expired=1");
    }

    if (path == switchPath) {
        if (query == switchQuery)
            return redirect(request, server, layout.expressLandingPath);
        return redirect(request, server, layout.standardLandingPath);
    }
    if (path == layout.inboxPath || path == layout.outboxPath)
        return mailbox(path == layout.outboxPath, account);
    if (post && sendPath)
        return send(request, account, note);
    if (path == layout.standardLandingPath)
        return html(pages::contactsLanding(layout));
    if (path == layout.expressLandingPath || path == layout.expressSendPath)
        return html(pages::expressPage(layout));
    return html(pages::sendForm(layout));
}

HttpResponse Portal::login(const HttpRequest& request, QByteArray& note)
{
    const HeaderList fields = decodeForm(request.body);
    const QByteArray email = field(fields, m_config.layout.userField);
    const QByteArray password = field(fields, m_config.layout.passwordField);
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
        return html(pages::signIn(m_config.layout, true, false));
    }
    if (takeLoginRefusal(m_config.faults)) {
        note = "login-refused-fault";
        return html(pages::signIn(m_config.layout, true, false));
    }
    note = "login-ok";
    QByteArray token;
    for (int i = 0; i < 4; ++i)
        token += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    m_sessions.insert(token, found);
    const Account& account = m_config.accounts[found];
    HttpResponse response = redirect(request, account.server,
                                     account.express ? m_config.layout.expressLandingPath
                                                     : m_config.layout.standardLandingPath);
    response.headers.emplaceBack("Set-Cookie", QByteArray(kCookieName) + '=' + token + "; Domain=" +
                                                   m_config.domain.toUtf8() + "; Path=/; HttpOnly");
    return response;
}

HttpResponse Portal::send(const HttpRequest& request, int account, QByteArray& note)
{
    const HeaderList fields = decodeForm(request.body);
    bool hasMessage = false;
    const Layout& layout = m_config.layout;
    const QByteArray number = field(fields, layout.numbersField);
    const QByteArray message = field(fields, layout.messageField, &hasMessage);
    if (!hasMessage) {
        // Choosing numbers first brings the standard form up.
        note = "form";
        return html(request.url.path(QUrl::FullyEncoded).toUtf8() == layout.standardSendPath
                        ? pages::sendForm(layout)
                        : pages::expressPage(layout));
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
    return html(pages::sent(m_config.layout, number));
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
    return html(pages::mailbox(m_config.layout, outbox, m_config.accounts[account].email, items));
}

} // namespace sim
