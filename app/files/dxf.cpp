/*
 * Imports a DXF file into the drawing. Import checks that the file exists and parses it with
 * ReadDXF, bounded by the room left in the drawing. Each failure gets a Swedish message box, and
 * nothing is imported then. Otherwise the batch is added through AppendImport, the list of skipped
 * entities is written to a temporary file, and the points and view are refreshed. A final message
 * tells how many entities came in and what was left out.
 */
#include "app/files/dxf.h"

#include "app/files/drawingfile.h"
#include "app/files/dxf_parse.h"
#include "app/files/import_batch.h"
#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/textcodec.h"
#include "services/calltrace.h"
#include "services/helpers.h"

#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

const char* const OpenErrorTitle = "Fel vid öppning";

// Shows nothing when KernelBox gives no box, so callers need no check of their own.
void Say(Kernel& k, const std::string& text, const std::string& title, platform::MsgIcon icon) {
  if (platform::MsgBox* box = KernelBox(k)) box->Show(text, title, platform::MsgButtons::OK, icon);
}

// Builds the user's text for a failed parse from its status, errorLine and errorText. Unreadable
// passes errorText unchanged, and Ok gives an empty string.
std::string FaultText(const DxfParseResult& r) {
  const std::string line = std::to_string(r.errorLine);
  const std::string shown = "\"" + platform::DecodeText(r.errorText) + "\"";
  switch (r.status) {
    case DxfStatus::NoEntities: return "Filen har ingen ENTITIES-sektion och är ingen DXF-fil som kan läsas.";
    case DxfStatus::Binary: return "Filen är ingen DXF-fil i textformat (binära DXF-filer kan inte läsas).";
    case DxfStatus::Truncated:
      return "Filen tar slut mitt i ett ritobjekt (rad " + line + "). Filen är troligen avkortad.";
    case DxfStatus::BadGroupCode: return "Rad " + line + " ska vara en gruppkod men är " + shown + ".";
    case DxfStatus::BadValue: return "Rad " + line + " ska vara ett tal men är " + shown + ".";
    case DxfStatus::TooMany:
      return "Filen har fler ritobjekt än ritningen rymmer (högst " + std::to_string(MaxStoreCount) + ").";
    case DxfStatus::Unreadable: return r.errorText;
    case DxfStatus::Ok: break;
  }
  return {};
}

// The kinds the end message names; the rest are told together.
constexpr std::size_t KindsShown = 8;

// The line that tells what the import left out, most first, for example
// "Ritobjekt som inte lästes in: 12 LWPOLYLINE och 1 INSERT"; empty when
// nothing was left out.
std::string NotReadText(const DxfParseResult& r) {
  // Sorts a copy, most first. The stable sort keeps the parse order among kinds with equal counts.
  std::vector<DxfKindCount> kinds = r.notRead;
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const DxfKindCount& a, const DxfKindCount& b) { return a.count > b.count; });
  int other = r.notReadOther;
  // Kinds past the first KindsShown are folded into the "other" count. For example, with 10 kinds
  // the last 2 are added to notReadOther and only 8 are named.
  for (std::size_t i = KindsShown; i < kinds.size(); ++i) other += kinds[i].count;
  if (kinds.size() > KindsShown) kinds.resize(KindsShown);
  std::vector<std::string> parts;
  for (const DxfKindCount& n : kinds)
    parts.push_back(std::to_string(n.count) + " " + (n.name.empty() ? "\"\"" : platform::DecodeText(n.name)));
  if (other > 0) parts.push_back(std::to_string(other) + " av andra slag");
  if (parts.empty()) return {};
  std::string text = "Ritobjekt som inte lästes in: " + parts[0];
  // Puts ", " between the parts and " och " before the last one, so three parts read "a, b och c".
  for (std::size_t i = 1; i < parts.size(); ++i) text += (i + 1 == parts.size() ? " och " : ", ") + parts[i];
  return text;
}

// Writes the skip list, never through a symbolic link someone else may
// have left in a shared temporary folder.
bool WriteSkipList(const std::string& path, const std::string& text) {
  struct stat st;
  // lstat does not follow a link, so an existing link, folder or other non-regular entry is
  // refused. A path that does not exist yet passes and is created.
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  return platform::WriteFileAtomic(path, platform::DecodeText(text) + "\r\n");
}

}  // namespace

