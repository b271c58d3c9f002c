// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace app {

// A body as the desktop's notification service takes it: the service reads bodies as
// markup, so "&", "<" and ">" from an SMS or the portal are written as entities and show
// as themselves (no bold, no link, no picture).
QString noticeBodyMarkup(const QString& body);

// Word to the user when nobody looks at the strip: the desktop's notification service
// (org.freedesktop.Notifications on the session bus) with a "Show" action; where no such
// service answers, the tray's own balloon; nowhere, nothing. Never a modal box: a notice
// may come from a timer while the user types elsewhere.
class DesktopNotices : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotices(QObject* parent = nullptr);
    ~DesktopNotices() override;

    // The `Notify` setting: false shows nothing at all.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // The tray's balloon, tried when the service does not answer. It returns false when it
    // cannot show one (no tray, or a tray kind without balloons).
    using Balloon = std::function<bool(const QString& title, const QString& body)>;
    void setBalloon(Balloon balloon) { m_balloon = std::move(balloon); }

    // Shows one notice; returns at once. The service is asked without waiting for it, and
    // the balloon stands in only once the service has failed to answer. A notice of a
    // message that came from `replyTo` also offers "Reply" (the balloon has no buttons).
    void notify(const QString& title, const QString& body, const QString& replyTo = {});

signals:
    // The user chose a notice's "Show" action (or clicked the notice, or the balloon): the
    // owner shows the strip.
    void showRequested();
    // The user chose "Reply" on the notice of a message from `number`.
    void replyRequested(const QString& number);

private:
    // Asks the desktop's service; calls useBalloon() when it does not answer. Lives in the
    // platform's file (os/desktop_notices_*.cpp).
    void askService(const QString& title, const QString& body, const QString& replyTo);
    void listenToService();
    void useBalloon(const QString& title, const QString& body);

private slots:
    // The service's signals, which reach every program on the bus (by name: QtDBus connects
    // them so).
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    bool m_enabled = true;
    Balloon m_balloon;
    // The notices of ours the service still shows: its signals reach every program on the
    // bus, and only these ids are ours to act on.
    QSet<uint> m_shown;
    // Of those, the ones offering Reply, with the number the reply goes to.
    QHash<uint, QString> m_replyTo;
};

} // namespace app
