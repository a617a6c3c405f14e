// The real main window under the offscreen platform: its menu tree,
// toolbars, status panels, frames, load, layout, caption, keys and closing.
#include "mainwindow/ui/frm_main.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/files/drawingfile.h"
#include "app/ui/frm_choosemachine.h"
#include "app/ui/frm_nccode.h"
#include "app/ui/frm_settings.h"
#include "app/ui/nctextbox.h"
#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/store.h"
#include "geometry/valueinput_fake.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"
#include "mainwindow/ui/rityta.h"
#include "mainwindow/ui/startup.h"
#include "platform/colordialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/shellopen.h"
#include "services/settings.h"
#include "support/tempdir.h"
#include "window_fixture.h"

namespace {

using testutil::TempDir;

// The file dialogs cancel unless a test scripts them.
struct MainWindow : WindowFixture {
  geometry::test::FakeDialog dialog;

  // A window on a program of its own folder; files written before count.
  frm_main& Make() {
    w.reset();
    p = std::make_unique<Program>(dir.Folder());
    p->ct.EndProgram = [] {};
    w = std::make_unique<frm_main>(*p);
    // Scripted boxes and a value dialog that answers by itself.
    p->Box = &box;
    p->FileDialogs = &files;
    dialog.St = &p->k.vi;
    p->ValueDialog = &dialog;
    ConnectModules(*p);
    return *w;
  }
  frm_main& Loaded(const std::string& commandLine = "") {
    Make().Load(commandLine);
    return *w;
  }
  frm_main& Shown(const std::string& commandLine = "") {
    Loaded(commandLine);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return *w;
  }
  // The inner height the layout works with (the menu bar is outside it).
  int Inner() const { return w->height() - w->menuBar()->height(); }
};

// The window hands the program its own services and takes them back when
// it goes; the program then talks to its silent stand-ins.
TEST_F(MainWindow, TheWindowAttachesItsServicesAndDetachesThemAtItsEnd) {
  Program q(dir.Folder());
  platform::HeadlessMsgBox startup;
  AttachServices(q, {.Box = &startup});
  EXPECT_EQ(q.ct.Box, &startup);
  auto win = std::make_unique<frm_main>(q);
  EXPECT_EQ(&Port(q), static_cast<MainWindowPort*>(win.get()));
  EXPECT_EQ(q.k.cmd.Surface, static_cast<CommandSurface*>(win.get()));
  ASSERT_NE(q.Box, nullptr);
  EXPECT_NE(q.Box, &startup);
  EXPECT_EQ(q.ct.Box, q.Box);
  EXPECT_NE(q.FileDialogs, nullptr);
  EXPECT_NE(q.ValueDialog, nullptr);
  EXPECT_NE(q.Printing, nullptr);
  EXPECT_NE(q.NCWindow, nullptr);
  EXPECT_NE(q.Shell, nullptr);
  win.reset();
  EXPECT_EQ(&Port(q), &q.Silent);
  EXPECT_EQ(q.k.cmd.Surface, &q.Silent);
  EXPECT_EQ(q.ct.Box, nullptr);
  EXPECT_EQ(q.ValueDialog, nullptr);
  EXPECT_EQ(q.NCWindow, nullptr);
}

TEST_F(MainWindow, MenuTreeNamesCaptionsAndShortcuts) {
  frm_main& m = Make();
  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* menu;
  } items[] = {
      {"mnuNy", "Ny (&Radera)", "Ctrl+N", "mnuFile"},
      {"mnuOppna", "&Öppna...", "Ctrl+O", "mnuFile"},
      {"mnuSpara", "&Spara", "Ctrl+S", "mnuFile"},
      {"mnuImportDxf", "DXF (AutoCad kompatibel)", "", "mnuImport"},
      {"mnuExportRit", "RIT (Brimsoll)", "", "mnuExport"},
      {"mnuPrint", "Skriv &ut ritning...", "Ctrl+P", "mnuFile"},
      {"mnuQuit", "&Avsluta", "Ctrl+Q", "mnuFile"},
      {"mnuCirkeloor", "Origo/Centrumpunkt och Radie", "", "mnuCirkel"},
      {"mnuArcttcogp", "Tangent till Cirkel och genom Punkt", "", "mnuCirkel"},
      {"mnuLinjelm2a", "Skapa Linje med 2 ändpunkter", "", "mnuLinje"},
      {"mnuLinjeBHA", "Skapa linje med Bredd, Höjd och/eller vinkel", "", "mnuLinje"},
      {"mnuPunktmm", "Punkt med mus (skissa)", "", "mnuPunkt"},
      {"mnuIntersectionCC", "Cirkel - Cirkel", "", "mnuShowIntersection"},
      {"mnuIntersecMore", "Fler punkter", "", "mnuShowIntersection"},
      {"mnuUndo", "Ångra radera", "Ctrl+Z", "mnuModifiera"},
      {"mnuNCIncAbs", "&Absolut programmering", "", "mnuNCData"},
      {"mnuNCVisaNC", "Visa NC-Kod", "F5", "mnuNCData"},
      {"mnuNCMachines", "<ingen>", "", "mnuNCMachine"},
      {"mnuNCundolast", "Ångra sista", "", "mnuNCData"},
      {"mnuZoomin", "Zoom in", "F2", "mnuZoom"},
      {"mnuZoomut", "Zoom ut", "F3", "mnuZoom"},
      {"mnuZoomScreen", "Zoom Anpassa", "F4", "mnuZoom"},
      {"mnuZoomFonster", "Zoom Fönster", "Ctrl+F1", "mnuZoom"},
      {"mnuHelpAbout", "Om...", "", "mnuHelp"},
  };
  for (const Item& it : items) {
    SCOPED_TRACE(it.name);
    QAction* a = m.MenuItem(it.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QString::fromUtf8(it.caption));
    EXPECT_EQ(a->shortcut().toString(), QString(it.shortcut));
    auto* menu = qobject_cast<QMenu*>(a->parent());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), QString(it.menu));
  }
  // The top-level menus in their order; "Plugins" is hidden.
  QStringList top;
  for (QAction* a : m.menuBar()->actions()) top << a->menu()->objectName() + (a->isVisible() ? "" : "(hidden)");
  EXPECT_EQ(top, QStringList({"mnuFile", "mnuCirkel", "mnuLinje", "mnuPunkt", "mnuModifiera", "mnuNCData",
                              "mnuZoom", "mnuPlugins(hidden)", "mnuHelp"}));
  EXPECT_FALSE(m.MenuItem("mnuNCG3")->isVisible());
  EXPECT_FALSE(m.MenuItem("mnuNCAutoKontur")->isVisible());
  for (const char* placeholder : {"mnuFilePlugins", "mnuArcPlugins", "mnuLinePlugins", "mnuPointPlugins",
                                  "mnuModifyPlugins", "mnuNCPlugins", "mnuZoomPlugins"}) {
    ASSERT_TRUE(m.MenuItem(placeholder)) << placeholder;
    EXPECT_TRUE(m.MenuItem(placeholder)->isSeparator());
    EXPECT_FALSE(m.MenuItem(placeholder)->isVisible()) << placeholder;
  }
  EXPECT_TRUE(m.MenuItem("mnuPluginsPlugins")->isVisible());
  // Design check marks.
  for (const char* on : {"mnuShowEndpoints", "mnuShowCenterPoints", "mnuIntersectionLL", "mnuIntersectionLC",
                         "mnuIntersectionCC", "mnuNCIncAbs"})
    EXPECT_TRUE(m.MenuItem(on)->isChecked()) << on;
  for (const char* off :
       {"mnuShowPointsOnDemand", "mnuIntersecMore", "mnuShowMiddlepoints", "mnuShowQuadrantPoints"})
    EXPECT_FALSE(m.MenuItem(off)->isChecked()) << off;
  const auto file = m.findChild<QMenu*>("mnuFile")->actions();
  EXPECT_EQ(file.size(), 16);
  EXPECT_EQ(m.findChild<QMenu*>("mnuCirkel")->actions().size(), 15);
}

