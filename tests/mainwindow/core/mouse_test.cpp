/*
 * These tests drive the drawing surface's mouse handlers (move, press, release and double click)
 * and check what they change. The fixture turns world coordinates into pixels, so each test can
 * point at drawing objects by their world position. The checks look at the view, the command
 * state, the object store, the panels and the overlay scene. PaintingWindow clears the overlay on
 * every refresh, so a test can tell a real repaint apart from marks that were only added.
 * RecordingDialog stands in for the value dialog, so double clicks can be checked without any
 * input.
 */
#include "mainwindow/core/mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "geometry/commands.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "mainwindow/core/program_fixture.h"
#include "mainwindow/core/scene.h"
#include "mainwindow/core/view_ops.h"

namespace {

// A window whose refresh paints the drawing as the real surface does: the
// overlay goes with it.
struct PaintingWindow : FakeMainWindow {
  using FakeMainWindow::FakeMainWindow;
  // Counts refreshes and clears the overlay, as a real paint does. Tests compare Refreshes before
  // and after a handler to see whether it repainted. They can also see whether the hover put its
  // marks back after a paint.
  void RefreshSurface() override {
    ++Refreshes;
    ClearOverlay(*p);
  }
};

// The value dialog: records the offered rows and cancels.
struct RecordingDialog : geometry::ValueInputDialog {
  explicit RecordingDialog(geometry::ValueInputState& s) : st(s) {}
  geometry::ValueInputState& st;
  int Shown = 0;
  std::string Row1, Row2;
  void Place() override {}
  // Copies the text of rows 1 and 2 as they were offered, then sets the result that ends the
  // dialog. The double-click tests then expect the store to stay unchanged.
  void ShowModal() override {
    ++Shown;
    Row1 = st.Form.Row[1].Text;
    Row2 = st.Form.Row[2].Text;
    st.Form.ModalResult = 2;
  }
};

// A 400 x 300 surface at 0.1 world units a pixel, the origin in the centre.
struct MouseTest : ProgramFixture {
  Program* pp = nullptr;
  PaintingWindow* w = nullptr;

  // The 400 and 300 set here must match the sizes PixX and PixY pass to the mapping. If either
  // changes, both must change, or world points land on the wrong pixels.
  void SetUp() override {
    pp = &Make<PaintingWindow>();
    // The cast holds because Make was just given PaintingWindow.
    w = static_cast<PaintingWindow*>(win.get());
    ViewState& v = pp->k.view;
    v.Width = 400;
    v.Height = 300;
    v.Skala = 0.1;
  }
  Program& P() { return *pp; }
  Kernel& K() { return pp->k; }
  // With zero offsets and Skala 0.1, world x 1.5 maps to pixel 200 + 15 = 215, and world y -2.5
  // maps to pixel 150 + 25 = 175. The y axis grows upward in the world but downward on screen.
  double PixX(double wx) { return ViewPixelX(K().view, wx, 400); }
  double PixY(double wy) { return ViewPixelY(K().view, wy, 300); }

