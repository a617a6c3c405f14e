#pragma once
// The NC code window without its window: what it reads of the selected
// machine (axis letters and factors), its operations list, the machine
// choice dialog's form, and saving the NC text. The Qt windows
// (app/ui/frm_nccode, app/ui/frm_choosemachine) show this state and
// forward their events here; the main window's NC commands drive it
// through NCCodeView.
#include <optional>
#include <string>
#include <vector>

#include "app/files/ncjob.h"
#include "platform/clipboard.h"

// The axis letters and factors of the selected machine (X, Y, Z and 1.0
// until a machine definition names others). The editor labels its
// coordinates with the letters, shows them multiplied by the factors and
// divides typed ones by them (a factor of 2: diameter programming).
struct AxisInfo {
  std::string AxisName1 = "X";
  std::string AxisName2 = "Y";
  std::string AxisName3 = "Z";
  double AxisFactor1 = 1.0;
  double AxisFactor2 = 1.0;
};

// The factor field of a number format value ("3,2,0,0,0,1,0,0" -> 2): with
// three or more comma-separated fields, field 2 read as a number ('.' as
// the decimal mark whatever the user's locale, blanks around it allowed);
// with fewer fields, Default. nullopt when field 2 is there but is no
// number (an empty field included).
std::optional<double> ExtractMult(const std::string& s, double Default);

// Reads the axis letters and factors of the selected machine's file into
// Axes. Letters come from keys X, Y, Z of section MACHINE. With PPUseMult
// on, each factor is the factor field of the FORMATDEFS entry that FORMATS
// X (Y) names (a missing entry reads as "0,1,1,0,0,0,0,0"); with it off,
// or when FORMATS names no entry, 1.0. Whatever the file leaves out takes
// the start value, never the previous machine's. A factor of 0 or one
// that is no number cannot scale coordinates: it is refused with a
// message and 1.0 is used. No machine selected: the start values.
void ReadPPInfo(NCJob& nc, AxisInfo& Axes);

// Selects the machine named by DefaultMachine, else the first one (the
// selection runs the machine click through SelectMachine). An empty list
// selects nothing. The machine already selected is not selected again, so
// the engine runs once per machine chosen; DefaultMachine then becomes
// its name.
void SetDefault(NCJob& nc);

// One row of the operations list.
struct NCOperationRow {
  std::string Nummer;       // the element's number
  std::string Operation;    // "G0", "G01", "G02", "G03"
  std::string Koordinater;  // end point "X, Y"
};

// The rows of the operations list: one per motion of the toolpath, rapid
// and feed moves and both arcs, absolute or incremental, in toolpath
// order. NC points and free NC texts get no row. Coordinates as the user's
// number format shows them (decimalMark, up to 15 significant digits).
std::vector<NCOperationRow> NCOperations(const Kernel& k, char decimalMark);

// Writes the NC text to FileName as 8-bit Windows-1252 text, the bytes of
// pp.nc it was read from (replaced through a temporary file; one more CR LF
// after the text). False, with the reason in *error, when it cannot.
bool SaveNCText(const std::string& Text, const std::string& FileName, std::string* error);

// The copy button (cmdClipboard): empties the clipboard and puts the NC
// program on it. Without a program (a failed run, an empty toolpath) the
// clipboard is emptied all the same, so that no older program can be
// pasted at the control, and the status text says so after what it says
// already: "Det finns inget NC-program att kopiera. Urklippet har tömts."
void CopyNCCode(NCCodeState& w, platform::Clipboard& clipboard);

// What the main window's NC commands need of the NC code window, which
// implements it (without one, Program::NCWindow is unset).
struct NCCodeView {
  virtual ~NCCodeView() = default;
  // Shows the window modeless in front of the main window; showing it
  // fills its operations list.
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // Lets pending window events run, so that a shown text is painted.
  virtual void ProcessEvents() = 0;
};

// The main window's commands that the NC code window's buttons run
// (NCWindowCommands, mainwindow/core/nc_menu.h); SilentNCCodeCommands
// (app/files/silent_views.h) does nothing.
struct NCCodeCommands {
  virtual ~NCCodeCommands() = default;
  virtual void SaveNCCode() = 0;   // cmdSaveNC: the main window's "Spara NC kod"
  virtual void PrintNCCode() = 0;  // cmdPrintNC: its printing of the NC program
};

// The machine choice dialog without its window.
struct ChooseMachineForm {
  std::vector<std::string> Names;  // copy of the NC window's machine list
  int ListIndex = -1;
  bool OkEnabled = false;  // "Välj" is enabled (and the default button)
};

// Load: copies the NC window's machine list and shows the entry named by
// DefaultMachine, with "Välj" enabled. That entry is the NC window's
// machine already, so nothing runs; should it not be, it is selected there
// too (SelectMachine).
void ChooseMachineLoad(ChooseMachineForm& f, NCCodeState& w, const ProgramSettings& s);

// The dialog's combo click: enables "Välj" and selects the same entry in
// the NC window's machine list (SelectMachine: the machine changes at once,
// whichever button then closes the dialog).
void ChooseMachineClick(ChooseMachineForm& f, NCCodeState& w, int index);
