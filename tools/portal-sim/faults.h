// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class QUrlQuery;

namespace sim {

// What the portal does with a send to one number instead of sending it as usual.
enum class SendFault {
    Refuse, // not taken: the reply page gives the reason, the outbox stays as it was
    Drop,   // taken, then the connection closes before a byte of the reply
    // As Drop, but connections stay alive around it: the close may hit a connection that
    // served earlier requests, where a browser may take it for a stale one and post again.
    DropKept,
    Cut,  // taken, then the reply's head goes out and the connection closes before its body
    Hang, // taken, then no reply at all: the connection stays open and silent
    // Not taken and not answered: the post arrived and the portal stalls before it takes
    // the message (nothing in the outbox); the connection stays open and silent.
    Stall,
};

// A send fault for one number, as it arrives in the numbers field; "*" is every number.
struct NumberFault {
    QByteArray number;
    SendFault kind = SendFault::Refuse;
    QByteArray reason; // Refuse only: the reply page's main paragraph
};

// The reason a refused number gets when none is given.
inline constexpr char kDefaultRefusal[] = "The message could not be delivered to that number.";

// Misbehaviour switched on for tests. Counts: the next N requests they apply to, -1 for
// every one, 0 off.
struct Faults {
    int delayMs = 0;
    int drop = 0;          // close the connection without an answer
    int error500 = 0;      // answer 500
    QByteArray error500On; // empty: any request; "login", "send" or a path: only those
    int garbage = 0;       // answer bytes that are not HTTP
    int refuseLogins = 0;
    QByteArray hugePath;             // this path answers a 10 MB page
    QList<NumberFault> numberFaults; // looked up before the portal's own refused numbers
    int untrustedTls = 0;            // tunnels that present the untrusted certificate
    int sessionIdleMs = 0;           // a session unused longer than this ends; 0: never
    QByteArray loginRedirect;        // https log-in posts answer a redirect here
    int loginRedirectStatus = 307;
    // A successful send's reply page goes back to the send page by itself after this many
    // ms, by meta refresh or by script; 0: it stays.
    int replyRefreshMs = 0;
    int replyScriptMs = 0;
};

// What a request is, for faults aimed at one kind of request.
enum class RequestKind { Other, Login, Send };

enum class FaultAction { None, Drop, Cut, Hang, Error500, Garbage };

// Which fault the next portal request meets; counts down the finite ones.
FaultAction takeFault(Faults& faults, RequestKind kind, const QByteArray& path);
// Counts down refuseLogins; true when this log-in is to be refused.
bool takeLoginRefusal(Faults& faults);
// Counts down untrustedTls; true when this tunnel shows the untrusted certificate.
bool takeUntrustedTunnel(Faults& faults);

// "NUMBER" or "NUMBER:REASON" (a reason only for Refuse; the default one when left out).
bool parseNumberFault(const QString& text, SendFault kind, NumberFault& out);
// The fault for `number` in the switched faults or the portal's own refusals: an entry of
// its own in either (the switched one first), else a "*" in either; the latest entry of a
// list first. Null when there is none.
const NumberFault* findNumberFault(const QList<NumberFault>& switched,
                                   const QList<NumberFault>& own, const QByteArray& number);

// The same switches by flag and by control query (/__sim/fault?...; clear=1 switches
// everything off first):
//   --delay, --drop, --error500, --garbage            delay, drop, error500, garbage
//   --refuse-logins, --untrusted-tls                  refuseLogins, untrustedTls
//   --huge, --error500-on                             huge, error500On
//   (--refuse-number: the portal's own list)          refuseNumber
//   --drop-after-send, --cut-after-send               dropAfterSend, cutAfterSend
//   --drop-after-send-kept                            dropAfterSendKept
//   --hang-after-send                                 hangAfterSend
//   --stall-before-send                               stallBeforeSend
//   --session-idle-timeout                            sessionIdleTimeout
//   --login-redirect, --login-redirect-status         loginRedirect, loginRedirectStatus
//   --reply-refresh, --reply-script                   replyRefresh, replyScript
// The number faults add up (a flag or query item may come again; for one number the
// latest counts); the others replace.
QList<QCommandLineOption> faultOptions();
bool applyFaultOptions(const QCommandLineParser& parser, Faults& faults, QString& error);
bool applyFaultQuery(const QUrlQuery& query, Faults& faults, QString& error);

} // namespace sim
