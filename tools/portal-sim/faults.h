#pragma once

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
class QUrlQuery;

namespace sim {

// Misbehaviour switched on for tests. Counts: the next N portal requests, -1 for
// every one, 0 off.
struct Faults {
    int delayMs = 0;
    int drop = 0;     // close the connection without an answer
    int error500 = 0; // answer 500
    int garbage = 0;  // answer bytes that are not HTTP
    int refuseLogins = 0;
    QByteArray hugePath; // this path answers a 10 MB page
};

enum class FaultAction { None, Drop, Error500, Garbage };

// Which fault the next portal request meets; counts down the finite ones.
FaultAction takeFault(Faults& faults);
// Counts down refuseLogins; true when this log-in is to be refused.
bool takeLoginRefusal(Faults& faults);

// The same switches by flag (--delay, --drop, --error500, --garbage,
// --refuse-logins, --huge) and by control query (same names without dashes;
// "refuseLogins"; clear=1 switches everything off first).
QList<QCommandLineOption> faultOptions();
bool applyFaultOptions(const QCommandLineParser& parser, Faults& faults, QString& error);
bool applyFaultQuery(const QUrlQuery& query, Faults& faults, QString& error);

} // namespace sim
