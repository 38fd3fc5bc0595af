// The main() of every test program: GoogleTest inside a Qt application object, so that timers,
// serial ports and (for window tests) widgets work. Windows use the offscreen platform unless the
// caller chose another, so test discovery at build time needs no display.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef VELKORA_GUI_TESTS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
