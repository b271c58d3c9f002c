// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace portal {

// The inbox messages already seen of one account, kept between starts in the user's data
// folder ($XDG_DATA_HOME/Quorvalis/inbox-seen/, one private file per account named by a
// fingerprint of its address): the fingerprints of the messages (inboxMessages), one a
// line, never their text.
class SeenInbox {
public:
    explicit SeenInbox(const QString& account);

    // Nothing when no look was ever kept for the account (or the file cannot be read).
    std::optional<QStringList> read() const;
    // Replaces what is kept: the inbox as it stands, all of it seen. False when it could
    // not be written.
    bool write(const QStringList& fingerprints) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace portal
