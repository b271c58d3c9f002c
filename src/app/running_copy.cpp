// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/running_copy.h"

#include "app/main_strip.h"
#include "app/window_commands.h"
#include "core/relayed_inbox.h"
#include "core/relayed_sends.h"
#include "core/session.h"
#include "instance/line_socket.h"
#include "records/waiting_list_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace app {
namespace {

// A copy asked to show itself while still at its login dialog brings the dialog forward.
void raiseWindowInFront()
{
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    if (front) {
        front->raise();
        front->activateWindow();
    }
}

} // namespace

RunningCopy::RunningCopy(QObject* parent) : QObject(parent) {}

bool RunningCopy::claim(const std::optional<Filling>& filling)
{
    switch (m_instance.claim()) {
    case instance::SingleInstance::Claim::First:
        m_instance.setShowHandler(raiseWindowInFront);
        // The session's waiting list is the one in this copy's data folder.
        m_instance.setWaitingListPath(
            QFileInfo(records::WaitingListFile::defaultPath()).absoluteFilePath());
        return true;
    case instance::SingleInstance::Claim::Alone:
        return true;
    case instance::SingleInstance::Claim::AnotherRuns:
        break;
    }
    // The copy that runs shows its strip; this start has nothing more to do, whatever it
    // answers (a copy too busy to answer at once still shows it when it can).
    if (std::unique_ptr<instance::LineSocket> copy = m_instance.takeRunningCopy()) {
        if (filling)
            instance::SingleInstance::askToFill(*copy, filling->number, filling->message);
        else
            instance::SingleInstance::askToShow(*copy);
    }
    return false;
}

void RunningCopy::serve(core::Session& session, MainStrip& strip)
{
    m_relayed = new core::RelayedSends(session, this);
    auto* inbox = new core::RelayedInbox(session, this);
    m_instance.setInboxHandler([inbox](QPointer<instance::LineSocket> client,
                                       const instance::Request&) { inbox->take(client); });
    m_instance.setShowHandler([&strip] { showTheWindow(strip); });
    m_instance.setFillHandler([&strip](const QString& number, const QString& message) {
        strip.fillFromLink(number, message);
    });
    m_instance.setSendHandler(
        [this](QPointer<instance::LineSocket> client, const instance::Request& request) {
            m_relayed->take(client, request);
        });
}

} // namespace app
