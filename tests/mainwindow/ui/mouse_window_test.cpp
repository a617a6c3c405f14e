// The mouse on the real main window's drawing surface under the offscreen
// platform: clicks into commands, the right button's reset, the pan drag,
// the zoom window, the info hover's panels and the double click.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <memory>

#include "geometry/commands.h"
#include "geometry/store.h"
#include "geometry/valueinput_fake.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/rityta.h"
#include "platform/msgbox.h"
#include "support/tempdir.h"
#include "window_fixture.h"

namespace {

// A shown, loaded window on an empty drawing at 0.1 world units a pixel.
struct SurfaceMouse : ::testing::Test {
  // Declared first, so it is built before and destroyed after the Program and window members.
  MachineQuestionCanceller machineQuestion;
  testutil::TempDir dir;
  platform::HeadlessMsgBox box;
  geometry::test::FakeDialog dialog;
  // The window is built from *p and is reset in TearDown while p still exists; declaring p before
  // w also keeps p alive through w's destruction.
  std::unique_ptr<Program> p;
  std::unique_ptr<frm_main> w;

  void SetUp() override {
    p = std::make_unique<Program>(dir.Folder());
    // A no-op, so anything that calls EndProgram while the test or its TearDown runs does nothing.
    p->ct.EndProgram = [] {};
    w = std::make_unique<frm_main>(*p);
    p->Box = &box;
    // The fake dialog works on the kernel's own value input state, which the double-click test
    // reads back as K().vi.
    dialog.St = &p->k.vi;
    p->ValueDialog = &dialog;
    ConnectModules(*p);
    w->Load("");
    w->show();
    // Pixel positions depend on the exposed surface's size, so a window that never shows stops the
    // test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Set after showing so the view keeps these values: at 0.1 units a pixel, one world unit spans
    // 10 pixels.
    p->k.view.Skala = 0.1;
    p->k.view.OffsetX = p->k.view.OffsetY = 0;
    w->RefreshSurface();
  }
  void TearDown() override {
    p->Closing = true;
    w->close();
    w.reset();
  }

