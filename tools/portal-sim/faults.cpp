#include "faults.h"

#include <QCommandLineParser>
#include <QUrlQuery>

namespace sim {

namespace {

bool takeCount(int& count)
{
    if (count == 0)
        return false;
    if (count > 0)
        --count;
    return true;
}

bool toCount(const QString& text, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -1)
        return false;
    out = value;
    return true;
}

struct CountSwitch {
    const char* flag;
    const char* query;
    int Faults::*field;
};

constexpr CountSwitch kCounts[] = {
    {"delay", "delay", &Faults::delayMs},
    {"drop", "drop", &Faults::drop},
    {"error500", "error500", &Faults::error500},
    {"garbage", "garbage", &Faults::garbage},
    {"refuse-logins", "refuseLogins", &Faults::refuseLogins},
};

} // namespace

FaultAction takeFault(Faults& faults)
{
    if (takeCount(faults.drop))
        return FaultAction::Drop;
    if (takeCount(faults.garbage))
        return FaultAction::Garbage;
    if (takeCount(faults.error500))
        return FaultAction::Error500;
    return FaultAction::None;
}

bool takeLoginRefusal(Faults& faults)
{
    return takeCount(faults.refuseLogins);
}

QList<QCommandLineOption> faultOptions()
{
    QList<QCommandLineOption> options;
    for (const auto& sw : kCounts) {
        options.append(QCommandLineOption(QString::fromLatin1(sw.flag),
                                          QStringLiteral("Fault switch (count, -1 always)."),
                                          QStringLiteral("n")));
    }
    options.append(QCommandLineOption(QStringLiteral("huge"),
                                      QStringLiteral("Path that answers a 10 MB page."),
                                      QStringLiteral("path")));
    return options;
}

bool applyFaultOptions(const QCommandLineParser& parser, Faults& faults, QString& error)
{
    for (const auto& sw : kCounts) {
        const QString name = QString::fromLatin1(sw.flag);
        if (parser.isSet(name) && !toCount(parser.value(name), faults.*sw.field)) {
            error = QStringLiteral("bad --") + name;
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("huge")))
        faults.hugePath = parser.value(QStringLiteral("huge")).toUtf8();
    return true;
}

bool applyFaultQuery(const QUrlQuery& query, Faults& faults, QString& error)
{
    if (query.queryItemValue(QStringLiteral("clear")) == QStringLiteral("1"))
        faults = Faults{};
    for (const auto& sw : kCounts) {
        const QString name = QString::fromLatin1(sw.query);
        if (query.hasQueryItem(name) && !toCount(query.queryItemValue(name), faults.*sw.field)) {
            error = QStringLiteral("bad ") + name;
            return false;
        }
    }
    if (query.hasQueryItem(QStringLiteral("huge")))
        faults.hugePath = query.queryItemValue(QStringLiteral("huge"), QUrl::FullyDecoded).toUtf8();
    return true;
}

} // namespace sim
