/*
 * Builds a small main window whose widgets and actions carry tags in kTagProperty or object names.
 * It then runs SetLanguage over the window with a language file written into ReportFixture's
 * folder. The tests check four things: tagged texts are replaced from the file; untagged widgets
 * and a missing file leave texts unchanged; a window tag of "frm_main" raises one message box and
 * changes nothing; and DescribeWindow lists the menu items in order, along with one tab control
 * and one toolbar.
 */
#include "app/ui/setlanguage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "support/report_fixture.h"

namespace {

// A small main window with one control of each kind the rules know.
struct Form {
  QMainWindow win;
  QMenu* file = nullptr;
  QAction* open = nullptr;
  QAction* sep = nullptr;
  QAction* import = nullptr;
  QLabel* label = nullptr;
  QLabel* untagged = nullptr;
  QGroupBox* frame = nullptr;
  QPushButton* ok = nullptr;
  QCheckBox* check = nullptr;
  QLineEdit* edit = nullptr;
  QTabWidget* tabs = nullptr;
  QToolBar* bar = nullptr;
  QAction* tbNew = nullptr;

  // windowTag goes on the window under kTagProperty, so each test chooses a tag the rules accept
  // or one they report.
  explicit Form(const QString& windowTag) {
    win.setWindowTitle("Quendal32");
    win.setProperty(kTagProperty, windowTag);
    file = win.menuBar()->addMenu("&Arkiv");
    file->setObjectName("mnuFile");
    open = file->addAction("&Öppna");
    open->setObjectName("mnuOppna");
    // The separator has only an object name and no tag. After relabelling it must still be a
    // separator.
    sep = file->addSeparator();
    sep->setObjectName("mnuBreak1");
    import = file->addAction("Importera DXF");
    import->setObjectName("mnuImportDxf");
    bar = win.addToolBar("tb");
    tbNew = bar->addAction("Ny");
    // This toolbar action is tagged, and its entry is expected to become its tooltip rather than
    // its text.
    tbNew->setProperty(kTagProperty, "2310");
    auto* central = new QWidget;
    auto* lay = new QVBoxLayout(central);
    frame = new QGroupBox("Ram");
    frame->setProperty(kTagProperty, "471");
    auto* inner = new QVBoxLayout(frame);
    label = new QLabel("Etikett");
    label->setProperty(kTagProperty, "470");
    inner->addWidget(label);
    // This label has no tag, so it must keep its text whatever the file contains.
    untagged = new QLabel("Fast text");
    inner->addWidget(untagged);
    lay->addWidget(frame);
    ok = new QPushButton("OK");
    ok->setProperty(kTagProperty, "472");
    lay->addWidget(ok);
    check = new QCheckBox("Kryss");
    check->setProperty(kTagProperty, "473");
    lay->addWidget(check);
    edit = new QLineEdit("värde");
    edit->setProperty(kTagProperty, "474");
    lay->addWidget(edit);
    tabs = new QTabWidget;
    // Only the tab widget is tagged. The four tab titles come from that entry and the three that
    // follow it, so entries 479 to 482 label tabs 0 to 3.
    tabs->setProperty(kTagProperty, "479");
    for (int i = 0; i < 4; ++i) tabs->addTab(new QWidget, QString("Flik %1").arg(i));
    lay->addWidget(tabs);
    win.setCentralWidget(central);
  }
};

using SetLanguageTest = ReportFixture;

}  // namespace

TEST_F(SetLanguageTest, RelabelsEveryKindOfControl) {
  // The entries are keyed either by a number tag or, as for the DXF import action, by an object
  // name.
  dir.Write("Quendal32.LNG",
            "[LANGUAGE]\r\n460=settings\r\n300=&File\r\n302=&Open\r\n307=-\r\n"
            "mnuImportDxf=Import DXF\r\n470=Label\r\n471=Frame\r\n472=Okay\r\n473=Tick\r\n"
            "474=value\r\n479=Tab A\r\n480=Tab B\r\n481=Tab C\r\n482=Tab D\r\n2310=New drawing\r\n");
  const TextState ts = MakeTextState(dir.Folder());
  Form f("460");
  SetLanguage(ts, ct, &f.win);
  // The title's entry is written in lower case, and the window title is expected in upper case.
  EXPECT_EQ(f.win.windowTitle(), "SETTINGS");
  EXPECT_EQ(f.file->title(), "&File");
  EXPECT_EQ(f.open->text(), "&Open");
  EXPECT_TRUE(f.sep->isSeparator());
  EXPECT_EQ(f.import->text(), "Import DXF");
  EXPECT_EQ(f.label->text(), "Label");
  EXPECT_EQ(f.untagged->text(), "Fast text");
  EXPECT_EQ(f.frame->title(), "Frame");
  EXPECT_EQ(f.ok->text(), "Okay");
  EXPECT_EQ(f.check->text(), "Tick");
  EXPECT_EQ(f.edit->text(), "value");
  EXPECT_EQ(f.tabs->tabText(0), "Tab A");
  EXPECT_EQ(f.tabs->tabText(3), "Tab D");
  EXPECT_EQ(f.tbNew->toolTip(), "New drawing");
  EXPECT_TRUE(box.Calls.empty());
  // Entry 1 of the call trace is expected to be SetLanguage itself, both with and without a
  // language file.
  EXPECT_EQ(ct.CallTrace[1].Name, "SetLanguage()");
}

TEST_F(SetLanguageTest, WithoutALanguageFileNothingChanges) {
  const TextState ts = MakeTextState(dir.Folder());
  ASSERT_FALSE(ts.LanguageFileExists);
  Form f("460");
  SetLanguage(ts, ct, &f.win);
  EXPECT_EQ(f.win.windowTitle(), "Quendal32");
  EXPECT_EQ(f.open->text(), "&Öppna");
  EXPECT_EQ(f.tabs->tabText(2), "Flik 2");
  EXPECT_EQ(ct.CallTrace[1].Name, "SetLanguage()");
}

TEST_F(SetLanguageTest, BadWindowTagIsReportedAndTextsStay) {
  dir.Write("Quendal32.LNG", "[LANGUAGE]\r\n302=&Open\r\n");
  const TextState ts = MakeTextState(dir.Folder());
  // The window tag here is not a number, and SetLanguage is expected to report this once and leave
  // every text unchanged.
  Form f("frm_main");
  SetLanguage(ts, ct, &f.win);
  EXPECT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(f.win.windowTitle(), "Quendal32");
  EXPECT_EQ(f.open->text(), "&Öppna");
}

TEST_F(SetLanguageTest, DescribesControlsInOrder) {
  Form f("460");
  // DescribeWindow reads only the window's own tags and names; no language file is written for
  // this test.
  const LangWindow w = DescribeWindow(&f.win);
  EXPECT_EQ(w.Tag, "460");
  std::vector<std::string> menuNames;
  int tabControls = 0, toolbars = 0;
  for (const auto& c : w.Controls) {
    if (c.Kind == LangControlKind::MenuItem) menuNames.push_back(c.Name);
    tabControls += c.Kind == LangControlKind::TabControl;
    toolbars += c.Kind == LangControlKind::Toolbar;
  }
  // The separator appears in the list under its object name, between the items that surround it in
  // the menu.
  EXPECT_EQ(menuNames, (std::vector<std::string>{"mnuFile", "mnuOppna", "mnuBreak1", "mnuImportDxf"}));
  EXPECT_EQ(tabControls, 1);
  EXPECT_EQ(toolbars, 1);
}
