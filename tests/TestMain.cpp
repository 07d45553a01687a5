#include <QApplication>
#include <gmock/gmock.h>

// One application object for the whole run: widgets, timers and signals need it. Unit tests run on the
// offscreen platform; the desktop tests on the virtual X server they are given.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kuvo Control tests"));
    return RUN_ALL_TESTS();
}