// The menus walked in the order they show: row after row of the menu
// table, each as its row says.
TEST_F(MainWindow, MenusFollowTheMenuTableRowByRow) {
  frm_main& m = Make();
  std::vector<std::pair<QAction*, QString>> shown;  // action, its menu's name
  std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                         const QString& menu) {
    for (QAction* a : actions) {
      shown.emplace_back(a, menu);
      if (QMenu* sub = a->menu()) walk(sub->actions(), sub->objectName());
    }
  };
  walk(m.menuBar()->actions(), "");
  auto q = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
  const auto rows = MenuTable();
  ASSERT_EQ(shown.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MenuDef& row = rows[i];
    SCOPED_TRACE(std::to_string(i) + " " + std::string(row.Name));
    QAction* a = shown[i].first;
    const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
    EXPECT_EQ(name, q(row.Name));
    EXPECT_EQ(shown[i].second, q(row.Parent));
    EXPECT_EQ(a->isSeparator(), row.Kind == MenuKind::Separator || row.Kind == MenuKind::Plugins);
    EXPECT_EQ(a->menu() != nullptr, row.Kind == MenuKind::Submenu);
    EXPECT_EQ(a->text(), q(row.Caption));
    EXPECT_EQ(a->shortcut().toString().toStdString(), row.Shortcut);
    EXPECT_EQ(a->isCheckable(), row.Kind == MenuKind::Check);
    EXPECT_EQ(a->isChecked(), row.Checked);
    EXPECT_EQ(a->isVisible(), !row.Hidden);
    // (A hidden action counts as disabled.)
    if (!row.Hidden) {
      EXPECT_EQ(a->isEnabled(), !row.Available || row.Available());
    }
  }
}

TEST_F(MainWindow, EightToolbarsInTwoRowsWithTagsAndTips) {
  frm_main& m = Shown();
  struct Bar {
    const char* name;
    int buttons;
    bool movable;
    const char* firstTag;
    const char* lastTip;
  } bars[] = {
      {"tbr_Circle", 10, true, "500", "Cirkel tangent till cirkel och genom punkt med radie"},
      {"tbr_Lines", 7, true, "510", "Linje rektangel med 2 punkter"},
      {"tbr_points", 6, true, "520", "Punkt vid muspekaren (skissa)"},
      {"tbr_File", 3, false, "530", "Spara ritning"},
      {"tbr_zoom", 5, false, "540", "Zooma fönster"},
      {"tbr_delete", 5, false, "550", "Ångra Sista radering"},
      {"tbr_NC", 11, false, "560", "Ångra sista NC operation"},
      {"tbr_analys", 4, false, "564", "Cirkel info"},
  };
  QToolBar* previous = nullptr;
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.name);
    QToolBar* tb = m.Toolbar(b.name);
    ASSERT_TRUE(tb);
    EXPECT_EQ(m.toolBarArea(tb), Qt::TopToolBarArea);
    EXPECT_EQ(tb->actions().size(), b.buttons);
    // No bar has a handle of its own: only the right-button drag moves one.
    EXPECT_FALSE(tb->isMovable());
    EXPECT_EQ(tb->allowedAreas() != Qt::TopToolBarArea, b.movable);
    EXPECT_EQ(m.toolBarBreak(tb), std::string(b.name) == "tbr_File");
    EXPECT_EQ(tb->actions().front()->property("Tag").toString(), QString(b.firstTag));
    EXPECT_EQ(tb->actions().back()->toolTip(), QString::fromUtf8(b.lastTip));
    if (previous && !m.toolBarBreak(tb)) {
      EXPECT_LT(previous->x(), tb->x());
      EXPECT_EQ(previous->y(), tb->y());
    } else if (previous) {
      EXPECT_GT(tb->y(), previous->y());
    }
    previous = tb;
  }
  // The NC bar's separators keep their places and tags.
  for (int i : {4, 6, 8}) {
    EXPECT_TRUE(m.ToolbarButton("tbr_NC", i)->isSeparator()) << i;
  }
  EXPECT_EQ(m.ToolbarButton("tbr_NC", 6)->property("Tag").toString(), "566");
  EXPECT_EQ(m.ToolbarButton("tbr_delete", 4)->property("Tag").toString(), "554");
  EXPECT_EQ(m.ToolbarButton("tbr_delete", 5)->property("Tag").toString(), "553");
}

