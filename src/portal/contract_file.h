// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace portal {

// One entry of portal.ini that could not be used.
struct ContractProblem {
    int line = 0; // 1-based; 0 when the file as a whole could not be read
    QString key;  // "[Section] Key", "[Section]" or the line's own text
    QString reason;

    bool operator==(const ContractProblem&) const = default;
};

struct ContractReading {
    PortalContract contract;
    QList<ContractProblem> problems;
};

// Reads portal.ini text: "[Section]" lines, "Key = Value" lines, blank lines and lines
// starting with ';' or '#'. Values are trimmed; a value in double quotes keeps its blanks.
// Each key that is valid replaces the built-in value; anything wrong keeps the built-in
// value and is listed as a problem with its line.
ContractReading parseContract(const QByteArray& text);

// The contract from the file at `path`: the built-in values when there is no such file.
ContractReading readContractFile(const QString& path);

// One message naming the file and, per problem, the line and the key.
QString describeProblems(const QString& path, const QList<ContractProblem>& problems);

// The contract in use: portal.ini beside the settings over the built-in values.
PortalContract portalContract();
// What is wrong in that portal.ini, as one message; empty when nothing is.
QString portalContractProblems();

} // namespace portal
