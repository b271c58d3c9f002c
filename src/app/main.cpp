#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvalis!"));
    QApplication::setQuitOnLastWindowClosed(false);
    return 0;
}
