// The NC code window's logic without its window: axis data of the selected
// machine, the operations list, the machine choice form and saving.
#include "app/files/nccode.h"

#include <gtest/gtest.h>

#include "app/files/silent_views.h"
#include "geometry/store.h"
#include "nc_env.h"

namespace {

TEST(ExtractMult, FactorFieldOfAFormat) {
  struct Case {
    const char* s;
    std::optional<double> want;
  } cases[] = {
      {"3,2,0,0,0,1,0,0", 2.0},
      {"3,1,1,0,0,0,0,0", 1.0},
      {"3, 0.5 ,0", 0.5},  // '.' whatever the user's locale; blanks allowed
      {"3,-1,0", -1.0},
      {"3,2", 7.0},  // fewer than three fields: the default
      {"3", 7.0},
      {"", 7.0},
      {"3,,0", std::nullopt},  // an empty factor is no number
      {"3,0,5,0", 0.0},
      {"3,2.5.1,0", std::nullopt},
      {"3,x,0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractMult(c.s, 7.0), c.want) << c.s;
}

struct CountingView : SilentMachineListView<> {
  int Clicks = 0;
  void MachineClick() override { ++Clicks; }
};

struct NcCodeEnv : NcFolder {
  CountingView view;
  void SetUp() override {
    NcFolder::SetUp();
    nc.Window.View = &view;
  }
  // Writes the machine files (name, body after [MACHINE] Namn=name) and
  // lists them.
  void Machines(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, body] : files)
      dir.Write("POST/" + name + ".qdp", "[MACHINE]\r\nNamn=" + name + "\r\n" + body);
    LoadMaskiner(nc);
    FillMachineList(nc);
  }
  void Select(int index) {
    nc.Window.ListIndex = index;
    ReadPPInfo(nc, axes);
  }
  AxisInfo axes;
};

TEST_F(NcCodeEnv, AxisLettersAndFactorsOfTheSelectedMachine) {
  Machines({
      {"a_lathe", "X=X\r\nY=Z\r\nZ=Y\r\n[FORMATS]\r\nX=2\r\n[FORMATDEFS]\r\n2=3,2,0,0,0,1,0,0\r\n"},
      {"b_plain", ""},
      {"c_missing_def", "[FORMATS]\r\nX=3\r\nY=4\r\n[FORMATDEFS]\r\n4=3,2\r\n"},
      {"d_format0", "[FORMATS]\r\nY=0\r\n[FORMATDEFS]\r\n0=3,2,0,0,0,1,0,0\r\n"},
      {"e_half", "U=U\r\n[FORMATS]\r\nX=1\r\nY=1\r\n[FORMATDEFS]\r\n1=3,0.5,0\r\n"},
  });
  ASSERT_EQ(nc.Window.MachineNames.size(), 5u);

  Select(0);
  EXPECT_EQ(axes.AxisName1, "X");
  EXPECT_EQ(axes.AxisName2, "Z");
  EXPECT_EQ(axes.AxisName3, "Y");
  EXPECT_EQ(axes.AxisFactor1, 2.0);  // diameter programming
  EXPECT_EQ(axes.AxisFactor2, 1.0);

  // A machine that names nothing gets the start values, not the lathe's.
  Select(1);
  EXPECT_EQ(axes.AxisName2, "Y");
  EXPECT_EQ(axes.AxisName3, "Z");
  EXPECT_EQ(axes.AxisFactor1, 1.0);

  // A missing FORMATDEFS entry, one with two fields, and FORMATS 0: 1.0.
  Select(0);
  Select(2);
  EXPECT_EQ(axes.AxisFactor1, 1.0);
  EXPECT_EQ(axes.AxisFactor2, 1.0);
  Select(0);
  Select(3);
  EXPECT_EQ(axes.AxisFactor1, 1.0);
  EXPECT_EQ(axes.AxisFactor2, 1.0);

  Select(4);
  EXPECT_EQ(axes.AxisFactor1, 0.5);
  EXPECT_EQ(axes.AxisFactor2, 0.5);

  // PPUseMult off: both factors 1 whatever the file says.
  s.PPUseMult = false;
  Select(0);
  EXPECT_EQ(axes.AxisFactor1, 1.0);
  EXPECT_EQ(axes.AxisName2, "Z");
  EXPECT_TRUE(box.Calls.empty());

  // Nothing selected: the start values.
  s.PPUseMult = true;
  Select(-1);
  EXPECT_EQ(axes.AxisName2, "Y");
  EXPECT_EQ(axes.AxisFactor1, 1.0);
}

TEST_F(NcCodeEnv, FactorThatCannotScaleIsRefusedWithAMessage) {
  Machines({{"zero", "[FORMATS]\r\nX=2\r\nY=3\r\n[FORMATDEFS]\r\n2=3,0,0,0,0,1,0,0\r\n3=3,abc,0\r\n"}});
  axes.AxisFactor1 = 2;
  axes.AxisFactor2 = 2;
  Select(0);
  EXPECT_EQ(axes.AxisFactor1, 1.0);
  EXPECT_EQ(axes.AxisFactor2, 1.0);
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_NE(box.Calls[0].Text.find("\"3,0,0,0,0,1,0,0\" för X"), std::string::npos) << box.Calls[0].Text;
  EXPECT_NE(box.Calls[1].Text.find("\"3,abc,0\" för Y"), std::string::npos) << box.Calls[1].Text;
  EXPECT_EQ(box.Calls[0].Title, "Fel");
}

TEST_F(NcCodeEnv, SetDefaultSelectsEachMachineOnce) {
  // An empty list: nothing to select, nothing runs.
  SetDefault(nc);
  EXPECT_EQ(nc.Window.ListIndex, -1);
  EXPECT_EQ(view.Clicks, 0);

  s.DefaultMachine = "m2";
  Machines({{"m1", ""}, {"m2", ""}});
  EXPECT_EQ(nc.Window.ListIndex, 1);
  EXPECT_EQ(view.Clicks, 1);
  SetDefault(nc);  // the machine is selected already
  EXPECT_EQ(view.Clicks, 1);

  s.DefaultMachine = "m1";
  SetDefault(nc);
  EXPECT_EQ(nc.Window.ListIndex, 0);
  EXPECT_EQ(view.Clicks, 2);

  // A name not in the list falls back to the first machine, which is
  // selected already; the setting follows the selection.
  s.DefaultMachine = "gone";
  SetDefault(nc);
  EXPECT_EQ(view.Clicks, 2);
  EXPECT_EQ(s.DefaultMachine, "m1");
}

TEST(NCOperations, OneRowPerMotion) {
  CallTraceState ct;
  Kernel k(ct);
  AddVV(k, 0, 10, 2.5);
  AddVV(k, 1, -1.25, 0);
  AddVV(k, -1, 3, 3);
  AddVV(k, 2, 1, 2, 0, 0, 5, 5, 1);
  AddVV(k, 3, 1.0 / 3, 2, 0, 0, 5, 5, 1, true);
  AddVV(k, 255, 0, 0);
  AddVV(k, 0, 7, 8, 0, 0, 0, 0, 0, true);
  const std::vector<NCOperationRow> rows = NCOperations(k, ',');
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::vector<std::string>> want = {
      {"1", "G0", "10, 2,5"}, {"2", "G01", "-1,25, 0"}, {"4", "G02", "1, 2"}, {"5", "G03", "0,333333333333333, 2"},
      {"7", "G0", "7, 8"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Nummer, want[i][0]);
    EXPECT_EQ(rows[i].Operation, want[i][1]);
    EXPECT_EQ(rows[i].Koordinater, want[i][2]);
  }
}

TEST_F(NcCodeEnv, ChooseMachineDialogShowsTheDefaultAndChangesAtOnce) {
  Machines({{"m1", ""}, {"m2", ""}, {"m3", ""}});
  s.DefaultMachine = "m2";
  SetDefault(nc);
  view.Clicks = 0;

  ChooseMachineForm f;
  ChooseMachineLoad(f, nc.Window, s);
  EXPECT_EQ(f.Names, nc.Window.MachineNames);
  EXPECT_EQ(f.ListIndex, 1);
  EXPECT_TRUE(f.OkEnabled);
  EXPECT_EQ(view.Clicks, 0);  // the machine is the NC window's already

  ChooseMachineClick(f, nc.Window, 2);
  EXPECT_EQ(nc.Window.ListIndex, 2);
  EXPECT_EQ(nc.Window.MachineMenuChecked, 2);
  EXPECT_EQ(view.Clicks, 1);

  // A default that names no machine: nothing shown, "Välj" stays off.
  s.DefaultMachine = "gone";
  ChooseMachineLoad(f, nc.Window, s);
  EXPECT_EQ(f.ListIndex, -1);
  EXPECT_FALSE(f.OkEnabled);
  EXPECT_EQ(view.Clicks, 1);
}

TEST(SaveNCText, WritesTheTextAndSaysWhyItCannot) {
  testutil::TempDir dir;
  std::string error;
  ASSERT_TRUE(SaveNCText("G0 X1\r\nM30\r\n", dir.Path("p.nc"), &error)) << error;
  EXPECT_EQ(testutil::TempDir::Read(dir.Path("p.nc")), "G0 X1\r\nM30\r\n\r\n");
  EXPECT_FALSE(SaveNCText("G0\r\n", dir.Path("no/such/folder/p.nc"), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