// The top bar's toolbars in band order: row by row, left to right.
std::vector<std::string> TopBands(frm_main& m) {
  QApplication::processEvents();
  std::vector<QToolBar*> bars;
  for (QToolBar* tb : m.findChildren<QToolBar*>())
    if (m.toolBarArea(tb) == Qt::TopToolBarArea && tb->isVisible()) bars.push_back(tb);
  std::sort(bars.begin(), bars.end(),
            [](QToolBar* a, QToolBar* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
  std::vector<std::string> out;
  for (QToolBar* tb : bars) out.push_back(tb->objectName().toStdString());
  return out;
}

TEST_F(MainWindow, ADropOnTheTopBarAddsTheToolbarAtItsEnd) {
  frm_main& m = Shown();
  using Bands = std::vector<std::string>;
  ASSERT_EQ(TopBands(m), (Bands{"tbr_Circle", "tbr_Lines", "tbr_points", "tbr_File", "tbr_zoom", "tbr_delete",
                                "tbr_NC", "tbr_analys"}));
  p->ct.CallTrace[1].Name = "before";
  ASSERT_TRUE(m.DockToolbar("tbr_Lines", Qt::TopToolBarArea));
  // A central area that changed size lays the parts out after the drop.
  EXPECT_TRUE(p->ct.CallTrace[1].Name == "clb_top_DragDrop()" || p->ct.CallTrace[2].Name == "clb_top_DragDrop()");
  EXPECT_EQ(TopBands(m), (Bands{"tbr_Circle", "tbr_points", "tbr_File", "tbr_zoom", "tbr_delete", "tbr_NC",
                                "tbr_analys", "tbr_Lines"}));
  ExpectEveryButtonShown(m);
  // From a side bar, and once more from the top: always the last band.
  ASSERT_TRUE(m.DockToolbar("tbr_Circle", Qt::LeftToolBarArea));
  ASSERT_TRUE(m.DockToolbar("tbr_Circle", Qt::TopToolBarArea));
  ASSERT_TRUE(m.DockToolbar("tbr_points", Qt::TopToolBarArea));
  EXPECT_EQ(TopBands(m), (Bands{"tbr_File", "tbr_zoom", "tbr_delete", "tbr_NC", "tbr_analys", "tbr_Lines",
                                "tbr_Circle", "tbr_points"}));
  ExpectEveryButtonShown(m);
}

TEST_F(MainWindow, ToolbarsDockOnTheSidesAndBack) {
  frm_main& m = Shown();
  EXPECT_TRUE(m.DockToolbar("tbr_points", Qt::LeftToolBarArea));
  EXPECT_EQ(m.toolBarArea(m.Toolbar("tbr_points")), Qt::LeftToolBarArea);
  EXPECT_EQ(m.Toolbar("tbr_points")->orientation(), Qt::Vertical);
  EXPECT_TRUE(m.DockToolbar("tbr_Circle", Qt::RightToolBarArea));
  EXPECT_FALSE(m.DockToolbar("tbr_File", Qt::LeftToolBarArea));
  EXPECT_FALSE(m.DockToolbar("tbr_zoom", Qt::RightToolBarArea));
  for (const char* other : {"tbr_Lines", "tbr_File", "tbr_zoom", "tbr_delete", "tbr_NC", "tbr_analys"})
    EXPECT_EQ(m.toolBarArea(m.Toolbar(other)), Qt::TopToolBarArea) << other;
  EXPECT_TRUE(m.toolBarBreak(m.Toolbar("tbr_File")));
  // The drawing surface gave way to the side bars.
  QApplication::processEvents();
  EXPECT_GT(m.centralWidget()->x(), 0);
  EXPECT_EQ(p->k.view.Width, m.RitYta->width());
  EXPECT_TRUE(m.DockToolbar("tbr_points", Qt::TopToolBarArea));
  EXPECT_EQ(m.toolBarArea(m.Toolbar("tbr_points")), Qt::TopToolBarArea);
  EXPECT_TRUE(m.toolBarBreak(m.Toolbar("tbr_File")));
  EXPECT_EQ(m.toolBarArea(m.Toolbar("tbr_Lines")), Qt::TopToolBarArea);
}

// A right-button drag of toolbar `bar` as the window system delivers it: the
// press on its first button, the release to that same button with the
// pointer at `to` (window coordinates).
void RightDrag(frm_main& m, const char* bar, QPoint to) {
  QWidget* b = m.Toolbar(bar)->widgetForAction(m.ToolbarButton(bar, 1));
  ASSERT_TRUE(b);
  QTest::mousePress(b, Qt::RightButton, {}, b->rect().center());
  QTest::mouseRelease(b, Qt::RightButton, {}, b->mapFrom(&m, to));
}

TEST_F(MainWindow, RightButtonDragDocksTheConstructionBars) {
  frm_main& m = Shown();
  const QRect c = m.centralWidget()->geometry();
  const int midY = c.center().y();
  struct Drop {
    const char* bar;
    QPoint to;
    Qt::ToolBarArea area;  // where the bar is afterwards
    const char* drop;      // the drop handler's call-trace entry (none: no drop)
  } drops[] = {
      {"tbr_points", {3, midY}, Qt::LeftToolBarArea, "clb_left_DragDrop()"},
      {"tbr_Circle", {m.width() - 3, midY}, Qt::RightToolBarArea, "clb_right_DragDrop()"},
      // Fixed bars do not move, whatever the drop.
      {"tbr_File", {3, midY}, Qt::TopToolBarArea, nullptr},
      {"tbr_zoom", {m.width() - 3, midY}, Qt::TopToolBarArea, nullptr},
      // Off the bars nothing is dropped.
      {"tbr_Lines", c.center(), Qt::TopToolBarArea, nullptr},
      {"tbr_Lines", m.statusBar()->geometry().center(), Qt::TopToolBarArea, nullptr},
      {"tbr_Lines", m.menuBar()->geometry().center(), Qt::TopToolBarArea, nullptr},
      {"tbr_Lines", {m.width() + 40, midY}, Qt::TopToolBarArea, nullptr},
      {"tbr_Circle", {m.width() / 2, c.top() - 3}, Qt::TopToolBarArea, "clb_top_DragDrop()"},
      {"tbr_Lines", {3, midY}, Qt::LeftToolBarArea, "clb_left_DragDrop()"},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(std::string(d.bar) + " to " + std::to_string(d.to.x()) + "," + std::to_string(d.to.y()));
    QApplication::processEvents();
    p->ct.CallTrace[1].Name = "before";
    RightDrag(m, d.bar, d.to);
    EXPECT_EQ(m.DraggedToolbar(), nullptr);
    EXPECT_EQ(m.toolBarArea(m.Toolbar(d.bar)), d.area);
    if (!d.drop) {
      EXPECT_EQ(p->ct.CallTrace[1].Name, "before");
    } else if (d.area == Qt::TopToolBarArea) {
      // Only a central area that changed size lays the parts out again.
      EXPECT_TRUE(p->ct.CallTrace[1].Name == d.drop || p->ct.CallTrace[2].Name == d.drop);
    } else {
      // A side drop lays the window out at once.
      EXPECT_EQ(p->ct.CallTrace[1].Name, "Form_Resize()");
      EXPECT_EQ(p->ct.CallTrace[2].Name, d.drop);
    }
    EXPECT_EQ(p->k.view.Width, m.RitYta->width());
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, RightButtonDragRoundTripLeavesTheOtherBarsInPlace) {
  frm_main& m = Shown();
  // Area and place of every toolbar (the last of a row stretches to the
  // window's edge, so its width follows its row).
  auto places = [&] {
    std::vector<std::pair<Qt::ToolBarArea, QPoint>> out;
    for (QToolBar* tb : m.findChildren<QToolBar*>()) out.push_back({m.toolBarArea(tb), tb->pos()});
    return out;
  };
  const auto before = places();
  const QRect c = m.centralWidget()->geometry();
  RightDrag(m, "tbr_points", {3, c.center().y()});
  QApplication::processEvents();
  ASSERT_EQ(m.toolBarArea(m.Toolbar("tbr_points")), Qt::LeftToolBarArea);
  RightDrag(m, "tbr_points", {m.width() / 2, m.centralWidget()->y() - 3});
  QApplication::processEvents();
  // Back on the top bar at its end; every other bar kept its band.
  const auto after = places();
  ASSERT_EQ(after.size(), before.size());
  const QList<QToolBar*> bars = m.findChildren<QToolBar*>();
  for (qsizetype i = 0; i < bars.size(); ++i) {
    if (bars[i] == m.Toolbar("tbr_points")) continue;
    EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << bars[i]->objectName().toStdString();
  }
  EXPECT_EQ(TopBands(m).back(), "tbr_points");
  EXPECT_TRUE(m.toolBarBreak(m.Toolbar("tbr_File")));
  // The same through the window system's delivery: the press and the
  // release go to the window, which hands them to the widgets.
  QWindow* win = m.windowHandle();
  const QPoint button =
      m.Toolbar("tbr_points")->widgetForAction(m.ToolbarButton("tbr_points", 1))->mapTo(&m, QPoint(4, 4));
  QTest::mousePress(win, Qt::RightButton, {}, button);
  QTest::mouseMove(win, {m.width() - 3, c.center().y()});
  QTest::mouseRelease(win, Qt::RightButton, {}, {m.width() - 3, c.center().y()});
  EXPECT_EQ(m.toolBarArea(m.Toolbar("tbr_points")), Qt::RightToolBarArea);
  EXPECT_EQ(m.DraggedToolbar(), nullptr);
}

TEST_F(MainWindow, ASecondRightPressTakesUpItsOwnBar) {
  frm_main& m = Shown();
  QWidget* circle = m.Toolbar("tbr_Circle")->widgetForAction(m.ToolbarButton("tbr_Circle", 1));
  QTest::mousePress(circle, Qt::RightButton, {}, circle->rect().center());
  EXPECT_EQ(m.DraggedToolbar(), m.Toolbar("tbr_Circle"));
  // A left button press and release leave the drag on.
  QTest::mouseClick(m.RitYta, Qt::LeftButton, {}, m.RitYta->rect().center());
  EXPECT_EQ(m.DraggedToolbar(), m.Toolbar("tbr_Circle"));
  RightDrag(m, "tbr_Lines", {m.width() - 3, m.centralWidget()->geometry().center().y()});
  EXPECT_EQ(m.toolBarArea(m.Toolbar("tbr_Lines")), Qt::RightToolBarArea);
  EXPECT_EQ(m.toolBarArea(m.Toolbar("tbr_Circle")), Qt::TopToolBarArea);
  EXPECT_EQ(m.DraggedToolbar(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, EveryToolbarButtonShowsAtTheStartSize) {
  frm_main& m = Shown();
  ASSERT_EQ(m.frameGeometry().size(), QSize(780, 560));
  ExpectEveryButtonShown(m);
  // A little narrower, as a window frame leaves it, and with the movable
  // bars docked at the sides.
  m.resize(770, 530);
  ExpectEveryButtonShown(m);
  ASSERT_TRUE(m.DockToolbar("tbr_Circle", Qt::LeftToolBarArea));
  ASSERT_TRUE(m.DockToolbar("tbr_Lines", Qt::LeftToolBarArea));
  ASSERT_TRUE(m.DockToolbar("tbr_points", Qt::RightToolBarArea));
  ExpectEveryButtonShown(m);
  // Back on top, each bar goes to the end of the top bar, on a row of its
  // own where the last row is full.
  for (const char* bar : {"tbr_Circle", "tbr_Lines", "tbr_points"}) {
    SCOPED_TRACE(bar);
    ASSERT_TRUE(m.DockToolbar(bar, Qt::TopToolBarArea));
    ExpectEveryButtonShown(m);
    EXPECT_EQ(TopBands(m).back(), bar);
  }
}

TEST_F(MainWindow, WheelZoomsOnlyOverTheDrawingSurface) {
  frm_main& m = Shown();
  m.ShowAnalysFrame(true);
  QApplication::processEvents();
  // A wheel notch forward where the pointer is, delivered as the window
  // system delivers it: to the widget under the pointer, then its parents.
  auto notch = [&](QPoint at) {
    QWidget* under = m.childAt(at);
    if (!under) under = &m;
    const QPointF local = under->mapFrom(&m, QPointF(at));
    QWheelEvent e(local, m.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &e);
  };
  auto centreOf = [&](QWidget* w) { return w->mapTo(&m, w->rect().center()); };
  struct Place {
    const char* name;
    QPoint at;
  } elsewhere[] = {
      {"menu bar", centreOf(m.menuBar())},
      {"toolbar button", centreOf(m.Toolbar("tbr_zoom")->widgetForAction(m.ToolbarButton("tbr_zoom", 2)))},
      {"logo frame", centreOf(m.LogoFrame)},
      {"analysis text", centreOf(m.txt_Analys)},
      {"status bar", centreOf(m.statusBar())},
  };
  const double before = p->k.view.Skala;
  for (const Place& e : elsewhere) {
    notch(e.at);
    EXPECT_EQ(p->k.view.Skala, before) << e.name;
  }
  notch(centreOf(m.RitYta));
  EXPECT_DOUBLE_EQ(p->k.view.Skala, before * 0.9);
}

TEST_F(MainWindow, StatusPanelsTextsTipsAndBevels) {
  dir.Write("quendal32.ini", "[Program]\nLL=False\nQP=True\n");
  frm_main& m = Loaded();
  const char* texts[17] = {"", "", "", "", "", "", "", "LL", "CC", "LC", "MP", "EP", "CP", "QP", "", "OT", "FP"};
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(m.Panel[i]->text(), QString(texts[i])) << i;
  EXPECT_EQ(m.Panel[8]->toolTip(), QString::fromUtf8("Skärningspunkter Cirkel mot Cirkel"));
  EXPECT_EQ(m.Panel[16]->toolTip(), QString::fromUtf8("Fler/Färre skärningspunkter"));
  // 1-6 and 14 inset by design; 7-13 from the settings; 15 and 16 raised.
  const bool inset[17] = {false, true,  true, true, true, true, true,  false, true,
                          true,  false, true, true, true, true, false, false};
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(m.PanelInset(i), inset[i]) << i;
  EXPECT_EQ(m.MenuItem("mnuIntersectionLL")->isChecked(), false);
  EXPECT_EQ(m.MenuItem("mnuShowQuadrantPoints")->isChecked(), true);
}

TEST_F(MainWindow, ClickOnTheInfoPanelTogglesInfoMode) {
  frm_main& m = Shown();
  QTest::mouseClick(m.Panel[15], Qt::LeftButton);
  EXPECT_TRUE(p->InfoMode);
  EXPECT_TRUE(m.PanelInset(15));
  QTest::mouseClick(m.Panel[15], Qt::LeftButton);
  EXPECT_FALSE(p->InfoMode);
  EXPECT_FALSE(m.PanelInset(15));
  QTest::mouseClick(m.Panel[3], Qt::LeftButton);
  EXPECT_FALSE(p->InfoMode);
}

TEST_F(MainWindow, LoadSizesCentresAndStartsIdle) {
  frm_main& m = Loaded();
  EXPECT_EQ(m.size(), QSize(780, 560));
  const QRect screen = m.screen()->geometry();
  EXPECT_EQ(m.x(), screen.x() + (screen.width() - 780) / 2);
  EXPECT_EQ(m.y(), screen.y() + (screen.height() - 560) / 2);
  EXPECT_EQ(m.windowTitle(), "Quendal32 - [  ]");
  EXPECT_EQ(m.lblVersion->text(), QString::fromStdString(VersionText()));
  EXPECT_FALSE(m.MenuItem("mnuUndo")->isEnabled());
  EXPECT_FALSE(m.ToolbarButton("tbr_delete", 5)->isEnabled());
  EXPECT_TRUE(m.ToolbarButton("tbr_delete", 4)->isEnabled());
  EXPECT_FALSE(m.LogoFrame->isHidden());
  EXPECT_TRUE(m.InputFrame->isHidden());
  EXPECT_TRUE(m.AnalysFrame->isHidden());
  EXPECT_TRUE(m.cmdScreenTest->isHidden());
  EXPECT_EQ(m.cmdScreenTest->text(), "Test  knapp");
  EXPECT_EQ(m.ValuesButton->text(), QString::fromUtf8("Värden..."));
  EXPECT_EQ(m.AvbrytButton->text(), "Avbryt (Esc)");
  EXPECT_EQ(m.RitYta->objectName(), "RitYta");
  // The surface already has its size for the fit.
  EXPECT_GT(p->k.view.Width, 0);
  EXPECT_GT(p->k.view.Height, 0);
  EXPECT_EQ(m.RitYta->palette().color(QPalette::Window), QColor(0, 0, 173));
}

TEST_F(MainWindow, AGivenSizeIsKeptWhenShown) {
  dir.Write("quendal32.ini", "[frm_main]\nMaximized=False\nX=1500\nY=3000\nW=9000\nH=7500\n");
  frm_main& m = Shown();
  QApplication::processEvents();
  EXPECT_EQ(m.size(), QSize(600, 500));
  EXPECT_EQ(m.pos(), QPoint(100, 200));
  // So does a size given before the window is shown.
  dir.Write("quendal32.ini", "");
  frm_main& n = Loaded();
  n.resize(640, 480);
  n.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&n));
  QApplication::processEvents();
  EXPECT_EQ(n.size(), QSize(640, 480));
}

TEST_F(MainWindow, StartDrawingIsShownFittedAtTheOuterStartSize) {
  std::vector<RitObjekt> objs(2);
  objs[1].Typ = 1;
  objs[1].X2 = 200;
  objs[1].Y2 = 100;
  const std::string file = dir.Write("part.wge", WriteGeoText(objs, 1, std::vector<VVElement>(1), 0, kGeoHeader));
  frm_main& m = Loaded(file);
  EXPECT_EQ(m.windowTitle().toStdString(), "Quendal32 - [  ] - " + file);
  auto expectFitted = [&] {
    EXPECT_EQ(p->k.view.Width, m.RitYta->width());
    const double sx = 200.0 / p->k.view.Width, sy = 100.0 / p->k.view.Height;
    EXPECT_NEAR(p->k.view.Skala, std::max(sx, sy) * 1.1, 1e-12);
  };
  expectFitted();
  // Shown, the start size is the outer one: the frame is taken off the
  // inside, and the drawing is fitted to what is left.
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
  QApplication::processEvents();
  const QRect outer = m.frameGeometry();
  const QRect screen = m.screen()->geometry();
  EXPECT_EQ(outer.size(), QSize(780, 560));
  EXPECT_EQ(outer.topLeft(),
            QPoint(screen.x() + (screen.width() - 780) / 2, screen.y() + (screen.height() - 560) / 2));
  expectFitted();
  // Later moves leave the size alone.
  m.resize(640, 480);
  m.move(outer.topLeft() + QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(m.size(), QSize(640, 480));
}

// A restart with the window maximised fits the last drawing to the view
// the maximised window has: the window system gives it that size only
// after it is shown. Once the user acts in the window, a new size of the
// view keeps the user's view.
TEST_F(MainWindow, ARestartMaximisedFitsTheLastDrawingToTheMaximisedView) {
  std::vector<RitObjekt> objs(2);
  objs[1].Typ = 1;
  objs[1].X2 = 200;
  objs[1].Y2 = 100;
  dir.Write("last.dat", WriteGeoText(objs, 1, std::vector<VVElement>(1), 0, kGeoHeader));
  dir.Write("quendal32.ini", "[frm_main]\nMaximized=True\nX=1500\nY=3000\nW=6000\nH=5250\n");
  frm_main& m = Loaded();
  ASSERT_EQ(p->k.RitObjCount, 1);
  const QSize normal = m.size();
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
  ASSERT_TRUE(m.isMaximized());
  QTRY_COMPARE(m.frameGeometry(), m.screen()->availableGeometry());
  QApplication::processEvents();
  EXPECT_EQ(p->k.view.Width, m.RitYta->width());
  EXPECT_EQ(p->k.view.Height, m.RitYta->height());
  const double fitted = std::max(200.0 / p->k.view.Width, 100.0 / p->k.view.Height) * 1.1;
  EXPECT_NEAR(p->k.view.Skala, fitted, 1e-12);

  // The user zooms in, then docks a toolbar at the side: the view's new
  // width keeps the zoom.
  QTest::keyClick(&m, Qt::Key_PageDown);
  const double zoomed = p->k.view.Skala;
  ASSERT_NEAR(zoomed, fitted * 0.9, 1e-12);
  const int width = p->k.view.Width;
  ASSERT_TRUE(m.DockToolbar("tbr_Circle", Qt::LeftToolBarArea));
  QApplication::processEvents();
  ASSERT_LT(p->k.view.Width, width);
  EXPECT_EQ(p->k.view.Skala, zoomed);
  // Nor does the window restored to its normal size fit again.
  m.showNormal();
  QTRY_COMPARE(m.size(), normal);
  EXPECT_EQ(p->k.view.Skala, zoomed);
}

TEST_F(MainWindow, SavedPlacementIsApplied) {
  dir.Write("quendal32.ini", "[frm_main]\nMaximized=False\nX=1500\nY=3000\nW=9000\nH=7500\n");
  frm_main& m = Loaded();
  EXPECT_EQ(m.pos(), QPoint(100, 200));
  EXPECT_EQ(m.size(), QSize(600, 500));

  dir.Write("quendal32.ini", "[frm_main]\nMaximized=True\nX=1500\nY=3000\nW=9000\nH=7500\n");
  frm_main& n = Loaded();
  EXPECT_TRUE(n.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindow, LayoutAtThePartsSizes) {
  frm_main& m = Shown();
  const int menu = m.menuBar()->height();
  m.resize(500, 400 + menu);
  QApplication::processEvents();
  ASSERT_EQ(m.size(), QSize(500, 400 + menu));
  const QRect rit = m.RitYta->geometry();
  const int T = m.centralWidget()->y() - menu, S = m.statusBar()->height();
  EXPECT_EQ(rit, QRect(0, 0, 500, 400 - S - 100 - T));
  EXPECT_EQ(m.InfoFrame->geometry(), QRect(0, rit.height(), 250, 100));
  EXPECT_EQ(m.LogoFrame->geometry(), m.InfoFrame->geometry());
  EXPECT_EQ(m.InputFrame->geometry(), QRect(250, rit.height(), 250, 100));
  EXPECT_EQ(m.AnalysFrame->geometry(), m.InputFrame->geometry());
  EXPECT_EQ(m.txt_Analys->geometry(), QRect(5, 5, 240, 90));
  EXPECT_EQ(m.InfoText->geometry().left(), 5);
  EXPECT_EQ(m.InfoText->width(), 240);
  EXPECT_EQ(p->k.view.Width, 500);
  EXPECT_EQ(p->k.view.Height, rit.height());

  // Below 300 inner pixels high the parts keep their places; at 300 they
  // follow again.
  m.resize(500, 299 + menu);
  QApplication::processEvents();
  ASSERT_EQ(Inner(), 299);
  EXPECT_EQ(m.RitYta->geometry(), rit);
  m.resize(500, 300 + menu);
  QApplication::processEvents();
  ASSERT_EQ(Inner(), 300);
  EXPECT_EQ(m.RitYta->height(), 300 - S - 100 - T);
  EXPECT_EQ(m.InfoFrame->y(), m.RitYta->height());
  // The toolbar rows keep the window wider than 150 pixels; the width
  // threshold is tested on the layout itself (ProgramLayout).
}

TEST_F(MainWindow, KeysReachTheProgramWhereverTheFocusIs) {
  frm_main& m = Shown();
  m.AvbrytButton->setFocus();
  QTest::keyClick(&m, Qt::Key_F12);
  EXPECT_TRUE(p->SketchMode);
  EXPECT_EQ(m.Panel[1]->text(), "SKISSA");

  // Arrows pan instead of moving the focus.
  p->k.view.OffsetX = 0;
  QTest::keyClick(m.txt_Analys, Qt::Key_Left);
  EXPECT_EQ(p->k.view.OffsetX, 50);

  // Escape ends the command; Space with nothing to repeat does too.
  p->k.cmd.Action = 16;
  QTest::keyClick(m.txt_Analys, Qt::Key_Escape);
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
  p->k.cmd.Action = 16;
  QTest::keyClick(m.ValuesButton, Qt::Key_Space);
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);

  // Enter in input mode 1 opens the value dialog.
  p->k.cmd.Action = 16;
  p->k.cmd.InputMode = 1;
  QTest::keyClick(&m, Qt::Key_Return);
  EXPECT_EQ(dialog.Shown, 1);

  // Page Down zooms in; "u" zooms out.
  p->k.view.Skala = 1;
  QTest::keyClick(&m, Qt::Key_PageDown);
  QTest::keyClick(&m, Qt::Key_U);
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.99);

  // The test switches only with Scroll Lock.
  QTest::keyClick(&m, Qt::Key_F9);
  EXPECT_TRUE(m.cmdScreenTest->isHidden());
  QTest::keyClick(&m, Qt::Key_ScrollLock);
  QTest::keyClick(&m, Qt::Key_F9);
  EXPECT_FALSE(m.cmdScreenTest->isHidden());
  QTest::keyClick(&m, Qt::Key_F10);
  EXPECT_FALSE(p->PaintDebug);  // the press was used up by F9
  QTest::keyPress(&m, Qt::Key_ScrollLock);
  QTest::keyClick(&m, Qt::Key_F10);
  EXPECT_TRUE(p->PaintDebug);
  QTest::keyRelease(&m, Qt::Key_ScrollLock);

  // F11: the statistics box.
  QTest::keyClick(&m, Qt::Key_F11);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Title, "Statistik");
}

TEST_F(MainWindow, ShortcutsAndButtonsGoThroughTheirCommands) {
  frm_main& m = Shown();
  QApplication::setActiveWindow(&m);
  p->k.view.Skala = 1;
  m.MenuItem("mnuZoomin")->trigger();
  m.ToolbarButton("tbr_zoom", 3)->trigger();
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.99);
  // A checkable item's mark is its command's: one trigger, one flip.
  m.MenuItem("mnuShowEndpoints")->trigger();
  EXPECT_FALSE(m.MenuItem("mnuShowEndpoints")->isChecked());

  // The undo item and button follow the undo stack.
  AddLine(p->k, 0, 0, 1, 1);
  AddUndo(p->k, 80, 1);
  EXPECT_TRUE(m.MenuItem("mnuUndo")->isEnabled());
  EXPECT_TRUE(m.ToolbarButton("tbr_delete", 5)->isEnabled());

  // Cancel ends a command.
  p->k.cmd.Action = 20;
  QTest::mouseClick(m.AvbrytButton, Qt::LeftButton);
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
  EXPECT_FALSE(m.LogoFrame->isHidden());

  // The redraw test reports into the analysis frame.
  QTest::keyPress(&m, Qt::Key_ScrollLock);
  QTest::keyClick(&m, Qt::Key_F9);
  QTest::keyRelease(&m, Qt::Key_ScrollLock);
  QTest::mouseClick(m.cmdScreenTest, Qt::LeftButton);
  EXPECT_FALSE(m.AnalysFrame->isHidden());
  bool number = false;
  m.txt_Analys->toPlainText().toInt(&number);
  EXPECT_TRUE(number);
}

TEST_F(MainWindow, ActivationAsksForTheMachineOnlyFirstTime) {
  frm_main& m = Shown();
  QApplication::setActiveWindow(&m);
  QApplication::processEvents();
  EXPECT_TRUE(p->Activated);
  EXPECT_EQ(machineQuestion.Asked, 1);
  Form_Activate(*p);
  EXPECT_EQ(machineQuestion.Asked, 1);
}

TEST_F(MainWindow, ActivationAsksForTheMachineAlsoWithoutMachineFiles) {
  ASSERT_FALSE(std::filesystem::exists(dir.Path("POST")));
  machineQuestion.Enabled = false;
  Open("[Program]\nMaskinAsk=True\n");
  bool asked = false;
  QTimer::singleShot(0, w.get(), [&] {
    auto* d = qobject_cast<frm_ChooseMachine*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    asked = true;
    EXPECT_EQ(d->comboMaskin->count(), 0);
    EXPECT_FALSE(d->cmdOk->isEnabled());
    d->cmdCancel->click();
  });
  Form_Activate(*p);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(p->Activated);
  EXPECT_EQ(w->windowTitle().toStdString(), "Quendal32 - [  ]");
}

// ---- closing ----

TEST_F(MainWindow, QuitAsksAndKeepsAChangedDrawing) {
  struct Case {
    const char* name;
    std::vector<platform::MsgResult> answers;
    bool closes;
  } cases[] = {
      {"cancel", {platform::MsgResult::Cancel}, false},
      {"don't save, don't quit", {platform::MsgResult::No, platform::MsgResult::No}, false},
      {"untitled: the save dialog was cancelled", {platform::MsgResult::Yes}, false},
      {"don't save, quit", {platform::MsgResult::No, platform::MsgResult::Yes}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.Path("quendal32.ini"));
    frm_main& m = Shown();
    AddLine(p->k, 0, 0, 5, 5);
    ASSERT_TRUE(p->k.Modified);
    box.Calls.clear();
    files.Calls.clear();
    box.Script.assign(c.answers.begin(), c.answers.end());
    m.MenuItem("mnuQuit")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(m.isVisible(), !c.closes);
    EXPECT_EQ(p->Closing, c.closes);
    EXPECT_EQ(box.Calls.size(), c.answers.size());
    EXPECT_EQ(files.Calls.size(),
              c.answers == std::vector<platform::MsgResult>{platform::MsgResult::Yes} ? 1u : 0u);
    // Settings and placement are written only by a closing that happened.
    const std::string ini = TempDir::Read(dir.Path("quendal32.ini"));
    EXPECT_EQ(ini.find("[frm_main]") != std::string::npos, c.closes);
    EXPECT_EQ(ini.find("LoadLastDrawing=1") != std::string::npos, c.closes);
  }
}

TEST_F(MainWindow, QuitClosesTheOtherWindowsBeforeItAsks) {
  frm_main& m = Shown();
  ShowNCCode(*p);
  ASSERT_TRUE(m.NCCode->isVisible());
  // The drawing is unchanged: the one question is whether to quit.
  bool ncShownWhileAsked = true;
  box.DuringShow = [&] { ncShownWhileAsked = m.NCCode->isVisible(); };
  box.Script = {platform::MsgResult::No};
  m.MenuItem("mnuQuit")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(box.Calls.size(), 1u);
  EXPECT_FALSE(ncShownWhileAsked);
  // Answered No: the main window stays, the NC window is closed.
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(p->Closing);
  EXPECT_FALSE(m.NCCode->isVisible());
  EXPECT_FALSE(p->k.NCCodeShown);
  box.DuringShow = nullptr;
}

TEST_F(MainWindow, ClosingSavesTheDrawingSettingsAndPlacement) {
  frm_main& m = Shown();
  m.move(120, 90);
  m.resize(640, 480);
  QApplication::processEvents();
  AddLine(p->k, 0, 0, 5, 5);
  p->doc.HasFileName = true;
  p->doc.GeoFileName = dir.Path("mine.wge");
  box.Script = {platform::MsgResult::Yes, platform::MsgResult::Yes};
  EXPECT_TRUE(m.close());
  EXPECT_TRUE(std::filesystem::exists(dir.Path("mine.wge")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("last.dat")));
  const std::string ini = TempDir::Read(dir.Path("quendal32.ini"));
  EXPECT_NE(ini.find("[frm_main]"), std::string::npos);
  EXPECT_NE(ini.find("W=" + std::to_string(640 * 15)), std::string::npos);
  EXPECT_NE(ini.find("H=" + std::to_string(480 * 15)), std::string::npos);

  // The next window comes back where this one was.
  frm_main& n = Loaded();
  EXPECT_EQ(n.size(), QSize(640, 480));
}

// A save that fails says so in a box with OK alone (an answer that could
// end the program would lose the drawing); the drawing, its name and its
// changed mark stay, and it can then be saved elsewhere.
TEST_F(MainWindow, AFailedSaveIsToldWithOKAloneAndTheDrawingStays) {
  // A folder that cannot be written, for root too: its parent is a file.
  dir.Write("plain.txt", "x");
  const std::string blocked = dir.Path("plain.txt/part.wge");
  for (const bool closedUnanswered : {false, true}) {
    SCOPED_TRACE(closedUnanswered ? "the box closed unanswered" : "OK");
    frm_main& m = Shown();
    AddLine(p->k, 0, 0, 5, 5);
    p->doc.HasFileName = true;
    p->doc.GeoFileName = dir.Path("mine.wge");
    box.Calls.clear();
    box.Script.clear();
    if (!closedUnanswered) box.Script = {platform::MsgResult::OK};
    files.Script = {platform::FileChoice{blocked, 1}};
    m.MenuItem("mnuSparasom")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(box.Calls.size(), 1u);
    const auto& call = box.Calls[0];
    EXPECT_EQ(call.Buttons, platform::MsgButtons::OK);
    EXPECT_EQ(call.Title, "Fel");
    EXPECT_EQ(call.Text.rfind("Ritningen kunde inte sparas i \"" + blocked + "\".\r\n\r\n", 0), 0u) << call.Text;
    EXPECT_GT(call.Text.size(), blocked.size() + 40) << "the system's reason is missing";
    EXPECT_FALSE(std::filesystem::exists(dir.Path("plain.txt/part.wge")));
    EXPECT_EQ(TempDir::Read(dir.Path("plain.txt")), "x");
    // The editor runs on with the drawing as it was.
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(p->Closing);
    EXPECT_EQ(p->k.RitObjCount, 1);
    EXPECT_TRUE(p->k.Modified);
    EXPECT_EQ(p->doc.GeoFileName, dir.Path("mine.wge"));
    // Saved to another folder, all is well.
    std::filesystem::create_directories(dir.Path("elsewhere"));
    files.Script = {platform::FileChoice{dir.Path("elsewhere/part.wge"), 1}};
    m.MenuItem("mnuSparasom")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(box.Calls.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("elsewhere/part.wge")));
    EXPECT_FALSE(p->k.Modified);
    EXPECT_EQ(p->doc.GeoFileName, dir.Path("elsewhere/part.wge"));
    std::filesystem::remove_all(dir.Path("elsewhere"));
  }
}

