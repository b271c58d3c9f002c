// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inbox_take_in.h"

#include "portal/seen_inbox.h"
#include "records/kept_messages_file.h"

namespace core {

// Sorts out which messages on the page are new to the account, keeps them if asked, and reports a
// failed append in the result instead of stopping.
InboxTakenIn takeInInbox(const QString& account, const QList<portal::InboxMessage>& messages,
                         const QDateTime& now, bool keep)
{
    InboxTakenIn taken;
    const portal::SeenInbox seen(account);
    const std::optional<QStringList> before = seen.seenAmong(portal::seenCandidates(messages));
    if (before)
        taken.unseen = portal::unseenMessages(messages, *before);
    if (keep) {
        QList<records::KeptMessage> kept;
        // `unseen` has a value exactly when `before` does, so the dereference holds. At a first
        // look with three messages, all three are kept while `unseen` stays without a value.
        for (const portal::InboxMessage& message : before ? *taken.unseen : messages) {
            kept << records::KeptMessage{message.sender,
                                         message.when.isValid() ? message.when : now, message.time,
                                         message.text, now};
        }
        const records::KeptMessagesFile file;
        if (const platform::FileResult failed = file.append(kept))
            taken.keepProblem = file.errorText(*failed);
    }
    // Takes the whole page, not just the new messages, and runs even with `keep` off.
    taken.seenKept = seen.write(portal::seenFingerprints(messages));
    return taken;
}

} // namespace core
