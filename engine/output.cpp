#include "engine/output.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/machine.h"
#include "engine/numfmt.h"

namespace engine {
namespace {

constexpr int kBlockLines = 10;  // keys R1..R10

// The compiled lines of a section, read on first use. `freeText` gives key
// R1 the default "TXT" (a free-text element's own section).
const CachedBlock& Block(EngineRun& r, std::string_view section, bool freeText) {
  std::string key = BlockKey(section);
  if (freeText) key.insert(0, 1, '\x01');
  auto it = r.Blocks.find(key);
  if (it != r.Blocks.end()) return it->second;
  CachedBlock b;
  for (int n = 1; n <= kBlockLines; ++n) {
    std::string line = ReadMachineString(r.E, section, "R" + std::to_string(n), freeText && n == 1 ? "TXT" : "");
    if (line.empty()) break;
    b.Lines.push_back(CompileTemplateLine(line));
  }
  return r.Blocks.emplace(std::move(key), std::move(b)).first->second;
}

// Counts the expansion of one element or fixed block from its outermost
// start; nested ones add to it.
struct ExpansionScope {
  ExpansionBudget& b;
  ExpansionScope(EngineRun& r, std::string_view block) : b(r.Budget) {
    if (b.Depth++ == 0) b = ExpansionBudget{block, 1, 0, 0};
  }
  ~ExpansionScope() {
    if (--b.Depth == 0) b = ExpansionBudget{};
  }
  ExpansionScope(const ExpansionScope&) = delete;
  ExpansionScope& operator=(const ExpansionScope&) = delete;
};

// Counts a line of `size` bytes (its line end included) against the bound.
void CountLine(EngineRun& r, std::size_t size) {
  if (size > kMaxExpansionBytes - r.Budget.Bytes) ThrowExpansionTextTooLarge(r);
  r.Budget.Bytes += size;
}

// Adds the line in `text`, a line buffer of the run.
void AddLine(EngineRun& r, std::string& text) {
  if (text.empty()) return;
  CountLine(r, text.size() + 2);
  if (r.ProgramSink) {
    r.ProgramSink->append(text);
    r.ProgramSink->append("\r\n");
  } else {
    r.E.NcLines.push_back(std::move(text));
  }
}

// Runs the lines of a block, each added as it is finished. A line without
// inclusions is built in place at the end of the program text when there is
// one (nothing else can add to it meanwhile), else in the line buffer of
// the present depth.
void RunLines(EngineRun& r, const CachedBlock& b, const char* pointMotion) {
  std::string& text = r.LineBuffers[std::size_t(r.BlockDepth)];
  for (const CompiledLine& line : b.Lines) {
    if (pointMotion) r.E.LastMotion = pointMotion;
    if (!r.ProgramSink || line.Includes) {
      RunTemplateLineInto(r, line, text);
      AddLine(r, text);
      continue;
    }
    std::string& program = *r.ProgramSink;
    const std::size_t start = program.size();
    try {
      AppendTemplateLine(r, line, program);
      if (program.size() != start) {
        CountLine(r, program.size() - start + 2);
        program.push_back('\r');
        program.push_back('\n');
      }
    } catch (...) {
      program.resize(start);
      throw;
    }
  }
}

}  // namespace

std::string_view SectionOfType(int type) {
  switch (type) {
    case -1: return "LP";
    case 0: return "RF";
    case 1: return "LF";
    case 2: return "CW";
    case 3: return "CCW";
    case 5: return "ILP";
    case 6: return "IRF";
    case 7: return "ILF";
    case 8: return "ICW";
    case 9: return "ICCW";
    case 50: return "CIRMILL_1ST";
    case 51: return "CIRMILL";
    case 52: return "CIRMILL_LAST";
    case 55: return "RECTMILL_1ST";
    case 56: return "RECTMILL";
    case 57: return "RECTMILL_LAST";
    case 80: return "DRILL_1ST";
    case 81: return "DRILL";
    case 82: return "DRILL_LAST";
    case 83: return "TAP_1ST";
    case 84: return "TAP";
    case 85: return "TAP_LAST";
    case 255: return "FREEBLOCK";
    default: return "";
  }
}

bool IsArcType(int type) { return type == 2 || type == 3 || type == 8 || type == 9; }

namespace {

// Bytes that hold a number's value: an x87 extended value has 10, the rest
// of its storage is padding.
template <typename T>
constexpr std::size_t kValueBytes = std::is_same_v<T, Extended>&& std::numeric_limits<Extended>::digits == 64
                                        ? 10
                                        : sizeof(T);

// The text of `v` into dst through the word's last conversions `c`:
// `convert` runs only for a number whose bits differ from both. A
// conversion that throws leaves its slot empty, so the same number throws
// again.
template <typename T, typename Convert>
void LoadNumber(std::string& dst, ConvertedNumber<T>& c, const T& v, Convert convert) {
  for (std::size_t i = 0; i < c.Slots.size(); ++i) {
    auto& slot = c.Slots[i];
    if (slot.Valid && std::memcmp(&slot.Value, &v, kValueBytes<T>) == 0) {
      c.Next = 1 - i;
      AssignText(dst, slot.Text);
      return;
    }
  }
  auto& slot = c.Slots[c.Next];
  c.Next = 1 - c.Next;
  slot.Valid = false;
  convert(slot.Text, v);
  slot.Value = v;
  slot.Valid = true;
  AssignText(dst, slot.Text);
}

template <typename T>
void LoadNumber(std::string& dst, ConvertedNumber<T>& c, const T& v) {
  LoadNumber(dst, c, v, [](std::string& text, const T& x) { AssignNumToStr(text, x); });
}

// Calls f(k, row) for the k-th catalogue row the loader fills in the way
// `Load` (row: its index in kNcWords), both as constants, so that the row's
// fields are fixed offsets.
template <std::size_t N>
using Index = std::integral_constant<std::size_t, N>;
template <WordLoad Load, typename F, std::size_t... K>
void ForEachLoad(F&& f, std::index_sequence<K...>) {
  constexpr const auto& rows = kLoadRows<Load>;
  (f(Index<K>{}, Index<rows[K]>{}), ...);
}
template <WordLoad Load, typename F>
void ForEachLoad(F&& f) {
  ForEachLoad<Load>(f, std::make_index_sequence<CountLoads(Load)>{});
}

// For each of X, Y, Z: which element coordinate it carries (0 c1, 1 c2, 2
// c3), by plane.
constexpr int kAxisOf[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}, {1, 0, 2}, {2, 0, 1}};

bool KnownPlane(int plane) { return plane >= 0 && plane <= 5; }

// The words loaded from a point: word k of X, Y, Z (the row's Axis)
// carries coordinate axisOf[k] of `point`.
template <WordLoad Load>
void LoadPoint(TCurr& cv, std::array<ConvertedNumber<Extended>, CountLoads(Load)>& last, const int (&axisOf)[3],
               const Extended (&point)[3]) {
  ForEachLoad<Load>([&](auto k, auto row) {
    constexpr const NcWordDef& w = kNcWords[decltype(row)::value];
    LoadNumber(cv.*w.Value, last[k], point[axisOf[w.Axis]]);
  });
}

// The words loaded from a number of the element as it is.
template <WordLoad Load, class Last>
void LoadNumbers(TCurr& cv, Last& last, const TPathElem& el) {
  ForEachLoad<Load>([&](auto k, auto row) {
    constexpr const NcWordDef& w = kNcWords[decltype(row)::value];
    if constexpr (Load == WordLoad::Int)
      LoadNumber(cv.*w.Value, last[k], el.*w.IntField);
    else if constexpr (Load == WordLoad::Float)
      LoadNumber(cv.*w.Value, last[k], el.*w.FloatField);
    else
      LoadNumber(cv.*w.Value, last[k], el.*w.RealField);
  });
}

}  // namespace

