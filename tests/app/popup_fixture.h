// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include <array>
#include <map>

// The ten popup items of the main window, with their names, captions and start states.
struct PopupItemDef {
    const char* name;
    const char* caption;
    bool enabled;
};

inline constexpr std::array<PopupItemDef, 10> kPopupItems{{
    {"showWindowAction", "Show the Window", true},
    {"connectAction", "Connect", true},
    {"configAction", "Config", true},
    {"selectContactAction", "Select Contact", true},
    {"inboxAction", "Message received", false},
    {"historyAction", "Message have sent", true},
    {"outboxAction", "Track ur Messages", false},
    {"helpAction", "Help", true},
    {"aboutAction", "About Quorvalis!", true},
    {"exitAction", "Exit", true},
}};

// Fills `menu` with the ten items and counts how often each one runs.
class PopupItems {
public:
    explicit PopupItems(QMenu& menu)
    {
        for (const PopupItemDef& item : kPopupItems) {
            QAction* action = menu.addAction(QString::fromLatin1(item.caption));
            const QString name = QString::fromLatin1(item.name);
            action->setObjectName(name);
            action->setEnabled(item.enabled);
            m_runs[name] = 0;
            QObject::connect(action, &QAction::triggered, action, [this, name] { ++m_runs[name]; });
        }
    }

    int runs(const char* name) const { return m_runs.at(QString::fromLatin1(name)); }

    int totalRuns() const
    {
        int total = 0;
        for (const auto& [name, count] : m_runs)
            total += count;
        return total;
    }

private:
    std::map<QString, int> m_runs;
};
