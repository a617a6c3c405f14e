// Test main for executables that touch Qt widgets: one QApplication for the
// whole run, on the offscreen platform unless the caller chose another.
#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>
#include <cstdlib>

#if defined(QD_TEST_APPLICATION)
// The main window's tests run under the program's own application object,
// whose event delivery traps what escapes a handler.
#include "mainwindow/ui/application.h"
using TestApplication = QdApplication;
#else
using TestApplication = QApplication;
#endif

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's list of leaks that are not ours, for every test program
// that starts Qt. libdbus keeps the read buffer of the connection that Qt's
// D-Bus thread opens under the X11 platform, and never gives it back.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests, as CTest does to find them, starts no Qt: nothing
  // reads or writes the settings and caches in the caller's home.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt's settings and caches (the file dialogs' QtProject.conf among them)
  // go to a test location of their own, never the user's, also when the
  // program is run by hand.
  QStandardPaths::setTestModeEnabled(true);
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