// At quit, last.dat that cannot be written is told the same way, and the
// quit goes on: the settings and the placement are written, the window closes.
TEST_F(MainWindow, AFailedLastDrawingAtQuitIsToldAndTheQuitGoesOn) {
  std::filesystem::create_directories(dir.Path("last.dat"));
  dir.Write("last.dat/inside.txt", "x");
  frm_main& m = Shown();
  AddLine(p->k, 0, 0, 5, 5);
  p->k.Modified = false;
  box.Calls.clear();
  box.Script = {platform::MsgResult::Yes};  // quit
  EXPECT_TRUE(m.close());
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_EQ(box.Calls[1].Buttons, platform::MsgButtons::OK);
  EXPECT_EQ(box.Calls[1].Text.rfind("Ritningen kunde inte sparas i \"" + dir.Path("last.dat") + "\"", 0), 0u)
      << box.Calls[1].Text;
  EXPECT_TRUE(p->Closing);
  EXPECT_EQ(TempDir::Read(dir.Path("last.dat/inside.txt")), "x");
  EXPECT_NE(TempDir::Read(dir.Path("quendal32.ini")).find("[frm_main]"), std::string::npos);
}

// The name assistive tools read for a widget.
std::string AccessibleName(QWidget* w) {
  QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return a ? a->text(QAccessible::Name).toStdString() : "(none)";
}

