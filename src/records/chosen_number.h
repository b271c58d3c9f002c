// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace records {

// The phone number last chosen in a contact picker, as the strip keeps it: empty at start
// and never cleared, and due once at the strip's next activation.
class ChosenNumber {
public:
    // A choice: the number is due at the next activation, even when the same contact was
    // chosen before.
    void choose(const QString& phone)
    {
        m_number = phone;
        m_due = true;
    }

    // The last choice of the run.
    const QString& number() const { return m_number; }

    // The chosen number, once: the first activation after a choice gets it (when it is not
    // empty), later ones get nothing, so a number typed afterwards stays.
    std::optional<QString> take()
    {
        const bool due = m_due;
        m_due = false;
        if (!due || m_number.isEmpty())
            return std::nullopt;
        return m_number;
    }

private:
    QString m_number;
    bool m_due = false;
};

} // namespace records
