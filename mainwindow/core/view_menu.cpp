#include "mainwindow/core/view_menu.h"

#include "app/files/nccode.h"
#include "geometry/command.h"
#include "geometry/snap.h"
#include "mainwindow/core/program.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shellopen.h"

namespace {

constexpr SnapMenuItem kSnapItems[] = {
    {"mnuShowPointsOnDemand", &ProgramSettings::POD, 0}, {"mnuIntersectionLL", &ProgramSettings::LL, 7},
    {"mnuIntersectionLC", &ProgramSettings::LC, 9},      {"mnuIntersectionCC", &ProgramSettings::CC, 8},
    {"mnuShowCenterPoints", &ProgramSettings::CP, 12},   {"mnuShowEndpoints", &ProgramSettings::EP, 11},
    {"mnuShowMiddlepoints", &ProgramSettings::MP, 10},   {"mnuShowQuadrantPoints", &ProgramSettings::QP, 13},
};

constexpr const char* kMoreItem = "mnuIntersecMore";
constexpr int kMorePanel = 16;

// The snap points follow the switches, and the drawing shows them at once.
void RebuildAndRepaint(Program& p) {
  UpdatePoints(p.k);
  Repaint(p.k);
}

// Shows a switch's state in its check mark and its panel (0: none).
void ShowSwitch(Program& p, const char* item, int panel, bool on) {
  MainWindowPort& w = Port(p);
  w.SetMenuChecked(item, on);
  if (panel != 0) w.SetPanelInset(panel, on);
}

void Switch(Program& p, std::string_view menu) {
  if (const SnapMenuItem* item = FindSnapMenuItem(menu)) SetSnapSwitch(p, *item, !(p.Settings.*item->Field));
}

void Report(Program& p, const std::string& text) {
  if (p.Box) p.Box->Show(text, "Quendal32", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// Hands `target` to the desktop; a refusal is reported with `what`.
bool OpenInDesktop(Program& p, const std::string& target, const std::string& what) {
  if (p.Shell && p.Shell->Open(target)) return true;
  Report(p, what + " " + target + " kunde inte öppnas.");
  return false;
}

}  // namespace

std::span<const SnapMenuItem> SnapMenuItems() { return kSnapItems; }

const SnapMenuItem* FindSnapMenuItem(std::string_view menu) {
  for (const SnapMenuItem& item : SnapMenuItems())
    if (menu == item.Menu) return &item;
  return nullptr;
}

void SetSnapSwitch(Program& p, const SnapMenuItem& item, bool on) {
  p.Settings.*item.Field = on;
  ApplySnapSwitches(p);
  ShowSwitch(p, item.Menu, item.Panel, on);
  RebuildAndRepaint(p);
}

void mnuShowEndpoints_Click(Program& p) { Switch(p, "mnuShowEndpoints"); }
void mnuShowCenterPoints_Click(Program& p) { Switch(p, "mnuShowCenterPoints"); }
void mnuShowMiddlepoints_Click(Program& p) { Switch(p, "mnuShowMiddlepoints"); }
void mnuShowQuadrantPoints_Click(Program& p) { Switch(p, "mnuShowQuadrantPoints"); }
void mnuIntersectionLL_Click(Program& p) { Switch(p, "mnuIntersectionLL"); }
void mnuIntersectionLC_Click(Program& p) { Switch(p, "mnuIntersectionLC"); }
void mnuIntersectionCC_Click(Program& p) { Switch(p, "mnuIntersectionCC"); }
void mnuShowPointsOnDemand_Click(Program& p) { Switch(p, "mnuShowPointsOnDemand"); }

void mnuIntersecMore_Click(Program& p) {
  const bool more = p.k.snap.MoreIntersectionPoints == 0;
  p.k.snap.MoreIntersectionPoints = more ? 1 : 0;
  p.Settings.MoreIntersectionPoints = more;
  ShowSwitch(p, kMoreItem, kMorePanel, more);
  RebuildAndRepaint(p);
}

bool SnapPanel_Click(Program& p, int panel) {
  if (panel == kMorePanel) {
    mnuIntersecMore_Click(p);
    return true;
  }
  for (const SnapMenuItem& item : SnapMenuItems()) {
    if (item.Panel == 0 || item.Panel != panel) continue;
    Switch(p, item.Menu);
    return true;
  }
  return false;
}

bool mnuHelpIndex_Click(Program& p) {
  const std::string file = HelpFile(p);
  if (!platform::IsRegularFile(file)) {
    Report(p, "Hjälpfilen " + file + " finns inte.");
    return false;
  }
  return OpenInDesktop(p, file, "Hjälpfilen");
}

std::string MakerWebPage() { return {}; }

bool mnuHelpInternet_Click(Program& p) {
  const std::string address = MakerWebPage();
  if (address.empty()) {
    Report(p, "Ingen adress till webbsidan finns i denna version av Quendal32.");
    return false;
  }
  return OpenInDesktop(p, address, "Webbsidan");
}

void mnuHelpAbout_Click(Program& p) { Port(p).ShowAboutBox(); }

void mnuSettings_Click(Program& p) {
  MainWindowPort& w = Port(p);
  if (w.ShowSettingsDialog() != 1) return;
  ReadPPInfo(p.nc, p.Axes);
  ApplySettings(p);
  UpdatePoints(p.k);
  w.SetSurfaceBackColor(p.Settings.BackColor);
  Repaint(p.k);
}
