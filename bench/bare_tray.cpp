// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the idle-memory figure: a bare Qt Widgets program with a small window and a
// notification-area icon, nothing of ours linked, idle in its event loop.

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare tray"));
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new QLineEdit(&window));
    row->addWidget(new QPushButton(QStringLiteral("Send"), &window));
    window.show();
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("Bare tray"));
    tray.show();
    return QApplication::exec();
}
