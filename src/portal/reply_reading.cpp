// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/reply_reading.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace portal {
namespace {

QString collapsed(const QString& text)
{
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    return QString(text).replace(kSpace, QStringLiteral(" ")).trimmed();
}

// How far after the number the message may begin: the rest of the number's line and a
// status or date line in between.
constexpr qsizetype kOutboxSlack = 200;

} // namespace

QString recordStatus(SendReport::Kind kind)
{
    switch (kind) {
    case SendReport::Kind::Sent:
        return QStringLiteral("ok");
    case SendReport::Kind::Refused:
    case SendReport::Kind::Failed:
    case SendReport::Kind::NotSent:
        return QStringLiteral("failed");
    case SendReport::Kind::Unsure:
        return QStringLiteral("unsure");
    }
    return QStringLiteral("failed");
}

QString outcomeWord(SendReport::Kind kind)
{
    switch (kind) {
    case SendReport::Kind::Sent:
        return QStringLiteral("ok");
    case SendReport::Kind::Refused:
        return QStringLiteral("refused");
    case SendReport::Kind::Failed:
        return QStringLiteral("failed");
    case SendReport::Kind::Unsure:
        return QStringLiteral("unsure");
    case SendReport::Kind::NotSent:
        return QStringLiteral("not sent");
    }
    return QStringLiteral("failed");
}

QString outcomeWord(LoginOutcome::Kind kind)
{
    switch (kind) {
    case LoginOutcome::Kind::Accepted:
        return QStringLiteral("accepted");
    case LoginOutcome::Kind::Refused:
        return QStringLiteral("refused");
    case LoginOutcome::Kind::Unreachable:
        return QStringLiteral("unreachable");
    case LoginOutcome::Kind::CertificateRefused:
        return QStringLiteral("certificate refused");
    case LoginOutcome::Kind::TimedOut:
        return QStringLiteral("timed out");
    case LoginOutcome::Kind::PortalChanged:
        return QStringLiteral("portal changed");
    case LoginOutcome::Kind::SentElsewhere:
        return QStringLiteral("sent elsewhere");
    case LoginOutcome::Kind::NoHttps:
        return QStringLiteral("no https");
    }
    return QString();
}

QString oneLine(const QString& text)
{
    // The portal's words go to a terminal too: an escape or a bell in them must not reach
    // it as one.
    QString line = collapsed(text);
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control)
            c = QChar(0x00B7);
    }
    if (line.size() <= kReasonLength)
        return line;
    return line.left(kReasonLength - 3).trimmed() + QStringLiteral("...");
}

QString refusalReason(const QString& mainParagraph, const QString& pageText)
{
    if (const QString paragraph = oneLine(mainParagraph); !paragraph.isEmpty())
        return paragraph;
    QString longest;
    for (const QString& line : pageText.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString trimmed = collapsed(line);
        if (trimmed.size() > longest.size())
            longest = trimmed;
    }
    return oneLine(longest);
}

int sentFolderCount(const QString& folderText, const QString& number, const QString& message)
{
    const QString wanted = collapsed(message);
    if (number.isEmpty() || wanted.isEmpty())
        return 0;
    const QString text = collapsed(folderText);
    // Where each message found begins: a number shown twice before one message (in its
    // line and in the text) still finds that message once.
    QSet<qsizetype> found;
    for (qsizetype at = text.indexOf(number); at >= 0; at = text.indexOf(number, at + 1)) {
        const qsizetype after = at + number.size();
        // A longer number that merely begins with this one is another recipient.
        if (after < text.size() && text.at(after).isDigit())
            continue;
        const qsizetype begins = text.indexOf(wanted, after);
        if (begins < 0 || begins - after > kOutboxSlack)
            continue;
        // Another recipient's line in between: the message is that one's.
        static const QRegularExpression kRecipient(QStringLiteral("\\+\\d"));
        if (!text.mid(after, begins - after).contains(kRecipient))
            found.insert(begins);
    }
    return static_cast<int>(found.size());
}

std::optional<LoginOutcome> loginFailure(const PageLoad& load)
{
    switch (load.error) {
    case PageLoad::Error::None:
        return std::nullopt;
    case PageLoad::Error::Certificate:
        return LoginOutcome{LoginOutcome::Kind::CertificateRefused, load.errorText};
    case PageLoad::Error::Http:
        // A page that is not there means the portal moved it; a failing server is as
        // good as none.
        // A portal may answer wrong credentials with 401 or 403 and its sign-in page:
        // that page is read like any other.
        if (load.httpStatus == 401 || load.httpStatus == 403)
            return std::nullopt;
        if (load.httpStatus >= 400 && load.httpStatus < 500)
            return LoginOutcome{LoginOutcome::Kind::PortalChanged, load.errorText};
        return LoginOutcome{LoginOutcome::Kind::Unreachable, load.errorText};
    case PageLoad::Error::Network:
    case PageLoad::Error::Stopped:
    case PageLoad::Error::BrowserMissing:
        return LoginOutcome{LoginOutcome::Kind::Unreachable, load.errorText};
    case PageLoad::Error::NoTls:
        return LoginOutcome{LoginOutcome::Kind::NoHttps, load.errorText};
    case PageLoad::Error::Blocked:
        // A redirect to http or to another host: the credentials would go there.
        return LoginOutcome{LoginOutcome::Kind::SentElsewhere,
                            QStringLiteral("the portal sent the log-in elsewhere")};
    }
    return std::nullopt;
}

} // namespace portal
