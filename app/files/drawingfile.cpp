/*
 * Creates, saves and loads the program's drawing in the kernel and document state, and tells the
 * user through message boxes what went wrong. LoadGEO reads the whole file through ReadGeoFile
 * first. It refuses missing, foreign or unreadable files before anything changes, and only then
 * empties the document with NewGEO and moves the read objects and toolpath into the kernel.
 * SaveGEO writes through WriteGeoFile inside TrapErrors and tells of a failure or an unflushed
 * folder after the write returns. ReadDrawingText and DecodeDrawingBytes give other drawing
 * readers the file's text as UTF-8, with the same boxes.
 */
#include "app/files/drawingfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "app/files/ncjob.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/textcodec.h"
#include "services/calltrace.h"
#include "services/texts.h"

namespace {

// Kernel text 1065 is the title shared by the missing, refused and warning boxes.
std::string OpenErrorTitle(Kernel& k) { return KernelText(k, 1065); }

}  // namespace

// Only MinRadius and MaxValue come from the kernel; MaxCount keeps its default MaxStoreCount.
GeoLimits KernelLimits(const Kernel& k) {
  GeoLimits limits;
  limits.MinRadius = k.MinRadius;
  limits.MaxValue = k.MaxValue;
  return limits;
}

// A missing file gets the missing-file box, and any other status but Ok gets the refusal box with
// the platform's error text; both give nullopt and show nothing when box is null.
std::optional<std::string> ReadDrawingText(Kernel& k, platform::MsgBox* box, const std::string& FileName) {
  platform::ReadResult file = platform::ReadFileBytes(FileName, platform::kMaxReadBytes, PlatformWords());
  if (file.status == platform::ReadStatus::Missing) {
    ShowMissingFile(k, box, FileName);
    return std::nullopt;
  }
  if (file.status != platform::ReadStatus::Ok) {
    ShowFileRefused(k, box, FileName, "Filen kunde inte läsas: " + file.error);
    return std::nullopt;
  }
  return DecodeDrawingBytes(std::move(file.bytes));
}

std::string DecodeDrawingBytes(std::string bytes) {
  // Drawings are nearly always plain ASCII: test eight bytes at a time.
  uint64_t high = 0;
  size_t i = 0;
  // Every byte is ORed into high, so one test of the high bits at the end tells whether any byte
  // is 128 or above. For example, "AB" gives 0x43, and the bytes are returned as they are; an
  // empty input gives 0 and is also returned unchanged.
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    high |= w;
  }
  // The remaining bytes, fewer than eight, are added one at a time.
  for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
  if ((high & 0x8080808080808080ull) == 0) return bytes;
  const bool bom = platform::Utf8BomLength(bytes) != 0;
  // Valid UTF-8 without a byte-order mark is passed on; a mark or invalid UTF-8 leaves the
  // conversion to DecodeText.
  if (!bom && platform::IsValidUtf8(bytes)) return bytes;
  return platform::DecodeText(bytes);
}

