// The Qt versions of the platform services, driven through their dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>

#include "platform/qt/clipboard_qt.h"
#include "platform/qt/colordialog_qt.h"
#include "platform/qt/filedialog_qt.h"
#include "platform/qt/folderdialog_qt.h"
#include "platform/qt/shellopen_qt.h"
#include "support/tempdir.h"

namespace {

// Runs `act` on the modal dialog of type D once it is up.
template <class D>
void WhenShown(std::function<void(D*)> act) {
  // A zero timer fires only inside the dialog's modal loop, so this must be called before the
  // Show, Browse or Choose it aims at; a modal widget of another type is not acted on.
  QTimer::singleShot(0, [act] {
    if (auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget())) act(dlg);
  });
}

// Resolves symlinks and relative parts so that paths from the dialog and from the temporary folder
// compare equal; it throws if the path does not exist.
std::string Canonical(const std::string& p) { return std::filesystem::canonical(p).string(); }

// Types `name` into the dialog's file name field and confirms it.
void TypeAndAccept(QFileDialog* dlg, const QString& name) {
  // Assumes the dialog has a QLineEdit child named fileNameEdit; findChild gives null without one.
  dlg->findChild<QLineEdit*>("fileNameEdit")->setText(name);
  // accept is virtual, so the cast only gets past access control: QFileDialog's own checks still
  // run, which the missing-file test relies on.
  static_cast<QDialog*>(dlg)->accept();  // QFileDialog's own accept() is protected
}

TEST(QtFileDialog, SaveShowsTheRequestAndAddsTheDefaultSuffix) {
  testutil::TempDir dir;
  platform::FileDialogRequest r;
  r.Mode = platform::FileDialogMode::Save;
  r.Title = "Spara geometri";
  r.Filters = {"Quendal32 Geometri (*.wge)", "Quendal32 Mall (*.qdm)", "Alla filer (*)"};
  // FilterIndex counts from 1, so 2 is the second filter, the .qdm one.
  r.FilterIndex = 2;
  // The suffix shown is the selected filter's extension, not this default, as the checks below
  // expect.
  r.DefaultSuffix = "wge";
  r.StartFolder = dir.Folder();
  r.ConfirmOverwrite = true;
  QString title, suffix, filter, folder;
  QStringList filters;
  bool saving = false;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    title = dlg->windowTitle();
    suffix = dlg->defaultSuffix();
    filters = dlg->nameFilters();
    filter = dlg->selectedNameFilter();
    folder = dlg->directory().absolutePath();
    saving = dlg->acceptMode() == QFileDialog::AcceptSave;
    // Typed without an extension, so the saved name shows which suffix the dialog added.
    TypeAndAccept(dlg, "ritning");
  });
  const auto chosen = platform::QtFileDialog().Show(r);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(title.toStdString(), "Spara geometri");
  EXPECT_EQ(suffix, "qdm");  // the file type shown first gives its extension
  EXPECT_EQ(filters.size(), 3);
  EXPECT_EQ(filter, "Quendal32 Mall (*.qdm)");
  EXPECT_EQ(folder.toStdString(), Canonical(dir.Folder()));
  EXPECT_TRUE(saving);
  EXPECT_EQ(std::filesystem::path(chosen->Path).filename(), "ritning.qdm");
  EXPECT_EQ(chosen->FilterIndex, 2);
}

