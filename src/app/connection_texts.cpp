// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/connection_texts.h"

#include <utility>

namespace app {

// Turns what the connection reports into pairs of a status line and an instruction line.
// ConnectionTexts picks the words from its arguments alone and keeps no state. StatusFollower
// listens to the connection's signals and emits changed with the pair to show, remembering between
// a send's start and the ready signal after it whose send it was and which outcome is still to be
// told. Until followDispatcher is called, every send counts as the strip's own.
StatusTexts ConnectionTexts::connecting(bool atStart)
{
    // The start's own log-in has one dot more than Connect's.
    return {atStart ? tr("Status: Connecting......") : tr("Status: Connecting....."),
            tr("Instruction: Enter the number and content and wait until connected!")};
}

StatusTexts ConnectionTexts::disconnected()
{
    return {tr("Status: Disconnected"),
            tr("Instruction: Enter the email and password and connect!")};
}

StatusTexts ConnectionTexts::loginRetried()
{
    return {tr("Status: Connect failed!"), tr("Instruction: Try connect again please! : )")};
}

StatusTexts ConnectionTexts::connected()
{
    return {tr("Status: Connected!"), tr("Instruction: Push the button to send....")};
}

StatusTexts ConnectionTexts::sending()
{
    return {tr("Status: Sending......."), tr("Instruction: Have a rest until it is ok.......")};
}

// The number goes in after translation, so a translated text can place %1 where its grammar wants
// it.
StatusTexts ConnectionTexts::relayedSending(const QString& number)
{
    return {tr("Status: Sending to %1.......").arg(number),
            tr("Instruction: Asked by another program of yours (quorvalis send).")};
}

StatusTexts ConnectionTexts::waitingSending(const QString& number)
{
    return {tr("Status: Waiting list"),
            tr("Instruction: Sending a waiting message to %1…").arg(number)};
}

StatusTexts ConnectionTexts::waitsForPortal()
{
    return {tr("Status: Waiting for the portal"),
            tr("Instruction: Portal unreachable: the message waits and goes when the portal "
               "answers")};
}

StatusTexts ConnectionTexts::settling()
{
    return {tr("Status: Checking the outbox..."),
            tr("Instruction: No reply came; looking for the message in the outbox....")};
}

// Gives nothing when the outcome calls for no new words here; the follower then emits nothing and
// the last words stay.
std::optional<StatusTexts> ConnectionTexts::loginEnded(const portal::LoginOutcome& outcome)
{
    using Kind = portal::LoginOutcome::Kind;
    // Only an outcome met at the log-in step itself is worded here.
    if (outcome.at != portal::LoginOutcome::At::LogIn)
        return std::nullopt;
    switch (outcome.kind) {
    // Success is not worded here: onReady says connected when the readiness LoggedIn comes.
    case Kind::Accepted:
        return std::nullopt;
    case Kind::Refused:
        return StatusTexts{tr("Status: Connect failed!"),
                           tr("Instruction: Check the email and password, then Connect again!")};
    case Kind::Unreachable:
        return StatusTexts{tr("Status: Portal unreachable!"),
                           tr("Instruction: Check the network, then Connect again!")};
    case Kind::TimedOut:
        return StatusTexts{tr("Status: Portal timed out!"),
                           tr("Instruction: The portal did not answer in time. Connect again!")};
    case Kind::CertificateRefused:
        return StatusTexts{tr("Status: Certificate refused!"),
                           tr("Instruction: The portal could not prove who it is. Nothing was "
                              "sent.")};
    case Kind::PortalChanged:
        return StatusTexts{tr("Status: Portal changed!"),
                           tr("Instruction: Its pages are not as portal.ini describes them.")};
    case Kind::SentElsewhere:
        return StatusTexts{tr("Status: Log-in sent elsewhere!"),
                           tr("Instruction: The portal sent the log-in to another address. "
                              "Nothing went there.")};
    case Kind::NoHttps:
        return StatusTexts{tr("Status: No https!"),
                           tr("Instruction: The portal did not answer https. Only Scheme = http "
                              "in portal.ini sends the password unencrypted.")};
    }
    // Reached only by a value outside the listed kinds. With no default label, the compiler can
    // warn when a new kind is left out of the switch.
    return std::nullopt;
}

StatusTexts ConnectionTexts::sendEnded(const portal::SendReport& report)
{
    switch (report.kind) {
    case portal::SendReport::Kind::Sent:
        return {tr("Status: Send OK!"), tr("Instruction: You may send another message now!")};
    case portal::SendReport::Kind::Refused:
    case portal::SendReport::Kind::Failed:
    // From the follower, NotSent comes here only when no dispatcher is followed; with one,
    // onSendEnded chooses waitsForPortal instead. The reason is appended as it came, outside the
    // translated text.
    case portal::SendReport::Kind::NotSent:
        return {tr("Status: Send failed!"), tr("Instruction: ") + report.reason};
    // The message may or may not have gone, so the user is told to look first; sending again
    // blindly could deliver it twice.
    case portal::SendReport::Kind::Unsure:
        return {tr("Status: Check the outbox!"),
                tr("Instruction: Look at Track ur Messages before sending again!")};
    }
    return {};
}

StatusTexts ConnectionTexts::recordFailed()
{
    return {tr("Status: Not recorded!"),
            tr("Instruction: rec.dat could not be written. Connect to go on!")};
}

// Every kind other than Inbox gets the tracking words.
StatusTexts ConnectionTexts::mailboxAsked(portal::MailboxKind kind)
{
    if (kind == portal::MailboxKind::Inbox)
        return {tr("Status: Gettng!"), tr("Instruction: Wait until you can see the messages....")};
    return {tr("Status: Tracking!"), tr("Instruction: Wait until you see the messages status....")};
}

StatusTexts ConnectionTexts::mailboxTimedOut()
{
    return {tr("Status: Portal timed out!"),
            tr("Instruction: The portal did not answer in time. Try again later!")};
}

QString ConnectionTexts::missingCredentialsMessage()
{
    // The line break is joined on outside the translated pieces, so a translation carries only the
    // words; the second piece brings its own leading space.
    return tr("Connect failed for the network problem") + QStringLiteral("\n\r") +
           tr(" or error username and password");
}

QString ConnectionTexts::sendFormMissingMessage()
{
    return tr("Error 1001");
}

QString ConnectionTexts::mailboxWaitText()
{
    return tr("Connecting, Please wait...");
}

QString ConnectionTexts::mailboxTimedOutText()
{
    return tr("The portal did not answer in time.");
}

// The connection is not stored, only its signals are connected. With this as the context object,
// the connections end when either side is destroyed.
StatusFollower::StatusFollower(const portal::Connection& connection, QObject* parent)
    : QObject(parent)
{
    using portal::Connection;
    connect(&connection, &Connection::loginStarted, this, [this](portal::LoginStart how) {
        emit changed(ConnectionTexts::connecting(how == portal::LoginStart::ProgramStart));
    });
    connect(&connection, &Connection::loginRetried, this,
            [this] { emit changed(ConnectionTexts::loginRetried()); });
    connect(&connection, &Connection::loginEnded, this, [this](const portal::LoginOutcome& o) {
        if (const std::optional<StatusTexts> texts = ConnectionTexts::loginEnded(o))
            emit changed(*texts);
    });
    connect(&connection, &Connection::sendStarted, this, &StatusFollower::onSendStarted);
    // Looking in the outbox for another's message says nothing on the strip, just as that send's
    // outcome does not.
    connect(&connection, &Connection::settling, this, [this] {
        if (!m_othersSend)
            emit changed(ConnectionTexts::settling());
    });
    connect(&connection, &Connection::sendEnded, this, &StatusFollower::onSendEnded);
    connect(&connection, &Connection::ready, this, &StatusFollower::onReady);
}

// Only the dispatcher's address is kept, so it must outlive the sends followed here. Both
// functions must be callable: they are called without a check, own when a send starts with a
// departure under way, typing when another's send starts and again when the connection is ready
// after it.
void StatusFollower::followDispatcher(const core::Dispatcher& dispatcher,
                                      std::function<bool(const core::Departure&)> own,
                                      std::function<bool()> typing)
{
    m_dispatcher = &dispatcher;
    m_own = std::move(own);
    m_typing = std::move(typing);
}

void StatusFollower::onSendStarted()
{
    // Read at the moment the send starts, while the dispatcher still names the departure that
    // caused it.
    const std::optional<core::Departure> departure =
        m_dispatcher ? m_dispatcher->current() : std::nullopt;
    // No dispatcher or no current departure means the strip's own send. The order of the test also
    // keeps m_own from being called before followDispatcher has set it.
    m_othersSend = departure && !m_own(*departure);
    if (!m_othersSend) {
        emit changed(ConnectionTexts::sending());
        return;
    }
    // The strip's words are left alone while the user types. m_othersSend is already set by then,
    // so the end of this send is still handled as another's.
    if (m_typing())
        return;
    using Origin = records::WaitingMessage::Origin;
    emit changed(departure->origin == Origin::Relayed
                     ? ConnectionTexts::relayedSending(departure->number)
                     : ConnectionTexts::waitingSending(departure->number));
}

void StatusFollower::onSendEnded(const portal::SendReport& report)
{
    // The exchange stands first so that the flag is cleared whatever the record says. Another's
    // send whose record failed goes on to the next branch, because that failure concerns the strip
    // too.
    if (std::exchange(m_othersSend, false) && report.record != portal::SendReport::Record::Failed) {
        // Its outcome is the waiting list's to show; the strip goes back to what it said.
        m_afterSend.reset();
        // Tells the AfterSend readiness that follows to go back to the connected words rather than
        // look for an outcome.
        m_afterOthersSend = true;
        return;
    }
    // A record that could not be written stops everything; its error box says why, and
    // the strip no longer says a send is under way.
    if (report.record == portal::SendReport::Record::Failed) {
        // Drops an outcome still held, so that a later AfterSend does not replace the record's
        // failure with it.
        m_afterSend.reset();
        emit changed(ConnectionTexts::recordFailed());
        return;
    }
    // Said once the send form is up again (a message that went on the standard family says
    // so once its form is back), but at once when settled: the outcome was long in coming.
    // On the road, a message that never reached the portal is not lost: it waits.
    m_afterSend = m_dispatcher && report.kind == portal::SendReport::Kind::NotSent
                      ? ConnectionTexts::waitsForPortal()
                      : ConnectionTexts::sendEnded(report);
    // Taking the words out as they are told leaves m_afterSend empty, so the AfterSend readiness
    // that follows does not say them twice. An unsettled Sent, by contrast, stays held, and "Send
    // OK!" appears only with that readiness.
    if (report.settled)
        emit changed(*std::exchange(m_afterSend, std::nullopt));
}

void StatusFollower::onReady(portal::Readiness why)
{
    switch (why) {
    case portal::Readiness::LoggedIn:
    case portal::Readiness::AfterMailbox:
        emit changed(ConnectionTexts::connected());
        break;
    case portal::Readiness::AfterSend:
        // Cleared even when the user is typing and nothing is said; otherwise the next send of the
        // strip's own would lose its outcome here.
        if (std::exchange(m_afterOthersSend, false)) {
            if (!m_typing())
                emit changed(ConnectionTexts::connected());
            break;
        }
        // Empty when the outcome was told at once or the record failed; the words already shown
        // then stay.
        if (m_afterSend)
            emit changed(*std::exchange(m_afterSend, std::nullopt));
        break;
    case portal::Readiness::MailboxTimedOut:
        emit changed(ConnectionTexts::mailboxTimedOut());
        break;
    case portal::Readiness::AfterLook:
        // A look nobody asked for to see leaves the strip's words as they were.
        break;
    }
}

} // namespace app