void ShowMissingFile(Kernel& k, platform::MsgBox* box, const std::string& FileName) {
  if (!box) return;
  box->Show(KernelText(k, 1061) + " \"" + FileName + "\" " + KernelText(k, 1062), OpenErrorTitle(k),
            platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

void ShowFileRefused(Kernel& k, platform::MsgBox* box, const std::string& FileName, const std::string& why) {
  if (!box) return;
  box->Show("Filen \"" + FileName + "\" öppnades inte.\r\n" + why + "\r\nRitningen är oförändrad.",
            OpenErrorTitle(k), platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

void ShowFileWarning(Kernel& k, platform::MsgBox* box, const std::string& FileName,
                     const std::vector<std::string>& notes) {
  if (!box) return;
  std::string text = "Filen \"" + FileName + "\" kunde inte läsas helt.";
  for (const std::string& n : notes) text += "\r\n" + n;
  box->Show(text, OpenErrorTitle(k), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

void NewGEO(Kernel& k, DocumentState& doc) {
  AddCallTrace(k.ct, "NewGEO()");
  EmptyStore(k);
  k.Modified = false;
  doc.HasFileName = false;
  doc.GeoFileName.clear();
  if (doc.NCCode) ClearNCCode(*doc.NCCode);
  // View and NCCode are optional; UpdatePoints comes last, so the snap points are built from the
  // emptied store.
  if (doc.View) doc.View->SetMainCaption();
  UpdatePoints(k);
}

namespace {

// A box about a save, with OK alone; without the memory to make its text,
// none.
template <class MakeText>
void TellSave(Kernel& k, DocumentState& doc, const MakeText& text, const char* title, platform::MsgIcon icon) {
  // The document's own box comes before the kernel's; with neither, nothing is told.
  platform::MsgBox* box = doc.Box ? doc.Box : KernelBox(k);
  if (!box) return;
  // A bad_alloc while the text is built or shown is swallowed, so the save's answer still reaches
  // the caller.
  try {
    box->Show(text(), title, platform::MsgButtons::OK, icon);
  } catch (const std::bad_alloc&) {
  }
}

// The drawing is saved, but its folder could not be flushed to the disk
// afterwards. Told as what it is, never as a failure.
void ShowUnflushedSave(Kernel& k, DocumentState& doc, const std::string& FileName, int err) {
  TellSave(
      k, doc,
      [&] {
        return "Ritningen sparades i \"" + FileName + "\", men mappen kunde inte skrivas till disken (" +
               platform::SystemReason(err) + "). Efter ett strömavbrott kan den gamla filen finnas kvar.";
      },
      "Quendal32", platform::MsgIcon::Exclamation);
}

// The drawing was not saved: told plainly, so the user goes on with the
// drawing and can save it elsewhere; why is empty when memory ran out.
void ShowFailedSave(Kernel& k, DocumentState& doc, const std::string& FileName, const std::string& why) {
  TellSave(
      k, doc,
      [&] {
        return "Ritningen kunde inte sparas i \"" + FileName + "\".\r\n\r\n" +
               (why.empty() ? std::string("Minnet räckte inte.") : why);
      },
      "Fel", platform::MsgIcon::Critical);
}

}  // namespace

bool SaveGEO(Kernel& k, DocumentState& doc, const std::string& FileName) {
  AddCallTrace(k.ct, "SaveGEO()");
  std::string error;
  bool ok = false;
  bool failed = false;
  int folderSyncError = 0;
  TrapErrors(k.ct, [&] {
    try {
      ok = WriteGeoFile(FileName, k.RitObj, k.RitObjCount, k.VVList, k.VVCount, doc.GeoHeader, &error,
                        kGeoChunkBytes, &folderSyncError);
    } catch (const std::bad_alloc&) {
      // The writer took its temporary file with it: the old file is whole.
      error.clear();
    }
    failed = !ok;
  });
  // The boxes are shown only after TrapErrors has returned, outside the trapped call.
  if (failed) ShowFailedSave(k, doc, FileName, error);
  // A file that was replaced but whose folder flush failed gets only a warning; the answer stays
  // true.
  if (ok && folderSyncError != 0) ShowUnflushedSave(k, doc, FileName, folderSyncError);
  return ok;
}

GeoLoad LoadGEO(Kernel& k, DocumentState& doc, std::string& FileName) {
  AddCallTrace(k.ct, "LoadGEO() - " + FileName);
  // The quotes are erased from the caller's own string, so "\"a.wge\"" becomes a.wge for the rest
  // of the load and for the caller.
  FileName.erase(std::remove(FileName.begin(), FileName.end(), '"'), FileName.end());
  platform::MsgBox* box = doc.Box ? doc.Box : KernelBox(k);

  // The file is read before NewGEO, so a refused file leaves the current drawing as it was.
  GeoFileRead file = ReadGeoFile(FileName, doc.GeoHeader, doc.GeoHeaderOld, KernelLimits(k));
  if (file.Status == platform::ReadStatus::Missing) {
    ShowMissingFile(k, box, FileName);
    return GeoLoad::Refused;
  }
  if (file.Status != platform::ReadStatus::Ok) {
    ShowFileRefused(k, box, FileName, "Filen kunde inte läsas: " + file.Error);
    return GeoLoad::Refused;
  }
  GeoReadResult& r = file.Geo;
  if (r.Status == GeoReadStatus::Foreign) {
    ShowFileRefused(k, box, FileName, "Filen är ingen ritning i Quendal-format.");
    return GeoLoad::Refused;
  }
  if (r.Status == GeoReadStatus::Unreadable) {
    ShowFileRefused(k, box, FileName, "Filen är skadad (" + r.Problem + ").");
    return GeoLoad::Refused;
  }

  NewGEO(k, doc);
  // The counts are taken before the moves, and each is the size minus one because entry 0 is
  // unused. For example, a vector of 4 gives 3 objects.
  k.RitObjCount = static_cast<int>(r.RitObj.size()) - 1;
  k.RitObj = std::move(r.RitObj);
  k.VVCount = static_cast<int>(r.VVList.size()) - 1;
  k.VVList = std::move(r.VVList);
  UpdatePoints(k);
  if (doc.View) doc.View->RefreshDrawing();

  std::vector<std::string> notes;
  // ToolpathCut means the objects were read whole, so the note gives the element count and not the
  // object count.
  if (r.Status == GeoReadStatus::Truncated) {
    if (r.ToolpathCut)
      notes.push_back("NC-vägen är ofullständig (" + r.Problem + "). De " + std::to_string(k.VVCount) +
                      " NC-element som kunde läsas finns kvar.");
    else
      notes.push_back("Ritningen är ofullständig (" + r.Problem + "). De " + std::to_string(k.RitObjCount) +
                      " objekt som kunde läsas finns kvar; NC-vägen lästes inte.");
  }
  if (r.SkippedObjects + r.SkippedElements > 0)
    notes.push_back(std::to_string(r.SkippedObjects + r.SkippedElements) +
                    " poster med otillåtna värden lästes inte in.");
  // An Empty read also ends here as Loaded, with an empty drawing.
  if (notes.empty()) return GeoLoad::Loaded;
  ShowFileWarning(k, box, FileName, notes);
  // Any note makes the answer Truncated, even when the file was read to its end and only skipped
  // records were left out.
  return GeoLoad::Truncated;
}