  Kernel& K() { return p->k; }
  // The surface pixel of world point (x, y).
  QPoint At(double x, double y) {
    const ViewState& v = K().view;
    // Rounding to the nearest pixel moves a point by at most 0.05 world units, inside the tests'
    // 0.1 tolerances.
    return QPoint(qRound(ViewPixelX(v, x, v.Width)), qRound(ViewPixelY(v, y, v.Height)));
  }
  void Menu(const char* item) {
    QAction* a = w->MenuItem(item);
    // In a void helper the ASSERT returns only from the helper, and the calling test carries on.
    ASSERT_TRUE(a) << item;
    a->trigger();
  }
  void Click(Qt::MouseButton b, double x, double y) { QTest::mouseClick(w->RitYta, b, {}, At(x, y)); }
  void MoveTo(double x, double y) { QTest::mouseMove(w->RitYta, At(x, y)); }
  QString Panel(int i) { return w->Panel[i]->text(); }
};

TEST_F(SurfaceMouse, LeftClicksCompleteAPointAndALine) {
  Menu("mnuPunktmm");  // a point where clicked
  Click(Qt::LeftButton, 2, 3);
  ASSERT_EQ(K().RitObjCount, 1);
  // Objects are numbered from 1. Type 3 is the point just clicked.
  EXPECT_EQ(K().RitObj[1].Typ, 3);
  EXPECT_NEAR(K().RitObj[1].X1, 2, 0.1);
  EXPECT_NEAR(K().RitObj[1].Y1, 3, 0.1);

  Menu("mnuLinjelm2a");  // a line by two points: both snap to points
  AddRitPoint(K(), 10, -5);
  // This click lands about 0.36 units from point 1. ActionStep 2 shows that the first end was
  // taken.
  Click(Qt::LeftButton, 2.3, 3.2);
  EXPECT_EQ(K().cmd.ActionStep, 2);
  Click(Qt::LeftButton, 10.4, -5.3);
  // Object 2 is the point added above, so the line is object 3. The exact X2 and Y2 show that the
  // second click snapped.
  ASSERT_EQ(K().RitObjCount, 3);
  const RitObjekt& l = K().RitObj[3];
  EXPECT_EQ(l.Typ, 1);
  EXPECT_DOUBLE_EQ(l.X1, K().RitObj[1].X1);
  EXPECT_DOUBLE_EQ(l.Y1, K().RitObj[1].Y1);
  EXPECT_EQ(l.X2, 10);
  EXPECT_EQ(l.Y2, -5);
}

TEST_F(SurfaceMouse, RightClickEndsTheCommandWithoutTakingThePoint) {
  Menu("mnuPunktmm");
  ASSERT_FALSE(w->LogoFrame->isVisible());
  Click(Qt::RightButton, 1, 1);
  EXPECT_EQ(K().cmd.Action, ActionIdle);
  EXPECT_EQ(K().RitObjCount, 0);
  EXPECT_TRUE(w->LogoFrame->isVisible());
  EXPECT_TRUE(w->InfoText->text().isEmpty());
}

TEST_F(SurfaceMouse, MiddleButtonDragPansTheView) {
  Menu("mnuLinjelm2a");
  // The drag is 40 pixels right and 25 up. The offsets are expected in pixels, with Y counted
  // upward.
  const QPoint from = At(0, 0), to = from + QPoint(40, -25);
  QTest::mousePress(w->RitYta, Qt::MiddleButton, {}, from);
  EXPECT_TRUE(K().view.PanActive);
  EXPECT_EQ(w->RitYta->cursor().shape(), Qt::SizeAllCursor);
  QTest::mouseMove(w->RitYta, to);
  EXPECT_EQ(K().view.OffsetX, 40);
  EXPECT_EQ(K().view.OffsetY, 25);
  QTest::mouseRelease(w->RitYta, Qt::MiddleButton, {}, to);
  EXPECT_FALSE(K().view.PanActive);
  EXPECT_EQ(w->RitYta->cursor().shape(), Qt::CrossCursor);
  // Panning leaves the running command and the drawing untouched.
  EXPECT_EQ(K().cmd.Action, Cmd::LineTwoPoints);
  EXPECT_EQ(K().RitObjCount, 0);
}

TEST_F(SurfaceMouse, ZoomWindowFromItsButtonZoomsOntoTheTwoCorners) {
  QAction* zoom = w->ToolbarButton("tbr_zoom", 5);
  ASSERT_TRUE(zoom);
  zoom->trigger();
  ASSERT_EQ(K().cmd.Action, Cmd::ZoomWindow);
  // The corners span 10 by 5 units around (1, 0.5). That is a smaller view than 0.1 units a pixel
  // shows, so Skala drops.
  Click(Qt::LeftButton, -4, -2);
  Click(Qt::LeftButton, 6, 3);
  const ViewState& v = K().view;
  // The window's middle in the surface's middle, its width filling 1/1.1.
  EXPECT_NEAR(ViewWorldX(v, v.Width / 2.0, v.Width), 1, 0.2);
  EXPECT_NEAR(ViewWorldY(v, v.Height / 2.0, v.Height), 0.5, 0.2);
  EXPECT_LT(v.Skala, 0.1);
  // The command stays active at step 1, ready for another window.
  EXPECT_EQ(K().cmd.Action, Cmd::ZoomWindow);
  EXPECT_EQ(K().cmd.ActionStep, 1);
}

TEST_F(SurfaceMouse, InfoHoverShowsTheLineInThePanelsAndLeavesItUnselected) {
  AddLine(K(), -10, 2, 10, 2);
  w->RefreshSurface();
  QTest::mouseClick(w->Panel[15], Qt::LeftButton);
  ASSERT_TRUE(p->InfoMode);
  MoveTo(0, 2);
  EXPECT_EQ(Panel(2), "L");
  EXPECT_EQ(Panel(3), "X1:-10");
  EXPECT_EQ(Panel(4), "Y1:2");
  EXPECT_EQ(Panel(5), "X2:10");
  EXPECT_EQ(Panel(6), "Y2:2");
  // Drawn as the hovered line, over the cached drawing.
  const QPoint mid = At(0, 2);
  // The mask drops the alpha byte so that only RGB is compared.
  EXPECT_EQ(w->RitYta->grab().toImage().pixelColor(mid).rgb() & 0xFFFFFF,
            QColor(ToRgb(p->Settings.HighLightColor)).rgb() & 0xFFFFFF);

  MoveTo(5, 8);
  for (int i : {2, 5, 6}) EXPECT_TRUE(Panel(i).isEmpty()) << i;
  EXPECT_TRUE(Panel(3).startsWith("X: 5")) << Panel(3).toStdString();
  EXPECT_TRUE(Panel(4).startsWith("Y: 8")) << Panel(4).toStdString();
  EXPECT_FALSE(K().RitObj[1].Selected);
  // The line must not be drawn in the selection colour, which would mean the hover had selected
  // it.
  EXPECT_NE(w->RitYta->grab().toImage().pixelColor(mid).rgb() & 0xFFFFFF,
            QColor(ToRgb(p->Settings.SelectedColor)).rgb() & 0xFFFFFF);
}

TEST_F(SurfaceMouse, DoubleClickOpensTheValueDialogAndTakesNoSecondPoint) {
  AddRitPoint(K(), 0, 0);
  Menu("mnuLinjelm2a");
  bool cancelled = false;
  dialog.User = [&](geometry::ValueInputState& st) {
    // Setting the result to 2 plays the user's cancel.
    st.Form.ModalResult = 2;
    cancelled = true;
  };
  Click(Qt::LeftButton, 0.2, 0.1);
  ASSERT_EQ(K().cmd.ActionStep, 2);
  QTest::mouseDClick(w->RitYta, Qt::LeftButton, {}, At(0.2, 0.1));
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_TRUE(cancelled);
  EXPECT_NEAR(K().vi.InputValues.X, 0.2, 0.1);
  int lines = 0;
  // Counts the objects of type 1, the lines. There must be none.
  for (int i = 1; i <= K().RitObjCount; ++i) lines += K().RitObj[i].Typ == 1;
  EXPECT_EQ(lines, 0);
}

}  // namespace
