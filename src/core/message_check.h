// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/contact_import.h"
#include "portal/message_cost.h"
#include "portal/number_format.h"
#include "portal/portal_contract.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace core {

// The contact book as the check reads it to fill in {name}.
struct ContactsRead {
    // Every contact, in the book's order; none when there is no book.
    QList<exchange::ContactEntry> contacts;
    // The I/O error's text when the book could not be read.
    std::optional<QString> failure;
};

// Where the check finds the contacts. Asked only for a message with a place for a name, at
// most once a check.
class ContactNames {
public:
    virtual ~ContactNames() = default;
    virtual ContactsRead read() = 0;
};

// ctinfo.dat of the working directory, read afresh at each ask by a ContactBook of its own,
// as the contact picker reads it: a check never moves the record buffer or the table of
// the book the editor and the picker share, so a record saved later keeps its bytes.
class BookNames final : public ContactNames {
public:
    ContactsRead read() override;
};

// Contacts known beforehand: a command line's book, read once for all its numbers, or the
// one contact a message was addressed to by name.
class ListedNames final : public ContactNames {
public:
    explicit ListedNames(QList<exchange::ContactEntry> contacts) : m_contacts(std::move(contacts))
    {
    }
    ContactsRead read() override { return {m_contacts, std::nullopt}; }

private:
    QList<exchange::ContactEntry> m_contacts;
};

// Why a message cannot go, with what each face needs to say it in its own words.
struct Refusal {
    enum class Kind {
        NumberEmpty,
        // A control or format character in the number: an escape that would reach a
        // terminal, a line break that would forge a line of a record, a direction override.
        NumberControl,
        // No phone number in the portal's form can be made of it: numberProblem.
        NumberUnusable,
        // The number or the message as given holds characters the portal cannot carry:
        // characters, of which numberCharacters are in the number.
        CharactersNotCarried,
        // The message has a place for a name and no contact has the number.
        NoContactForName,
        // The message has a place for a name and the book could not be read: ioError.
        ContactBookUnreadable,
        MessageEmpty,
        // The message as it would go (its name filled in) is longer than the portal's
        // MessageLimit, or its filled-in name holds characters the portal cannot carry: cost.
        MessageNotTaken,
    };
    Kind kind = Kind::MessageEmpty;
    // The number as it was given, for every kind: faces name it as the user wrote it.
    QString number;
    portal::PortalNumber::Problem numberProblem = portal::PortalNumber::Problem::None;
    // Each once, in the order they first appear in the number and then the message.
    QString characters;
    QString numberCharacters;
    QString ioError;
    portal::MessageCost cost;
};

// What the check makes of a message: what to post, or why nothing is posted.
struct MessageCheck {
    // In the portal's form (NumberFormat), composed; empty when refused.
    QString number;
    // Composed (NFC), every {name} filled with the contact's name; empty when refused.
    QString message;
    std::optional<Refusal> refusal;

    bool accepted() const { return !refusal; }
};

// The one check of a message, whichever way it comes in (the strip's Send, Send later, an
// edit of a waiting message, a relayed send, the command line, a line read back from the
// waiting list). In this order: a number (composed) that is not empty and holds no control
// character; characters of the number and the message that the portal carries; the number
// in the portal's form; a message that is not empty; {name} filled with the name of the
// first contact whose number is the same number (in E.164 for the contract's region where
// the portal wants a form of its own, else by its digits and a leading "+"); the message as
// it would go within the portal's MessageLimit. The book is read only for a message with
// a place for a name.
MessageCheck checkMessage(const QString& number, const QString& message,
                          const portal::PortalContract& contract, ContactNames& contacts);

// The number's part of the same check, for a face that takes the numbers before their
// message (the command line names a bad number before it reads standard input):
// MessageCheck::number set, or a refusal of one of the number's kinds.
MessageCheck checkNumber(const QString& number, const portal::PortalContract& contract);

// The refusal in one English line, for the command line and the callers of the running
// copy: "the message is longer than the 1600 characters the portal takes".
QString refusalReason(const Refusal& refusal);

} // namespace core
