// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the send figures: one bare hidden WebEngine page in a process of its own,
// with nothing of the program's state machine, records or window. It loads the requests it
// is given on standard input, one a line, each once the page before it has loaded:
//   METHOD <tab> URL <tab> CONTENT-TYPE <tab> BODY
// An empty line ends a batch: when every page of it has loaded, "done" is written on
// standard output. At the end of the input the program exits once its last batch is done,
// so a whole run (start, log-in, priming, send, exit) is one process's life, and a send to
// a page already logged in is the time from its batch to its "done".
// Chromium runs as the send command runs it: the same flags, the offscreen platform, no GL.

#include "portal/webengine/webengine_environment.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

class Replayer : public QObject {
public:
    explicit Replayer(QObject* parent) : QObject(parent)
    {
        connect(&page_, &QWebEnginePage::loadFinished, this, &Replayer::loaded);
        connect(&input_, &QSocketNotifier::activated, this, &Replayer::readInput);
    }

private:
    void readInput()
    {
        char chunk[65536];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            input_.setEnabled(false);
            ended_ = true;
        } else {
            buffer_.append(chunk, got);
        }
        qsizetype end;
        while ((end = buffer_.indexOf('\n')) >= 0) {
            const QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 1);
            if (line.isEmpty())
                batches_.append(std::exchange(batch_, {}));
            else
                batch_.append(line);
        }
        next();
    }

    void next()
    {
        if (loading_)
            return;
        while (!batches_.isEmpty() && batches_.first().isEmpty()) {
            batches_.removeFirst();
            std::fputs("done\n", stdout);
            std::fflush(stdout);
        }
        if (batches_.isEmpty()) {
            if (ended_)
                QCoreApplication::exit(0);
            return;
        }
        const QList<QByteArray> fields = batches_.first().takeFirst().split('\t');
        if (fields.size() < 2) {
            std::fputs("a request needs at least a method and an address\n", stderr);
            QCoreApplication::exit(2);
            return;
        }
        const bool post = fields[0] == "POST";
        QWebEngineHttpRequest request(QUrl::fromEncoded(fields[1]),
                                      post ? QWebEngineHttpRequest::Post
                                           : QWebEngineHttpRequest::Get);
        if (post) {
            if (fields.size() > 2 && !fields[2].isEmpty())
                request.setHeader("Content-Type", fields[2]);
            request.setPostData(fields.size() > 3 ? fields[3] : QByteArray());
        }
        loading_ = true;
        page_.load(request);
    }

    void loaded(bool ok)
    {
        loading_ = false;
        if (!ok) {
            std::fputs("a page did not load\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        next();
    }

    QWebEngineProfile profile_{this}; // off the record: cookies in memory, nothing on disk
    QWebEnginePage page_{&profile_, this};
    QSocketNotifier input_{STDIN_FILENO, QSocketNotifier::Read, this};
    QByteArray buffer_;
    QList<QByteArray> batch_;
    QList<QList<QByteArray>> batches_;
    bool loading_ = false;
    bool ended_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    portal::prepareWebEngineEnvironment();
    QGuiApplication app(argc, argv);
    Replayer replayer(&app);
    return app.exec();
}
