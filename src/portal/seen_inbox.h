// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace portal {

// The inbox messages already seen of one account, kept between starts in the user's data
// folder ($XDG_DATA_HOME/Quorvalis/inbox-seen/, one private file per account). Nothing
// there can be turned back into a message or an address: each message's fingerprint
// (seenFingerprints) is kept keyed (HMAC-SHA-256) under a random key of the user's own,
// and the file's name is the account's address keyed the same way. The key is kept
// beside them protected as the remembered password is (platform::protectData). A file of
// the earlier plain fingerprints, under the earlier name, is read once, rewritten keyed and
// removed.
class SeenInbox {
public:
    explicit SeenInbox(const QString& account);

    // Which of `fingerprints` (the inbox as it stands, as seenFingerprints gives them) were
    // seen before, each as often as it was kept; nothing when no look was ever kept for the
    // account (or what was kept cannot be read).
    std::optional<QStringList> seenAmong(const QStringList& fingerprints) const;
    // Replaces what is kept: the inbox as it stands, all of it seen. False when it could
    // not be written.
    bool write(const QStringList& fingerprints) const;

    // The account's file (its folder while no key has been made yet).
    QString path() const;

private:
    QString m_account;
};

} // namespace portal
