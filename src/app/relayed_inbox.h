// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace instance {
class LineSocket;
}

namespace app {

class MainStrip;

// The inbox read for later starts of the program (`quorvalis inbox`), through the window's
// connection: one look once the connection is idle, whose messages go to every start that
// asked meanwhile. A window that is not connected declines; a look that fails is told as
// failed. The window's own inbox watch is not told of these looks.
class RelayedInbox : public QObject {
    Q_OBJECT
public:
    RelayedInbox(MainStrip& strip, QObject* parent = nullptr);

    void take(QPointer<instance::LineSocket> client);

private:
    void lookWhenIdle();
    void answerAll(const QString& pageText);
    void failAll();

    MainStrip& m_strip;
    QList<QPointer<instance::LineSocket>> m_waiting;
    bool m_looking = false;
};

} // namespace app
