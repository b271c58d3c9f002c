// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include <QCommandLineParser>

namespace sim {

namespace {

// Declares the command-line options that reshape the simulated portal and writes their values into
// a Layout. Three tables tie the names used in NAME=value entries to Layout members, and
// applyNamed serves them all; numbers, the listing and the host prefix are handled one by one.
// Each step stops at the first bad value and leaves a message in `error`. The flag names in
// layoutOptions and applyLayoutOptions must agree, and the parser must have parsed its arguments
// before the latter runs.
struct Named {
    const char* name;
    QByteArray Layout::*field;
};

constexpr Named kPaths[] = {
    {"login", &Layout::loginPath},
    {"standard-send", &Layout::standardSendPath},
    {"express-send", &Layout::expressSendPath},
    {"inbox", &Layout::inboxPath},
    {"outbox", &Layout::outboxPath},
    {"express-switch", &Layout::expressSwitch},
    {"standard-landing", &Layout::standardLandingPath},
    {"express-landing", &Layout::expressLandingPath},
    {"registration", &Layout::registrationPath},
};

constexpr Named kFields[] = {
    {"user", &Layout::userField},
    {"password", &Layout::passwordField},
    {"numbers", &Layout::numbersField},
    {"message", &Layout::messageField},
};

constexpr Named kMarkers[] = {
    {"login-accepted", &Layout::loginAccepted},
    {"send-form-ready", &Layout::sendFormReady},
    {"express-ready", &Layout::expressReady},
    {"sent-prefix", &Layout::sentPrefix},
};

// N is deduced from the table passed in, so tables of different lengths share this code and the
// loop cannot run past their ends.
template <std::size_t N>
bool applyNamed(const QStringList& values, const Named (&table)[N], Layout& layout,
                const char* flag, QString& error)
{
    for (const QString& entry : values) {
        // The first '=' splits, so a value may hold more of them: "sent-prefix=a=b" sets the
        // marker to "a=b".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // Without a '=' the position is -1 and left() returns the whole entry, which may even
        // match a name; the test of `equals` below still refuses it.
        const QString name = entry.left(equals);
        const Named* found = nullptr;
        for (const Named& named : table) {
            if (name == QLatin1String(named.name))
                found = &named;
        }
        const QByteArray value = entry.mid(equals + 1).toLatin1(); // the pages are single-byte
        // An empty value is refused, so an entry can replace a path, field or marker but not blank
        // it.
        if (equals < 0 || !found || value.isEmpty()) {
            error = QStringLiteral("bad --%1 %2").arg(QLatin1String(flag), entry);
            return false;
        }
        // Writes through the member pointer of the matching row. Entries are taken in order, so
        // the last one for a name wins.
        layout.*found->field = value;
    }
    return true;
}

// Both bounds are allowed values, and `out` keeps its old value on failure.
bool toNumber(const QString& text, int low, int high, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

// Names must match exactly, case included; anything else gives nullopt, which the caller has to
// test before using the result.
std::optional<Layout::Listing> listingNamed(const QString& name)
{
    if (name == QLatin1String("blocks"))
        return Layout::Listing::Blocks;
    if (name == QLatin1String("lines"))
        return Layout::Listing::Lines;
    if (name == QLatin1String("timed"))
        return Layout::Listing::Timed;
    return std::nullopt;
}

QList<QCommandLineOption> layoutOptions()
{
    return {
        {QStringLiteral("path"), QStringLiteral("Move a page: NAME=/path (login, ...)."),
         QStringLiteral("name=path")},
        {QStringLiteral("field"), QStringLiteral("Rename a form field: NAME=field (user, ...)."),
         QStringLiteral("name=field")},
        {QStringLiteral("marker"), QStringLiteral("Change a marker text: NAME=text."),
         QStringLiteral("name=text")},
        {QStringLiteral("header-lines"), QStringLiteral("Lines above the mailbox messages."),
         QStringLiteral("n")},
        {QStringLiteral("footer-lines"), QStringLiteral("Lines below the mailbox messages."),
         QStringLiteral("n")},
        {QStringLiteral("host-prefix"), QStringLiteral("First label of the portal's hosts."),
         QStringLiteral("prefix")},
        {QStringLiteral("servers"), QStringLiteral("Highest server number (1-99)."),
         QStringLiteral("n")},
        {QStringLiteral("mailbox-layout"),
         QStringLiteral("How the mailboxes list their messages: blocks, lines or timed."),
         QStringLiteral("listing")},
    };
}

bool applyLayoutOptions(const QCommandLineParser& parser, Layout& layout, QString& error)
{
    // The || chain ends at the first table that fails, so `error` keeps that table's message.
    if (!applyNamed(parser.values(QStringLiteral("path")), kPaths, layout, "path", error) ||
        !applyNamed(parser.values(QStringLiteral("field")), kFields, layout, "field", error) ||
        !applyNamed(parser.values(QStringLiteral("marker")), kMarkers, layout, "marker", error))
        return false;
    // Looks at the resulting layout rather than the entries, so paths that no option touched must
    // begin with / as well, including the express switch.
    for (const Named& path : kPaths) {
        if (!(layout.*path.field).startsWith('/')) {
            error = QStringLiteral("bad --path %1: a path begins with /").arg(path.name);
            return false;
        }
    }
    // Each row points straight at the Layout member it fills, so the loop below needs no case per
    // flag. A new numeric option needs a row here and an entry in layoutOptions.
    const struct {
        const char* flag;
        int low;
        int high;
        int* out;
    } numbers[] = {
        {"header-lines", 0, 1000, &layout.headerLines},
        {"footer-lines", 0, 1000, &layout.footerLines},
        {"servers", 1, 99, &layout.highestServer},
    };
    for (const auto& number : numbers) {
        const QString flag = QLatin1String(number.flag);
        // A flag that was not given is skipped, which keeps the number already in the layout. For
        // "servers", 1 and 99 pass while 0 and 100 are refused.
        if (parser.isSet(flag) &&
            !toNumber(parser.value(flag), number.low, number.high, *number.out)) {
            error = QStringLiteral("bad --%1").arg(flag);
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("mailbox-layout"))) {
        const auto listing = listingNamed(parser.value(QStringLiteral("mailbox-layout")));
        if (!listing) {
            error = QStringLiteral("bad --mailbox-layout");
            return false;
        }
        layout.listing = *listing;
    }
    if (parser.isSet(QStringLiteral("host-prefix"))) {
        // Host names do not depend on case, so the prefix is stored in lower case: "WWW" becomes
        // "www".
        layout.hostPrefix = parser.value(QStringLiteral("host-prefix")).toLower().toLatin1();
        if (layout.hostPrefix.isEmpty()) {
            error = QStringLiteral("bad --host-prefix");
            return false;
        }
    }
    return true;
}

} // namespace sim