// The user picks a file type in the dialog and types a name: a name
// without an extension takes the type's, a typed one is kept; "Alla filer"
// gives the request's default.
TEST(QtFileDialog, SaveGivesANameTheExtensionOfTheFileTypeChosen) {
  testutil::TempDir dir;
  platform::FileDialogRequest r;
  r.Mode = platform::FileDialogMode::Save;
  r.Filters =
      platform::FiltersFromPipes("NC Program (*.nc)|*.nc|Heidenhain program (*.h)|*.h|Alla filer (*.*)|*.*");
  r.DefaultSuffix = "nc";
  r.StartFolder = dir.Folder();
  struct Case {
    int pick;  // the file type chosen, 0-based, from the first
    const char* typed;
    const char* saved;
    int filterIndex;
  } cases[] = {
      {1, "shaft_tnc", "shaft_tnc.h", 2}, {0, "shaft", "shaft.nc", 1},    {2, "shaft_all", "shaft_all.nc", 3},
      {1, "shaft.ngc", "shaft.ngc", 2},   {1, "shaft.nc", "shaft.nc", 2},
  };
  // Picking "Alla filer" saves shaft_all.nc: its *.* pattern gives no single extension, so the
  // request's default nc is used; a typed extension, even .ngc matching no type, is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      // The type selector is looked up by the object name fileTypeCombo.
      auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_TRUE(types);
      // As the user picks it: one key at a time, from the first type.
      for (int i = 0; i < c.pick; ++i) QTest::keyClick(types, Qt::Key_Down);
      TypeAndAccept(dlg, c.typed);
    });
    const auto chosen = platform::QtFileDialog().Show(r);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(chosen->Path).filename(), c.saved);
    EXPECT_EQ(chosen->FilterIndex, c.filterIndex);
  }
}

TEST(QtFileDialog, OpenGivesTheChosenFileAndTheFilterInForce) {
  testutil::TempDir dir;
  // The name on disk is upper case while the filter pattern is lower case.
  const std::string file = dir.Write("DEL.DXF", "0\nEOF\n");
  platform::FileDialogRequest r;
  r.Title = "Öppna ritning";
  r.Filters = platform::FiltersFromPipes("Quendal32 Geometri (*.wge)|*.wge|DXF fil (*.dxf*)|*.dxf");
  r.StartFolder = dir.Folder();
  r.FileMustExist = true;
  WhenShown<QFileDialog>([](QFileDialog* dlg) {
    dlg->selectNameFilter("DXF fil (*.dxf)");
    TypeAndAccept(dlg, "DEL.DXF");
  });
  const auto chosen = platform::QtFileDialog().Show(r);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Canonical(chosen->Path), Canonical(file));
  // The index reports the filter picked in the dialog, the second one.
  EXPECT_EQ(chosen->FilterIndex, 2);
}

TEST(QtFileDialog, AFileThatMustExistIsNotTakenWhenMissing) {
  testutil::TempDir dir;
  platform::FileDialogRequest r;
  r.Mode = platform::FileDialogMode::Save;  // a save dialog that only takes existing files
  r.StartFolder = dir.Folder();
  r.FileMustExist = true;
  bool stillOpen = false;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    // The dialog warns about the missing file; the warning is closed, and
    // the dialog must still be up.
    WhenShown<QMessageBox>([](QMessageBox* box) { box->accept(); });
    TypeAndAccept(dlg, "saknas.rit");
    // Read after the warning is closed: accept was refused, so the dialog is still visible, and
    // reject then makes Show give nothing.
    stillOpen = dlg->isVisible();
    dlg->reject();
  });
  EXPECT_FALSE(platform::QtFileDialog().Show(r));
  EXPECT_TRUE(stillOpen);
}

TEST(QtFileDialog, CancelGivesNothing) {
  WhenShown<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
  // Even an all-default request shows a dialog, and cancelling it gives an empty result.
  EXPECT_FALSE(platform::QtFileDialog().Show(platform::FileDialogRequest{}));
}

TEST(QtFolderDialog, GivesTheChosenFolderOrNothing) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir.Path("nc"));
  bool dirsOnly = false;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    // Checked while the dialog is up: a folder browse is a directory-mode dialog that lists
    // folders only.
    dirsOnly = dlg->fileMode() == QFileDialog::Directory && dlg->testOption(QFileDialog::ShowDirsOnly);
    // The folder name is typed relative to the start folder.
    TypeAndAccept(dlg, "nc");
  });
  const auto chosen = platform::QtFolderDialog().Browse("Ange sökväg för NC Program", dir.Folder());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Canonical(*chosen), Canonical(dir.Path("nc")));
  EXPECT_TRUE(dirsOnly);
  WhenShown<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
  EXPECT_FALSE(platform::QtFolderDialog().Browse("Ange sökväg", dir.Folder()));
}

