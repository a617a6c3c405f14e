// The splash, the about box and Main with the Qt windows, offscreen.
#include "mainwindow/ui/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <memory>

#include "support/report_fixture.h"

namespace {

TEST(frm_splash, OffscreenShowsFullyOpaqueWithoutATimer) {
  frm_splash splash(frm_splash::TranslucentWindows());
  EXPECT_FALSE(frm_splash::TranslucentWindows());  // the offscreen platform
  EXPECT_FALSE(splash.Timer1->isActive());
  EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
  EXPECT_EQ(splash.size(), QSize(321, 263));
  EXPECT_EQ(splash.objectName(), "frm_splash");
}

TEST(frm_splash, FadesInTickByTickAndStopsAt240) {
  frm_splash splash(true);
  EXPECT_TRUE(splash.Timer1->isActive());
  EXPECT_EQ(splash.Timer1->interval(), 50);
  EXPECT_DOUBLE_EQ(splash.windowOpacity(), 0.0);
  splash.Timer1->stop();  // ticked by hand below
  for (int tick = 1; tick <= 15; ++tick) {
    splash.Timer1_Timer();
    EXPECT_NEAR(splash.windowOpacity(), 16 * tick / 255.0, 0.004) << tick;
  }
  splash.Timer1->start();
  splash.Timer1_Timer();  // the sixteenth tick stops the timer
  EXPECT_FALSE(splash.Timer1->isActive());
  EXPECT_NEAR(splash.windowOpacity(), 240 / 255.0, 0.004);
}

TEST(frm_splash, TheTimerRunsTheFadeToItsEnd) {
  frm_splash splash(true);
  splash.show();
  QTRY_VERIFY_WITH_TIMEOUT(!splash.Timer1->isActive(), 5000);
  EXPECT_EQ(splash.Fade.Level, 256);
  EXPECT_EQ(splash.Fade.Opacity, 240);
}

using AboutFixture = ReportFixture;
using QtStartupFixture = ReportFixture;

TEST_F(AboutFixture, WithoutALanguageFile) {
  frm_About about(MakeTextState(dir.Folder()), ct);
  EXPECT_EQ(about.objectName(), "frm_About");
  EXPECT_EQ(about.property("Tag").toString(), "500");
  EXPECT_EQ(about.windowTitle(), "Om Quendal32");
  EXPECT_EQ(about.Label1->text(), "Quendal32");
  EXPECT_EQ(about.Label2->text(), "Quendal32");
  EXPECT_EQ(about.lblVersion->text().toStdString(), AboutVersionText());
  EXPECT_TRUE(about.Text1->isReadOnly());
  EXPECT_FALSE(about.Text1->toPlainText().isEmpty());
  EXPECT_EQ(about.cmdOK->text(), "OK");
  EXPECT_FALSE(about.picIcon->pixmap().isNull());
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(AboutFixture, WithALanguageFileTheTitleIsText420) {
  dir.Write("Quendal32.LNG", "[LANGUAGE]\r\n500=about\r\n420=About Quendal32\r\n");
  frm_About about(MakeTextState(dir.Folder()), ct);
  EXPECT_EQ(about.windowTitle(), "About Quendal32");
  EXPECT_EQ(about.lblVersion->text().toStdString(), AboutVersionText());
}

TEST_F(AboutFixture, OkClosesTheModalBox) {
  bool wasShown = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<frm_About*>(QApplication::activeModalWidget());
    if (!about) return;
    wasShown = about->isVisible();
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
  });
  QTimer::singleShot(3000, [] {  // only if the box did not close
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  ShowAbout(MakeTextState(dir.Folder()), ct, nullptr);
  EXPECT_TRUE(wasShown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtStartupFixture, LoadsTheMainWindowHiddenBehindTheSplashThenSwaps) {
  QtStartupWindows w;
  auto mainWindow = std::make_unique<QWidget>();
  bool splashUp = false, mainHidden = false;
  std::string line;
  w.LoadMain = [&](const std::string& commandLine) {
    line = commandLine;
    splashUp = w.Splash() && w.Splash()->isVisible();
    mainHidden = !mainWindow->isVisible();
    return mainWindow.get();
  };
  // The clock reads the start at 100 s, then stands 0.2 s before the end of
  // the wait and runs on in real time.
  int reads = 0;
  const double t0 = SteadySeconds();
  StartupClock clock = [&] { return reads++ == 0 ? 100.0 : 102.8 + (SteadySeconds() - t0); };
  EXPECT_TRUE(Main(ct, w, clock, "/tmp/del.wge"));
  EXPECT_EQ(line, "/tmp/del.wge");
  EXPECT_TRUE(splashUp);
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(mainWindow->isVisible());
  EXPECT_EQ(w.Splash(), nullptr);
  EXPECT_GE(SteadySeconds() - t0, 0.15);  // the wait ran events until the end
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(QtStartupFixture, NoMainWindowIsAFailure) {
  QtStartupWindows w;
  w.LoadMain = [](const std::string&) { return nullptr; };
  const StartupClock clock = [] { return 5.0; };
  EXPECT_FALSE(Main(ct, w, clock, ""));
  EXPECT_EQ(w.Splash(), nullptr);
  EXPECT_EQ(box.Calls.size(), 1u);
}

TEST(QtTranslations, QtsOwnTextsFollowTheLanguageOfTheLocale) {
  struct Row {
    QLocale::Language language;
    const char* context;
    const char* source;
    const char* translated;
  } rows[] = {
      // A language with a catalogue of all modules that pulls in qtbase.
      {QLocale::German, "QPlatformTheme", "&Yes", "&Ja"},
      // A language whose one file holds the texts itself.
      {QLocale::Swedish, nullptr, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(QLocale::languageToString(r.language).toStdString());
    QTranslator texts;
    ASSERT_TRUE(InstallQtTranslations(texts, QLocale(r.language)));
    EXPECT_FALSE(texts.isEmpty());
    if (r.source) {
      EXPECT_EQ(QCoreApplication::translate(r.context, r.source).toStdString(), r.translated);
    }
    if (r.language == QLocale::German) {
      // A standard button as a message box shows it.
      QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No);
      EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().toStdString(), "&Ja");
    }
    QCoreApplication::removeTranslator(&texts);
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Yes");
  // A language Qt has no texts for installs nothing.
  QTranslator none;
  EXPECT_FALSE(InstallQtTranslations(none, QLocale(QLocale::Icelandic)));
  EXPECT_TRUE(none.isEmpty());
}

}  // namespace
