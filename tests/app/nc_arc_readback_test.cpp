// A toolpath built with the editor's NC commands, turned into an NC program
// by the real qdengine and read back as a control reads it: the arcs must be
// those of the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/store.h"
#include "nc_env.h"
#include "support/gcode_reader.h"
#include "tests/geometry/valueinput_fake.h"

namespace {

using testutil::ReadArc;
using testutil::ReadArcs;

struct NcArcReadback : NcFolder {
  geometry::test::FakeDialog dialog;
  void SetUp() override {
    NcFolder::SetUp();
    InstallEngine();
    // A control programmed by centre offsets and by radius.
    std::ofstream(s.Postpath + "arc.qdp") << "[MACHINE]\nNamn=Bage\nG=G\nX=X\nY=Y\nI=I\nJ=J\nR=R\nSPACES=1\n"
                                             "CFCW=2\nCFCCW=3\nLF=1\n"
                                             "[LF]\nR1=LF,X,Y\n[CW]\nR1=CFCW,X,Y,!I,!J,RAD\n"
                                             "[CCW]\nR1=CFCCW,X,Y,!I,!J,RAD\n";
    LoadMaskiner(nc);
    FillMachineList(nc);
    // The commands regenerate the NC code while its window is shown.
    k.NCCodeShown = true;
    k.GenNCCode = [this] { GenNCCode(nc, k); };
    dialog.St = &k.vi;
  }
  void Text(const std::string& typed) {
    k.vi.Dialog = &dialog;
    dialog.User = [typed](geometry::ValueInputState& st) {
      st.Form.Row[1].Text = typed;
      geometry::InputOk(st);
    };
    StartCommand(k, Cmd::NCText);
  }
  // A circular move to the typed end point along the circle picked at the
  // click.
  void Arc(double ex, double ey, double cx, double cy) {
    StartCommand(k, Cmd::NCArc);
    k.cmd.TypedInput = true;
    CheckInput(k, float(ex), float(ey), 0, 0, 0, "");
    k.view.Skala = 1;  // the pick within 5 pixels
    CheckInput(k, float(cx), float(cy), 0, 0, 0, "");
  }
};

// A manual text first (stored at the origin), then a clockwise arc over the
// top of the circle round (10, 0) to (20, 0).
TEST_F(NcArcReadback, ArcAfterAManualTextRunsOnItsCircle) {
  AddArc(k, 10, 0, 0, 0, 10.0);
  Text("T1 M6");
  Arc(20, 0, 10, 10);
  ASSERT_EQ(k.VVCount, 2);
  ASSERT_EQ(k.VVList[2].Typ, 2);
  ASSERT_EQ(nc.Window.Failure, "");
  const std::vector<ReadArc> arcs = ReadArcs(nc.Window.Text);
  ASSERT_EQ(arcs.size(), 1u) << nc.Window.Text;
  const ReadArc& a = arcs[0];
  EXPECT_EQ(a.G, 2);
  EXPECT_EQ(a.StartX, 0);
  EXPECT_EQ(a.StartY, 0);
  EXPECT_EQ(a.EndX, 20);
  EXPECT_EQ(a.EndY, 0);
  ASSERT_TRUE(a.I && a.J && a.R) << nc.Window.Text;
  // The centre from the start, and both ends on the circle of radius 10.
  const double cx = a.StartX + *a.I, cy = a.StartY + *a.J;
  EXPECT_NEAR(cx, 10, 1e-9) << nc.Window.Text;
  EXPECT_NEAR(cy, 0, 1e-9) << nc.Window.Text;
  EXPECT_NEAR(std::hypot(a.EndX - cx, a.EndY - cy), 10, 1e-9);
  EXPECT_NEAR(*a.R, 10, 1e-9) << nc.Window.Text;
}

}  // namespace
