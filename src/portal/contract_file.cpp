// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/contract_file.h"

#include "platform/charset.h"
#include "platform/own_files.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace portal {

namespace {

// Turns the lines of an INI-style text into a PortalContract that starts from its built-in values,
// so a missing or faulty entry still leaves a usable contract. readContractFile checks who owns
// the file before parseContract walks it line by line; section headers set the state in
// ContractParse that later entries are judged by, so a header must stand before its keys.
// readEntry looks an entry up in kKeys, and apply checks the value by its Kind and writes it
// through the row's member pointer. A refusal travels back as a reason text, empty meaning
// accepted, and is collected with its line number. portalContract hands out the values and
// portalContractProblems the complaints, each from its own reading of the file.
enum class Kind {
    Label,     // one host-name label: letters, digits and "-", 1 to 63 of them
    Field,     // a form field's name: letters, digits and "_-.[]"
    Signature, // empty, or one "name=value" pair: a field name and a value without "&" or "="
    Value,     // a value the body can carry (the single-byte set holds it)
    Path,      // begins with "/"
    Marker,    // not empty
    Scheme,    // http or https
    Servers,   // "first-last" or "n", within 1-99
    Count,     // a whole number, 0 or more
    Limit,     // a whole number from 1 to kHighestLimit
    Counting,  // gsm or characters
    Format,    // as-typed, national, international or e164
    Region,    // two ASCII letters
    Switch,    // on or off
    Listing,   // auto, blocks or lines
    Pattern,   // a regular expression naming the parts of a message
};

// One row of the key table. The kind decides which member pointer apply follows, and apply does
// not test it for null, so a new row must set the one its kind uses. Servers, Counting and Format
// rows set none, because apply writes those contract members by name.
struct KeySpec {
    const char* section;
    const char* key;
    Kind kind;
    // Followed for Label, Field, Signature, Value, Path, Marker, Scheme and Region.
    QString PortalContract::*text = nullptr;
    // Followed for Count and Limit.
    int PortalContract::*number = nullptr;
    // Followed for Switch.
    bool PortalContract::*flag = nullptr;
    // Followed for Listing and Pattern. The two rows of one mailbox point at the same layout, and
    // each sets a different part of it.
    MailboxLayout PortalContract::*layout = nullptr;
    // The group naming the other party of the pattern's messages.
    const char* party = nullptr;
};

// Every key a user may write, with where its value goes. Anything else is reported.
const KeySpec kKeys[] = {
    {"Portal", "Scheme", Kind::Scheme, &PortalContract::scheme},
    {"Portal", "HostPrefix", Kind::Label, &PortalContract::hostPrefix},
    {"Portal", "Servers", Kind::Servers},
    {"Portal", "MessageLimit", Kind::Limit, nullptr, &PortalContract::messageLimit},
    {"Portal", "Counting", Kind::Counting},
    {"Portal", "PartLength", Kind::Limit, nullptr, &PortalContract::partLength},
    {"Portal", "NumberFormat", Kind::Format},
    {"Portal", "Region", Kind::Region, &PortalContract::region},
    {"Portal", "Scripts", Kind::Switch, nullptr, nullptr, &PortalContract::pageScripts},
    {"Paths", "Login", Kind::Path, &PortalContract::loginPath},
    {"Paths", "StandardSend", Kind::Path, &PortalContract::standardSendPath},
    {"Paths", "ExpressSend", Kind::Path, &PortalContract::expressSendPath},
    {"Paths", "Inbox", Kind::Path, &PortalContract::inboxPath},
    {"Paths", "Outbox", Kind::Path, &PortalContract::outboxPath},
    {"Paths", "ExpressSwitch", Kind::Path, &PortalContract::expressSwitchPath},
    {"Paths", "StandardLanding", Kind::Path, &PortalContract::standardLandingPath},
    {"Paths", "ExpressLanding", Kind::Path, &PortalContract::expressLandingPath},
    {"Paths", "Registration", Kind::Path, &PortalContract::registrationPath},
    {"Fields", "User", Kind::Field, &PortalContract::userField},
    {"Fields", "Password", Kind::Field, &PortalContract::passwordField},
    {"Fields", "Signature", Kind::Signature, &PortalContract::signature},
    {"Fields", "Numbers", Kind::Field, &PortalContract::numbersField},
    {"Fields", "Message", Kind::Field, &PortalContract::messageField},
    {"Fields", "PrimingNumber", Kind::Value, &PortalContract::primingNumber},
    {"Markers", "LoginAccepted", Kind::Marker, &PortalContract::loginAccepted},
    {"Markers", "SendFormReady", Kind::Marker, &PortalContract::sendFormReady},
    {"Markers", "ExpressReady", Kind::Marker, &PortalContract::expressReady},
    {"Markers", "SentPrefix", Kind::Marker, &PortalContract::sentPrefix},
    {"Markers", "SignedOut", Kind::Value, &PortalContract::signedOut},
    {"Mailbox", "HeaderLines", Kind::Count, nullptr, &PortalContract::headerLines},
    {"Mailbox", "FooterLines", Kind::Count, nullptr, &PortalContract::footerLines},
    {"Mailbox", "InboxLayout", Kind::Listing, nullptr, nullptr, nullptr,
     &PortalContract::inboxLayout},
    {"Mailbox", "InboxPattern", Kind::Pattern, nullptr, nullptr, nullptr,
     &PortalContract::inboxLayout, "sender"},
    {"Mailbox", "OutboxLayout", Kind::Listing, nullptr, nullptr, nullptr,
     &PortalContract::sentFolderLayout},
    {"Mailbox", "OutboxPattern", Kind::Pattern, nullptr, nullptr, nullptr,
     &PortalContract::sentFolderLayout, "recipient"},
};

// Both bounds are inclusive; the texts that tell the user of "1-99" are written out separately and
// must change with them.
constexpr int kLowestServer = 1;
constexpr int kHighestServer = 99;
// A message limit beyond any portal's; it also bounds what a send reads before refusing.
constexpr int kHighestLimit = 1000000;
// The longest label the domain name system allows.
constexpr qsizetype kLongestLabel = 63;

// Compares against the ASCII ranges because QChar's own letter and digit tests also accept
// characters of other scripts, such as "ä".
bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// One label of a host name, so that nothing written here can lead to another host.
bool isHostLabel(const QString& value)
{
    // The empty case needs its own test: all_of is true for an empty range.
    if (value.isEmpty() || value.size() > kLongestLabel)
        return false;
    return std::all_of(value.begin(), value.end(),
                       [](QChar c) { return isAsciiLetterOrDigit(c) || c == QLatin1Char('-'); });
}

// A field's name goes into a body as it is: no character that could end it ("=", "&")
// or begin another field may be in it.
bool isFieldName(const QString& value)
{
    // A static needs no capture, so the lambda below can use it as it is.
    static const QString kMarks = QStringLiteral("_-.[]");
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
        return isAsciiLetterOrDigit(c) || kMarks.contains(c);
    });
}

