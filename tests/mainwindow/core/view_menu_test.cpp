#include "mainwindow/core/view_menu.h"

#include <gtest/gtest.h>

#include <map>

#include "geometry/commands.h"
#include "geometry/store.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program_fixture.h"
#include "platform/shellopen.h"

namespace {

using testutil::TempDir;

// Colours that tell the kinds of snap points apart.
constexpr platform::ColorRef kEnd = 0xF1, kMid = 0xF2, kCentre = 0xF3, kQuadrant = 0xF4, kCross = 0xF5;

struct ViewMenu : ProgramFixture {
  Program* p = nullptr;

  // Two crossing lines (one crossing), two overlapping circles (two) and a
  // line through the first circle's centre (two line-circle points), with
  // every switch as the settings start.
  void SetUp() override {
    p = &Started();
    p->Settings.EndpointColor = kEnd;
    p->Settings.MidpointColor = kMid;
    p->Settings.CenterColor = kCentre;
    p->Settings.QuadrantColor = kQuadrant;
    p->Settings.IntersecColor = kCross;
    ApplySettings(*p);
    AddLine(p->k, 0, 0, 10, 10);
    AddLine(p->k, 0, 10, 10, 0);
    AddArc(p->k, 20, 0, 0, 0, 5.0);
    AddArc(p->k, 26, 0, 0, 0, 5.0);
    AddLine(p->k, 20, -10, 20, 10);
  }

