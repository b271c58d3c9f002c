// SPDX-License-Identifier: GPL-3.0-or-later
#include "faults.h"

#include <QCommandLineParser>
#include <QUrl>
#include <QUrlQuery>

namespace sim {

namespace {

// Turns command-line flags and control queries into the counters and settings of a Faults, and
// decides which of them strikes a request. Tables pair both spellings of a switch with what it
// sets, and Source hides which input is being read, so apply handles both alike. The take
// functions then work on the same Faults and use up its finite counts, so call them once per
// request, log-in or tunnel. Number faults are not used up: findNumberFault just looks them up.
bool takeCount(int& count)
{
    if (count == 0)
        return false;
    // A negative count stays as it is, so -1 strikes for good. A count of 2 goes to 1, then to 0,
    // and the third call stops at the check above.
    if (count > 0)
        --count;
    return true;
}

// Takes -1 and upwards, the range takeCount works with. On failure `out` keeps its old value.
bool toCount(const QString& text, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -1)
        return false;
    out = value;
    return true;
}

// One switch: its flag on the command line (none: the command line sets it elsewhere) and
// its name in a control query.
struct Switch {
    const char* flag;
    const char* query;
    const char* help;
    const char* valueName;
};

// The member pointer lets one loop in apply write different counters: a row names the member, and
// `faults.*sw.field` joins it to the object at hand.
struct CountSwitch {
    Switch names;
    int Faults::*field;
};

// Stands outside the table because apply asks for it a second time, to see whether an aim came
// without a count.
constexpr Switch kError500{"error500", "error500", "Answer the next N requests with 500 (-1: all).",
                           "n"};

constexpr CountSwitch kCounts[] = {
    {{"delay", "delay", "Delay every answer by this many ms.", "ms"}, &Faults::delayMs},
    {{"drop", "drop", "Close the next N connections unanswered (-1: all).", "n"}, &Faults::drop},
    {kError500, &Faults::error500},
    {{"garbage", "garbage", "Answer the next N requests with bytes that are not HTTP.", "n"},
     &Faults::garbage},
    {{"refuse-logins", "refuseLogins", "Refuse the next N right log-ins (-1: all).", "n"},
     &Faults::refuseLogins},
    {{"untrusted-tls", "untrustedTls",
      "The next N https tunnels present the untrusted certificate (-1: all).", "n"},
     &Faults::untrustedTls},
};

// A send switch has no member of its own to set: its kind goes into the NumberFault that apply
// appends for each number given.
struct SendSwitch {
    Switch names;
    SendFault kind;
};

// The refusal has no flag here: --refuse-number is the portal's own list (sim_config).
constexpr SendSwitch kSends[] = {
    {{nullptr, "refuseNumber", nullptr, nullptr}, SendFault::Refuse},
    {{"drop-after-send", "dropAfterSend",
      "Take a send to this number (*: any), then close before any reply (while armed, "
      "no connection is kept alive).",
      "number"},
     SendFault::Drop},
    {{"cut-after-send", "cutAfterSend",
      "Take a send to this number (*: any), send the reply's head, close before its body.",
      "number"},
     SendFault::Cut},
    {{"hang-after-send", "hangAfterSend", "Take a send to this number (*: any), then never answer.",
      "number"},
     SendFault::Hang},
    {{"stall-before-send", "stallBeforeSend",
      "Hold a send to this number (*: any) without taking it, and never answer: it never "
      "reaches the outbox.",
      "number"},
     SendFault::Stall},
    {{"drop-after-send-kept", "dropAfterSendKept",
      "Take a send to this number (*: any), then close before any reply, with connections "
      "kept alive as usual (a browser may post again).",
      "number"},
     SendFault::DropKept},
};

// Milliseconds a successful send's reply page waits before it goes back to the send page.
struct DelaySwitch {
    Switch names;
    int Faults::*field;
};

// Kept apart from kCounts because these values go through toDelay, which refuses negative numbers
// and anything above a day.
constexpr DelaySwitch kReplyNavigations[] = {
    {{"reply-refresh", "replyRefresh",
      "A sent reply goes back to the send page by meta refresh after this many ms (0: off).", "ms"},
     &Faults::replyRefreshMs},
    {{"reply-script", "replyScript",
      "A sent reply goes back to the send page by a script's timer after this many ms (0: off).",
      "ms"},
     &Faults::replyScriptMs},
};

constexpr Switch kHuge{"huge", "huge", "Path that answers a 10 MB page.", "path"};
constexpr Switch kError500On{"error500-on", "error500On",
                             "Aim --error500 at: login, send, or a path (alone: every one).",
                             "what"};
constexpr Switch kIdle{"session-idle-timeout", "sessionIdleTimeout",
                       "End a session unused for longer than this (0: never).", "seconds"};
constexpr Switch kRedirect{"login-redirect", "loginRedirect",
                           "Answer each https log-in post with a redirect to this URL.", "url"};
constexpr Switch kRedirectStatus{"login-redirect-status", "loginRedirectStatus",
                                 "Status of that redirect: 307 (default) or 308, 301, 302, 303.",
                                 "code"};

// The values of a switch from the command line or from a control query.
struct Source {
    // One of the two pointers is set, the other null; both are borrowed for a single apply call.
    const QCommandLineParser* parser = nullptr;
    const QUrlQuery* query = nullptr;

