// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/vcard.h"

namespace exchange {
namespace {

struct Line {
    QString text;
    int number;
};

// Physical lines joined where a line break is followed by a blank or a tab (folding).
QList<Line> unfold(const QString& text)
{
    QList<Line> lines;
    int number = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') &&
               text.at(end) != QLatin1Char('\n'))
            ++end;
        const QString physical = text.mid(start, end - start);
        ++number;
        if (!physical.isEmpty() &&
            (physical.at(0) == QLatin1Char(' ') || physical.at(0) == QLatin1Char('\t')) &&
            !lines.isEmpty())
            lines.last().text += physical.mid(1);
        else
            lines.append({physical, number});
        if (end >= text.size())
            break;
        start = end + 1;
        if (text.at(end) == QLatin1Char('\r') && start < text.size() &&
            text.at(start) == QLatin1Char('\n'))
            ++start;
    }
    return lines;
}

struct Property {
    QString name;       // upper case, without its group
    QStringList params; // as written, upper case
    QString value;
};

// NAME;PARAM=...:value, with a colon inside a quoted parameter value not ending the name.
bool splitProperty(const QString& line, Property& property)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return false;
    QStringList head = line.left(colon).split(QLatin1Char(';'));
    QString name = head.takeFirst().trimmed().toUpper();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty())
        return false;
    property.name = name;
    property.params.clear();
    for (const QString& param : head)
        property.params << param.trimmed().toUpper();
    property.value = line.mid(colon + 1);
    return true;
}

// A text value: \n or \N a line break, \, \; \\ the character itself.
QString unescapeText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}

// The parts of a value between unescaped separators, still escaped.
QStringList splitUnescaped(const QString& value, QChar separator)
{
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            parts.last() += c;
            parts.last() += value.at(++i);
        } else if (c == separator) {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// The name an N value (family; given; additional; prefixes; suffixes) spells, in the
// order a person says it: "Dr. Ann Marie Lee Jr.".
QString nameFromParts(const QString& value)
{
    const QStringList parts = splitUnescaped(value, QLatin1Char(';'));
    const auto part = [&parts](qsizetype i) {
        QStringList words;
        if (i < parts.size()) {
            for (const QString& each : splitUnescaped(parts.at(i), QLatin1Char(',')))
                words << unescapeText(each).trimmed();
        }
        words.removeAll(QString());
        return words.join(QLatin1Char(' '));
    };
    QStringList spoken{part(3), part(1), part(2), part(0), part(4)};
    spoken.removeAll(QString());
    return spoken.join(QLatin1Char(' '));
}

// A TEL value: a "tel:" URI loses its scheme and its URI parameters (";ext=..."), a text
// value is unescaped.
QString telephoneNumber(const Property& property)
{
    const QString value = property.value.trimmed();
    if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        const QString number = value.mid(4);
        return number.left(number.indexOf(QLatin1Char(';'))).trimmed();
    }
    return unescapeText(value).trimmed();
}

// Whether a TEL is typed a mobile's: TYPE=CELL (also within a list, TYPE="voice,cell",
// and given more than once), or a bare CELL as vCard 2.1 writes it.
bool isMobile(const Property& property)
{
    for (const QString& param : property.params) {
        if (param == QLatin1String("CELL"))
            return true;
        if (!param.startsWith(QLatin1String("TYPE=")))
            continue;
        QString types = param.mid(5);
        types.remove(QLatin1Char('"'));
        if (types.split(QLatin1Char(',')).contains(QLatin1String("CELL")))
            return true;
    }
    return false;
}

// A property inside a card: the name and numbers it gives go into card, the name that N
// spells into spokenName. Why the text is not a card that is read, or empty.
QString readCardProperty(const Property& property, VCardContact& card, QString& spokenName)
{
    if (property.name == QLatin1String("VERSION")) {
        const QString value = property.value.trimmed();
        if (value != QLatin1String("3.0") && value != QLatin1String("4.0"))
            return QStringLiteral("vCard version %1 is not read (3.0 and 4.0 are)").arg(value);
    } else if (property.name == QLatin1String("FN")) {
        // A card may give several; the first is the one to use.
        if (card.name.isEmpty())
            card.name = unescapeText(property.value).trimmed();
    } else if (property.name == QLatin1String("N")) {
        if (spokenName.isEmpty())
            spokenName = nameFromParts(property.value);
    } else if (property.name == QLatin1String("TEL")) {
        const QString number = telephoneNumber(property);
        if (number.isEmpty())
            return QString();
        if (card.mobile < 0 && isMobile(property))
            card.mobile = card.numbers.size();
        card.numbers << number;
    }
    return QString();
}

} // namespace

QString VCardContact::chosenNumber() const
{
    if (numbers.isEmpty())
        return QString();
    return numbers.at(mobile >= 0 ? mobile : 0);
}

bool looksLikeVCard(const QString& text)
{
    for (const Line& line : unfold(text)) {
        const QString trimmed = line.text.trimmed();
        if (trimmed.isEmpty())
            continue;
        return trimmed.compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

VCardBook parseVCards(const QString& text)
{
    VCardBook book;
    const auto fail = [&book](int line, const QString& why) {
        book.cards.clear();
        book.error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return book;
    };

    bool inCard = false;
    VCardContact card;
    // A card without FN is named by its N, as address books show it.
    QString spokenName;
    Property property;
    for (const Line& line : unfold(text)) {
        if (line.text.trimmed().isEmpty())
            continue;
        if (!splitProperty(line.text, property))
            return fail(line.number, QStringLiteral("not a vCard property"));
        const bool cardWord =
            property.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
        if (!inCard) {
            if (property.name != QLatin1String("BEGIN") || !cardWord)
                return fail(line.number, QStringLiteral("expected BEGIN:VCARD"));
            inCard = true;
            card = VCardContact{};
            card.line = line.number;
            spokenName.clear();
        } else if (property.name == QLatin1String("BEGIN")) {
            return fail(card.line, QStringLiteral("the card begun here is not closed"));
        } else if (property.name == QLatin1String("END")) {
            if (!cardWord)
                return fail(line.number, QStringLiteral("expected END:VCARD"));
            if (card.name.isEmpty())
                card.name = spokenName;
            book.cards << card;
            inCard = false;
        } else if (const QString why = readCardProperty(property, card, spokenName);
                   !why.isEmpty()) {
            return fail(line.number, why);
        }
    }
    if (inCard)
        return fail(card.line, QStringLiteral("the card begun here is not closed"));
    if (book.cards.isEmpty())
        return fail(1, QStringLiteral("no card"));
    return book;
}

} // namespace exchange