TEST_F(MainWindow, AssistiveToolsNameThePictureButtonsAndTheDrawing) {
  frm_main& m = Shown();
  int buttons = 0;
  for (QToolBar* tb : m.findChildren<QToolBar*>())
    for (QAction* a : tb->actions()) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(a->property("Tag").toString().toStdString());
      EXPECT_EQ(AccessibleName(tb->widgetForAction(a)), a->toolTip().toStdString());
      ++buttons;
    }
  EXPECT_EQ(buttons, 48);
  EXPECT_EQ(AccessibleName(m.RitYta), "Rityta");
  // The NC window's picture buttons, and its program as text.
  for (const char* name : {"cmdClipboard", "cmdSaveNC", "cmdPrintNC"}) {
    SCOPED_TRACE(name);
    auto* b = m.NCCode->findChild<QPushButton*>(name);
    ASSERT_TRUE(b);
    EXPECT_FALSE(AccessibleName(b).empty());
    EXPECT_EQ(AccessibleName(b), b->toolTip().toStdString());
  }
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(m.NCCode->txtNCCode);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->textInterface());
}

TEST_F(MainWindow, LanguageFileRelabelsMenusAndButtons) {
  dir.Write("Quendal32.LNG", "[LANGUAGE]\n302=&Open...\n531=Open drawing\n100=Main\n");
  frm_main& m = Loaded();
  EXPECT_EQ(m.MenuItem("mnuOppna")->text(), "&Open...");
  EXPECT_EQ(m.ToolbarButton("tbr_File", 2)->toolTip(), "Open drawing");
  // Assistive tools read the button by its new tooltip.
  EXPECT_EQ(AccessibleName(m.Toolbar("tbr_File")->widgetForAction(m.ToolbarButton("tbr_File", 2))),
            "Open drawing");
  // The caption is the program's own after the load.
  EXPECT_EQ(m.windowTitle(), "Quendal32 - [  ]");
  EXPECT_TRUE(box.Calls.empty());
}

