/*
 * Checks at compile time that each row of kNcWords has the record members its token kind and its
 * load use, and finds rows by token name, sign name or assigned name. Each lookup scans the
 * catalogue in order and returns the first match, or nullptr.
 */
#include "engine/nc_words.h"

#include <algorithm>

namespace engine {
namespace {

// A row has what its token and its load use.
constexpr bool RowIsWhole(const NcWordDef& w) {
  // A Misc row reads its letter, format and value from entry Misc of the tables, so Misc counts
  // for each member pointer.
  const bool letter = w.Letter || w.Misc;
  const bool format = w.Format || w.Misc;
  const bool value = w.Value || w.Misc;
  // Misc must index those tables, and a '±' sign needs a value to take its sign from.
  bool ok = w.Misc >= 0 && w.Misc < kMiscCount && (!w.Sign || value);
  switch (w.Kind) {
    case TokKind::Modal:
    case TokKind::Axis:
    // These kinds compare against their last written text, so they need Last.
    case TokKind::Incremental: ok = ok && letter && format && value && w.Last; break;
    case TokKind::ValueWord:
    case TokKind::Rad: ok = ok && format && value; break;
    case TokKind::Motion: ok = ok && letter && format && !w.Motion.empty(); break;
    case TokKind::SeqNo:
    case TokKind::ProgNo: ok = ok && letter && format; break;
    case TokKind::GCode:
    case TokKind::AuxCode:
    case TokKind::LetterOnly:
    case TokKind::MaxSpeed:
    case TokKind::RefMove: ok = ok && letter; break;
    case TokKind::Comment:
    case TokKind::Txt: ok = ok && value; break;
    default: break;
  }
  switch (w.Load) {
    case WordLoad::None: return ok;
    case WordLoad::EndPoint:
    case WordLoad::Centre:
    // Axis picks X, Y or Z, so it must be 0..2.
    case WordLoad::Offset: return ok && w.Value && w.Axis >= 0 && w.Axis <= 2;
    case WordLoad::Int: return ok && w.Value && w.IntField;
    case WordLoad::Float: return ok && w.Value && w.FloatField;
    case WordLoad::Real:
    case WordLoad::Radius: return ok && w.Value && w.RealField;
    case WordLoad::Copy: return ok && w.Value && w.CopyOf;
    case WordLoad::Text: return ok && w.Value && w.TextField;
  }
  return false;
}
// A row missing a member it uses stops the build here.
static_assert(std::all_of(std::begin(kNcWords), std::end(kNcWords), RowIsWhole));

template <class Pred>
const NcWordDef* FindRow(Pred pred) {
  const NcWordDef* w = std::find_if(std::begin(kNcWords), std::end(kNcWords), pred);
  return w == std::end(kNcWords) ? nullptr : w;
}

}  // namespace

const NcWordDef* FindTokenWord(std::string_view name) {
  // Rows of kind None, such as G, AUX and CSTART, have a name but no token, so they are skipped.
  return FindRow([&](const NcWordDef& w) { return w.Kind != TokKind::None && w.Name == name; });
}

const NcWordDef* FindSignWord(std::string_view name) {
  return FindRow([&](const NcWordDef& w) { return w.Sign && w.Name == name; });
}

const NcWordDef* FindAssignedWord(std::string_view name) {
  return FindRow([&](const NcWordDef& w) { return !w.AssignAs.empty() && w.AssignAs == name; });
}

}  // namespace engine
