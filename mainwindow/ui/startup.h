#pragma once
// The start-up windows: the splash frm_splash with its fade, the about box
// frm_About, and QtStartupWindows, through which Main (core/startup.h) shows
// them and the main window.
#include <QDialog>
#include <QTranslator>
#include <QWidget>
#include <functional>
#include <string>

#include "mainwindow/core/startup.h"

class QLabel;
class QLocale;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// Qt's own texts (the buttons of message boxes, the file, colour, folder
// and page setup dialogs) in the language of `locale`, from two catalogues:
// Qt's own from Qt's translations folder, and the program's catalogue of the
// Qt texts that Qt's lacks for that language (Quendal32_qt_<language>.qm in
// the program folder). Qt's is searched first, so where it has a text its
// text wins; the program's fills in the rest. Either is left empty when
// there is none for the language. Must outlive their use.
struct QtTranslations {
  QTranslator Qt;
  QTranslator Added;
};

// Loads and installs both catalogues of `locale` (the program's first, so
// that Qt's, installed later, is searched before it). False, with nothing
// installed, when there is neither (Qt's texts then stay English).
bool InstallQtTranslations(QtTranslations& texts, const QLocale& locale, const QString& programFolder);

// Renders an SVG resource at `size` logical pixels for `dpr` (a null pixmap
// when the resource is missing or unreadable).
QPixmap RenderSvg(const QString& resource, QSize size, qreal dpr = 1.0);

// The splash: the splash picture in a frameless window of 321 x 263 pixels
// (4815 x 3945 twips), centred on the screen, fading in where the window
// system shows translucent windows.
class frm_splash : public QWidget {
  Q_OBJECT
 public:
  // translucent: whether the window system shows translucent windows.
  explicit frm_splash(bool translucent = TranslucentWindows(), QWidget* parent = nullptr);

  // Whether this window system can show a window partly transparent.
  static bool TranslucentWindows();

  QLabel* picSplash = nullptr;
  QTimer* Timer1 = nullptr;
  SplashFade Fade;

  // One tick of Timer1 (public for tests).
  void Timer1_Timer();

 private:
  void Form_Load(bool translucent);
};

// The about box (Tag 500): icon, program name twice, version and notice.
class frm_About : public QDialog {
  Q_OBJECT
 public:
  frm_About(const TextState& ts, CallTraceState& ct, QWidget* parent = nullptr);

  QLabel* picIcon = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblVersion = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QPushButton* cmdOK = nullptr;

  void cmdOk_Click();

 private:
  void Form_Load(const TextState& ts, CallTraceState& ct);
};

// Shows the about box modally, owned by `owner`; it is made for this
// display and gone when its button closes it.
void ShowAbout(const TextState& ts, CallTraceState& ct, QWidget* owner);

// Main's windows with Qt: the splash, and the main window that LoadMain
// creates hidden and loads (it is shown by ShowMainWindow and lives on
// after start-up; whoever made it owns it).
class QtStartupWindows : public StartupWindows {
 public:
  std::function<QWidget*(const std::string& commandLine)> LoadMain;
  // Whether the splash may fade in (default: what the window system can).
  bool Translucent = frm_splash::TranslucentWindows();

  ~QtStartupWindows() override;
  void ShowSplash() override;
  void LoadMainWindow(const std::string& commandLine) override;
  void ShowMainWindow() override;
  void UnloadSplash() override;
  void RunEvents(double seconds) override;

  frm_splash* Splash() const { return splash_; }
  QWidget* MainWindow() const { return main_; }

 private:
  frm_splash* splash_ = nullptr;
  QWidget* main_ = nullptr;
};
