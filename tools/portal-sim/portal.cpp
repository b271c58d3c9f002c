// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace sim {

namespace {

// Answers portal requests from the configuration and two tables in memory: sessions by cookie
// value, and outboxes by the account's index in the configured list. handle() passes a request to
// route(), which checks host, form type and public pages before it asks for a session, and then
// hands over to send(), mailbox() or a page. login() creates the session that sessionAccount()
// finds again on later requests. Since sessions and outboxes hold account indexes, the account
// list must not be reordered while they exist.
constexpr char kCookieName[] = "QVSESSION";

// The body must already be windows-1252 bytes, as nothing is converted here. "no-store" keeps a
// browser from showing an old mailbox or form out of its cache.
HttpResponse html(const QByteArray& body, int status = 200)
{
    HttpResponse response;
    response.status = status;
    response.headers.emplaceBack("Content-Type", "text/html; charset=windows-1252");
    response.headers.emplaceBack("Cache-Control", "no-store");
    response.body = body;
    return response;
}

// The first field with exactly this name wins and later duplicates are ignored. A missing field
// and an empty one both return an empty value; `present` is the way to tell them apart, which
// send() needs.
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
    // Parameters after the semicolon and letter case are dropped, so
    // "Application/X-WWW-Form-Urlencoded; charset=UTF-8" still counts as a form, while
    // multipart/form-data does not.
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
        // isDigit() also accepts digits of other scripts, which all lie above '9' in Unicode; the
        // second test turns those away.
        if (!digit.isDigit() || digit.unicode() > '9')
            return -1;
    }
    const int server = number.toInt();
    // The leading-zero test covers "www0" as well: server 0 is written as the bare prefix.
    if (number.startsWith(QLatin1Char('0')) || server > m_config.layout.highestServer)
        return -1;
    return server;
}

// Browsers keep their cookies, but these no longer match a session, so the next account page sends
// them to sign in. The configuration is not touched.
void Portal::reset()
{
    m_sessions.clear();
    m_outboxes.clear();
}

// The address is matched without regard to case, as in login(). If two accounts share an address,
// the first in the list gets the message. The time stays empty because mailbox() fills it in when
// the page is shown.
bool Portal::addToOutbox(const QByteArray& email, const QByteArray& number, const QByteArray& text)
{
    for (qsizetype i = 0; i < m_config.accounts.size(); ++i) {
        if (m_config.accounts[i].email.compare(email, Qt::CaseInsensitive) == 0) {
            m_outboxes[int(i)].append({number, text, "Delivered", {}});
            return true;
        }
    }
    return false;
}

// Builds an absolute address, because the target may be another server than the one asked: server
// 3 becomes prefix + "3", server 0 the prefix alone. `path` is appended as it is and may carry a
// query.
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

int Portal::sessionAccount(const HttpRequest& request, bool& expired)
{
    expired = false;
    const QByteArray prefix = QByteArray(kCookieName) + '=';
    for (const QByteArray& cookie : request.header("Cookie").split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        // Other cookies in the header are skipped. The first one with the session name decides; a
        // second one is not tried, even if the first is unknown.
        if (!trimmed.startsWith(prefix))
            continue;
        const auto session = m_sessions.find(trimmed.mid(prefix.size()));
        if (session == m_sessions.end())
            return -1;
        const int idleMs = m_config.faults.sessionIdleMs;
        // An idle limit of 0 or less means that sessions do not expire. The test has to come
        // before the timer is restarted below, or no session would ever look idle.
        if (idleMs > 0 && session->lastUse.hasExpired(idleMs)) {
            // With the session gone, expiry is reported once: a further request with the same
            // cookie counts as having no session, and route() notes it as "no-session".
            m_sessions.erase(session);
            expired = true;
            return -1;
        }
        session->lastUse.start();
        return session->account;
    }
    return -1;
}

