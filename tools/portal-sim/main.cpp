// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_server.h"

#include <QCoreApplication>

#include <cstdio>

// A stand-in for the SMS portal on 127.0.0.1: reached as an HTTP proxy (https through
// CONNECT when it has a certificate) or by Host.
// Prints only "listening on <port>" (or a usage error); never a credential or a
// message text.
namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt's own warnings (a socket read after its peer went, say) would reach the terminal the
// demo shares with the program: only with QV_VERBOSE set.
void quietQt(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg)
        g_qtHandler(type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QV_VERBOSE"))
        g_qtHandler = qInstallMessageHandler(quietQt);
    QCoreApplication app(argc, argv);
    sim::SimConfig config;
    QString error;
    if (!sim::parseCommandLine(QCoreApplication::arguments(), config, error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 2;
    }
    sim::SimServer server(std::move(config));
    if (!server.loadTls(error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 2;
    }
    if (!server.listen()) {
        std::fprintf(stderr, "portal-sim: cannot listen\n");
        return 1;
    }
    std::printf("listening on %u\n", unsigned(server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