bool isCarried(const QString& value)
{
    return platform::charactersOutsideAnsi(value).isEmpty();
}

// The table is the one list of sections: a section is known as soon as a row names it. The
// comparison is exact, so "[portal]" is not "[Portal]".
bool isKnownSection(const QString& name)
{
    for (const KeySpec& spec : kKeys) {
        if (name == QLatin1String(spec.section))
            return true;
    }
    return false;
}

// The result points into the static table and stays valid; null means no such key in that section.
// Upper and lower case must match here too, unlike in the words that some values are made of.
const KeySpec* findKey(const QString& section, const QString& key)
{
    for (const KeySpec& spec : kKeys) {
        if (section == QLatin1String(spec.section) && key == QLatin1String(spec.key))
            return &spec;
    }
    return nullptr;
}

std::optional<NumberFormat> numberFormatNamed(const QString& value)
{
    const QString name = value.toLower();
    if (name == QLatin1String("as-typed"))
        return NumberFormat::AsTyped;
    if (name == QLatin1String("national"))
        return NumberFormat::National;
    if (name == QLatin1String("international"))
        return NumberFormat::International;
    if (name == QLatin1String("e164"))
        return NumberFormat::E164;
    return std::nullopt;
}

// Both ends belong to the range; parseServers yields it with 1 <= first <= last <= 99.
struct ServerRange {
    int first;
    int last;
};

