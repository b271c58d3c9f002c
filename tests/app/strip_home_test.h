// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray_presence.h"
#include "platform/key_dir_fixture.h"

#include <QDir>

// Where a strip can be made without touching the user's own files: a private home, which
// is also the working folder (rec.dat and ctinfo.dat are looked for there), and a tray
// present, so the strip docks as on most desktops.
class StripHomeTest : public PrivateHomeTest {
protected:
    void SetUp() override
    {
        PrivateHomeTest::SetUp();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(home()));
        app::TrayPresence::setProbe([] { return true; });
    }
    void TearDown() override
    {
        app::TrayPresence::setProbe({});
        QDir::setCurrent(m_previous);
        PrivateHomeTest::TearDown();
    }

private:
    QString m_previous;
};