    // An absent switch gives an empty list, but a switch given with an empty value gives a list
    // with one empty string. That difference is what lets an empty loginRedirect count as given.
    QStringList values(const Switch& sw) const
    {
        if (parser) {
            // The flag is null for refuseNumber. It yields no values here, so bad() is not reached
            // with a null flag to print.
            const QString flag = QString::fromLatin1(sw.flag ? sw.flag : "");
            return sw.flag && parser->isSet(flag) ? parser->values(flag) : QStringList();
        }
        return query->allQueryItemValues(QString::fromLatin1(sw.query), QUrl::FullyDecoded);
    }
    bool has(const Switch& sw) const { return !values(sw).isEmpty(); }
    // The last value given, as a later flag overrides an earlier one.
    QString value(const Switch& sw) const { return values(sw).value(values(sw).size() - 1); }
    QString bad(const Switch& sw) const
    {
        return parser ? QStringLiteral("bad --") + QLatin1String(sw.flag)
                      : QStringLiteral("bad ") + QLatin1String(sw.query);
    }
};

bool validTarget(const QByteArray& what)
{
    // The comparison minds case, and an empty aim fails too.
    return what == "login" || what == "send" || what.startsWith('/');
}

// A day at most: a page that waits longer is a page that stays.
bool toDelay(const QString& text, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // The limit is 86400000 ms, which fits an int; `out` is written only after this check.
    if (!ok || value < 0 || value > 24 * 3600 * 1000)
        return false;
    out = value;
    return true;
}

// Reads seconds, fractions included, and stores milliseconds: "1.5" becomes 1500. The cap of a day
// keeps the product within an int.
bool toMs(const QString& seconds, int& out)
{
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (!ok || value < 0 || value > 24 * 3600)
        return false;
    out = int(value * 1000);
    return true;
}

// Stops at the first bad value, with `error` naming the switch; values read before it are already
// in `faults`. An absent switch leaves its setting alone, so one control query builds on the last.
bool apply(const Source& source, Faults& faults, QString& error)
{
    for (const auto& sw : kCounts) {
        if (source.has(sw.names) && !toCount(source.value(sw.names), faults.*sw.field)) {
            error = source.bad(sw.names);
            return false;
        }
    }
    // Uses every value given, not just the last. New faults go to the end of the list, where
    // findNumberFault's backward search meets them first.
    for (const auto& sw : kSends) {
        for (const QString& text : source.values(sw.names)) {
            NumberFault fault;
            if (!parseNumberFault(text, sw.kind, fault)) {
                error = source.bad(sw.names);
                return false;
            }
            faults.numberFaults.append(fault);
        }
    }
    for (const auto& sw : kReplyNavigations) {
        if (source.has(sw.names) && !toDelay(source.value(sw.names), faults.*sw.field)) {
            error = source.bad(sw.names);
            return false;
        }
    }
    if (source.has(kHuge))
        faults.hugePath = source.value(kHuge).toUtf8();
    if (source.has(kError500On)) {
        faults.error500On = source.value(kError500On).toUtf8();
        if (!validTarget(faults.error500On)) {
            error = source.bad(kError500On);
            return false;
        }
        // The counts were read above, so an explicit one stands: error500On=login with error500=2
        // fails two log-ins, while error500On=login alone fails every one.
        if (!source.has(kError500))
            faults.error500 = -1;
    }
    if (source.has(kIdle) && !toMs(source.value(kIdle), faults.sessionIdleMs)) {
        error = source.bad(kIdle);
        return false;
    }
    // A given but empty value switches the redirect off. It needs its own branch because the URL
    // check below would refuse it.
    if (source.has(kRedirect) && source.value(kRedirect).isEmpty()) {
        faults.loginRedirect.clear();
    } else if (source.has(kRedirect)) {
        const QUrl url(source.value(kRedirect), QUrl::StrictMode);
        // The host test turns away relative targets such as "/login", which are valid URLs by
        // themselves.
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))) {
            error = source.bad(kRedirect);
            return false;
        }
        faults.loginRedirect = url.toEncoded();
    }
    if (source.has(kRedirectStatus)) {
        // Text that is not a number becomes 0, which the list of statuses refuses, so toInt needs
        // no separate success check.
        const int status = source.value(kRedirectStatus).toInt();
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
            error = source.bad(kRedirectStatus);
            return false;
        }
        faults.loginRedirectStatus = status;
    }
    return true;
}