// The value dialog takes its caption from the language file as every
// window does (text 430, upper case), and its buttons' texts.
TEST_F(MainWindow, LanguageFileGivesTheValueDialogItsCaption) {
  dir.Write("Quendal32.LNG", "[LANGUAGE]\n430=Input of values\n5=Ok\n6=Cancel\n");
  frm_main& m = Loaded();
  auto* input = m.findChild<QDialog*>("frm_input");
  ASSERT_TRUE(input);
  EXPECT_EQ(input->windowTitle(), "INPUT OF VALUES");
  EXPECT_EQ(input->findChild<QPushButton*>("OKButton")->text(), "Ok");
  EXPECT_EQ(input->findChild<QPushButton*>("CancelButton")->text(), "Cancel");
  EXPECT_TRUE(box.Calls.empty());
  // Without a language file, the built-in caption.
  std::filesystem::remove(dir.Path("Quendal32.LNG"));
  frm_main& n = Loaded();
  EXPECT_EQ(n.findChild<QDialog*>("frm_input")->windowTitle().toStdString(), "Inmatning av värden");
}

// ---- view options, help and settings ----

// Some pixel of the colour on the surface's last picture.
bool SurfaceShows(const frm_main& m, platform::ColorRef colour) {
  const QImage img = m.RitYta->SceneImage().convertToFormat(QImage::Format_RGB32);
  const QRgb rgb = qRgb(platform::ColorRed(colour), platform::ColorGreen(colour), platform::ColorBlue(colour));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == rgb) return true;
  return false;
}

