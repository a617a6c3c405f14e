#include "mainwindow/core/file_menu.h"

#include <new>
#include <optional>
#include <utility>

#include "app/files/drawingfile.h"
#include "app/files/dxf.h"
#include "app/files/ncjob.h"
#include "app/files/oldgeo.h"
#include "app/files/rit.h"
#include "geometry/command.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/calltrace.h"
#include "services/helpers.h"
#include "services/texts.h"

namespace {

std::string Text(const Program& p, int id) { return GetText(p.Texts, id); }

// A box; without one nobody can answer, and the answer is that of a box
// closed unanswered.
platform::MsgResult Ask(Program& p, const std::string& text, const std::string& title,
                        platform::MsgButtons buttons, platform::MsgIcon icon) {
  if (!p.Box) return platform::MsgClosedResult(buttons);
  return p.Box->Show(text, title, buttons, icon);
}

std::optional<platform::FileChoice> ShowDialog(Program& p, platform::FileDialogMode mode, const std::string& title,
                                               const char* filter, const char* suffix, bool mustExist,
                                               const std::string& fileName = {}) {
  if (!p.FileDialogs) return std::nullopt;
  platform::FileDialogRequest r;
  r.Mode = mode;
  r.Title = title;
  r.Filters = platform::FiltersFromPipes(filter);
  r.DefaultSuffix = suffix;
  r.StartFolder = p.Settings.GEOpath;
  r.FileName = fileName;
  r.FileMustExist = mustExist;
  r.ConfirmOverwrite = mode == platform::FileDialogMode::Save;
  return p.FileDialogs->Show(r);
}

std::optional<platform::FileChoice> OpenDialog(Program& p, const char* filter, const char* suffix) {
  return ShowDialog(p, platform::FileDialogMode::Open, Text(p, 1070), filter, suffix, true);
}

std::string LowerExt(const std::string& path) {
  std::string ext = GetFileExt(path);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

// Allocates nothing: the name is moved in.
void SetDocument(Program& p, bool hasFileName, bool modified, std::string file) noexcept {
  p.doc.HasFileName = hasFileName;
  p.doc.GeoFileName = hasFileName ? std::move(file) : std::string();
  p.k.Modified = modified;
}

// After a file was taken: the caption and the whole drawing in view. The
// reader emptied the NC code window; while it is shown, a drawing that came
// with a toolpath has its program generated, as after any toolpath change.
void ShowNewDrawing(Program& p) {
  SetMainCaption(p);
  ZoomScreen(p, false);
  if (p.k.NCCodeShown && p.k.VVCount > 0) GenNCCode(p.nc, p.k);
}

// How a chosen file is read: by the dialog's filter entry, and for "Alla
// filer" by the extension.
enum class Reader { Drawing, Template, OldDrawing, Dxf, Unknown };

Reader OpenReader(int filterIndex, const std::string& path) {
  switch (filterIndex) {
    case 1: return Reader::Drawing;
    case 2: return Reader::OldDrawing;
    case 3: return Reader::Dxf;
    default: break;
  }
  const std::string ext = LowerExt(path);
  if (ext == "wge") return Reader::Drawing;
  if (ext == "qdm") return Reader::Template;
  if (ext == "geo") return Reader::OldDrawing;
  if (ext == "dxf") return Reader::Dxf;
  return Reader::Unknown;
}

// Reads the chosen file into the drawing and sets the document state.
// False when the file was refused and nothing changed.
bool OpenChosen(Program& p, const platform::FileChoice& choice) {
  std::string file = choice.Path;
  const bool allFiles = choice.FilterIndex >= 4;
  const Reader reader = OpenReader(choice.FilterIndex, file);
  switch (reader) {
    case Reader::Drawing:
    case Reader::Template: {
      const bool asTemplate = reader == Reader::Template;
      const GeoLoad r = LoadGEO(p.k, p.doc, file);
      if (r == GeoLoad::Refused) return false;
      // A drawing read with losses stays untitled, as a template does.
      const bool titled = r == GeoLoad::Loaded && !asTemplate;
      SetDocument(p, titled, asTemplate, file);
      return true;
    }
    case Reader::OldDrawing: {
      const GeoLoad r = LoadOldGEO(p.k, p.doc, file, p.Settings.OldGeoLineLength);
      if (r == GeoLoad::Refused) return false;
      SetDocument(p, r == GeoLoad::Loaded, allFiles, file);
      return true;
    }
    case Reader::Dxf:
      if (!LoadDXF(p.k, p.doc, file)) return false;
      SetDocument(p, false, false, {});
      return true;
    case Reader::Unknown:
      Ask(p, Text(p, 2300), "Okänd fil", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      return false;
  }
  return false;
}

// The two imports: the save question, the open dialog, the reader into a
// new drawing, which is untitled and unchanged.
void ImportFile(Program& p, const char* filter, const char* suffix, bool hourglass,
                bool (*read)(Kernel&, DocumentState&, const std::string&)) {
  ResetAction(p.k);
  if (!SavePrompt(p, 1054)) return;
  const std::optional<platform::FileChoice> choice = OpenDialog(p, filter, suffix);
  if (!choice) return;
  MainWindowPort& w = Port(p);
  if (hourglass) w.SetMainPointer(PointerHourglass);
  bool taken = false;
  TrapErrors(p.ct, [&] { taken = read(p.k, p.doc, choice->Path); });
  if (hourglass) w.SetMainPointer(PointerDefault);
  if (!taken) return;
  SetDocument(p, false, false, {});
  ShowNewDrawing(p);
}

}  // namespace

bool SavePrompt(Program& p, int titleText) {
  if (!p.k.Modified) return true;
  const platform::MsgResult r =
      Ask(p, Text(p, 1056), Text(p, titleText), platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
  if (r == platform::MsgResult::Cancel) return false;
  if (r == platform::MsgResult::Yes) return mnuSpara_Click(p) == SaveResult::Saved;
  return true;
}

void mnuNy_Click(Program& p) {
  ResetAction(p.k);
  if (!SavePrompt(p, 1055)) return;
  if (Ask(p, Text(p, 1057), Text(p, 1055), platform::MsgButtons::YesNo, platform::MsgIcon::Question) !=
      platform::MsgResult::Yes)
    return;
  TrapErrors(p.ct, [&] {
    NewGEO(p.k, p.doc);
    Repaint(p.k);
  });
}

void mnuOppna_Click(Program& p) {
  AddCallTrace(p.ct, "mnuOppna_Click()");
  ResetAction(p.k);
  if (!SavePrompt(p, 1054)) return;
  const std::optional<platform::FileChoice> choice = OpenDialog(p, OpenFilter, "wge");
  if (!choice) return;
  bool taken = false;
  TrapErrors(p.ct, [&] { taken = OpenChosen(p, *choice); });
  if (taken) ShowNewDrawing(p);
}

SaveResult mnuSpara_Click(Program& p) {
  if (!p.doc.HasFileName) return mnuSparasom_Click(p);
  if (!SaveGEO(p.k, p.doc, p.doc.GeoFileName)) return SaveResult::Failed;
  p.k.Modified = false;
  return SaveResult::Saved;
}

SaveResult mnuSparasom_Click(Program& p) {
  std::optional<platform::FileChoice> choice;
  // Without the memory for the dialog nothing is saved, and the report says why.
  if (!TrapErrors(p.ct, [&] {
        choice = ShowDialog(p, platform::FileDialogMode::Save, "Spara geometri", SaveAsFilter, "wge", false,
                            p.doc.GeoFileName);
      }))
    return SaveResult::Failed;
  if (!choice) return SaveResult::Cancelled;
  const bool asTemplate = choice->FilterIndex == 2;
  const bool saved = SaveGEO(p.k, p.doc, choice->Path);
  // Once the file is written nothing can turn the save into a failure: the
  // name is moved into the document, and a caption that cannot be made for
  // want of memory stays as it was until the next one.
  if (saved && !asTemplate) SetDocument(p, true, false, std::move(choice->Path));
  try {
    SetMainCaption(p);
  } catch (const std::bad_alloc&) {
  }
  return saved ? SaveResult::Saved : SaveResult::Failed;
}

void mnuImportDxf_Click(Program& p) {
  AddCallTrace(p.ct, "mnuImportDxf_Click()");
  ImportFile(p, DxfFilter, "dxf", true, LoadDXF);
}

void mnuImportRit_Click(Program& p) {
  AddCallTrace(p.ct, "mnuImportRit_Click()");
  ImportFile(p, RitFilter, "rit", false, ReadRit);
}

void mnuExportRit_Click(Program& p) {
  AddCallTrace(p.ct, "mnuExportRit_Click()");
  ResetAction(p.k);
  if (!SavePrompt(p, 1054)) return;
  const std::optional<platform::FileChoice> choice =
      ShowDialog(p, platform::FileDialogMode::Save, Text(p, 1070), RitFilter, "rit", false);
  if (!choice) return;
  bool written = false;
  TrapErrors(p.ct, [&] { written = WriteRit(p.k, choice->Path); });
  if (written) SetDocument(p, false, p.k.Modified, {});
}
