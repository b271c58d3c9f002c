#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process gets its own settings and data locations, so nothing a test
// stores reaches the user's own, and tests never see each other's keys.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("QV_KEEP_XDG")) {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
