#pragma once

#include <QString>

#include <optional>

namespace records {

// The phone number last chosen in the contact picker; empty at start and never cleared.
inline QString PickedNumber;

namespace detail {
inline bool pickedNumberPending = false;
}

// A choice in the picker: the number becomes PickedNumber and is due at the next
// activation of the main window, even when the same contact is chosen again.
inline void pickNumber(const QString& phone)
{
    PickedNumber = phone;
    detail::pickedNumberPending = true;
}

// The chosen number, once: the first activation after a choice gets it (when it is not
// empty), later ones get nothing, so a number typed afterwards stays.
inline std::optional<QString> takePickedNumber()
{
    const bool due = detail::pickedNumberPending;
    detail::pickedNumberPending = false;
    if (!due || PickedNumber.isEmpty())
        return std::nullopt;
    return PickedNumber;
}

} // namespace records