std::optional<ServerRange> parseServers(const QString& value)
{
    // At most nine digits a side, so that toInt cannot overflow: 999999999 still fits an int.
    // Blanks may stand around the dash.
    static const QRegularExpression kRange(QStringLiteral("^(\\d{1,9})(?:\\s*-\\s*(\\d{1,9}))?$"));
    const QRegularExpressionMatch match = kRange.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    const int first = match.captured(1).toInt();
    // "1-8" gives 1 and 8; "5" has no second group and gives 5 and 5.
    const int last = match.hasCaptured(2) ? match.captured(2).toInt() : first;
    // With first <= last, testing the low end of one and the high end of the other bounds both:
    // "0-4", "8-3" and "90-100" are all refused.
    if (first < kLowestServer || last > kHighestServer || first > last)
        return std::nullopt;
    return ServerRange{first, last};
}

// Applies one value; the reason it cannot be used otherwise.
QString apply(const KeySpec& spec, const QString& value, PortalContract& contract)
{
    // Each case tests before it writes, so a refused value leaves the member as it was. When a key
    // is written twice, the later valid value wins.
    switch (spec.kind) {
    case Kind::Label:
        if (!isHostLabel(value))
            return QStringLiteral("the host prefix must be one label of a host name: letters, "
                                  "digits and \"-\", at most 63");
        contract.*spec.text = value;
        return {};
    case Kind::Field:
        if (!isFieldName(value))
            return QStringLiteral("a field name must be letters, digits, \"_\", \"-\", \".\", "
                                  "\"[\" or \"]\"");
        contract.*spec.text = value;
        return {};
    case Kind::Signature: {
        // One pair: a second "=" or an "&" would be the start of another field.
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        // Without "=" the index is -1 and this is the whole value, which does no harm because the
        // test below refuses that case first. "a=b" splits into "a" and "b"; in "a=b=c" the rest
        // is "b=c" and is refused for its second "=".
        const QString pairValue = value.mid(equals + 1);
        // An empty signature passes all of this and is stored. "=b" fails because the name before
        // the "=" is empty.
        if (!value.isEmpty() &&
            (equals < 0 || !isFieldName(value.left(equals)) || !isCarried(pairValue) ||
             pairValue.contains(QLatin1Char('&')) || pairValue.contains(QLatin1Char('='))))
            return QStringLiteral("the signature must be one name=value pair: a field name, "
                                  "\"=\" and a value without \"&\" or \"=\"");
        contract.*spec.text = value;
        return {};
    }
    case Kind::Value:
        if (!isCarried(value))
            return QStringLiteral("the value holds characters a form cannot carry");
        contract.*spec.text = value;
        return {};
    case Kind::Path:
        if (!value.startsWith(QLatin1Char('/')))
            return QStringLiteral("a path must begin with \"/\"");
        contract.*spec.text = value;
        return {};
    case Kind::Marker:
        // An empty string is found in any text, so such a marker could not tell one page from
        // another.
        if (value.isEmpty())
            return QStringLiteral("a marker must not be empty");
        contract.*spec.text = value;
        return {};
    case Kind::Scheme: {
        const QString scheme = value.toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return QStringLiteral("the scheme must be http or https");
        // Stored in lower case, so "HTTPS" arrives in the contract as "https".
        contract.*spec.text = scheme;
        return {};
    }
    case Kind::Servers: {
        const std::optional<ServerRange> range = parseServers(value);
        if (!range)
            return QStringLiteral("the servers must be a range within 1-99, such as 1-8");
        // Both ends are set together from a checked range, so the contract never gets one end of a
        // new range with the other of an old one.
        contract.firstServer = range->first;
        contract.lastServer = range->last;
        return {};
    }
    case Kind::Count: {
        bool ok = false;
        const int count = value.toInt(&ok);
        // toInt returns 0 on failure, which is also a valid count, so ok has to be asked. It is
        // false for an empty value, for text and for a number too large for an int.
        if (!ok || count < 0)
            return QStringLiteral("the value must be a whole number, 0 or more");
        contract.*spec.number = count;
        return {};
    }
    case Kind::Switch: {
        const QString word = value.toLower();
        if (word != QLatin1String("on") && word != QLatin1String("off"))
            return QStringLiteral("the value must be on or off");
        contract.*spec.flag = word == QLatin1String("on");
        return {};
    }
    case Kind::Limit: {
        bool ok = false;
        const int limit = value.toInt(&ok);
        if (!ok || limit < 1 || limit > kHighestLimit)
            return QStringLiteral("the value must be a whole number from 1 to %1")
                .arg(kHighestLimit);
        contract.*spec.number = limit;
        return {};
    }
    case Kind::Counting: {
        const QString counting = value.toLower();
        if (counting == QLatin1String("gsm"))
            contract.counting = PartCounting::Gsm;
        else if (counting == QLatin1String("characters"))
            contract.counting = PartCounting::Characters;
        else
            return QStringLiteral("the counting must be gsm or characters");
        return {};
    }
    case Kind::Format: {
        const std::optional<NumberFormat> format = numberFormatNamed(value);
        if (!format)
            return QStringLiteral("the number format must be as-typed, national, international "
                                  "or e164");
        contract.numberFormat = *format;
        return {};
    }
    case Kind::Region:
        if (value.size() != 2 || !std::all_of(value.begin(), value.end(), [](QChar c) {
                // Letters or digits without the digits leaves the ASCII letters.
                return isAsciiLetterOrDigit(c) && !c.isDigit();
            }))
            return QStringLiteral("the region must be two letters, such as DE");
        // Capitals, because region codes are compared exactly elsewhere: the list of month-first
        // regions holds "US", not "us".
        contract.*spec.text = value.toUpper();
        return {};
    case Kind::Listing: {
        const QString word = value.toLower();
        MailboxLayout& layout = contract.*spec.layout;
        if (word == QLatin1String("auto"))
            layout.listing = MessageListing::Found;
        else if (word == QLatin1String("blocks"))
            layout.listing = MessageListing::Blocks;
        else if (word == QLatin1String("lines"))
            layout.listing = MessageListing::Lines;
        else
            return QStringLiteral("the layout must be auto, blocks or lines");
        return {};
    }
    case Kind::Pattern: {
        // Compiled here to check it; the contract keeps the text, and the mailbox reader compiles
        // it again.
        const QRegularExpression pattern(value);
        if (!pattern.isValid())
            return QStringLiteral("the pattern is no regular expression: %1")
                .arg(pattern.errorString());
        const QStringList groups = pattern.namedCaptureGroups();
        const QString party = QLatin1String(spec.party);
        // The text group is required, and so is one for the other party. An outbox pattern may
        // name it "recipient" or "sender", since the reader tries the first and then the second.
        // An empty pattern compiles but names no groups, so it is refused here.
        if (!groups.contains(QStringLiteral("text")) ||
            (!groups.contains(party) && !groups.contains(QStringLiteral("sender"))))
            return QStringLiteral("the pattern must name the groups (?<%1>...) and (?<text>...)")
                .arg(party);
        (contract.*spec.layout).pattern = value;
        return {};
    }
    }
    // Every Kind has a case that returns. A new Kind without one would end here and count as
    // accepted though nothing was stored.
    return {};
}

