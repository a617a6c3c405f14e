// A part drawn mirrored in a CAD program, imported through Arkiv >
// Importera > DXF on the real window, a toolpath laid along it with the NC
// commands by mouse, the real qdengine run and its NC program read back as
// a control runs it: the arc is cut where the part was drawn.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/view.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/rityta.h"
#include "support/gcode_reader.h"
#include "window_fixture.h"

namespace {

// A quarter disc round (-10, 0). Its arc is written in the mirrored plane
// (extrusion -Z): centre (10, 0) there, 0 to 90 degrees, so seen from above
// it runs from (-10, 10) to (-20, 0). The two lines are in the drawing's
// own axes.
const char* const MirroredPart =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nARC\n  8\n0\n 10\n10.0\n 20\n0.0\n 30\n0.0\n 40\n10.0\n 50\n0.0\n 51\n90.0\n"
    "210\n0.0\n220\n0.0\n230\n-1.0\n"
    "  0\nLINE\n  8\n0\n 10\n-20.0\n 20\n0.0\n 11\n-10.0\n 21\n0.0\n"
    "  0\nLINE\n  8\n0\n 10\n-10.0\n 20\n0.0\n 11\n-10.0\n 21\n10.0\n"
    "  0\nENDSEC\n  0\nEOF\n";

struct DxfImportWindow : WindowFixture {
  void SetUp() override { CopyEngine(); }
  // The surface pixel of world point (x, y) in the view the import left.
  QPoint At(double x, double y) {
    const ViewState& v = p->k.view;
    return QPoint(qRound(ViewPixelX(v, x, v.Width)), qRound(ViewPixelY(v, y, v.Height)));
  }
  void Menu(const char* item) {
    QAction* a = w->MenuItem(item);
    ASSERT_TRUE(a) << item;
    a->trigger();
  }
  void Click(double x, double y) { QTest::mouseClick(w->RitYta, Qt::LeftButton, {}, At(x, y)); }
};

TEST_F(DxfImportWindow, AMirroredArcIsCutWhereItWasDrawn) {
  frm_main& m = Open("[Program]\nLoadLastDrawing=0\nMaskinAsk=False\n");
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
  files.Script = {platform::FileChoice{dir.Write("part.dxf", MirroredPart), 1}};
  Menu("mnuImportDxf");
  ASSERT_EQ(p->k.RitObjCount, 3) << ::testing::PrintToString(BoxTexts());
  const RitObjekt& arc = p->k.RitObj[1];
  ASSERT_EQ(arc.Typ, 2);
  EXPECT_EQ(arc.CX, -10);
  EXPECT_EQ(arc.CY, 0);
  EXPECT_DOUBLE_EQ(arc.V1, 1.570796326794895);  // 90 to 180 degrees
  EXPECT_DOUBLE_EQ(arc.V2, 3.14159265358979);

  // Rapid to the arc's upper end, along the arc by its middle to (-20, 0),
  // then along the two lines back.
  Menu("mnuNCG0");
  Click(-10, 10);
  Menu("mnuNCG2");
  Click(-20, 0);
  Click(-10 - 10 * std::cos(0.7853981633974483), 10 * std::sin(0.7853981633974483));
  Menu("mnuNCg1");
  Click(-10, 0);
  Click(-10, 10);
  ASSERT_EQ(p->k.VVCount, 4) << ::testing::PrintToString(BoxTexts());

  Menu("mnuNCVisaNC");
  ASSERT_EQ(p->nc.Window.Failure, "");
  const std::string& program = p->nc.Window.Text;
  const std::vector<testutil::ReadArc> arcs = testutil::ReadArcs(program);
  ASSERT_EQ(arcs.size(), 1u) << program;
  const testutil::ReadArc& a = arcs[0];
  EXPECT_EQ(a.G, 3) << program;  // counter-clockwise, over the outside of the quarter
  EXPECT_EQ(a.StartX, -10);
  EXPECT_EQ(a.StartY, 10);
  EXPECT_EQ(a.EndX, -20);
  EXPECT_EQ(a.EndY, 0);
  ASSERT_TRUE(a.I && a.J) << program;
  const double cx = a.StartX + *a.I, cy = a.StartY + *a.J;
  EXPECT_NEAR(cx, -10, 1e-9) << program;
  EXPECT_NEAR(cy, 0, 1e-9) << program;
  EXPECT_NEAR(std::hypot(a.EndX - cx, a.EndY - cy), 10, 1e-9);
}

}  // namespace