// Runs `user` on the modal window of type W once it is shown.
template <class W>
void WhenShown(std::function<void(W&)> user) {
  QTimer::singleShot(0, [user] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* win = qobject_cast<W*>(top); win && win->isVisible()) return user(*win);
    ADD_FAILURE() << "no such window shown";
  });
}

TEST_F(MainWindow, SnapSwitchesRedrawAtOnceFromTheMenuAndThePanels) {
  // End points and crossings in colours nothing else has.
  dir.Write("quendal32.ini", "[Program]\nEndpointColor=241\nIntersecColor=242\n");
  frm_main& m = Shown();
  AddLine(p->k, -50, -50, 50, 50);
  AddLine(p->k, -50, 50, 50, -50);
  ZoomScreen(*p, false);
  struct Row {
    const char* item;
    int panel;
    platform::ColorRef colour;
  } rows[] = {{"mnuShowEndpoints", 11, 241}, {"mnuIntersectionLL", 7, 242}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    ASSERT_TRUE(SurfaceShows(m, r.colour));
    m.MenuItem(r.item)->trigger();
    EXPECT_FALSE(m.MenuItem(r.item)->isChecked());
    EXPECT_FALSE(m.PanelInset(r.panel));
    EXPECT_FALSE(SurfaceShows(m, r.colour));  // no further event needed
    QTest::mouseClick(m.Panel[r.panel], Qt::LeftButton);
    EXPECT_TRUE(m.MenuItem(r.item)->isChecked());
    EXPECT_TRUE(m.PanelInset(r.panel));
    EXPECT_TRUE(SurfaceShows(m, r.colour));
  }
  QTest::mouseClick(m.Panel[16], Qt::LeftButton);
  EXPECT_TRUE(m.MenuItem("mnuIntersecMore")->isChecked());
  EXPECT_TRUE(m.PanelInset(16));
  m.MenuItem("mnuIntersecMore")->trigger();
  EXPECT_FALSE(m.MenuItem("mnuIntersecMore")->isChecked());
  EXPECT_FALSE(m.PanelInset(16));
  EXPECT_FALSE(p->k.snap.Settings->MoreIntersectionPoints);
}