QString unquoted(const QString& value)
{
    // The length test keeps a lone quote from serving as both the opening and the closing one. One
    // pair is taken off; quotes further inside stay.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

// Gives the form problems are listed under, such as "[Portal] Region".
QString sectionKey(const QString& section, const QString& key)
{
    return QLatin1Char('[') + section + QStringLiteral("] ") + key;
}

// Where the reading of the file stands: the section it is in and what it has found.
struct ContractParse {
    // Its contract holds the built-in values at first and is changed in place as entries are
    // accepted.
    ContractReading reading;
    // Empty until the first header, which is how readEntry recognises a key outside a section.
    QString section;
    bool sectionKnown = false;
    // Raised before a line is looked at, so a report made while reading a line carries its 1-based
    // number.
    int lineNumber = 0;

    void report(const QString& key, const QString& reason)
    {
        reading.problems.append({lineNumber, key, reason});
    }
};

// Expects a trimmed line, so an indented comment counts as well. A ";" or "#" after a value starts
// no comment: it is part of the value.
bool isBlankOrComment(const QString& line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
}

// Both brackets are needed; "[Portal" alone goes to readEntry and is reported there as no entry.
bool isSectionHeader(const QString& line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

void readSectionHeader(const QString& line, ContractParse& parse)
{
    // Blanks inside the brackets are dropped, so "[ Portal ]" names the same section as
    // "[Portal]".
    parse.section = line.mid(1, line.size() - 2).trimmed();
    parse.sectionKnown = isKnownSection(parse.section);
    // Its keys would all be unknown too: one report for the section says it.
    if (!parse.sectionKnown) {
        parse.report(QLatin1Char('[') + parse.section + QLatin1Char(']'),
                     QStringLiteral("unknown section"));
    }
}

void readEntry(const QString& line, ContractParse& parse)
{
    // The first "=" divides the line and later ones belong to the value: "Signature = a=b" gives
    // the key "Signature" and the value "a=b".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) {
        // Comes before the section is looked at, so such a line is reported under an unknown
        // section too.
        parse.report(line, QStringLiteral("not a \"Key = Value\" line"));
        return;
    }
    const QString& section = parse.section;
    // Entries under an unknown section are passed over silently. Without a section the entry goes
    // on: no row has an empty section name, so findKey returns null and the key is reported.
    if (!section.isEmpty() && !parse.sectionKnown)
        return;
    const QString key = line.left(equals).trimmed();
    // Trimmed first and unquoted second: blanks around the quotes go, those between them stay.
    const QString value = unquoted(line.mid(equals + 1).trimmed());
    const KeySpec* spec = findKey(section, key);
    if (!spec) {
        parse.report(section.isEmpty() ? key : sectionKey(section, key),
                     section.isEmpty() ? QStringLiteral("key outside a section")
                                       : QStringLiteral("unknown key"));
        return;
    }
    const QString reason = apply(*spec, value, parse.reading.contract);
    if (!reason.isEmpty())
        parse.report(sectionKey(section, key), reason);
}

} // namespace