  // Passes no button and no shift, so the move is plain hover and never a drag or pan.
  void Move(double wx, double wy) { RitYta_MouseMove(P(), 0, 0, PixX(wx), PixY(wy)); }
  void Press(int button, double wx, double wy, int shift = 0) {
    RitYta_MouseDown(P(), button, shift, PixX(wx), PixY(wy));
  }
  // Sends a press and a release at the same pixel. Some tests use Press alone, because the press
  // is what hands the point to the command.
  void Click(double wx, double wy, int shift = 0) {
    Press(MouseLeft, wx, wy, shift);
    RitYta_MouseUp(P(), MouseLeft, shift, PixX(wx), PixY(wy));
  }
  std::string Panel(int i) { return w->PanelText[i]; }
  // Keeps the marks of one kind in their order in the scene.
  std::vector<OverlayMark> MarksOf(MarkKind kind) {
    std::vector<OverlayMark> out;
    for (const OverlayMark& m : P().Scene.Marks)
      if (m.Kind == kind) out.push_back(m);
    return out;
  }
  // The store is numbered from 1 to RitObjCount. The comparison adds 1 for each object of the
  // given type.
  int Objects(int typ) {
    int n = 0;
    for (int i = 1; i <= K().RitObjCount; ++i) n += K().RitObj[i].Typ == typ;
    return n;
  }
  void Circle(double cx, double cy, double r) { AddArc(K(), cx, cy, 0, 0, r); }
};

TEST_F(MouseTest, PointerMapsToPixelsAndSinglePrecisionWorld) {
  struct Case {
    double skala, offX, offY, x, y;
    double pixX, pixY;
  };
  // Case two: 10.5 and 11.5 round half to even, giving pixels 10 and -12. The world x is then
  // (10.5 - 200 - 10) * 0.5 = -99.75.
  const Case cases[] = {
      {1, 0, 0, 200, 150, 200, -150},
      {0.5, 10, -20, 10.5, 11.5, 10, -12},  // halves to even, y negated
      {0.1, 0, 0, 0, 0, 0, 0},
      {3, -7, 4, 399, 299, 399, -299},
  };
  for (const Case& c : cases) {
    ViewState& v = K().view;
    v.Skala = c.skala;
    v.OffsetX = c.offX;
    v.OffsetY = c.offY;
    RitYta_MouseMove(P(), 0, 0, c.x, c.y);
    EXPECT_EQ(v.MousePixX, c.pixX) << c.x;
    EXPECT_EQ(v.MousePixY, c.pixY) << c.y;
    // The world pointer is stored in single precision, so the expected value is rounded to float
    // the same way before comparing exactly.
    EXPECT_EQ(v.MouseX, static_cast<float>((c.x - 200 - c.offX) * c.skala)) << c.x;
    EXPECT_EQ(v.MouseY, static_cast<float>((150 - c.y - c.offY) * c.skala)) << c.y;
    // The inverse of the drawing's mapping.
    EXPECT_NEAR(ViewPixelX(v, v.MouseX, 400), c.x, 1e-4);
    EXPECT_NEAR(ViewPixelY(v, v.MouseY, 300), c.y, 1e-4);
  }
}

TEST_F(MouseTest, LeftClickCompletesAPointAndRightClickResetsWithoutInput) {
  ASSERT_TRUE(StartCommand(K(), Cmd::PointFree));
  // World (1.5, -2.5) reaches the handler as pixel (215, 175).
  Click(1.5, -2.5);
  ASSERT_EQ(K().RitObjCount, 1);
  EXPECT_EQ(K().RitObj[1].Typ, 3);
  // The stored point equals the float-rounded pointer, not the double 1.5.
  EXPECT_DOUBLE_EQ(K().RitObj[1].X1, static_cast<float>(1.5));
  EXPECT_DOUBLE_EQ(K().RitObj[1].Y1, static_cast<float>(-2.5));
  EXPECT_EQ(K().cmd.Action, Cmd::PointFree);  // it stays for the next point

  // A right press alone resets the command before any release. The store count shows it never
  // reached the command as input.
  Press(MouseRight, 4, 4);
  EXPECT_EQ(K().cmd.Action, ActionIdle);
  EXPECT_EQ(K().RitObjCount, 1) << "a right click must not reach the command";
  EXPECT_TRUE(w->LogoFrame);
}

TEST_F(MouseTest, PanDragsTheViewAndPutsThePointerBack) {
  struct Case {
    const char* name;
    int command;  // -1: idle
    int button;
    int pointerAfter;
  };
  const Case cases[] = {
      {"middle button while idle", -1, MouseMiddle, PointerCross},
      {"middle button in a line command", Cmd::LineTwoPoints, MouseMiddle, PointerCross},
      {"left button in the pan command", Cmd::Pan, MouseLeft, PointerMove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts idle, so a command left from the previous case cannot take the middle or
    // left press.
    ResetAction(K());
    if (c.command >= 0) {
      ASSERT_TRUE(StartCommand(K(), c.command));
    }
    ViewState& v = K().view;
    v.OffsetX = 5;
    v.OffsetY = -3;
    const int objects = K().RitObjCount;
    // The press at (100, 100) is the origin for the drag offsets below.
    RitYta_MouseDown(P(), c.button, 0, 100, 100);
    EXPECT_TRUE(v.PanActive);
    if (c.button == MouseMiddle) {
      EXPECT_EQ(w->SurfacePointer, PointerMove);
    }
    const int timers = w->PaintTimers, refreshes = w->Refreshes;
    RitYta_MouseMove(P(), c.button, 0, 130, 80);
    // A move of +30 pixels in x and -20 in y gives X 5 + 30 = 35 and Y -3 + 20 = 17. Moving the
    // pointer up raises OffsetY.
    EXPECT_EQ(v.OffsetX, 35);
    EXPECT_EQ(v.OffsetY, 17);  // 20 pixels up
    // Each drag move starts one paint timer instead of refreshing. Only the release refreshes
    // once.
    EXPECT_EQ(w->PaintTimers, timers + 1);
    EXPECT_EQ(w->Refreshes, refreshes) << "a pan drag never paints at once";
    RitYta_MouseMove(P(), c.button, 0, 90, 110);
    // At (90, 110) the total travel from the press is -10 and +10, giving -5 and -13.
    EXPECT_EQ(v.OffsetX, -5);
    EXPECT_EQ(v.OffsetY, -13);
    RitYta_MouseUp(P(), c.button, 0, 90, 110);
    EXPECT_FALSE(v.PanActive);
    EXPECT_EQ(w->Refreshes, refreshes + 1);
    // A middle-button pan restores the cross pointer. In the pan command the move pointer stays.
    EXPECT_EQ(w->SurfacePointer, c.pointerAfter);
    EXPECT_EQ(K().RitObjCount, objects);
  }
}

TEST_F(MouseTest, ZoomWindowTakesTwoCornersAndStartsOver) {
  mnuZoomFonster_Click(P());
  // The first corner moves the zoom window to step 2, and the info line changes to the second
  // prompt.
  Click(-10, -5);
  EXPECT_EQ(K().cmd.ActionStep, 2);
  EXPECT_EQ(w->InfoText, GetText(P().Texts, 2129));
  // The window shows as a rectangle band at step 2.
  Move(20, 10);
  ASSERT_TRUE(P().Scene.Band);
  EXPECT_EQ(P().Scene.Band->Kind, MarkKind::Rect);
  EXPECT_EQ(P().Scene.Band->X1, -10);
  EXPECT_EQ(P().Scene.Band->X2, 20);
  const int refreshes = w->Refreshes;
  Click(30, 15);
  // 40 x 20 world units in 400 x 300 pixels, with the margin of 1.1.
  EXPECT_DOUBLE_EQ(K().view.Skala, 0.1 * 1.1);
  EXPECT_NEAR(K().view.OffsetX, -10 / K().view.Skala, 1e-9);
  EXPECT_NEAR(K().view.OffsetY, -5 / K().view.Skala, 1e-9);
  // The command stays on step 1, ready for another window.
  EXPECT_EQ(K().cmd.Action, ActionZoomWindow);
  EXPECT_EQ(K().cmd.ActionStep, 1);
  EXPECT_EQ(w->InfoText, GetText(P().Texts, 2128));
  EXPECT_GT(w->Refreshes, refreshes);
}

// Two points, two lines and a circle, far enough apart to be hit alone.
struct SelectionCase {
  const char* name;
  int shift;
  double x, y;                 // the click
  // Index 0 holds object 1.
  std::vector<bool> selected;  // objects 1..5 afterwards
};

TEST_F(MouseTest, CtrlAndShiftInvertSelectionsAndTheClickStillCounts) {
  const SelectionCase cases[] = {
      {"ctrl on a point", CtrlKeyDown, 0, 0, {true, false, false, false, false}},
      {"ctrl and shift on a point", CtrlKeyDown | ShiftKeyDown, 0, 0, {false, true, false, false, false}},
      {"shift on a line", ShiftKeyDown, 5, 10, {false, false, true, true, false}},
      {"ctrl on the circle", CtrlKeyDown, -10, 0, {false, false, false, false, true}},
      {"ctrl on nothing", CtrlKeyDown, 12, -12, {false, false, false, false, false}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAction(K());
    // The store is rebuilt for each case, so selections from earlier cases do not carry over.
    EmptyStore(K());
    AddRitPoint(K(), 0, 0);
    AddRitPoint(K(), 10, 0);
    AddLine(K(), 0, 10, 10, 10);
    AddLine(K(), 0, -10, 10, -10);
    // The circle centred at (-10, 5) with radius 5 passes through (-10, 0), the point the circle
    // case clicks.
    Circle(-10, 5, 5);
    Press(MouseLeft, c.x, c.y, c.shift);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(K().RitObj[i].Selected, c.selected[i - 1]) << "object " << i;
  }
  // The click went on to the command: a Ctrl click on a point takes it.
  ResetAction(K());
  ASSERT_TRUE(StartCommand(K(), Cmd::LineTwoPoints));
  // A Ctrl press on the point at (10, 0) selects it and also gives the line its first point, so
  // the step moves to 2.
  Press(MouseLeft, 10, 0, CtrlKeyDown);
  EXPECT_TRUE(K().RitObj[2].Selected);
  EXPECT_EQ(K().cmd.ActionStep, 2);
  EXPECT_EQ(K().cmd.InputPoints[1].X, 10);
}

TEST_F(MouseTest, DoubleClickOffersThePointerInMachineUnitsOnlyForCoordinateSteps) {
  RecordingDialog dialog(K().vi);
  P().ValueDialog = &dialog;
  ConnectModules(P());
  // With factor 2, pointer x 1.23456 becomes 2.46912. This is rounded to three decimals (2.469)
  // and shown with a comma as the decimal mark.
  P().Axes.AxisFactor1 = 2;
  K().vi.DecimalMark = ',';

  ASSERT_TRUE(StartCommand(K(), Cmd::LineTwoPoints));  // InputMode 1
  Move(1.23456, -0.5);
  RitYta_DblClick(P());
  EXPECT_EQ(dialog.Shown, 1);
  EXPECT_DOUBLE_EQ(K().vi.InputValues.X, 2.469);  // 2 x 1.23456, 3 decimals
  EXPECT_DOUBLE_EQ(K().vi.InputValues.Y, -0.5);
  EXPECT_EQ(dialog.Row1, "2,469");
  // The dialog ends without input, so no line is made.
  EXPECT_EQ(K().RitObjCount, 0);

  // Steps without coordinates open nothing.
  ASSERT_TRUE(StartCommand(K(), Cmd::DeleteLine));  // InputMode 0
  RitYta_DblClick(P());
  EXPECT_EQ(dialog.Shown, 1);
  // The dialog is a local that dies with the test, so the program must stop pointing at it.
  P().ValueDialog = nullptr;
  ConnectModules(P());
}

TEST_F(MouseTest, DoubleClickTakesThePointOnceInALineCommand) {
  RecordingDialog dialog(K().vi);
  P().ValueDialog = &dialog;
  ConnectModules(P());
  AddRitPoint(K(), 0, 0);
  ASSERT_TRUE(StartCommand(K(), Cmd::LineTwoPoints));
  // A double click: its first click is a press, the second press is only
  // the double click.
  Click(0, 0);
  RitYta_DblClick(P());
  RitYta_MouseUp(P(), MouseLeft, 0, PixX(0), PixY(0));
  EXPECT_EQ(Objects(1), 0) << "the second press must not end the line on the first point";
  EXPECT_EQ(dialog.Shown, 1);
  P().ValueDialog = nullptr;
  ConnectModules(P());
}

struct InfoCase {
  const char* name;
  double x, y;
  // Element 0 is panel 2.
  std::string panels[5];  // 2..6
};

TEST_F(MouseTest, InfoHoverShowsObjectDataInPanelsTwoToSix) {
  P().InfoMode = true;
  w->Checked["mnuShowEndpoints"] = true;
  P().Settings.PPUseMult = true;
  // Factor 2 doubles the second axis. Point y 2.5 shows as 5, and line end y 4.0004 becomes
  // 8.0008, shown as 8,001.
  P().Axes.AxisFactor2 = 2;
  P().Axes.AxisName2 = "Z";
  K().vi.DecimalMark = ',';
  AddRitPoint(K(), 1.25, 2.5);
  AddLine(K(), 10, 0, 20, 4.0004);
  Circle(-10, -5, 3.14159);
  // With end points shown, this makes the line end at (10, 0) a snap point. The hover there
  // reports it as a point, not as the line.
  UpdatePoints(K());
  const InfoCase cases[] = {
      {"drawing point", 1.25, 2.5, {"P", "X:1,25", "ØZ:5", "", ""}},
      {"snap point at a line's end", 10, 0, {"P", "X:10", "ØZ:0", "", ""}},
      {"line", 15, 2.0002, {"L", "X1:10", "ØZ1:0", "X2:20", "ØZ2:8,001"}},
      {"circle", -10, -1.85841, {"C", "CX:-10", "ØCZ:-10", "R:3,142", ""}},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Move(c.x, c.y);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Panel(i + 2), c.panels[i]) << "panel " << i + 2;
    EXPECT_TRUE(P().Mouse.HoverShown);
  }
}

TEST_F(MouseTest, InfoHoverOffAnObjectClearsThePanelsRepaintsOnceAndLeavesNothingSelected) {
  P().InfoMode = true;
  K().vi.DecimalMark = ',';
  AddLine(K(), -10, 0, 10, 0);
  Move(0, 0);
  EXPECT_EQ(Panel(2), "L");
  ASSERT_EQ(MarksOf(MarkKind::Line).size(), 1u);
  EXPECT_EQ(MarksOf(MarkKind::Line)[0].Color, P().Settings.HighLightColor);
  const int refreshes = w->Refreshes;
  // The same candidate under the pointer adds no repaint and no second mark.
  Move(0, 0.01);  // still on it: nothing new
  EXPECT_EQ(w->Refreshes, refreshes);
  EXPECT_EQ(MarksOf(MarkKind::Line).size(), 1u);

  // Off the line, panels 3 and 4 show the pointer to one decimal: 7.75 gives 7,8.
  Move(3.25, 7.75);
  for (int i : {2, 5, 6}) EXPECT_EQ(Panel(i), "") << i;
  EXPECT_EQ(Panel(3), "X: 3,2");  // halves to even
  EXPECT_EQ(Panel(4), "Y: 7,8");
  // Leaving repaints once, and the later move at (3.25, 8) adds no further repaint.
  EXPECT_EQ(w->Refreshes, refreshes + 1);
  EXPECT_TRUE(P().Scene.Marks.empty());
  EXPECT_FALSE(K().RitObj[1].Selected);
  EXPECT_FALSE(K().RitObj[1].Highlight);
  Move(3.25, 8);
  EXPECT_EQ(w->Refreshes, refreshes + 1) << "only one repaint after leaving";
}

TEST_F(MouseTest, InfoHoverLeavesAUserSelectionAloneAndStopsWithInfoMode) {
  P().InfoMode = true;
  AddRitPoint(K(), 0, 0);
  AddRitPoint(K(), 5, 5);
  K().RitObj[2].Selected = true;
  Move(5, 5);
  EXPECT_EQ(Panel(2), "P");
  // The hover draws no mark for an object the user already selected.
  EXPECT_TRUE(P().Scene.Marks.empty()) << "a selected object shows so already";
  Move(0, 0);
  EXPECT_EQ(MarksOf(MarkKind::Point).size(), 1u);
  Move(8, -8);
  EXPECT_TRUE(K().RitObj[2].Selected);
  EXPECT_FALSE(K().RitObj[1].Selected);

  // Info mode off while on an object: its mark goes, and the coordinates
  // stay away until the hover has seen the pointer off all objects.
  Move(0, 0);
  ASSERT_FALSE(P().Scene.Marks.empty());
  P().InfoMode = false;
  // A sentinel that shows whether the hover wrote the coordinates.
  w->PanelText[3] = "-";
  Move(0, 0.5);
  EXPECT_TRUE(P().Scene.Marks.empty());
  EXPECT_EQ(Panel(3), "-");
  EXPECT_FALSE(K().RitObj[1].Selected);
}

TEST_F(MouseTest, PickHoverMarksEachKindOnceAndRepaintsOnlyOnChange) {
  AddRitPoint(K(), 0, 0);
  AddLine(K(), -20, 1, 20, 1);
  Circle(0, 0, 1);
  ASSERT_TRUE(StartCommand(K(), Cmd::InfoDistance));
  // Lines and arcs are added so that the point, the line and the circle all become candidates.
  K().cmd.LookForLines = K().cmd.LookForArcs = true;  // every kind
  int refreshes = w->Refreshes;
  // (0, 1) lies on the circle of radius 1, on the line y = 1, and one unit from the point.
  Move(0, 1);  // on the circle, the line and near the point
  EXPECT_EQ(w->Refreshes, refreshes + 1);
  EXPECT_EQ(MarksOf(MarkKind::Box).size(), 1u);
  EXPECT_EQ(MarksOf(MarkKind::Line).size(), 1u);
  EXPECT_EQ(MarksOf(MarkKind::Arc).size(), 1u);
  for (const OverlayMark& m : P().Scene.Marks) EXPECT_EQ(m.Color, P().Settings.HighLightColor);
  for (int i = 0; i < 3; ++i) Move(0, 1);
  EXPECT_EQ(w->Refreshes, refreshes + 1) << "no candidate changed";
  EXPECT_EQ(P().Scene.Marks.size(), 3u);

  // A paint from elsewhere takes the marks off; the next move puts them back.
  Repaint(K());
  refreshes = w->Refreshes;
  Move(0, 1);
  // The marks come back without a refresh.
  EXPECT_EQ(P().Scene.Marks.size(), 3u);
  EXPECT_EQ(w->Refreshes, refreshes);

  // Leaving every candidate clears the marks with a single refresh.
  Move(50, 50);
  EXPECT_TRUE(P().Scene.Marks.empty());
  EXPECT_EQ(w->Refreshes, refreshes + 1);
}

TEST_F(MouseTest, PickHoverSnapPointHighlightsItsSourcesAndStartsAfreshWithTheCommand) {
  w->Checked["mnuShowEndpoints"] = true;
  AddLine(K(), 0, 0, 10, 0);
  AddLine(K(), 10, 0, 10, 10);
  UpdatePoints(K());
  ASSERT_TRUE(StartCommand(K(), Cmd::LineTwoPoints));
  // (10, 0) is the shared end of both lines. It gives a single box, and at least one source line
  // is highlighted.
  Move(10, 0);
  ASSERT_EQ(MarksOf(MarkKind::Box).size(), 1u);
  EXPECT_EQ(MarksOf(MarkKind::Box)[0].X1, 10);
  EXPECT_TRUE(K().RitObj[1].Highlight || K().RitObj[2].Highlight);
  // A new command marks the same candidate at once.
  ASSERT_TRUE(StartCommand(K(), Cmd::LineTwoPoints));
  EXPECT_TRUE(P().Scene.Marks.empty());
  Move(10, 0);
  EXPECT_EQ(MarksOf(MarkKind::Box).size(), 1u);
  EXPECT_TRUE(K().RitObj[1].Highlight || K().RitObj[2].Highlight);
  // Off every candidate: no mark and no highlight left.
  Move(5, 5);
  EXPECT_TRUE(P().Scene.Marks.empty());
  EXPECT_FALSE(K().RitObj[1].Highlight);
  EXPECT_FALSE(K().RitObj[2].Highlight);
}

struct BandCase {
  const char* name;
  int command;
  int step;
  bool lineMode;
  // When set, a feed move to (7, 8) is added first. x1 and y1 are the expected band start.
  bool earlierMotion;
  std::optional<MarkKind> band;
  double x1, y1;
};

TEST_F(MouseTest, RubberBandsFollowTheRunningCommand) {
  const int32_t nc = P().Settings.NCColor, ep = P().Settings.EndpointColor;
  const BandCase cases[] = {
      {"line by two points, step 2", Cmd::LineTwoPoints, 2, true, false, MarkKind::Line, 1, 2},
      {"line by two points, step 1", Cmd::LineTwoPoints, 1, true, false, std::nullopt, 0, 0},
      {"distance, step 2", Cmd::InfoDistance, 2, true, false, MarkKind::Line, 1, 2},
      {"rectangle, step 2", Cmd::LineRectangle, 2, false, false, MarkKind::Rect, 1, 2},
      {"rapid move after a motion", Cmd::NCRapid, 1, true, true, MarkKind::Line, 7, 8},
      {"rapid move, no earlier motion", Cmd::NCRapid, 1, true, false, std::nullopt, 0, 0},
      {"parallels with the line flag left set", Cmd::LineParallels, 2, true, true, std::nullopt, 0, 0},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAction(K());
    // This empties the toolpath and keeps only entry 0, because moves are numbered from 1.
    K().VVCount = 0;
    K().VVList.resize(1);
    if (c.earlierMotion) AddVV(K(), VVFeed, 7, 8);
    ASSERT_TRUE(StartCommand(K(), c.command));
    CommandState& cmd = K().cmd;
    cmd.LineDrawMode = c.lineMode;
    cmd.ActionStep = c.step;
    // (1, 2) is the band's fixed end wherever the band starts from the first input point.
    cmd.InputPoints[1] = {1, 2};
    Move(-3, 4);
    if (!c.band) {
      EXPECT_FALSE(P().Scene.Band);
      continue;
    }
    ASSERT_TRUE(P().Scene.Band);
    const OverlayMark& b = *P().Scene.Band;
    EXPECT_EQ(b.Kind, *c.band);
    // The rapid band uses the NC colour, and every other band uses the end point colour.
    EXPECT_EQ(b.Color, c.command == Cmd::NCRapid ? nc : ep);
    EXPECT_EQ(b.X1, c.x1);
    EXPECT_EQ(b.Y1, c.y1);
    EXPECT_EQ(b.X2, -3);
    EXPECT_EQ(b.Y2, 4);
    EXPECT_EQ(cmd.InputPoints[2].X, -3);  // the band's moving end
    // The band is drawn without asking for a repaint.
    EXPECT_FALSE(K().view.RepaintNeeded);
    // The next move replaces it.
    Move(6, -1);
    EXPECT_EQ(P().Scene.Band->X2, 6);
  }
}

struct PreviewCase {
  const char* name;
  double sx, sy, ex, ey;  // last NC point and the move's end, on the circle
  double angle;           // pointer on the circle, degrees
  // -1 means no preview is expected. Otherwise it is the Typ the band must carry.
  int typ;                // -1: no preview
};

TEST_F(MouseTest, ArcPreviewTakesItsDirectionFromThePointer) {
  const PreviewCase cases[] = {
      {"between start and end", 10, 0, 0, 10, 45, 3},
      {"outside start and end", 10, 0, 0, 10, 180, 2},
      {"start above end, pointer past start", 0, -10, 0, 10, 0, 3},
      {"start above end, pointer between", 0, -10, 0, 10, 180, 2},
      {"pointer on the start", 10, 0, 0, 10, 0, 0},
      {"end off the circle", 10, 0, 0, 11, 45, -1},
  };
  Circle(0, 0, 10);
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAction(K());
    K().VVCount = 0;
    K().VVList.resize(1);
    AddVV(K(), VVFeed, c.sx, c.sy);
    ASSERT_TRUE(StartCommand(K(), Cmd::NCArc));
    CommandState& cmd = K().cmd;
    cmd.ActionStep = 2;
    cmd.InputPoints[1] = {c.ex, c.ey};
    // This makes the circle a candidate, so the pointer on it snaps there.
    LookFor(K(), LookCircles);
    // Converts degrees to radians for cos and sin.
    const double a = c.angle * 3.14159265358979 / 180;
    Move(10 * std::cos(a), 10 * std::sin(a));
    EXPECT_EQ(MarksOf(MarkKind::Arc).size(), 1u) << "the circle is marked as a candidate";
    if (c.typ < 0) {
      EXPECT_FALSE(P().Scene.Band);
      continue;
    }
    ASSERT_TRUE(P().Scene.Band);
    EXPECT_EQ(P().Scene.Band->Kind, MarkKind::ArcMove);
    EXPECT_EQ(P().Scene.Band->Typ, c.typ);
    EXPECT_EQ(P().Scene.Band->Color, P().Settings.NCTempColor);
    EXPECT_EQ(P().Scene.Band->X1, c.sx);
    EXPECT_EQ(P().Scene.Band->X2, c.ex);
  }
}

TEST_F(MouseTest, HandlersRecordThemselvesInTheCallTrace) {
  auto traced = [&](const std::string& name) {
    // Only the first eight trace entries are searched, starting at entry 1.
    for (int i = 1; i <= P().ct.CallTraceCount && i <= 8; ++i)
      if (P().ct.CallTrace[i].Name == name) return true;
    return false;
  };
  Move(1, 1);
  EXPECT_TRUE(traced("RitYta_MouseMove()"));
  Press(MouseMiddle, 1, 1);
  EXPECT_TRUE(traced("RitYta_MouseDown()"));
}

}  // namespace