void LoadElement(EngineRun& r, int type, TPathElem& el) {
  Engine& e = r.E;
  TCurr& cv = e.CurVals;
  LoadedNumbers& last = r.Loaded;
  const int plane = e.Job.Plane;
  if (KnownPlane(plane)) {
    const int(&axisOf)[3] = kAxisOf[plane];
    LoadPoint<WordLoad::EndPoint>(cv, last.EndPoint, axisOf, {el.C1, el.C2, el.C3});
    if (IsArcType(type)) {
      // The centre, and the offsets and radius measured from the previous
      // end point.
      const Extended from1 = e.LastPointC1, from2 = e.LastPointC2;
      LoadPoint<WordLoad::Centre>(cv, last.Centre, axisOf, {el.CenterC1, el.CenterC2, el.C3});
      LoadPoint<WordLoad::Offset>(cv, last.Offset, axisOf,
                                  {Round8(el.CenterC1 - from1), Round8(el.CenterC2 - from2), 0});
      el.Radius = PointDistance(el.CenterC1, el.CenterC2, from1, from2);
    }
    // A free-text record carries no coordinates of its own; loaded as
    // another type (the preload of the first record) it gives its point.
    if (type != 255) {
      e.LastPointC1 = el.C1;
      e.LastPointC2 = el.C2;
    }
  }
  LoadNumbers<WordLoad::Int>(cv, last.Int, el);
  LoadNumbers<WordLoad::Float>(cv, last.Float, el);
  LoadNumbers<WordLoad::Real>(cv, last.Real, el);
  ForEachLoad<WordLoad::Radius>([&](auto k, auto row) {
    constexpr const NcWordDef& w = kNcWords[decltype(row)::value];
    LoadNumber(cv.*w.Value, last.Radius[k], el.*w.RealField,
               [](std::string& text, Extended v) { text = FixedToStr(v, 3); });
  });
  ForEachLoad<WordLoad::Copy>([&](auto, auto row) {
    constexpr const NcWordDef& w = kNcWords[decltype(row)::value];
    AssignText(cv.*w.Value, cv.*w.CopyOf);
  });
  ForEachLoad<WordLoad::Text>([&](auto, auto row) {
    constexpr const NcWordDef& w = kNcWords[decltype(row)::value];
    AssignText(cv.*w.Value, el.*w.TextField);
  });
}

