// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/webengine/webengine_environment.h"

#include "platform/process_limits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QtGlobal>

namespace portal {

void prepareWebEngineEnvironment()
{
    // A closed network: no traffic of Chromium's own beside the pages we ask for.
    static const char* const kFlags[] = {
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-domain-reliability",
        "--disable-sync",
        "--no-first-run",
        "--no-pings",
        "--disable-breakpad",
        // A page's WebRTC sends no UDP but through a proxy (and there is none): no STUN or
        // TURN traffic can pass the guard, which sees only requests.
        "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
        "--webrtc-ip-handling-policy=disable_non_proxied_udp",
        // One hidden page that is never drawn: no GPU work, and never a second renderer.
        "--disable-gpu",
        "--renderer-process-limit=1",
        // Nothing is started without the sandbox (the network runs inside the program): the
        // zygote kept for that would hold some 10-20 MB for nothing.
        "--no-unsandboxed-zygote",
    };
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* flag : kFlags) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // WebEngine takes Qt's system proxy configuration (http_proxy on Linux) when the
    // first page is made; a stand-in portal is reached that way.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // The page is never drawn, so nothing needs OpenGL: without a GL integration the
    // program starts without loading a GL driver (and its compiler) first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

QString sandboxRefusal()
{
    if (!platform::runningAsRoot() || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return QString();
    return QStringLiteral("running as root, the embedded browser cannot start its sandbox: run "
                          "it as an ordinary user, or set QTWEBENGINE_DISABLE_SANDBOX=1");
}

} // namespace portal
