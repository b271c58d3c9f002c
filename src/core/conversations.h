// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"
#include "records/kept_messages_file.h"
#include "records/waiting_message.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

// One thing said between the user and a person: what was sent (a record of the send
// history with its outcome, or a message still in the waiting list) or what came (a kept
// message, or one on the portal's page).
struct ConversationItem {
    enum class Kind { Sent, Failed, Unsure, Waiting, Received };
    Kind kind = Kind::Sent;
    // The record's time, the time a waiting message goes, the portal's time of a message
    // that came (or when it was first seen); invalid where a record's time cannot be read.
    // Held in UTC: a local time is looked up in the time zone at each comparison, and
    // sorting a long history compared them a million times. Shown in local time.
    QDateTime time;
    QString number; // as it was written
    QString text;

    bool operator==(const ConversationItem&) const = default;
};

// "sent", "failed", "unsure", "waiting", "received": the words the command line prints.
QString kindName(ConversationItem::Kind kind);

// Everything said with one person, oldest first.
struct Conversation {
    // Who: the number in its international form where the portal's region reads it as one
    // (so "0151 234..." and "+49151 234..." are one person), else as written.
    QString person;
    QString name;        // the contact's name; empty when the book names none
    QStringList numbers; // the forms it was written in, first seen first
    QList<ConversationItem> items;

    // The contact's name, else the number as first written.
    QString title() const { return name.isEmpty() ? numbers.value(0, person) : name; }
    QDateTime lastTime() const;
};

// Builds the conversations from what the program knows (the history, the waiting list, the
// messages that came, the contact book) by one rule for the window and the command line.
// Numbers are made one person by the portal's region (portal.ini's Region, else the user's
// locale's); each written form is read once however often it comes.
class ConversationBook {
public:
    explicit ConversationBook(const portal::PortalContract& contract);

    void addContact(const QString& name, const QString& number);
    // A record of rec.dat: its number, message, status ("ok", "failed", "unsure") and time
    // (cheapest in UTC; a local one is converted).
    void addRecord(const QString& number, const QString& message, const QString& status,
                   const QDateTime& time);
    void addWaiting(const records::WaitingMessage& message);
    void addReceived(const records::KeptMessage& message);

    // Newest first: by the time of each one's last item.
    QList<Conversation> conversations() const;
    // Those whose name, numbers or any text holds `words` (any letter case); all for none.
    QList<Conversation> search(const QString& words) const;
    // The conversation of a contact's name (any letter case) or of a number in any form;
    // nothing when neither names one.
    std::optional<Conversation> find(const QString& numberOrName) const;

    // Who a written number is: the key conversations are kept under.
    QString personOf(const QString& written) const;

private:
    Conversation& conversationOf(const QString& number);
    QString sharedForm(const QString& written) const;

    portal::PortalContract m_contract;
    QHash<QString, Conversation> m_byPerson;
    QHash<QString, QString> m_names;           // person -> contact name
    mutable QHash<QString, QString> m_persons; // written form -> person
    // Written form without its separators -> person.
    mutable QHash<QString, QString> m_compactPersons;
    // A record whose time cannot be read keeps the place of the one before it.
    QDateTime m_lastRecordTime;
    // conversations() as last sorted; cleared by every addition.
    mutable std::optional<QList<Conversation>> m_sorted;
};

// What could not be read while the book was loaded, in words for the user; empty when all
// was read.
struct ConversationProblems {
    QStringList problems;
};

// The book from the files: rec.dat and ctinfo.dat of the working directory, the waiting
// list and the kept messages in the user's data folder. What cannot be read is left out and
// said in `problems`.
ConversationBook loadConversations(const portal::PortalContract& contract,
                                   ConversationProblems& problems);

} // namespace core