// The check mark and panel 1 show the program's mode; the menu item only
// switches it.
TEST_F(MainWindow, NCModeCheckMarkAndPanelShowTheProgramsMode) {
  frm_main& m = Shown();
  QAction* mode = m.MenuItem("mnuNCIncAbs");
  ASSERT_TRUE(mode->isChecked());
  mode->trigger();
  EXPECT_FALSE(p->k.NCAbsolute);
  EXPECT_FALSE(mode->isChecked());
  EXPECT_EQ(m.Panel[1]->text(), "INKR.");
  AddNCPoint(p->k, 5, 5);
  EXPECT_EQ(p->k.VVList[p->k.VVCount].Typ, 7);  // an incremental move
  mode->trigger();
  EXPECT_TRUE(p->k.NCAbsolute);
  EXPECT_TRUE(mode->isChecked());
  EXPECT_EQ(m.Panel[1]->text(), "");
  AddNCPoint(p->k, 6, 6);
  EXPECT_EQ(p->k.VVList[p->k.VVCount].Typ, 1);
}

TEST_F(MainWindow, HelpReportsAMissingFileOrAFailedOpenAndTheWebItemIsOff) {
  frm_main& m = Loaded();
  platform::HeadlessShellOpen shell;
  p->Shell = &shell;
  m.MenuItem("mnuHelpIndex")->trigger();
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_NE(box.Calls[0].Text.find("finns inte"), std::string::npos);
  dir.Write("Quendal32.chm", "ITSF");
  shell.Script = {false};
  m.MenuItem("mnuHelpIndex")->trigger();
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_NE(box.Calls[1].Text.find("kunde inte öppnas"), std::string::npos);
  EXPECT_EQ(shell.Calls, std::vector<std::string>{dir.Folder() + "/Quendal32.chm"});
  EXPECT_FALSE(m.MenuItem("mnuHelpInternet")->isEnabled());
}

TEST_F(MainWindow, AboutBoxOverTheWindow) {
  frm_main& m = Shown();
  bool seen = false;
  WhenShown<frm_About>([&](frm_About& about) {
    seen = about.isModal() && about.parentWidget() == &m;
    about.cmdOK->click();
  });
  m.MenuItem("mnuHelpAbout")->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(MainWindow, SettingsOkCancelAndCloseThenTheFileAtExit) {
  platform::HeadlessColorDialog colors;
  frm_main& m = Shown();
  p->ColorDialogs = &colors;
  const platform::ColorRef before = p->Settings.BackColor;
  const platform::ColorRef chosen = platform::MakeColorRef(10, 20, 30);
  struct Row {
    const char* name;
    std::function<void(frm_Settings&)> leave;
    bool taken;
  } rows[] = {
      {"cancel", [](frm_Settings& d) { d.CancelButton->click(); }, false},
      {"title bar", [](frm_Settings& d) { d.close(); }, false},
      {"ok", [](frm_Settings& d) { d.OKButton->click(); }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    colors.Script = {chosen};
    WhenShown<frm_Settings>([&](frm_Settings& d) {
      d.SSTabSettings->setCurrentIndex(1);
      d.ColorButton[static_cast<int>(SettingsColor::Back)]->click();
      r.leave(d);
    });
    p->Axes.AxisFactor1 = 7;
    m.MenuItem("mnuSettings")->trigger();
    EXPECT_EQ(p->Settings.BackColor, r.taken ? chosen : before);
    EXPECT_EQ(p->Axes.AxisFactor1, r.taken ? 1.0 : 7.0);  // the machine read again
    EXPECT_EQ(SurfaceShows(m, chosen), r.taken);
  }
  ASSERT_EQ(colors.Calls.size(), 3u);

  // The switches and the dialog's change reach the file when the window closes.
  QTest::mouseClick(m.Panel[11], Qt::LeftButton);
  m.MenuItem("mnuShowQuadrantPoints")->trigger();
  box.Script = {platform::MsgResult::Yes};
  EXPECT_TRUE(m.close());
  const std::string ini = TempDir::Read(dir.Path("quendal32.ini"));
  for (const std::string& line :
       {std::string("EP=False"), std::string("QP=True"), "BackColor=" + std::to_string(chosen)})
    EXPECT_NE(ini.find(line), std::string::npos) << line;
}

}  // namespace
