/*
 * Reads the older line-per-record drawing text and loads it into the drawing. ReadOldGeoText walks
 * the text line by line, splits each line at commas, keeps only P, L and C lines, converts their
 * numbers into RitObjekt records and files each refused line under BadLines or OutOfRangeLines by
 * its 1-based number. LoadOldGEO reads the file and refuses it when it is empty or has no P, L or
 * C line at all. Otherwise it empties the drawing with NewGEO, appends the records through the
 * store until the store is full, rebuilds the snap points once and names every skipped line or
 * record in one warning.
 */
#include "app/files/oldgeo.h"

#include <cmath>
#include <optional>

#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/numtext.h"
#include "services/calltrace.h"

namespace {

// A number field: blanks around it are dropped, an empty field is 0.
std::optional<double> OldGeoNumber(std::string_view f) {
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  // An all-blank field counts as 0, so "P,,5" is a point at (0, 5).
  if (f.empty()) return 0.0;
  auto v = platform::ParseDouble(f);
  // Text that parses to a value that is not finite is refused the same way as text that does not
  // parse, and the whole line goes to BadLines.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// There is no quoting: n commas give n+1 fields, so even an empty line yields one empty field and
// f[0] always exists; "L,1,2,0.5" gives "L", "1", "2", "0.5".
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string LineList(const std::vector<int>& lines) {
  std::string s;
  // At most ten numbers are listed and a longer list ends in " …"; twelve bad lines show the first
  // ten only.
  const size_t shown = std::min<size_t>(lines.size(), 10);
  for (size_t i = 0; i < shown; ++i) {
    if (i) s += ", ";
    s += std::to_string(lines[i]);
  }
  if (lines.size() > shown) s += " …";
  return s;
}

}  // namespace

OldGeoReadResult ReadOldGeoText(std::string_view text, double lineLength, const GeoLimits& limits) {
  OldGeoReadResult res;
  const double M = limits.MaxValue;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(pos, end - pos);
    pos = end;
    // CR, LF and CR LF each end one line, so numbering matches what an editor shows; LF followed
    // by CR counts as two line ends, the second giving an empty line.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    ++lineNo;

    std::vector<std::string_view> f = SplitFields(line);
    const std::string_view kind = f[0];
    // The count includes the kind field: P needs kind, x, y; L and C need one more. Extra fields
    // are ignored, and any other kind gives 0 and is passed over without counting as bad.
    const size_t need = kind == "P" ? 3 : (kind == "L" || kind == "C") ? 4 : 0;
    if (need == 0) continue;
    double v[3] = {0, 0, 0};
    bool ok = f.size() >= need;
    for (size_t i = 1; ok && i < need; ++i) {
      auto n = OldGeoNumber(f[i]);
      if (n)
        v[i - 1] = *n;
      else
        ok = false;
    }
    if (!ok) {
      res.BadLines.push_back(lineNo);
      continue;
    }
    // The store takes every finite point and line (the numbers read are
    // finite, a line's ends are computed from them); only a circle has
    // bounds.
    RitObjekt o;
    if (kind == "P") {
      o.Typ = 3;
      o.X1 = v[0];
      o.Y1 = v[1];
    } else if (kind == "L") {
      // The read point is the line's midpoint: X2 = x + L·sin a and X1 = X2 − 2L·sin a = x − L·sin
      // a. With x = y = 0, a = 0, L = 10 the line runs from (0, −10) to (0, 10).
      const double L = lineLength, s = std::sin(v[2]), c = std::cos(v[2]);
      o.Typ = 1;
      o.X2 = s * L + v[0];
      o.Y2 = c * L + v[1];
      o.X1 = o.X2 + 2 * (-L * s);
      o.Y1 = o.Y2 + 2 * (-L * c);
      // A very large half-length or coordinate can overflow to infinity; such a line goes to
      // OutOfRangeLines, not to the store.
      ok = std::isfinite(o.X1) && std::isfinite(o.Y1) && std::isfinite(o.X2) && std::isfinite(o.Y2);
    } else {
      o.Typ = 2;
      o.CX = v[0];
      o.CY = v[1];
      // A negative radius is taken by its size, so "C,0,0,-5" is radius 5, and then centre and
      // radius are held to MaxValue and MinRadius.
      o.R = std::fabs(v[2]);
      ok = std::fabs(o.CX) <= M && std::fabs(o.CY) <= M && o.R >= limits.MinRadius && o.R <= M;
    }
    if (ok)
      res.Records.push_back(o);
    else
      res.OutOfRangeLines.push_back(lineNo);
  }
  return res;
}

GeoLoad LoadOldGEO(Kernel& k, DocumentState& doc, const std::string& FileName, int32_t OldGeoLineLength) {
  AddCallTrace(k.ct, "LoadOldGEO()");
  platform::MsgBox* box = doc.Box ? doc.Box : KernelBox(k);

  std::optional<std::string> text = ReadDrawingText(k, box, FileName);
  if (!text) return GeoLoad::Refused;
  if (text->empty()) {
    ShowFileRefused(k, box, FileName, "Filen är tom.");
    return GeoLoad::Refused;
  }
  OldGeoReadResult r = ReadOldGeoText(*text, OldGeoLineLength, KernelLimits(k));
  // The file is refused only when it has no P, L or C line at all; one whose such lines were all
  // bad still replaces the drawing and then lists them.
  if (r.Records.empty() && r.BadLines.empty() && r.OutOfRangeLines.empty()) {
    ShowFileRefused(k, box, FileName, "Filen innehåller inga punkter, linjer eller cirklar.");
    return GeoLoad::Refused;
  }

  // The drawing is emptied only after the text is known to be usable, so every refusal above
  // leaves the current drawing as it was.
  NewGEO(k, doc);
  size_t taken = 0;
  for (const RitObjekt& o : r.Records) {
    // Records past the store's capacity are dropped; the difference between taken and
    // Records.size() is reported below.
    if (k.RitObjCount >= MaxStoreCount) break;
    if (o.Typ == 3)
      AddRitPoint(k, o.X1, o.Y1, false, true, false);
    else if (o.Typ == 1)
      AddLine(k, o.X1, o.Y1, o.X2, o.Y2, false, true, false);
    else
      AddArc(k, o.CX, o.CY, 0, 0, o.R, false, true, false);
    ++taken;
  }
  // The snap points are rebuilt once after all appends instead of once per object.
  UpdatePoints(k);
  if (doc.View) doc.View->RefreshDrawing();

  std::vector<std::string> notes;
  if (!r.BadLines.empty())
    notes.push_back("Rader med för få eller felaktiga värden lästes inte: " + LineList(r.BadLines) + ".");
  if (!r.OutOfRangeLines.empty())
    notes.push_back("Rader med otillåtna värden lästes inte: " + LineList(r.OutOfRangeLines) + ".");
  if (taken < r.Records.size())
    notes.push_back("Ritningen rymmer högst " + std::to_string(MaxStoreCount) + " objekt; " +
                    std::to_string(r.Records.size() - taken) + " lästes inte.");
  // Any line or record left out turns the result into Truncated, even though the drawing was
  // loaded.
  if (notes.empty()) return GeoLoad::Loaded;
  ShowFileWarning(k, box, FileName, notes);
  return GeoLoad::Truncated;
}