ContractReading parseContract(const QByteArray& text)
{
    QByteArray bytes = text;
    // These three bytes are the UTF-8 byte order mark, which some editors put at the start of a
    // file; it is no part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    ContractParse parse;
    // Splitting before decoding is sound because a line feed byte never occurs inside a longer
    // UTF-8 sequence. The "\r" of a Windows line end stays on the line until trimmed() takes it
    // off.
    for (const QByteArray& rawLine : bytes.split('\n')) {
        // Blank lines and comments count too, so the numbers agree with those an editor shows.
        ++parse.lineNumber;
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (isBlankOrComment(line))
            continue;
        if (isSectionHeader(line))
            readSectionHeader(line, parse);
        else
            readEntry(line, parse);
    }
    return parse.reading;
}

ContractReading readContractFile(const QString& path)
{
    // Ownership is settled before the file is opened, so nothing of a foreign file is parsed.
    switch (platform::ownershipOf(path)) {
    case platform::Ownership::Missing:
        // No file is the normal case for a user who changed nothing: built-in values and no
        // problem to report.
        return {};
    case platform::Ownership::Foreign: {
        // Another user could have put it there to send the log-in to a host of theirs.
        ContractReading reading;
        reading.problems.append({0, QString(),
                                 QStringLiteral("the file is not yours alone (another user owns "
                                                "it, or others may write to it), so none of it "
                                                "is used")});
        return reading;
    }
    case platform::Ownership::Own:
        break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ContractReading reading;
        reading.problems.append({0, QString(), QStringLiteral("the file cannot be read")});
        return reading;
    }
    return parseContract(file.readAll());
}

QString describeProblems(const QString& path, const QList<ContractProblem>& problems)
{
    QString text = QStringLiteral("Some entries of %1 were not used; the built-in values stand "
                                  "for them:")
                       .arg(QDir::toNativeSeparators(path));
    for (const ContractProblem& problem : problems) {
        text += QLatin1Char('\n');
        if (problem.line > 0)
            text += QStringLiteral("line %1, %2: ").arg(problem.line).arg(problem.key);
        text += problem.reason;
    }
    return text;
}

// Reads the file anew on each call and drops the problems, so a caller who wants the user to hear
// of them must also ask portalContractProblems.
PortalContract portalContract()
{
    return readContractFile(platform::portalContractFilePath()).contract;
}

QString portalContractProblems()
{
    const QString path = platform::portalContractFilePath();
    const ContractReading reading = readContractFile(path);
    return reading.problems.isEmpty() ? QString() : describeProblems(path, reading.problems);
}

} // namespace portal
