// Test main for the Qt shell: a QApplication so tests can spin the event loop.
#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests need no display (test discovery runs without the test environment).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pointer rests outside the windows the tests show (a pane under it
    // holds still): below and right of the screen, or in its corner where the
    // screen is real.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() + QPoint(1, 1));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