std::string DxfSkipListPath() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  // Falls back to /tmp when the system's temporary folder cannot be found.
  if (ec) dir = "/tmp";
  return (dir / "dbg.txt").string();
}

namespace {

bool Import(Kernel& k, DocumentState* replace, const std::string& FileName) {
  AddCallTrace(k.ct, "LoadDXF()");
  if (!FileExists(k.ct, FileName)) {
    Say(k, "Filen \"" + FileName + "\" finns inte. Var god kontrollera filnamnet och försök igen", OpenErrorTitle,
        platform::MsgIcon::Critical);
    return false;
  }
  // When appending, the parser may read only the room left after the drawing's current objects; a
  // replace gets the full MaxStoreCount.
  DxfParseResult r = ReadDXF(FileName, MaxStoreCount - (replace ? 0 : k.RitObjCount));
  if (r.status == DxfStatus::Unreadable) {
    Say(k, "Filen \"" + FileName + "\" kunde inte läsas.\r\n\r\n" + r.errorText, OpenErrorTitle,
        platform::MsgIcon::Critical);
    return false;
  }
  // A file cut off after at least one whole entity is still imported and ends with a warning. A
  // cut file with no whole entity fails like any other fault.
  const bool cut = r.status == DxfStatus::Truncated && !r.batch.items.empty();
  if (r.status != DxfStatus::Ok && !cut) {
    Say(k,
        "Filen \"" + FileName + "\" kunde inte importeras.\r\n\r\n" + FaultText(r) +
            "\r\n\r\nInget har importerats.",
        OpenErrorTitle, platform::MsgIcon::Critical);
    return false;
  }
  ImportOutcome out = AppendImport(k, replace, r.batch);
  if (!out.appended) {
    // Marked TooMany so that FaultText gives the capacity message.
    r.status = DxfStatus::TooMany;
    Say(k,
        "Filen \"" + FileName + "\" kunde inte importeras.\r\n\r\n" + FaultText(r) +
            "\r\n\r\nInget har importerats.",
        OpenErrorTitle, platform::MsgIcon::Critical);
    return false;
  }

  const std::string skipPath = DxfSkipListPath();
  std::string skipList = r.skipList;
  // Tells how many skipped entities the list leaves out. For example, 120 skipped with a cap of
  // 100 adds "... och 20 till".
  if (r.skipped > DxfSkipListMax)
    skipList += "... och " + std::to_string(r.skipped - DxfSkipListMax) + " till\r\n";
  const bool listed = WriteSkipList(skipPath, skipList);

  UpdatePoints(k);
  Repaint(k);
  ReportRefusedArcs(k, out.refusedArcs);
  // A skip list that could not be written does not undo the import; it only adds a warning after
  // the repaint.
  if (!listed)
    Say(k, "Listan över okända ritobjekt kunde inte skrivas till filen " + skipPath + ".", "Quendal32",
        platform::MsgIcon::Exclamation);

  const std::string count = std::to_string(out.entities);
  const std::string notRead = NotReadText(r);
  if (cut) {
    std::vector<std::string> notes = {FaultText(r),
                                      "De " + count + " ritobjekt som lästes hela före slutet har importerats."};
    if (!notRead.empty()) notes.push_back(notRead);
    ShowFileWarning(k, KernelBox(k), FileName, notes);
  } else {
    Say(k,
        "Importering av DXF fil klar.\r\n\r\nImporterade ritbojekt: " + count +
            (notRead.empty() ? "" : "\r\n" + notRead),
        "Quendal32", platform::MsgIcon::Information);
  }
  return true;
}

}  // namespace

// Adds the file's entities to the current drawing.
bool LoadDXF(Kernel& k, const std::string& FileName) { return Import(k, nullptr, FileName); }

// Imports into doc; AppendImport receives it as the state to replace.
bool LoadDXF(Kernel& k, DocumentState& doc, const std::string& FileName) { return Import(k, &doc, FileName); }
