/*
 * Gives tests direct access to the state of a Connection, and names for it in their failure
 * messages. The struct writes the mode, stage, first-connection flag and server suffix straight
 * into the members, so no request is made and no signal is sent on the way. The two functions
 * after it turn a mode or a stage into its name.
 */
#pragma once

#include "portal/connection.h"

#include <QString>

namespace portal::testing {

// Places a connection in a state directly, reachable or not, so that a table can try
// every page in every state; everything else reaches it through its operations.
struct ConnectionSeam {
    // Just these four members change; whatever else the connection holds stays as it was.
    static void place(Connection& connection, Connection::Mode mode, Connection::Stage stage,
                      bool firstConnection, const QString& serverSuffix)
    {
        connection.m_mode = mode;
        connection.m_stage = stage;
        connection.m_firstConnection = firstConnection;
        connection.m_serverSuffix = serverSuffix;
    }
    static void setServer(Connection& connection, const QString& serverSuffix)
    {
        connection.m_serverSuffix = serverSuffix;
    }
};

inline QString modeName(Connection::Mode mode)
{
    switch (mode) {
    case Connection::Mode::LogIn:
        return QStringLiteral("LogIn");
    case Connection::Mode::Standard:
        return QStringLiteral("Standard");
    case Connection::Mode::Express:
        return QStringLiteral("Express");
    case Connection::Mode::Mailbox:
        return QStringLiteral("Mailbox");
    case Connection::Mode::Settling:
        return QStringLiteral("Settling");
    }
    // Reached with a value outside the enumeration, which then shows as its number. The switch has
    // no default label, so a compiler can warn when an enumerator is missing.
    return QString::number(static_cast<int>(mode));
}

inline QString stageName(Connection::Stage stage)
{
    switch (stage) {
    case Connection::Stage::LoggingIn:
        return QStringLiteral("LoggingIn");
    case Connection::Stage::StandardFormAsked:
        return QStringLiteral("StandardFormAsked");
    case Connection::Stage::StandardReady:
        return QStringLiteral("StandardReady");
    case Connection::Stage::ExpressPageAsked:
        return QStringLiteral("ExpressPageAsked");
    case Connection::Stage::ExpressReady:
        return QStringLiteral("ExpressReady");
    }
    return QString::number(static_cast<int>(stage));
}

} // namespace portal::testing
