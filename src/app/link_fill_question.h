// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace app {

// A link (or another start's fill) that arrives while the user has typed something in the
// strip asks before it replaces that: "Keep mine" or "Use the link's". The question does
// not wait in a loop of its own; the strip goes on while it is open. A later link while
// it is open takes the earlier's place in the same question.
class LinkFillQuestion : public QObject {
    Q_OBJECT
public:
    explicit LinkFillQuestion(QWidget& strip);

    // Shows the question with the link's number and message, or updates the open one.
    void ask(const QString& number, const QString& message);

    // What a link last put into the strip: nobody typed it, so a later link replaces it
    // without asking.
    void notePut(const QString& number, const QString& message);
    bool putByLink(const QString& number, const QString& message) const;

signals:
    // The user chose the link's.
    void linkChosen(const QString& number, const QString& message);

private:
    QString questionText() const;

    QWidget& m_strip;
    QPointer<QMessageBox> m_box;
    QString m_number;
    QString m_message;
    QString m_putNumber;
    QString m_putMessage;
    bool m_put = false;
};

} // namespace app
