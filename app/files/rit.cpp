/*
 * Writes the drawing as a .rit byte stream and imports .rit files into the drawing, showing
 * messages on failure. RitFileBytes builds the stream with RitWriter: the header, a header group
 * of constant values, then group 4 holding one object group per point, line or circle. WriteRit
 * saves that stream. Import reads the file, parses it with ParseRit within the room the store
 * allows, and appends the batch through AppendImport. It then rebuilds the snap points and reports
 * refused arcs and a file cut short. Both ReadRit overloads go through Import, with or without a
 * DocumentState to replace.
 */
#include "app/files/rit.h"

#include "app/files/drawingfile.h"
#include "app/files/import_batch.h"
#include "app/files/rit_format.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "services/texts.h"

namespace {

// 2π: the sweep of a full circle in radians, written into a circle's tags 16 and 17.
const double FullTurn = 6.28318530717958;

void Say(Kernel& k, const std::string& text, const std::string& title) {
  // When KernelBox gives no box, the message is not shown anywhere.
  if (platform::MsgBox* box = KernelBox(k))
    box->Show(text, title, platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

// The items every object group starts with: its object code and the
// format's constants.
void ObjectHead(RitWriter& w, std::int16_t group, std::int16_t code) {
  w.Begin(group);
  // ParseRit skips a group whose tag 11 holds 8 or whose tag 9 has bit 0x200 set, so the values
  // written here keep exported objects readable.
  w.Integer(9, code);
  w.Integer(10, 0);
  w.Integer(11, 1);
  w.Integer(12, 0);
}

std::string FaultText(const RitParseResult& r) {
  // The byte offset where parsing stopped, used in the Truncated, BadLength and TooDeep texts.
  const std::string at = std::to_string(r.errorOffset);
  switch (r.status) {
    case RitStatus::NoMagic: return "Filen är ingen RIT-fil från Brimsoll.";
    case RitStatus::Truncated: return "Filen tar slut vid byte " + at + ". Filen är troligen avkortad.";
    case RitStatus::BadLength: return "Posten vid byte " + at + " har en ogiltig längd.";
    case RitStatus::TooDeep: return "Grupperna är för djupt nästlade (byte " + at + ").";
    case RitStatus::TooMany:
      return "Filen har fler ritobjekt än ritningen rymmer (högst " + std::to_string(MaxStoreCount) + ").";
    case RitStatus::Ok: break;
  }
  // RitStatus::Ok has no fault text and gives an empty string.
  return {};
}

}  // namespace

std::string RitFileBytes(Kernel& k) {
  RitWriter w;
  w.Header();
  w.Begin(1);
  w.Byte(2, 0);
  w.Double(3, 2.0);
  w.Double(27, 0.5);
  w.Double(28, 1.5);
  w.Double(29, 0.75);
  w.Long(30, 2);
  w.Long(24, 2);
  w.End();

  w.Begin(4);
  // RitObj is 1-based; objects of any Typ other than 1, 2 or 3 are not written.
  const int count = k.RitObjCount;
  for (int i = 1; i <= count; ++i) {
    const RitObjekt o = k.RitObj[i];
    if (o.Typ == 3) {
      ObjectHead(w, 5, 9);
      w.Point(13, o.X1, o.Y1);
      w.End();
    } else if (o.Typ == 1) {
      SegmentInfo s = LineLen(k, o.X1, o.Y1, o.X2, o.Y2);
      ObjectHead(w, 6, 10);
      w.Point(13, o.X1, o.Y1);
      w.Point(14, o.X2, o.Y2);
      // The segment's direction goes into the x of point 16 with 0 as y; tag 18 carries the
      // length.
      w.Point(16, s.AngleRad, 0.0);
      w.Double(18, s.Length);
      w.End();
    } else if (o.Typ == 2) {
      // Always a full circle, starting on +X of the centre.
      const double sx = o.CX + o.R;
      // The circle starts and ends at (CX+R, CY); its start angle is the direction from the centre
      // to that point and its end angle is one FullTurn later.
      SegmentInfo s = LineLen(k, o.CX, o.CY, sx, o.CY);
      ObjectHead(w, 7, 12);
      w.Point(13, sx, o.CY);
      w.Point(14, sx, o.CY);
      w.Point(16, s.AngleRad, s.AngleRad + FullTurn);
      w.Double(18, o.R);
      w.Point(15, o.CX, o.CY);
      w.Double(17, FullTurn);
      w.End();
    }
  }
  w.End();
  return w.Bytes();
}

bool WriteRit(Kernel& k, const std::string& FileName) {
  std::string error;
  // When the write fails, the platform's error text is added to the message and false is returned.
  if (platform::WriteFileAtomic(FileName, RitFileBytes(k), &error, PlatformWords())) return true;
  Say(k, "Filen \"" + FileName + "\" kunde inte sparas.\r\n\r\n" + error, "Fel");
  return false;
}

namespace {

bool Import(Kernel& k, DocumentState* replace, const std::string& FileName) {
  platform::ReadResult file = platform::ReadFileBytes(FileName, platform::kMaxReadBytes, PlatformWords());
  if (file.status == platform::ReadStatus::Missing) {
    Say(k, "Filen \"" + FileName + "\" finns inte. Var god kontrollera filnamnet och försök igen",
        "Fel vid öppning");
    return false;
  }
  if (file.status != platform::ReadStatus::Ok) {
    Say(k, "Filen \"" + FileName + "\" kunde inte läsas.\r\n\r\n" + file.error, "Fel vid öppning");
    return false;
  }
  // When replacing, the whole store is available; when appending, only the free room is, so
  // ParseRit stops with TooMany before the store would overflow.
  RitParseResult r = ParseRit(file.bytes, MaxStoreCount - (replace ? 0 : k.RitObjCount));
  // A file cut short with at least one whole object is a partial import; cut short with none, it
  // is refused like any other fault.
  const bool cut = r.status == RitStatus::Truncated && !r.batch.items.empty();
  ImportOutcome out;
  if (r.status == RitStatus::Ok || cut) {
    out = AppendImport(k, replace, r.batch);
    // A batch that AppendImport does not append is reported with the TooMany text.
    if (!out.appended) r.status = RitStatus::TooMany;
  }
  if (!out.appended) {
    Say(k,
        "Filen \"" + FileName + "\" kunde inte importeras.\r\n\r\n" + FaultText(r) +
            "\r\n\r\nInget har importerats.",
        "Fel vid öppning");
    return false;
  }
  UpdatePoints(k);
  // Refused arcs and the points or lines ParseRit left out for non-finite coordinates are reported
  // here, after the objects are in.
  ReportRefusedArcs(k, out.refusedArcs, r.leftOut);
  if (cut)
    ShowFileWarning(k, KernelBox(k), FileName,
                    {FaultText(r), "De " + std::to_string(out.entities) +
                                       " ritobjekt som lästes hela före slutet har importerats."});
  return true;
}

}  // namespace

// A null DocumentState appends to the current drawing; the overload below replaces it.
bool ReadRit(Kernel& k, const std::string& FileName) { return Import(k, nullptr, FileName); }

bool ReadRit(Kernel& k, DocumentState& doc, const std::string& FileName) { return Import(k, &doc, FileName); }