  // The snap points of each kind: EP, MP, CP, QP by colour, the crossings
  // by the kinds of their two objects.
  std::map<std::string, int> Shown() const {
    std::map<std::string, int> n;
    const Kernel& k = p->k;
    for (int i = 1; i <= k.snap.PointCount; ++i) {
      const GeoPoint& pt = k.snap.Points[i];
      switch (pt.Color) {
        case kEnd: ++n["EP"]; break;
        case kMid: ++n["MP"]; break;
        case kCentre: ++n["CP"]; break;
        case kQuadrant: ++n["QP"]; break;
        case kCross: {
          const int a = k.RitObj[pt.Obj1].Typ, b = k.RitObj[pt.Obj2].Typ;
          ++n[a == 1 && b == 1 ? "LL" : a == 2 && b == 2 ? "CC" : "LC"];
          break;
        }
        default: ++n["?"];
      }
    }
    return n;
  }
};

TEST_F(ViewMenu, EverySnapSwitchFromItsMenuItemOrItsPanel) {
  struct Row {
    const char* item;
    void (*click)(Program&);
    int panel;
    bool ProgramSettings::*field;
    const char* kind;
    int shownWhenOn;
  } rows[] = {
      {"mnuShowEndpoints", mnuShowEndpoints_Click, 11, &ProgramSettings::EP, "EP", 6},
      {"mnuShowCenterPoints", mnuShowCenterPoints_Click, 12, &ProgramSettings::CP, "CP", 2},
      {"mnuShowMiddlepoints", mnuShowMiddlepoints_Click, 10, &ProgramSettings::MP, "MP", 3},
      {"mnuShowQuadrantPoints", mnuShowQuadrantPoints_Click, 13, &ProgramSettings::QP, "QP", 8},
      // line-line and circle-circle points come once from each order of the pair
      {"mnuIntersectionLL", mnuIntersectionLL_Click, 7, &ProgramSettings::LL, "LL", 2},
      {"mnuIntersectionLC", mnuIntersectionLC_Click, 9, &ProgramSettings::LC, "LC", 2},
      {"mnuIntersectionCC", mnuIntersectionCC_Click, 8, &ProgramSettings::CC, "CC", 4},
  };
  for (const Row& r : rows) {
    // by the menu item's handler, by the dispatcher and by the panel
    for (int route = 0; route < 3; ++route) {
      SCOPED_TRACE(std::string(r.item) + " route " + std::to_string(route));
      UpdatePoints(p->k);
      const bool was = win->Checked[r.item];
      ASSERT_EQ(p->Settings.*r.field, was);
      std::map<std::string, int> expected = Shown();
      ASSERT_EQ(expected[r.kind], was ? r.shownWhenOn : 0);
      const int refreshes = win->Refreshes;

      if (route == 0) {
        r.click(*p);
      } else if (route == 1) {
        EXPECT_TRUE(MenuCommand(*p, r.item));
      } else {
        StatusBar1_PanelClick(*p, r.panel);
      }

      EXPECT_EQ(win->Checked[r.item], !was);
      EXPECT_EQ(win->Inset[r.panel], !was);
      EXPECT_EQ(p->Settings.*r.field, !was);
      expected[r.kind] = was ? 0 : r.shownWhenOn;
      std::map<std::string, int> shown = Shown();
      std::erase_if(shown, [](const auto& e) { return e.second == 0; });
      std::erase_if(expected, [](const auto& e) { return e.second == 0; });
      EXPECT_EQ(shown, expected);
      EXPECT_TRUE(p->k.view.RepaintNeeded);
      EXPECT_EQ(win->Refreshes, refreshes + 1);  // at once, line-line too
    }
  }
}

TEST_F(ViewMenu, PointsOnlyWhenNeeded) {
  ASSERT_GT(p->k.snap.PointCount, 0);
  const int refreshes = win->Refreshes;
  mnuShowPointsOnDemand_Click(*p);
  EXPECT_TRUE(win->Checked["mnuShowPointsOnDemand"]);
  EXPECT_TRUE(p->Settings.POD);
  EXPECT_EQ(p->k.snap.PointCount, 0);  // nothing asks for points
  EXPECT_EQ(win->Refreshes, refreshes + 1);

  StartCommand(p->k, Cmd::LineTwoPoints);
  EXPECT_GT(p->k.snap.PointCount, 0);
  Form_KeyPress(*p, KeyEscape);
  EXPECT_EQ(p->k.snap.PointCount, 0);

  mnuShowPointsOnDemand_Click(*p);
  EXPECT_FALSE(win->Checked["mnuShowPointsOnDemand"]);
  EXPECT_FALSE(p->Settings.POD);
  EXPECT_GT(p->k.snap.PointCount, 0);
}

TEST_F(ViewMenu, MorePointsTwiceIsOffAgainAndRepaintsEachTime) {
  // A short line whose extension meets a long one beyond its own end: a
  // crossing only with more points.
  AddLine(p->k, 30, 20, 32, 20);
  AddLine(p->k, 40, 10, 40, 30);
  const int crossings = Shown()["LL"];
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    const int refreshes = win->Refreshes;
    StatusBar1_PanelClick(*p, 16);
    const bool on = click == 1;
    EXPECT_EQ(p->k.snap.Settings->MoreIntersectionPoints, on);
    EXPECT_EQ(p->Settings.MoreIntersectionPoints, on);
    EXPECT_EQ(win->Checked["mnuIntersecMore"], on);
    EXPECT_EQ(win->Inset[16], on);
    if (on) {
      EXPECT_GT(Shown()["LL"], crossings);
    } else {
      EXPECT_EQ(Shown()["LL"], crossings);
    }
    EXPECT_EQ(win->Refreshes, refreshes + 1);
  }
}

TEST_F(ViewMenu, HelpOpensTheFileOrSaysWhy) {
  platform::HeadlessShellOpen shell;
  p->Shell = &shell;
  ASSERT_EQ(HelpFile(*p), dir.Folder() + "/Quendal32.chm");

  EXPECT_FALSE(mnuHelpIndex_Click(*p));  // no help file
  EXPECT_TRUE(shell.Calls.empty());
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Hjälpfilen " + HelpFile(*p) + " finns inte.");

  dir.Write("Quendal32.chm", "ITSF");
  shell.Script = {false};  // the desktop has nothing to open it with
  EXPECT_TRUE(MenuCommand(*p, "mnuHelpIndex"));
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_EQ(box.Calls[1].Text, "Hjälpfilen " + HelpFile(*p) + " kunde inte öppnas.");
  EXPECT_EQ(shell.Calls, std::vector<std::string>{HelpFile(*p)});

  EXPECT_TRUE(mnuHelpIndex_Click(*p));
  EXPECT_EQ(shell.Calls.size(), 2u);
  EXPECT_EQ(box.Calls.size(), 2u);

  p->Shell = nullptr;  // nothing to open with at all
  EXPECT_FALSE(mnuHelpIndex_Click(*p));
  EXPECT_EQ(box.Calls.size(), 3u);
}