// Judges by method, path and field names alone and changes nothing. Session and content type are
// not looked at, so a send post counts as Send even if route() then redirects it to sign in.
RequestKind Portal::kindOf(const HttpRequest& request) const
{
    if (request.method != "POST")
        return RequestKind::Other;
    const Layout& layout = m_config.layout;
    const QByteArray path = request.url.path(QUrl::FullyEncoded).toUtf8();
    if (path == layout.loginPath && serverOf(request.url.host()) == 0)
        return RequestKind::Login;
    if (path != layout.standardSendPath && path != layout.expressSendPath)
        return RequestKind::Other;
    // The presence of the message field decides, even when it is empty; send() draws the same
    // line. A post with numbers only just brings up the form and counts as Other.
    for (const auto& [name, value] : decodeForm(request.body)) {
        if (name == layout.messageField)
            return RequestKind::Send;
    }
    return RequestKind::Other;
}

PortalAnswer Portal::handle(const HttpRequest& request)
{
    PortalAnswer answer;
    // route() returns the response and writes the note and the delivery straight into `answer`, so
    // both parts are complete once it returns.
    answer.response = route(request, answer);
    return answer;
}

HttpResponse Portal::route(const HttpRequest& request, PortalAnswer& answer)
{
    QByteArray& note = answer.note;
    const Layout& layout = m_config.layout;
    const int server = serverOf(request.url.host());
    if (server < 0) {
        note = "unknown-host";
        return html(pages::notFound(), 404);
    }
    const QByteArray path = request.url.path(QUrl::FullyEncoded).toUtf8();
    const QByteArray query = request.url.query(QUrl::FullyEncoded).toUtf8();
    const bool post = request.method == "POST";
    // Checked ahead of the paths, so a post of another type gets 415 wherever it is aimed, and the
    // handlers below can rely on a form body.
    if (post && !isFormPost(request)) {
        note = "not-a-form";
        return html(pages::notAForm(), 415);
    }

    // An empty path turns this off. Standing before the other routes, it can take over any portal
    // path, the log-in included.
    if (!m_config.faults.hugePath.isEmpty() && path == m_config.faults.hugePath) {
        note = "huge";
        return html(pages::huge());
    }
    // Log-ins are taken on server 0 only. A post to the same path on another server falls through
    // to the plain sign-in page, with no failure message.
    if (path == layout.loginPath && post && server == 0)
        return login(request, answer);
    // "/login.asp" is fixed because the redirect for a lost session goes there; it works even when
    // the layout moves the log-in path.
    if (path == layout.loginPath || path == "/login.asp")
        return html(pages::signIn(layout, false, query.contains("expired")));
    if (path == layout.registrationPath || path + '/' == layout.registrationPath)
        return html(pages::registration());
    if (path == "/" || path.isEmpty())
        return html(pages::signIn(layout, false, false));

    // The switch is configured as path and query in one and split here:
    // "/members/smsmode.asp?mode=xpress" gives the path "/members/smsmode.asp" and the query
    // "mode=xpress".
    const qsizetype question = layout.expressSwitch.indexOf('?');
    const QByteArray switchPath = layout.expressSwitch.left(question);
    const QByteArray switchQuery =
        question < 0 ? QByteArray() : layout.expressSwitch.mid(question + 1);
    const bool sendPath = path == layout.standardSendPath || path == layout.expressSendPath;
    const bool accountPage = sendPath || path == layout.standardLandingPath ||
                             path == layout.expressLandingPath || path == layout.inboxPath ||
                             path == layout.outboxPath || path == switchPath;
    // Unknown paths are answered before the session is looked up, so they give 404 with or without
    // a sign-in and do not extend a session.
    if (!accountPage) {
        note = "not-found";
        return html(pages::notFound(), 404);
    }
    bool expired = false;
    const int account = sessionAccount(request, expired);
    // A session is good only on its account's own server. The account < 0 test must come first, as
    // it guards the index. On the wrong server the session is not ended and can still be used on
    // the right one.
    if (account < 0 || m_config.accounts[account].server != server) {
        note = expired ? "session-expired" : account < 0 ? "no-session" : "wrong-server";
        // Server 0 is the one that takes log-ins. All three cases get the same query, so the page
        // says the session has ended even when there was none; only the note tells them apart.
        return redirect(request, 0, "/login.asp?expired=1");
    }

    if (path == switchPath) {
        // The query must match in full; anything else leads to the standard landing page. The
        // account's own express setting plays no part here.
        if (query == switchQuery)
            return redirect(request, server, layout.expressLandingPath);
        return redirect(request, server, layout.standardLandingPath);
    }
    if (path == layout.inboxPath || path == layout.outboxPath)
        return mailbox(path == layout.outboxPath, account);
    // Must stay ahead of the landing tests: by default the express landing path and the express
    // send path are the same, and a send post would otherwise just get the page back.
    if (post && sendPath)
        return send(request, account, answer);
    if (path == layout.standardLandingPath)
        return html(pages::contactsLanding(layout));
    if (path == layout.expressLandingPath || path == layout.expressSendPath)
        return html(pages::expressPage(layout));
    // Only the standard send path, asked for without a post, gets this far.
    return html(pages::sendForm(layout));
}

