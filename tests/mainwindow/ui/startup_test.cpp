// The splash, the about box and Main with the Qt windows, offscreen.
#include "mainwindow/ui/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>
#include <memory>

#include "support/report_fixture.h"
#include "support/tempdir.h"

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

// Qt's catalogue and the program's for `locale`, installed as the program
// installs them, while the object lives.
struct InstalledTexts {
  QtTranslations texts;
  bool any;
  InstalledTexts(const QLocale& locale, const QString& folder = QD_BIN_DIR)
      : any(InstallQtTranslations(texts, locale, folder)) {}
};

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

// The texts a standard button box shows.
QStringList StandardButtons() {
  QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                       QDialogButtonBox::Ok | QDialogButtonBox::Save | QDialogButtonBox::Close);
  QStringList texts;
  for (auto b : {QDialogButtonBox::Yes, QDialogButtonBox::No, QDialogButtonBox::Cancel, QDialogButtonBox::Ok,
                 QDialogButtonBox::Save, QDialogButtonBox::Close})
    texts << box.button(b)->text().remove('&');
  return texts;
}

TEST(QtTranslations, QtsOwnTextsFollowTheLanguageOfTheLocale) {
  struct Row {
    const char* context;
    const char* source;
    const char* translated;
  };
  const QStringList english = StandardButtons();
  EXPECT_EQ(english, (QStringList{"Yes", "No", "Cancel", "OK", "Save", "Close"}));
  {
    // German: Qt's catalogue of all modules has every text; the program
    // adds none.
    InstalledTexts de(QLocale(QLocale::German));
    ASSERT_TRUE(de.any);
    EXPECT_FALSE(de.texts.Qt.isEmpty());
    EXPECT_TRUE(de.texts.Added.isEmpty());
    for (const Row& r : {Row{"QPlatformTheme", "&Yes", "&Ja"}, Row{"QFileDialog", "Look in:", "Suchen in:"}})
      EXPECT_EQ(Tr(r.context, r.source).toStdString(), r.translated) << r.source;
    EXPECT_EQ(StandardButtons(), (QStringList{"Ja", "Nein", "Abbrechen", "OK", "Speichern", "Schließen"}));
  }
  {
    // Swedish: Debian's catalogue has the file dialog's labels, the
    // program's the standard buttons and the rest of what it shows.
    InstalledTexts sv(QLocale(QLocale::Swedish, QLocale::Sweden));
    ASSERT_TRUE(sv.any);
    EXPECT_FALSE(sv.texts.Qt.isEmpty());
    EXPECT_FALSE(sv.texts.Added.isEmpty());
    const Row rows[] = {
        {"QFileDialog", "Files of type:", "Filer av typen:"},  // Debian's
        {"QFileDialog", "File &name:", "Fil&namn:"},           // Debian's
        {"QPlatformTheme", "&Yes", "&Ja"},
        {"QPlatformTheme", "&No", "&Nej"},
        {"QPlatformTheme", "Cancel", "Avbryt"},
        {"QPlatformTheme", "Save", "Spara"},
        {"QPlatformTheme", "Close", "Stäng"},
        {"QGnomeTheme", "&Cancel", "&Avbryt"},
        {"QFileDialog", "Look in:", "Leta i:"},
        {"QFileDialog", "Go back", "Gå bakåt"},
        {"QAbstractFileIconProvider", "Folder", "Mapp"},
        {"QColorDialog", "Select Color", "Välj färg"},
        {"QPrintPreviewDialog", "Page Setup", "Utskriftsformat"},
        {"QPageSetupWidget", "Margins", "Marginaler"},
        {"QPageSize", "Envelope C5", "Kuvert C5"},
    };
    for (const Row& r : rows) EXPECT_EQ(Tr(r.context, r.source).toStdString(), r.translated) << r.source;
    EXPECT_EQ(StandardButtons(), (QStringList{"Ja", "Nej", "Avbryt", "OK", "Spara", "Stäng"}));
  }
  // Gone with the catalogues.
  EXPECT_EQ(StandardButtons(), english);
  // A language that neither has installs nothing.
  InstalledTexts is(QLocale(QLocale::Icelandic));
  EXPECT_FALSE(is.any);
  EXPECT_TRUE(is.texts.Qt.isEmpty());
  EXPECT_TRUE(is.texts.Added.isEmpty());
  EXPECT_EQ(StandardButtons(), english);
}

// Where Qt's catalogue has a text, Qt's text wins over the program's (so a
// fuller catalogue from Qt later takes over); the program's fills in the
// rest. Shown with a catalogue of the program's made here by Qt's lrelease.
TEST(QtTranslations, QtsOwnCatalogueWinsWhereItHasAText) {
  testutil::TempDir dir;
  dir.Write("Quendal32_qt_sv.ts", R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context><name>QFileDialog</name>
<message><source>Files of type:</source><translation>Program: typ</translation></message>
<message><source>Look in:</source><translation>Program: leta</translation></message>
</context>
</TS>
)");
  QProcess lrelease;
  lrelease.start(QD_LRELEASE, {QString::fromStdString(dir.Path("Quendal32_qt_sv.ts"))});
  ASSERT_TRUE(lrelease.waitForFinished(30000));
  ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();
  InstalledTexts sv(QLocale(QLocale::Swedish, QLocale::Sweden), QString::fromStdString(dir.Folder()));
  ASSERT_FALSE(sv.texts.Added.isEmpty());
  EXPECT_EQ(Tr("QFileDialog", "Files of type:").toStdString(), "Filer av typen:");
  EXPECT_EQ(Tr("QFileDialog", "Look in:").toStdString(), "Program: leta");
}

// The program's catalogue holds exactly texts that Qt 6.4 shows (its
// German catalogue, which is whole, translates each one: a source text or
// context spelt wrong would never be looked up) and that Debian's Swedish
// catalogue lacks.
TEST(QtTranslations, TheProgramsCatalogueHoldsOnlyQtTextsThatQtsLacks) {
  QFile ts(QD_SOURCE_DIR "/mainwindow/translations/Quendal32_qt_sv.ts");
  ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QTranslator german, swedish;
  ASSERT_TRUE(german.load(QLocale(QLocale::German), "qtbase", "_", folder));
  ASSERT_TRUE(swedish.load(QLocale(QLocale::Swedish), "qt", "_", folder));
  QXmlStreamReader xml(&ts);
  QString context;
  int messages = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      const QByteArray c = context.toUtf8(), source = xml.readElementText().toUtf8();
      SCOPED_TRACE(c.toStdString() + " / " + source.toStdString());
      EXPECT_FALSE(german.translate(c, source).isEmpty());
      EXPECT_TRUE(swedish.translate(c, source).isEmpty());
      ++messages;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(messages, 100);
}

}  // namespace
