// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/conversations.h"

#include "exchange/history_query.h"
#include "exchange/record_stream.h"
#include "exchange/record_time_forms.h"
#include "portal/number_format.h"
#include "records/io_error.h"
#include "records/waiting_list_file.h"

#include <QLocale>

#include <algorithm>

namespace core {

QString kindName(ConversationItem::Kind kind)
{
    switch (kind) {
    case ConversationItem::Kind::Sent:
        return QStringLiteral("sent");
    case ConversationItem::Kind::Failed:
        return QStringLiteral("failed");
    case ConversationItem::Kind::Unsure:
        return QStringLiteral("unsure");
    case ConversationItem::Kind::Waiting:
        return QStringLiteral("waiting");
    case ConversationItem::Kind::Received:
        return QStringLiteral("received");
    }
    return {};
}

QDateTime Conversation::lastTime() const
{
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (it->time.isValid())
            return it->time;
    }
    return {};
}

ConversationBook::ConversationBook(const portal::PortalContract& contract) : m_contract(contract)
{
    // One form for every way a number is written.
    m_contract.numberFormat = portal::NumberFormat::E164;
}

QString ConversationBook::personOf(const QString& written) const
{
    const auto cached = m_persons.constFind(written);
    if (cached != m_persons.constEnd())
        return *cached;
    const portal::PortalNumber number = portal::portalNumber(written, m_contract);
    QString person;
    if (number.usable()) {
        person = number.posted;
    } else {
        // No phone number the region reads (a short code, a sender's name): as written, with
        // the blanks and letter case that do not make another one left out.
        for (const QChar c : written) {
            if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('/'))
                person += c.toCaseFolded();
        }
    }
    m_persons.insert(written, person);
    return person;
}

Conversation& ConversationBook::conversationOf(const QString& number)
{
    const QString person = personOf(number);
    Conversation& conversation = m_byPerson[person];
    if (conversation.person.isEmpty()) {
        conversation.person = person;
        conversation.name = m_names.value(person);
    }
    if (!conversation.numbers.contains(number))
        conversation.numbers << number;
    return conversation;
}

void ConversationBook::addContact(const QString& name, const QString& number)
{
    if (name.isEmpty() || number.trimmed().isEmpty())
        return;
    const QString person = personOf(number);
    // The first contact of a number names it, as the picker lists them.
    if (m_names.contains(person))
        return;
    m_names.insert(person, name);
    const auto found = m_byPerson.find(person);
    if (found != m_byPerson.end())
        found->name = name;
}

void ConversationBook::addRecord(const QString& number, const QString& message,
                                 const QString& status, const QDateTime& time)
{
    if (time.isValid())
        m_lastRecordTime = time;
    using Kind = ConversationItem::Kind;
    const Kind kind = status == QLatin1String("ok")       ? Kind::Sent
                      : status == QLatin1String("unsure") ? Kind::Unsure
                                                          : Kind::Failed;
    conversationOf(number).items << ConversationItem{kind, m_lastRecordTime, number, message};
}

void ConversationBook::addWaiting(const records::WaitingMessage& message)
{
    conversationOf(message.number).items
        << ConversationItem{ConversationItem::Kind::Waiting, message.due.toLocalTime(),
                            message.number, message.message};
}

void ConversationBook::addReceived(const records::KeptMessage& message)
{
    conversationOf(message.sender).items << ConversationItem{
        ConversationItem::Kind::Received, message.time.toLocalTime(), message.sender, message.text};
}

QList<Conversation> ConversationBook::conversations() const
{
    QList<Conversation> all;
    all.reserve(m_byPerson.size());
    for (const Conversation& conversation : m_byPerson) {
        Conversation sorted = conversation;
        // In time order; what has no time stays where it came.
        std::stable_sort(sorted.items.begin(), sorted.items.end(),
                         [](const ConversationItem& a, const ConversationItem& b) {
                             return a.time.isValid() && b.time.isValid() && a.time < b.time;
                         });
        all << sorted;
    }
    std::stable_sort(all.begin(), all.end(), [](const Conversation& a, const Conversation& b) {
        const QDateTime at = a.lastTime();
        const QDateTime bt = b.lastTime();
        if (at != bt)
            return at > bt;
        return a.title() < b.title();
    });
    return all;
}

QList<Conversation> ConversationBook::search(const QString& words) const
{
    const QString wanted = words.trimmed();
    QList<Conversation> found;
    for (const Conversation& conversation : conversations()) {
        const auto holds = [&](const QString& text) {
            return text.contains(wanted, Qt::CaseInsensitive);
        };
        if (wanted.isEmpty() || holds(conversation.name) ||
            std::any_of(conversation.numbers.begin(), conversation.numbers.end(), holds) ||
            holds(conversation.person) ||
            std::any_of(conversation.items.begin(), conversation.items.end(),
                        [&](const ConversationItem& item) { return holds(item.text); }))
            found << conversation;
    }
    return found;
}

std::optional<Conversation> ConversationBook::find(const QString& numberOrName) const
{
    const QString wanted = numberOrName.trimmed();
    QString person;
    for (auto it = m_names.constBegin(); it != m_names.constEnd() && person.isEmpty(); ++it) {
        if (it.value().compare(wanted, Qt::CaseInsensitive) == 0)
            person = it.key();
    }
    if (person.isEmpty())
        person = personOf(wanted);
    for (const Conversation& conversation : conversations()) {
        if (conversation.person == person)
            return conversation;
    }
    // A contact no message went to or came from yet: an empty conversation to start.
    if (m_names.contains(person))
        return Conversation{person, m_names.value(person), {wanted}, {}};
    return std::nullopt;
}

ConversationBook loadConversations(const portal::PortalContract& contract,
                                   ConversationProblems& problems)
{
    ConversationBook book(contract);
    const exchange::StreamEnd contacts =
        exchange::streamContactRecords([&](const records::ContactRecord& record) {
            book.addContact(record.Name.text(), record.Phone.text());
        });
    if (contacts.failure != 0)
        problems.problems << records::ioErrorText(contacts.failure);

    exchange::RecordTimeForms times(
        exchange::recordTimeLocales(QLocale(), exchange::translatedLanguages()),
        QDate::currentDate());
    const exchange::StreamEnd history =
        exchange::streamHistoryRecords([&](const records::HistoryRecord& record) {
            const std::optional<exchange::RecordTime> time =
                times.read(QByteArrayView(record.SendTime.chars, record.SendTime.size()));
            QDateTime when;
            if (time && time->date.isValid())
                when = QDateTime(time->date, time->time.value_or(QTime(0, 0)));
            book.addRecord(record.PhoneNum.text(), record.Content.text(), record.Status.text(),
                           when);
        });
    if (history.failure != 0)
        problems.problems << records::ioErrorText(history.failure);

    records::WaitingListFile waiting;
    if (const platform::FileResult failed = waiting.refresh()) {
        problems.problems << waiting.errorText(*failed);
    } else {
        for (const auto& [id, message] : waiting.items())
            book.addWaiting(message);
    }

    const records::KeptMessagesFile keptFile;
    QList<records::KeptMessage> kept;
    if (const platform::FileResult failed = keptFile.read(kept))
        problems.problems << keptFile.errorText(*failed);
    for (const records::KeptMessage& message : kept)
        book.addReceived(message);
    return book;
}

} // namespace core
