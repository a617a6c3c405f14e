#include "mainwindow/core/nc_menu.h"

#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/print.h"
#include "mainwindow/core/program.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

namespace {

constexpr const char* kSaveTitle = "Spara NC kod";

// The job file the toolpath, the machine and the switches make now; empty
// for a toolpath the engine cannot be given.
std::string CurrentJobText(const Program& p) {
  try {
    return WriteJobText(p.k.VVList, p.k.VVCount, CurrentJobHeader(p.nc));
  } catch (const RunError&) {
    return {};
  }
}

// After a change of the toolpath: the NC program follows while its window
// is shown (first, so that whatever fails after it, the program is the
// new toolpath's), then the repaint.
void ToolpathChanged(Program& p) {
  p.k.Modified = true;
  if (p.k.NCCodeShown) GenNCCode(p.nc, p.k);
  Repaint(p.k);
}

void SetToolpathCount(Program& p, int count) {
  p.k.VVCount = count;
  p.k.VVList.resize(std::size_t(count) + 1);
}

}  // namespace

void combo_Maskin_Click(Program& p) {
  NCCodeState& w = p.nc.Window;
  p.Settings.DefaultMachine = w.ComboText();
  if (w.ListIndex >= 0) {
    w.MachineMenuChecked = w.ListIndex;
    Port(p).MachineMenuChanged();
    ReadPPInfo(p.nc, p.Axes);
    Repaint(p.k);  // the corner icon shows the machine's axis letters
  }
  GenNCCode(p.nc, p.k);
  SetMainCaption(p);
}

void ShowNCCode(Program& p) {
  p.k.NCCodeShown = true;
  if (p.NCWindow) p.NCWindow->ShowWindow();
}

void HideNCCode(Program& p) {
  if (p.NCWindow) p.NCWindow->HideWindow();
  p.k.NCCodeShown = false;
}

void mnuNCIncAbs_Click(Program& p) {
  p.k.NCAbsolute = !p.k.NCAbsolute;
  MainWindowPort& w = Port(p);
  if (const MenuDef* row = FindMenuRunning(mnuNCIncAbs_Click))
    w.SetMenuChecked(std::string(row->Name), p.k.NCAbsolute);
  w.SetPanelText(1, Panel1Text(p));
}

void mnuNCKonturL_Click(Program& p) {
  ResetAction(p.k);
  VVLength(p.k);
}

void mnuNCVisaNC_Click(Program& p) {
  if (p.k.NCCodeShown) {
    HideNCCode(p);
    return;
  }
  GenNCCode(p.nc, p.k);
  ShowNCCode(p);
}

void mnuNCMachines_Click(Program& p, int index) {
  SelectMachine(p.nc.Window, index);
  SetMainCaption(p);
}

void mnuNCClearAll_Click(Program& p) {
  if (!p.Box) return;  // nobody to ask
  if (p.Box->Show("Är du säker att du vill rensa alla NC operationer?", "Rensa all NC-data",
                  platform::MsgButtons::YesNo, platform::MsgIcon::Question) != platform::MsgResult::Yes)
    return;
  if (p.k.VVCount == 0) return;
  SetToolpathCount(p, 0);
  ToolpathChanged(p);
}

void mnuNCundolast_Click(Program& p) {
  AddCallTrace(p.ct, "mnuNCundolast()");
  TrapErrors(p.ct, [&] {
    if (p.k.VVCount == 0) return;
    SetToolpathCount(p, p.k.VVCount - 1);
    ToolpathChanged(p);
  });
}

void mnuSparaNCkod_Click(Program& p) {
  GenNCCode(p.nc, p.k);
  // The program this command made, and what it was made from: it is saved
  // only while the drawing still makes it.
  const NCCodeState& w = p.nc.Window;
  const std::string program = w.Text;
  const std::string failure = w.Failure.empty() ? std::string() : w.Status;
  const std::string job = failure.empty() ? CurrentJobText(p) : std::string();
  ShowNCCode(p);
  if (p.NCWindow) p.NCWindow->ProcessEvents();
  const auto tell = [&](const std::string& text) {
    if (p.Box) p.Box->Show(text, kSaveTitle, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  };
  if (!failure.empty()) return tell(failure);
  if (program.empty()) return tell(kNoNCProgramToSave);
  const auto changed = [&] { return job.empty() || CurrentJobText(p) != job; };
  if (changed()) return tell(kDrawingChangedNotSaved);
  if (!p.FileDialogs) return;
  platform::FileDialogRequest r;
  r.Mode = platform::FileDialogMode::Save;
  r.Title = kSaveTitle;
  r.Filters =
      platform::FiltersFromPipes("NC Program (*.nc)|*.nc|Heidenhain program (*.h)|*.h|Alla filer (*.*)|*.*");
  r.DefaultSuffix = "nc";
  r.StartFolder = p.Settings.NCpath;
  r.ConfirmOverwrite = true;
  const std::optional<platform::FileChoice> choice = p.FileDialogs->Show(r);
  if (!choice) return;
  if (changed()) return tell(kDrawingChangedNotSaved);
  std::string error;
  if (!SaveNCText(program, choice->Path, &error))
    tell("NC-koden kunde inte sparas som " + choice->Path + ":\r\n" + error);
}

void NCWindowCommands::SaveNCCode() { mnuSparaNCkod_Click(p); }

// Printing of the NC program is the main window's command of its own.
void NCWindowCommands::PrintNCCode() { mnuSkirvNCkod_Click(p); }