TEST_F(ViewMenu, WebPageWithoutAnAddressOpensNothing) {
  platform::HeadlessShellOpen shell;
  p->Shell = &shell;
  ASSERT_TRUE(MakerWebPage().empty());
  EXPECT_FALSE(mnuHelpInternet_Click(*p));
  EXPECT_TRUE(shell.Calls.empty());
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Ingen adress till webbsidan finns i denna version av Quendal32.");
}

TEST_F(ViewMenu, AboutBox) {
  EXPECT_TRUE(MenuCommand(*p, "mnuHelpAbout"));
  EXPECT_EQ(win->Count("ShowAboutBox"), 1);
}

TEST_F(ViewMenu, SettingsOkReReadsTheMachineAndRepaintsOtherResultsChangeNothing) {
  for (int result : {0, 2, 1}) {
    SCOPED_TRACE(result);
    p->Axes.AxisFactor1 = 7;  // what no machine gives
    const int refreshes = win->Refreshes;
    win->WindowCalls.clear();
    win->SettingsDialog = [result](ProgramSettings& s) {
      if (result == 1) {
        s.BackColor = 0x00203040;
        s.EndpointColor = 0xE1;
      }
      return result;
    };
    mnuSettings_Click(*p);
    EXPECT_EQ(win->Count("ShowSettingsDialog"), 1);
    if (result != 1) {
      EXPECT_EQ(p->Axes.AxisFactor1, 7);
      EXPECT_EQ(win->Refreshes, refreshes);
      EXPECT_EQ(win->Count("SetSurfaceBackColor"), 0);
      EXPECT_EQ(Shown()["EP"], 6);
      continue;
    }
    EXPECT_EQ(p->Axes.AxisFactor1, 1.0);  // no machine: the start values
    EXPECT_EQ(win->BackColor, 0x00203040);
    EXPECT_EQ(win->Refreshes, refreshes + 1);
    EXPECT_EQ(Shown()["EP"], 0);  // the end points in their new colour
    int inNewColour = 0;
    for (int i = 1; i <= p->k.snap.PointCount; ++i) inNewColour += p->k.snap.Points[i].Color == 0xE1;
    EXPECT_EQ(inNewColour, 6);
    // The check marks and panels are not touched.
    EXPECT_EQ(win->Count("SetMenuChecked(mnuShowEndpoints)"), 0);
  }
}

TEST_F(ViewMenu, SwitchesReachTheSettingsFileAtExit) {
  mnuShowEndpoints_Click(*p);       // EP off
  mnuShowQuadrantPoints_Click(*p);  // QP on
  mnuIntersectionLL_Click(*p);      // LL off
  mnuShowPointsOnDemand_Click(*p);  // POD on
  mnuIntersecMore_Click(*p);        // has no key
  Form_Unload(*p);
  const std::string ini = TempDir::Read(dir.Path("quendal32.ini"));
  for (const char* line : {"EP=False", "QP=True", "LL=False", "POD=True", "CP=True", "MP=False"})
    EXPECT_NE(ini.find(line), std::string::npos) << line;
  EXPECT_EQ(ini.find("MoreIntersection"), std::string::npos);

  // The next start shows them so.
  win->Checked.clear();
  win->Inset[13] = false;
  Form_Load(*p, "");
  EXPECT_FALSE(win->Checked["mnuShowEndpoints"]);
  EXPECT_TRUE(win->Checked["mnuShowQuadrantPoints"]);
  EXPECT_TRUE(win->Inset[13]);
  EXPECT_TRUE(p->Settings.POD);
  EXPECT_FALSE(p->k.snap.Settings->MoreIntersectionPoints);
}

}  // namespace