// Expects a switch with a flag, since Qt does not accept an option with an empty name.
QCommandLineOption option(const Switch& sw)
{
    return {QString::fromLatin1(sw.flag), QString::fromLatin1(sw.help),
            QString::fromLatin1(sw.valueName)};
}

// An aim at a path matches the whole path byte for byte, not a prefix.
bool aimedAt(const Faults& faults, RequestKind kind, const QByteArray& path)
{
    if (faults.error500On.isEmpty())
        return true;
    if (faults.error500On == "login")
        return kind == RequestKind::Login;
    if (faults.error500On == "send")
        return kind == RequestKind::Send;
    return faults.error500On == path;
}

} // namespace

// The first hit returns, so one request uses up one count at most: with drop=1 and garbage=1 the
// first request is dropped and the second gets garbage.
FaultAction takeFault(Faults& faults, RequestKind kind, const QByteArray& path)
{
    if (takeCount(faults.drop))
        return FaultAction::Drop;
    if (takeCount(faults.garbage))
        return FaultAction::Garbage;
    // The aim is tested first so that && skips takeCount for other requests. The other way round,
    // a page view could use up an error meant for a log-in.
    if (aimedAt(faults, kind, path) && takeCount(faults.error500))
        return FaultAction::Error500;
    return FaultAction::None;
}

bool takeLoginRefusal(Faults& faults)
{
    return takeCount(faults.refuseLogins);
}

bool takeUntrustedTunnel(Faults& faults)
{
    return takeCount(faults.untrustedTls);
}

bool parseNumberFault(const QString& text, SendFault kind, NumberFault& out)
{
    // The first colon splits, so a reason may hold more of them: "123:Busy: later" gives the
    // number 123 and the reason "Busy: later".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString number = colon < 0 ? text : text.left(colon);
    const QString reason = colon < 0 ? QString() : text.mid(colon + 1);
    // For kinds without a reason even a trailing colon, as in "123:", is an error; a refusal
    // written that way gets the default reason.
    if (number.isEmpty() || (kind != SendFault::Refuse && colon >= 0))
        return false;
    out.number = number.toUtf8();
    out.kind = kind;
    // The pages are single-byte.
    out.reason = kind != SendFault::Refuse ? QByteArray()
                 : reason.isEmpty()        ? QByteArray(kDefaultRefusal)
                                           : reason.toLatin1();
    return true;
}

// The result points into one of the two lists, so it holds only until that list changes or goes
// away.
const NumberFault* findNumberFault(const QList<NumberFault>& switched,
                                   const QList<NumberFault>& own, const QByteArray& number)
{
    // The wanted text is the outer loop, so an exact number in `own` beats a "*" in `switched`.
    // With "*" switched and 123 in `own`, 123 finds its own entry and 456 finds the "*".
    for (const QByteArray& wanted : {number, QByteArray("*")}) {
        for (const QList<NumberFault>* faults : {&switched, &own}) {
            for (auto fault = faults->crbegin(); fault != faults->crend(); ++fault) {
                if (fault->number == wanted)
                    return &*fault;
            }
        }
    }
    return nullptr;
}

QList<QCommandLineOption> faultOptions()
{
    QList<QCommandLineOption> options;
    for (const auto& sw : kCounts)
        options.append(option(sw.names));
    for (const auto& sw : kSends) {
        if (sw.names.flag)
            options.append(option(sw.names));
    }
    for (const auto& sw : kReplyNavigations)
        options.append(option(sw.names));
    for (const Switch& sw : {kHuge, kError500On, kIdle, kRedirect, kRedirectStatus})
        options.append(option(sw));
    return options;
}

// The parser must know the options from faultOptions and have parsed its arguments before this
// call.
bool applyFaultOptions(const QCommandLineParser& parser, Faults& faults, QString& error)
{
    return apply(Source{&parser, nullptr}, faults, error);
}

bool applyFaultQuery(const QUrlQuery& query, Faults& faults, QString& error)
{
    // The reset comes before the query's own switches are read, so clear=1&drop=2 leaves just drop
    // at 2. It also empties the number faults, which apply can only add to.
    if (query.queryItemValue(QStringLiteral("clear")) == QStringLiteral("1"))
        faults = Faults{};
    return apply(Source{nullptr, &query}, faults, error);
}

} // namespace sim
