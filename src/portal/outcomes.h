#pragma once

#include <QDateTime>
#include <QString>

namespace portal {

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
    };
    Kind kind = Kind::Accepted;
    // One line on why, for the user; empty for Accepted.
    QString reason;

    bool operator==(const LoginOutcome&) const = default;
};

// How one message ended. A send whose reply was lost is settled against the portal's
// outbox before it is reported, so "unknown" is never an end.
struct SendReport {
    enum class Kind {
        Sent,    // the reply, or the outbox, shows the message went
        Refused, // the portal answered that it did not send it
        Failed,  // no reply, and the outbox does not hold the message
        Unsure,  // no reply, and the outbox could not be read
    };
    QString number;
    QString message;
    Kind kind = Kind::Sent;
    // One line on why, for the user: the portal's own words for a refusal.
    QString reason;
    QDateTime time;
};

// The status a send's record carries: "ok", "failed" or "unsure".
QString recordStatus(SendReport::Kind kind);
// The word a front end names an outcome by: "ok", "refused", "failed", "unsure".
QString outcomeWord(SendReport::Kind kind);
QString outcomeWord(LoginOutcome::Kind kind);

} // namespace portal
