// Test main for the Qt shell: a QApplication so tests can spin the event loop.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests need no display (test discovery runs without the test environment).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
