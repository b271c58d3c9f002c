// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for the start-up figure: a bare Qt Widgets dialog with a login dialog's
// controls, started the same way as the program. Nothing else happens before it shows.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("E-mail:"), new QLineEdit(&dialog));
    form->addRow(QStringLiteral("Password:"), new QLineEdit(&dialog));
    form->addRow(new QCheckBox(QStringLiteral("Remember"), &dialog));
    form->addRow(new QPushButton(QStringLiteral("OK"), &dialog),
                 new QPushButton(QStringLiteral("Cancel"), &dialog));
    dialog.show();
    return QApplication::exec();
}
