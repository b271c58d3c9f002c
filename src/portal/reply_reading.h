// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"
#include "portal/outcomes.h"

#include <QString>

#include <optional>

namespace portal {

// The longest reason we show or print: one line a status panel or a terminal can hold.
inline constexpr int kReasonLength = 200;

// What a refusal page says, as one line: its main paragraph where the page marks one up,
// else its longest line (the prose of a page is longer than its headings and links).
QString refusalReason(const QString& mainParagraph, const QString& pageText);

// One line: line breaks and runs of white space become one space, any other control
// character "·", cut at kReasonLength.
QString oneLine(const QString& text);

// How many times the sent folder page's text shows a message to a number: the number
// followed, within a short distance and before another recipient ("+" and a digit), by the
// message itself (white space compared loosely, since a page wraps and indents its lines).
int sentFolderCount(const QString& folderText, const QString& number, const QString& message);

// What a failed load means for a log-in; nothing when the load did not fail or the
// portal's own answer (an HTTP 4xx page) is to be read like any page.
std::optional<LoginOutcome> loginFailure(const PageLoad& load);

} // namespace portal
