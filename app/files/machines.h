#pragma once
// The machine list: one entry per machine definition file (*.qdp) of the
// post-processor folder, and the NC code window's machine selection.
#include <array>
#include <string>
#include <vector>

#include "services/calltrace.h"

struct ProgramSettings;

struct MachineEntry {
  std::string Name;  // key Namn of section MACHINE
  std::string File;  // Postpath, a separator, the file name
};

inline constexpr int kMaxMachines = 100;

// Slots 1..100 (slot 0 unused); the list ends at the first empty Name.
struct MachineTable {
  std::array<MachineEntry, kMaxMachines + 1> Slot{};
};

// What the machine list needs of the windows. The main window implements
// it; without one, SilentMachineListView (app/files/silent_views.h) does
// nothing.
struct MachineListView {
  virtual ~MachineListView() = default;
  // The main window's machine menu is rebuilt from MachineMenu.
  virtual void MachineMenuChanged() = 0;
  // A combo entry was selected: the combo's click handler runs.
  virtual void MachineClick() = 0;
  // The NC text or the status text changed.
  virtual void NCCodeChanged() = 0;
  // The engine runs (true) until it has ended or was ended (false): the
  // user sees that the editor is busy, over a window painted whole.
  virtual void EngineRunning(bool running) = 0;
};

// The NC code window's state, without the window: the machine combo, the
// NC text box and the status text, and the machine menu of the main window.
struct NCCodeState {
  // Keeps room in Status and Failure for the texts of a generation that
  // made no program, so that it can be told with no memory to spare.
  NCCodeState();
  static constexpr std::size_t kTextRoom = 160;

  std::vector<std::string> MachineNames;  // combo entries, in table order
  int ListIndex = -1;                     // selected entry, -1 none
  std::string Text;                       // the NC program, CR LF after each line
  std::string Status = "0 rader";         // status bar text
  // The characters of Text that the engine wrote as '?', the program's
  // code page (Windows-1252) lacking them; the status text tells them.
  std::size_t Replaced = 0;
  // Why the last generation made no NC program; empty when Text is the
  // program of the toolpath at the last generation.
  std::string Failure;
  std::vector<std::string> MachineMenu;  // captions of the shown menu items
  int MachineMenuChecked = -1;
  MachineListView* View = nullptr;

  // The combo's text: the selected machine's name, "" when none.
  std::string ComboText() const;
};

// Refills the table from the *.qdp files of s.Postpath (names sorted,
// extension compared without regard to case) and empties the combo. A
// file without a machine name is left out; the files after it are still
// listed. A 101st machine ends the scan with the error report.
void LoadMaskiner(CallTraceState& ct, const ProgramSettings& s, MachineTable& table, NCCodeState& w);

// Fills the combo and the machine menu from the table and selects the
// machine named by s.DefaultMachine, else the first; the selection runs the
// view's MachineClick.
void FillMachineList(CallTraceState& ct, const ProgramSettings& s, const MachineTable& table, NCCodeState& w);

// Selects combo entry index (checks its menu item) and runs MachineClick.
void SelectMachine(NCCodeState& w, int index);
