#pragma once
// The NC menu's commands and the program's side of the NC code window: the
// programming mode, the contour length, showing and hiding the window, the
// machine choice, clearing and undoing toolpath elements and saving the NC
// program. Window-free: the main window calls these from its menu items
// and the NC code window's events; a test drives them on a headless
// Program.
#include <string>

#include "app/files/nccode.h"

struct Program;

// The machine combo's click handler (the machine list's MachineClick):
// DefaultMachine becomes the machine's name, the machine menu's check
// follows, the axis letters and factors are read, the NC program is
// generated once and the caption shows the machine.
void combo_Maskin_Click(Program& p);

// Shows the NC code window (headless: only marks it shown).
void ShowNCCode(Program& p);
// Hides it.
void HideNCCode(Program& p);

// mnuNCIncAbs: switches the kernel between absolute and incremental
// programming (Kernel::NCAbsolute); the check mark shows absolute, status
// panel 1 "INKR." while incremental. Existing elements keep their types.
void mnuNCIncAbs_Click(Program& p);

// mnuNCKonturL: ends the running command, then the toolpath length report.
void mnuNCKonturL_Click(Program& p);

// mnuNCVisaNC: hides a shown NC code window; otherwise generates the NC
// program and shows the window.
void mnuNCVisaNC_Click(Program& p);

// mnuNCMachines(index): selects machine `index` (0-based, as the combo)
// and checks its menu item; the combo's click handler does the rest.
void mnuNCMachines_Click(Program& p, int index);

// mnuNCClearAll: asks, and on Yes empties the toolpath (no undo).
void mnuNCClearAll_Click(Program& p);

// mnuNCundolast: drops the last toolpath element.
void mnuNCundolast_Click(Program& p);

// mnuSparaNCkod: generates and shows the NC program, then saves it where
// the save dialog says. A program that could not be made, an empty one and
// one that the drawing no longer makes (it changed before the file was
// written: another toolpath, machine or switch) are not saved, and the
// user is told; a save that fails says why.
void mnuSparaNCkod_Click(Program& p);

inline constexpr const char* kNoNCProgramToSave = "Det finns inget NC-program att spara.";
inline constexpr const char* kDrawingChangedNotSaved =
    "Ritningen har ändrats sedan NC-programmet skapades. Inget sparades.";

// What the NC code window's save and print buttons run.
struct NCWindowCommands final : NCCodeCommands {
  explicit NCWindowCommands(Program& program) : p(program) {}
  void SaveNCCode() override;
  void PrintNCCode() override;
  Program& p;
};
