#pragma once
// The File menu's document commands: new, open, save, save as, DXF import,
// .rit import and export. Window-free: the questions go through p.Box, the
// file dialogs through p.FileDialogs (the main window sets the Qt dialog,
// tests a headless one; unset, every dialog counts as cancelled).
//
// The document state after each command:
//
//     after                          HasFileName  Modified   GeoFileName
//     new (confirmed)                False        False      empty
//     open of a drawing (.wge)       True         False      the file
//     open of an old drawing (.geo)  True         False (*)  the file
//     open of a template (.qdm) (*)  False        True       empty
//     open or import of DXF, .rit    False        False      empty
//     save                           unchanged    False      unchanged
//     save as drawing                True         False      the new file
//     save as template               unchanged    unchanged  unchanged
//     export .rit                    False        unchanged  empty
//     (*) through "Alla filer": an old drawing is then Modified True
//
// A file that is refused (missing, foreign, unreadable, unknown type)
// changes nothing: the current drawing, its file name and the view stay.
// A drawing read with losses is kept untitled, so a save cannot overwrite
// the file with less than it holds. A failed save changes no state.
#include <string>

struct Program;

// What a save came to.
enum class SaveResult {
  Saved,      // the file was written
  Cancelled,  // the user cancelled the save dialog
  Failed,     // the file could not be written; the user was told
};

// The dialog filters in "text|pattern" form.
inline constexpr const char* OpenFilter =
    "Quendal32 Geometri (*.wge)|*.wge|Quendal Geometri (*.geo)|*.geo|DXF fil (*.dxf*)|*.dxf|Alla filer (*.*)|*.*";
inline constexpr const char* SaveAsFilter =
    "Quendal32 Geometri (*.wge)|*.wge|Quendal32 Mall (*.qdm)|*.qdm|Alla filer (*.*)|*.*";
inline constexpr const char* DxfFilter = "DXF fil (*.dxf*)|*.dxf|Alla filer (*.*)|*.*";
inline constexpr const char* RitFilter = "Brimsoll fil (*.rit*)|*.rit|Alla filer (*.*)|*.*";

// The save question before a command replaces or exports the drawing:
// when Modified, text 1056 with Yes, No and Cancel, titled titleText (1055
// for new, 1054 for the others). Yes saves (mnuSpara_Click). True when the
// command goes on: No, or a save that wrote the file. Cancel, a cancelled
// save dialog and a failed save end the command.
bool SavePrompt(Program& p, int titleText);

// New: the save question, then "Är du säker...?" (1057); Yes empties the
// drawing and repaints. The view is not refitted.
void mnuNy_Click(Program& p);

// Open: the save question, the open dialog, then the reader chosen by the
// dialog's filter entry (and for "Alla filer" by the extension); the
// caption and a fitted view once a file was taken.
void mnuOppna_Click(Program& p);

// Save: to the drawing's own file, else as save as.
SaveResult mnuSpara_Click(Program& p);

// Save as: the save dialog; the "Quendal32 Mall" entry writes a template
// and leaves the document state alone, any other entry makes the chosen
// file the drawing's own. Then the caption.
SaveResult mnuSparasom_Click(Program& p);

// Import of a DXF or .rit file as a new drawing, untitled; the caption and
// a fitted view once a file was taken.
void mnuImportDxf_Click(Program& p);
void mnuImportRit_Click(Program& p);

// Export of the drawing's points, lines and circles to a .rit file (a new
// one or one that is replaced after asking). The drawing becomes untitled;
// Modified stays as it was, since the file does not hold the whole drawing.
void mnuExportRit_Click(Program& p);