void OutputElement(EngineRun& r, int type, TPathElem& el) {
  Engine& e = r.E;
  std::string_view section = SectionOfType(type);
  const ExpansionScope scope(r, section);
  LoadElement(r, type, el);
  if (e.Job.ToolChangeOn) {
    if (e.LastTool.empty())
      OutputBlock(r, 2);
    else if (e.LastTool != e.CurVals.TOOL)
      OutputBlock(r, 3);
  }
  if (!section.empty()) {
    RunLines(r, Block(r, section, type == 255), type == -1 ? "LP" : type == 5 ? "ILP" : nullptr);
  }
  e.LastTool = e.CurVals.TOOL;
}

void OutputBlock(EngineRun& r, int kind, std::string_view name) {
  static constexpr std::string_view kFixed[] = {"PRGSTART", "PRGEND", "TOOLCHG1", "TOOLCHG"};
  std::string_view section = kind >= 0 && kind <= 3 ? kFixed[kind] : name;
  if (r.BlockDepth >= kMaxBlockDepth)
    throw EngineError("inkluderingar nästlade djupare än " + std::to_string(kMaxBlockDepth) +
                      " nivåer i blocket " + std::string(section));
  const ExpansionScope scope(r, section);
  if (kind == -1 && ++r.Budget.Inclusions > kMaxInclusions) ThrowTooManyInclusions(r, section);
  ++r.BlockDepth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{r.BlockDepth};
  // An inclusion below can add blocks to the cache; the map's nodes stay
  // where they are, so `b` stays valid.
  RunLines(r, Block(r, section, false), nullptr);
}

}  // namespace engine
