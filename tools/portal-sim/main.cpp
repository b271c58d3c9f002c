#include "sim_server.h"

#include <QCoreApplication>

#include <cstdio>

// A stand-in for the SMS portal on 127.0.0.1: reached as an HTTP proxy (https through
// CONNECT when it has a certificate) or by Host.
// Prints only "listening on <port>" (or a usage error); never a credential or a
// message text.
int main(int argc, char** argv)
{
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
