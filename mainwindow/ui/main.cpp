// Quendal32: the program object for the program folder, then Main shows the
// splash, loads the main window hidden behind it and swaps the two. The
// program ends when the main window closes.
#include <QLocale>
#include <clocale>
#include <memory>
#include <string>

#include "mainwindow/core/program.h"
#include "mainwindow/ui/application.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/startup.h"
#include "platform/files.h"
#include "platform/qt/msgbox_qt.h"

namespace {

// The command line as one text: the arguments joined by blanks, as the
// main window's load reads it (a drawing's path, quoted or not).
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QdApplication app(argc, argv);
  QApplication::setApplicationName("Quendal32");
  // The C library's messages (the system's reasons in failure messages) in
  // the user's language. QApplication has set the whole locale from the
  // environment already; the program's own reliance is made plain here.
  // Numbers in files never go through the locale.
  std::setlocale(LC_MESSAGES, "");
  // Qt's dialogs and buttons speak the system's language.
  QtTranslations qtTexts;
  InstallQtTranslations(qtTexts, QLocale(), QString::fromStdString(platform::ExecutableFolder()));
  const std::string commandLine = CommandLine(argc, argv);

  // The program folder and, with it, the language file and its presence.
  Program p(platform::ExecutableFolder());
  // From here on a failure no handler caught ends in the program's report.
  app.Trace = &p.ct;
  struct TraceUnset {
    QdApplication& app;
    ~TraceUnset() { app.Trace = nullptr; }
  } traceUnset{app};
  // Failures before the main window exists are reported in a box of their own.
  platform::QtMsgBox startupBox;
  AttachServices(p, {.Box = &startupBox});

  std::unique_ptr<frm_main> window;
  QtStartupWindows w;
  w.LoadMain = [&](const std::string& line) -> QWidget* {
    window = std::make_unique<frm_main>(p);
    window->Load(line);
    return window.get();
  };
  if (!Main(p.ct, w, SteadySeconds, commandLine)) return 1;
  const int rc = app.exec();
  window.reset();
  return rc;
}
