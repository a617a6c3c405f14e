// The main window on a real X server: pointer warps of the pan to the
// mouse, and the toolbar layout with the platform's own style and fonts.
// Runs under xvfb-run (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTest>

#include "mainwindow/ui/rityta.h"
#include "mainwindow/ui/window_fixture.h"

namespace {

struct MainWindow : WindowFixture {
  // The window loaded with the default settings, shown and exposed.
  frm_main& Shown() {
    Open("");
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return *w;
  }
};

TEST_F(MainWindow, OnlyThePanToTheMouseMovesThePointer) {
  frm_main& m = Shown();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const QPoint centre(p->k.view.Width / 2, p->k.view.Height / 2);
  struct Case {
    const char* name;
    Qt::Key key;
    bool toCentre;  // else the pointer stays
  } cases[] = {
      {"o: pan to the mouse", Qt::Key_O, true},
      {"z: zoom in at the mouse", Qt::Key_Z, true},
      {"left arrow", Qt::Key_Left, false},
      {"page down", Qt::Key_PageDown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint start = m.RitYta->mapToGlobal(QPoint(100, 80));
    QCursor::setPos(start);
    QTRY_COMPARE(QCursor::pos(), start);
    // Where the mouse handling last saw the pointer (y stored negated).
    p->k.view.MousePixX = 100;
    p->k.view.MousePixY = -80;
    QTest::keyClick(&m, c.key);
    const QPoint expected = c.toCentre ? m.RitYta->mapToGlobal(centre) : start;
    QTRY_VERIFY((QCursor::pos() - expected).manhattanLength() <= 1);
    if (c.toCentre) {
      EXPECT_NEAR(p->k.view.MousePixX, centre.x(), 1);
      EXPECT_NEAR(-p->k.view.MousePixY, centre.y(), 1);
    }
  }
}

TEST_F(MainWindow, ToolbarsFitAndDockOnTheServer) {
  frm_main& m = Shown();
  {
    SCOPED_TRACE("at the start");
    ExpectEveryButtonShown(m);
  }
  ASSERT_TRUE(m.DockToolbar("tbr_Circle", Qt::LeftToolBarArea));
  ASSERT_TRUE(m.DockToolbar("tbr_points", Qt::RightToolBarArea));
  {
    SCOPED_TRACE("docked at the sides");
    ExpectEveryButtonShown(m);
  }
  EXPECT_EQ(m.Toolbar("tbr_Circle")->orientation(), Qt::Vertical);
  EXPECT_GT(m.centralWidget()->x(), 0);
  EXPECT_EQ(p->k.view.Width, m.RitYta->width());
  // Back on the top bar, at its end: after the second row's last bar.
  ASSERT_TRUE(m.DockToolbar("tbr_Circle", Qt::TopToolBarArea));
  {
    SCOPED_TRACE("back on top");
    ExpectEveryButtonShown(m);
  }
  EXPECT_GE(m.Toolbar("tbr_Circle")->y(), m.Toolbar("tbr_analys")->y());
  EXPECT_EQ(m.Toolbar("tbr_Circle")->orientation(), Qt::Horizontal);
  EXPECT_TRUE(m.toolBarBreak(m.Toolbar("tbr_File")));
}

}  // namespace
