// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/application.h"
#include "app/main_strip.h"
#include "core/session.h"
#include "portal/browser.h"

#include <QLatin1String>
#include <QObject>
#include <QtGlobal>

// The control (or item, or helper) of `owner` with that object name, as the accessibility
// tree and a person's tools find it. A name that is not there ends the test program at
// once, saying which: the test could only go on against nothing.
template <class T> T* control(const QObject& owner, const char* name)
{
    T* found = owner.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("%s has no %s named \"%s\"", qPrintable(owner.objectName()),
               T::staticMetaObject.className(), name);
    }
    return found;
}

// The session a test strip runs on, made before the strip and gone after it.
struct TestSession {
    explicit TestSession(portal::Browser& browser) : session(browser) {}
    core::Session session;
};

// The strip as the program puts it together, on a test's browser: a session of its own,
// the strip on it (its login dialog first), then its notification icon.
class TestStrip : public TestSession, public app::MainStrip {
public:
    explicit TestStrip(portal::Browser& browser) : TestSession(browser), app::MainStrip(session)
    {
        app::addTrayIcon(*this, session.waitingList());
    }
};
