// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace portal {

// Names one send from the moment send() takes it to its outcome, so that whoever asked for
// it (the window, a relayed request, the command line) knows its own outcome among others.
enum class SendId : quint64 {};

enum class MailboxKind {
    Inbox,      // the messages received
    SentFolder, // the portal's outbox page: the state of the messages sent
};

// How a log-in ended.
struct LoginOutcome {
    enum class Kind {
        Accepted,           // the send form is up
        Refused,            // the portal said no to the credentials
        Unreachable,        // no answer from the portal, or an answer saying it is failing
        CertificateRefused, // the portal's certificate did not verify
        TimedOut,           // no answer within the deadline
        PortalChanged,      // pages came, but not the ones the contract describes
        SentElsewhere,      // the portal sent the log-in to another scheme or host: never
                            // followed, and never tried again
        NoHttps,            // the scheme is https and the portal did not answer it; nothing
                            // is tried over http instead (only portal.ini can say http)
    };
    // Where it ended: the log-in itself; a log-in refused because nothing was given to log
    // in with; or the send form asked for after the log-in or after a send, which did not
    // come back (the connection cannot go on without a new log-in either).
    enum class At { LogIn, MissingCredentials, SendForm };
    Kind kind = Kind::Accepted;
    // One line on why, for the user; empty for Accepted.
    QString reason;
    At at = At::LogIn;

    bool operator==(const LoginOutcome&) const = default;
};

// How one message ended. A send whose reply was lost is settled against the portal's
// outbox before it is reported, so "unknown" is never an end.
struct SendReport {
    enum class Kind {
        Sent,    // the reply, or the outbox, shows the message went
        Refused, // the portal answered that it did not send it
        Failed,  // no reply, and neither the outbox nor the history holds the message
        Unsure,  // no reply, and the outbox could not be read, or cannot tell the message
                 // from the same one sent earlier
        NotSent, // the post never left this computer (the portal or its proxy could not be
                 // reached): the portal cannot have it, and its outbox is not asked
    };
    // What became of its record in the history, written before the outcome is told.
    enum class Record {
        Written, // appended (the history keeps it while its file exists)
        None,    // nothing to record: a refusal of an empty number or message
        Failed,  // the history could not be written: recordError says why
    };
    SendId id{};
    // The number and the message exactly as they were posted.
    QString number;
    QString message;
    Kind kind = Kind::Sent;
    // One line on why, for the user: the portal's own words for a refusal.
    QString reason;
    QDateTime time;
    // The reply was lost and the outcome read from the portal's outbox.
    bool settled = false;
    Record record = Record::Written;
    QString recordError;
};

// The status a send's record carries: "ok", "failed" (refused, failed, not sent) or "unsure".
QString recordStatus(SendReport::Kind kind);
// The word a front end names an outcome by: "ok", "refused", "failed", "unsure", "not sent".
QString outcomeWord(SendReport::Kind kind);
QString outcomeWord(LoginOutcome::Kind kind);

} // namespace portal