TEST(QtColorDialog, StartsAtTheColourWithBlackCustomColours) {
  // Slot 3 is made red first, so seeing black there shows that Choose resets the custom colours.
  QColorDialog::setCustomColor(3, Qt::red);
  QColor seen, custom;
  WhenShown<QColorDialog>([&](QColorDialog* dlg) {
    seen = dlg->currentColor();
    custom = QColorDialog::customColor(3);
    dlg->setCurrentColor(QColor(0x10, 0x20, 0x30));
    dlg->accept();
  });
  // The dialog opens at this colour, given as red, green, blue.
  platform::ColorRef c = platform::MakeColorRef(0x39, 0x3A, 0xE7);
  EXPECT_TRUE(platform::QtColorDialog().Choose(c, "Färg"));
  EXPECT_EQ(seen, QColor(0x39, 0x3A, 0xE7));
  EXPECT_EQ(custom, QColor(Qt::black));
  // On accept the colour passed by reference takes the chosen value.
  EXPECT_EQ(c, platform::MakeColorRef(0x10, 0x20, 0x30));

  WhenShown<QColorDialog>([](QColorDialog* dlg) {
    dlg->setCurrentColor(Qt::green);
    dlg->reject();
  });
  // On reject Choose returns false and leaves c unchanged, ignoring the green set in the dialog.
  EXPECT_FALSE(platform::QtColorDialog().Choose(c));
  EXPECT_EQ(c, platform::MakeColorRef(0x10, 0x20, 0x30));
}

TEST(QtClipboard, PutsTextOnTheSystemClipboard) {
  platform::QtClipboard cb;
  // CR LF and a non-ASCII letter round-trip; the std::string is UTF-8, as the system clipboard's
  // QString shows.
  cb.SetText("N10 G0 X0 Y0\r\nN20 G1 X10 Ø");
  EXPECT_EQ(cb.GetText(), "N10 G0 X0 Y0\r\nN20 G1 X10 Ø");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("N10 G0 X0 Y0\r\nN20 G1 X10 Ø"));
}

TEST(QtShellOpen, UrlsStayAndPathsBecomeFileUrls) {
  // Text with a scheme stays a URL; an absolute path becomes a file URL.
  EXPECT_EQ(platform::ShellOpenUrl("https://example.org/q?a=1"), QUrl("https://example.org/q?a=1"));
  EXPECT_EQ(platform::ShellOpenUrl("/opt/q/hjälp.pdf"), QUrl::fromLocalFile("/opt/q/hjälp.pdf"));
  // A relative path is resolved against the current directory.
  EXPECT_EQ(platform::ShellOpenUrl("hjalp.pdf"),
            QUrl::fromLocalFile(QDir::current().absoluteFilePath("hjalp.pdf")));
}

}  // namespace

// Catches what QtShellOpen hands the desktop, so no program starts.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Every URL handed over, in order.
  QList<QUrl> Seen;
 public slots:
  // QDesktopServices invokes this slot by name, which needs Q_OBJECT and the moc include at the
  // end of the file.
  void Take(const QUrl& url) { Seen << url; }
};

TEST(QtShellOpen, HandsTheUrlToTheDesktop) {
  UrlCatcher catcher;
  // Handlers for https and file send openUrl to the catcher, so no browser or viewer starts.
  QDesktopServices::setUrlHandler("https", &catcher, "Take");
  QDesktopServices::setUrlHandler("file", &catcher, "Take");
  platform::QtShellOpen sh;
  EXPECT_TRUE(sh.Open("https://example.org/"));
  EXPECT_TRUE(sh.Open("/opt/q/hjalp.pdf"));
  // An empty target is refused and never reaches a handler, as Seen shows.
  EXPECT_FALSE(sh.Open(""));
  // Unset before catcher goes out of scope, so no handler refers to a destroyed object.
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(catcher.Seen, (QList<QUrl>{QUrl("https://example.org/"), QUrl::fromLocalFile("/opt/q/hjalp.pdf")}));
}

#include "services_qt_test.moc"
