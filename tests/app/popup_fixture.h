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
    {"bbbb1", "Show the Window", true},
    {"eeee1", "Connect", true},
    {"N1", "Config", true},
    {"N2", "Select Contact", true},
    {"Messagereceived1", "Message received", false},
    {"N3", "Message have sent", true},
    {"TrackurMessage1", "Track ur Messages", false},
    {"dddd1", "Help", true},
    {"cccc1", "About Quorvalis!", true},
    {"aaaa1", "Exit", true},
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
