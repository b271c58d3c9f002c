// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outcome_notices.h"

#include <QCoreApplication>

namespace app {
namespace {

// Looks the text up at each call under one fixed context, so a notice takes the translation
// installed at that moment and stays in English when there is none.
QString tr(const char* text)
{
    return QCoreApplication::translate("app::OutcomeNotices", text);
}

} // namespace

NoticeText sendNotice(const portal::SendReport& report)
{
    using Kind = portal::SendReport::Kind;
    switch (report.kind) {
    case Kind::Sent:
        return {tr("Send OK!"), tr("The message to %1 went.").arg(report.number)};
    // These three kinds share their wording, so only the reason tells them apart.
    case Kind::Refused:
    case Kind::Failed:
    case Kind::NotSent:
        // Both values go in with one arg call, so a "%1" inside the number is not replaced by the
        // reason.
        return {tr("Send failed!"),
                tr("The message to %1 did not go: %2").arg(report.number, report.reason)};
    case Kind::Unsure:
        return {tr("Check the outbox!"),
                tr("No reply came for the message to %1. Look at \"Track ur Messages\" before "
                   "sending it again.")
                    .arg(report.number)};
    }
    // Reached only when the kind matches no case; title and body are then empty.
    return {};
}

NoticeText heldNotice(const QString& number)
{
    return {tr("A message waits for you"),
            tr("The message to %1 did not go at its time. Send it now or remove it in "
               "\"Waiting messages\".")
                .arg(number)};
}

} // namespace app
