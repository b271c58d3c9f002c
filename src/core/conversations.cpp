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
    // The blanks, dashes and slashes a number is grouped with change neither how the region
    // reads it nor the form kept when it reads none: forms that differ only in them are read
    // once (reading one takes the phone number library's patterns, the most of loading).
    QString compact;
    compact.reserve(written.size());
    for (const QChar c : written) {
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('/'))
            compact += c;
    }
    auto person = m_compactPersons.constFind(compact);
    if (person == m_compactPersons.constEnd()) {
        const portal::PortalNumber number = portal::portalNumber(compact, m_contract);
        // No phone number the region reads (a short code, a sender's name): as written,
        // without those separators and in one letter case.
        person = m_compactPersons.insert(compact,
                                         number.usable() ? number.posted : compact.toCaseFolded());
    }
    m_persons.insert(written, *person);
    return *person;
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

QString ConversationBook::sharedForm(const QString& written) const
{
    // The key personOf() keeps: one string for every item written so.
    const auto found = m_persons.constFind(written);
    return found != m_persons.constEnd() ? found.key() : written;
}

void ConversationBook::addContact(const QString& name, const QString& number)
{
    if (name.isEmpty() || number.trimmed().isEmpty())
        return;
    const QString person = personOf(number);
    // The first contact of a number names it, as the picker lists them.
    if (m_names.contains(person))
        return;
    m_sorted.reset();
    m_names.insert(person, name);
    const auto found = m_byPerson.find(person);
    if (found != m_byPerson.end())
        found->name = name;
}

void ConversationBook::addRecord(const QString& number, const QString& message,
                                 const QString& status, const QDateTime& time)
{
    m_sorted.reset();
    if (time.isValid())
        m_lastRecordTime = time.toUTC();
    using Kind = ConversationItem::Kind;
    const Kind kind = status == QLatin1String("ok")       ? Kind::Sent
                      : status == QLatin1String("unsure") ? Kind::Unsure
                                                          : Kind::Failed;
    Conversation& conversation = conversationOf(number);
    conversation.items << ConversationItem{kind, m_lastRecordTime, sharedForm(number), message};
}

void ConversationBook::addWaiting(const records::WaitingMessage& message)
{
    m_sorted.reset();
    conversationOf(message.number).items << ConversationItem{
        ConversationItem::Kind::Waiting, message.due.toUTC(), message.number, message.message};
}

void ConversationBook::addReceived(const records::KeptMessage& message)
{
    m_sorted.reset();
    conversationOf(message.sender).items << ConversationItem{
        ConversationItem::Kind::Received, message.time.toUTC(), message.sender, message.text};
}

QList<Conversation> ConversationBook::conversations() const
{
    if (m_sorted)
        return *m_sorted;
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
    m_sorted = all;
    return all;
}

QList<Conversation> ConversationBook::search(const QString& words) const
{
    const QString wanted = words.trimmed();
    QList<Conversation> found;
    const QList<Conversation> all = conversations();
    for (const Conversation& conversation : all) {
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

namespace {

// A record's local time as UTC. The zone is asked once per half hour of the day the records
// fall in (the zones change their offset on the hour or the half hour), not once a record:
// without TZ set, each asking reads the zone's file's state again.
class LocalToUtc {
public:
    QDateTime operator()(const QDate& date, const QTime& time)
    {
        constexpr int kSlotMinutes = 30;
        const int slot = (time.hour() * 60 + time.minute()) / kSlotMinutes;
        const qint64 key = date.toJulianDay() * (24 * 60 / kSlotMinutes) + slot;
        auto found = m_offsets.constFind(key);
        if (found == m_offsets.constEnd()) {
            const QDateTime start(date, QTime(0, 0).addSecs(slot * kSlotMinutes * 60));
            // A start that does not exist (the hour skipped in spring) is read as the zone
            // reads the time itself.
            const QDateTime local(date, time);
            const int offset = local.isValid() ? local.offsetFromUtc() : start.offsetFromUtc();
            found = m_offsets.insert(key, offset);
        }
        return QDateTime(date, time, Qt::UTC).addSecs(-*found);
    }

private:
    QHash<qint64, int> m_offsets;
};

} // namespace

ConversationBook loadConversations(const portal::PortalContract& contract,
                                   ConversationProblems& problems)
{
    ConversationBook book(contract);
    const exchange::StreamEnd contacts =
        exchange::streamContactRecords([&](const records::ContactRecord& record) {
            book.addContact(record.Name.text(), record.Phone.text());
        });
    // No contact book or no history yet is nothing to tell: nothing was written.
    const auto failed = [](int failure) {
        return failure != 0 && failure != records::kIoErrorFileNotFound;
    };
    if (failed(contacts.failure))
        problems.problems << records::ioErrorText(contacts.failure);

    LocalToUtc toUtc;
    exchange::RecordTimeForms times(
        exchange::recordTimeLocales(QLocale(), exchange::translatedLanguages()),
        QDate::currentDate());
    const exchange::StreamEnd history =
        exchange::streamHistoryRecords([&](const records::HistoryRecord& record) {
            const std::optional<exchange::RecordTime> time =
                times.read(QByteArrayView(record.SendTime.chars, record.SendTime.size()));
            QDateTime when;
            if (time && time->date.isValid())
                when = toUtc(time->date, time->time.value_or(QTime(0, 0)));
            book.addRecord(record.PhoneNum.text(), record.Content.text(), record.Status.text(),
                           when);
        });
    if (failed(history.failure))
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