HttpResponse Portal::login(const HttpRequest& request, PortalAnswer& answer)
{
    QByteArray& note = answer.note;
    // Only a post that came by https is sent away, so the clear-text post a client might
    // make after it is answered as any log-in and shows in the log.
    if (!m_config.faults.loginRedirect.isEmpty() &&
        request.url.scheme() == QStringLiteral("https")) {
        // The address and password are not checked on this way out. By the HTTP standard, a 307 or
        // 308 has the client repeat the post with its body, while after a 302 browsers switch to
        // GET.
        const int status = m_config.faults.loginRedirectStatus;
        note = "login-redirect-" + QByteArray::number(status);
        HttpResponse response = html("<html><body>Moved</body></html>\n", status);
        response.headers.emplaceBack("Location", m_config.faults.loginRedirect);
        return response;
    }
    const HeaderList fields = decodeForm(request.body);
    const QByteArray email = field(fields, m_config.layout.userField);
    const QByteArray password = field(fields, m_config.layout.passwordField);
    int found = -1;
    for (qsizetype i = 0; i < m_config.accounts.size(); ++i) {
        const Account& account = m_config.accounts[i];
        // The address ignores case, the password must match byte for byte. Both are tested on the
        // same entry, so the search goes on past an account with the right address and another
        // password.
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
    // Asked only once the address and password have matched, so a wrong password does not get
    // here. The client sees the same page as for a wrong password; the note alone shows the
    // difference.
    if (takeLoginRefusal(m_config.faults)) {
        note = "login-refused-fault";
        return html(pages::signIn(m_config.layout, true, false));
    }
    note = "login-ok";
    // Four random 32-bit numbers in hex without padding, so the length varies, up to 32 digits.
    // Hex digits need no quoting in a cookie.
    QByteArray token;
    for (int i = 0; i < 4; ++i)
        token += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    Session session{found, {}};
    // The timer has to run before the session is stored, since sessionAccount() reads it on the
    // next request. Earlier sessions of the same account stay valid.
    session.lastUse.start();
    m_sessions.insert(token, session);
    const Account& account = m_config.accounts[found];
    HttpResponse response = redirect(request, account.server,
                                     account.express ? m_config.layout.expressLandingPath
                                                     : m_config.layout.standardLandingPath);
    // The log-in happens on server 0, but the account may live on server 3. Without the Domain
    // attribute, the browser would return the cookie only to the host that set it, and the landing
    // page would find no session.
    response.headers.emplaceBack("Set-Cookie", QByteArray(kCookieName) + '=' + token + "; Domain=" +
                                                   m_config.domain.toUtf8() + "; Path=/; HttpOnly");
    return response;
}

HttpResponse Portal::send(const HttpRequest& request, int account, PortalAnswer& answer)
{
    QByteArray& note = answer.note;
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
    // Tested after the message, so an empty number is refused only in a real send. An empty
    // message text is not refused.
    if (number.isEmpty()) {
        note = "send-refused";
        return html(pages::refused("No number was given."));
    }
    const NumberFault* fault =
        findNumberFault(m_config.faults.numberFaults, m_config.refusedNumbers, number);
    // Returns before the outbox is touched, so a refused message does not show up there.
    if (fault && fault->kind == SendFault::Refuse) {
        note = "send-refused";
        return html(pages::refused(fault->reason));
    }
    if (fault && fault->kind == SendFault::Stall) {
        // Arrived, and held before it is taken: no answer, and the outbox as it was.
        note = "send-stalled";
        answer.delivery = FaultAction::Hang;
        return {};
    }
    // From here on the message counts as sent, whatever happens to the reply. A fault that must
    // leave the outbox alone has to return above this line.
    m_outboxes[account].append({number, message, "Delivered", {}});
    note = "sent";
    // The message is taken all the same; only its reply goes astray.
    switch (fault ? fault->kind : SendFault::Refuse) {
    // Refuse stands for "no fault" here: a real Refuse or Stall has already returned above, so
    // both cases leave the usual delivery and the note "sent".
    case SendFault::Refuse:
    case SendFault::Stall:
        break;
    case SendFault::Drop:
        answer.delivery = FaultAction::Drop;
        note = "sent-then-drop";
        break;
    // Sets the same delivery as Drop; within this function only the note differs.
    case SendFault::DropKept:
        answer.delivery = FaultAction::Drop;
        note = "sent-then-drop-kept";
        break;
    case SendFault::Cut:
        answer.delivery = FaultAction::Cut;
        note = "sent-then-cut";
        break;
    case SendFault::Hang:
        answer.delivery = FaultAction::Hang;
        note = "sent-then-hang";
        break;
    }
    // Back to the send page of the account's family, which a GET answers with the form.
    const QByteArray sendPage =
        m_config.accounts[account].express ? layout.expressSendPath : layout.standardSendPath;
    // The page is built even when the reply is to be dropped, cut or held. Both delays may be set,
    // and then the head carries both the refresh and the script; 0 or less leaves one out.
    QByteArray head;
    if (m_config.faults.replyRefreshMs > 0)
        head += pages::refreshTo(sendPage, m_config.faults.replyRefreshMs);
    if (m_config.faults.replyScriptMs > 0)
        head += pages::scriptTo(sendPage, m_config.faults.replyScriptMs);
    return html(pages::sent(layout, number, head));
}

HttpResponse Portal::mailbox(bool outbox, int account)
{
    QList<pages::MailItem> items;
    if (outbox) {
        // value() returns an empty list for an account that has sent nothing, without adding an
        // entry to the table.
        items = m_outboxes.value(account);
    } else {
        // Only the last digit of the counter is used, so the made-up senders run from 15550100 to
        // 15550109 and the eleventh message starts over at 15550100. The inbox is the same for all
        // accounts.
        int sender = 100;
        for (const QByteArray& text : m_config.inboxMessages)
            items.append({"1555010" + QByteArray::number(sender++).right(1), text, "Unread", {}});
    }
    // A time for each, a minute apart from the first of May 2024, as a portal shows them.
    const QDateTime first(QDate(2024, 5, 1), QTime(9, 0));
    // Times follow from the position at each view and not from the moment of sending: the first
    // item shows 09:00, the second 09:01, the 61st 10:00. `items` is a copy, so the stored outbox
    // keeps its empty times.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].time =
            first.addSecs(60 * i).toString(QStringLiteral("dd.MM.yyyy HH:mm")).toLatin1();
    return html(pages::mailbox(m_config.layout, outbox, m_config.accounts[account].email, items));
}

} // namespace sim
