/*
 * Menu and panel handlers for the view and help menus. Snap-point switches are flipped through a
 * pointer to the SnapSettings field, and the matching menu check and status-panel inset are kept
 * in step before the snap points are rebuilt and the drawing repainted. The help entries hand a
 * file or address to the desktop shell and report a failure in a message box. The settings entry
 * applies new settings only when the dialog returns 1.
 */
#include "mainwindow/core/view_menu.h"

#include "app/files/nccode.h"
#include "geometry/command.h"
#include "geometry/snap.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/program.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shellopen.h"

namespace {

// The snap points follow the switches, and the drawing shows them at once.
void RebuildAndRepaint(Program& p) {
  UpdatePoints(p.k);
  Repaint(p.k);
}

void Report(Program& p, const std::string& text) {
  // Without a message box the text is dropped and nothing is shown.
  if (p.Box) p.Box->Show(text, "Quendal32", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// Hands `target` to the desktop; a refusal is reported with `what`.
bool OpenInDesktop(Program& p, const std::string& target, const std::string& what) {
  // A missing shell counts as a refusal, so the user gets the same message as when the desktop
  // declines.
  if (p.Shell && p.Shell->Open(target)) return true;
  Report(p, what + " " + target + " kunde inte öppnas.");
  return false;
}

}  // namespace

void FlipSnapSwitch(Program& p, bool SnapSettings::*field) {
  const bool on = !(p.Settings.*field);
  p.Settings.*field = on;
  // A field with no menu row still flips and rebuilds the points; a Panel of 0 means the row has
  // no status panel to inset.
  if (const MenuDef* row = FindSwitchMenu(field)) {
    MainWindowPort& w = Port(p);
    w.SetMenuChecked(std::string(row->Name), on);
    if (row->Panel != 0) w.SetPanelInset(row->Panel, on);
  }
  RebuildAndRepaint(p);
}

void mnuShowEndpoints_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::EP); }
void mnuShowCenterPoints_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::CP); }
void mnuShowMiddlepoints_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::MP); }
void mnuShowQuadrantPoints_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::QP); }
void mnuIntersectionLL_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::LL); }
void mnuIntersectionLC_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::LC); }
void mnuIntersectionCC_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::CC); }
void mnuShowPointsOnDemand_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::POD); }
void mnuIntersecMore_Click(Program& p) { FlipSnapSwitch(p, &SnapSettings::MoreIntersectionPoints); }

bool SnapPanel_Click(Program& p, int panel) {
  const MenuDef* row = FindPanelMenu(panel);
  // Returns false when no menu row belongs to the panel, otherwise whatever running that menu
  // returns.
  return row && RunMenu(p, *row);
}

bool mnuHelpIndex_Click(Program& p) {
  const std::string file = HelpFile(p);
  // The file is checked first so a missing help file gets its own message rather than the generic
  // "could not be opened".
  if (!platform::IsRegularFile(file)) {
    Report(p, "Hjälpfilen " + file + " finns inte.");
    return false;
  }
  return OpenInDesktop(p, file, "Hjälpfilen");
}

std::string MakerWebPage() { return {}; }

bool mnuHelpInternet_Click(Program& p) {
  const std::string address = MakerWebPage();
  // MakerWebPage returns an empty string, so this handler shows the message and returns false
  // without opening anything.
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
  // The postprocessor info is read before ApplySettings, and the snap points are rebuilt before
  // the repaint, so the new picture uses the changed settings.
  ReadPPInfo(p.nc, p.Axes);
  ApplySettings(p);
  UpdatePoints(p.k);
  w.SetSurfaceBackColor(p.Settings.BackColor);
  Repaint(p.k);
}
