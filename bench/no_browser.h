// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"

// A browser that never loads anything: for benchmarks of what stands around the
// connection (the waiting list, the conversations), where no page may be asked for.
class NoBrowser : public portal::Browser {
public:
    void post(const QString&, const QByteArray&) override {}
    void postOnce(const QString&, const QByteArray&) override {}
    void load(const QString&) override {}
    QString pageText() const override { return {}; }
    QString locationUrl() const override { return {}; }
};
