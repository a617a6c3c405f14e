#include "engine/expand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/numfmt.h"
#include "engine/output.h"
#include "platform/textcodec.h"

namespace engine {
namespace {

using Letter = std::string TPst::*;
using Value = std::string TCurr::*;
using Format = TNumFmt TWordFormats::*;
using Last = std::string TLastWritten::*;

// G letter followed by a fixed code of section MACHINE.
struct CodeEntry {
  std::string_view Name;
  Letter Code;
};
constexpr CodeEntry kGCodes[] = {
    {"INCH", &TPst::INCH},
    {"MM", &TPst::MM},
    {"FPM", &TPst::FPM},
    {"FPR", &TPst::FPR},
    {"MAXRPM", &TPst::MAXRPM},
    {"STEPDRILL", &TPst::STEPDRILL},
    {"CUTCOMPOFF", &TPst::CUTCOMPOFF},
    {"CUTCOMPLEFT", &TPst::CUTCOMPLEFT},
    {"CUTCOMPRIGHT", &TPst::CUTCOMPRIGHT},
    {"NOCONSTCUTSPEED", &TPst::NOCONSTCUTSPEED},
    {"CONSTCUTSPEED", &TPst::CONSTCUTSPEED},
};
// AUX letter followed by a fixed code.
constexpr CodeEntry kAuxCodes[] = {
    {"SPDLFWD", &TPst::SPDLFWD},
    {"SPDLBWD", &TPst::SPDLBWD},
    {"SPDLOFF", &TPst::SPDLOFF},
    {"COOLON", &TPst::COOLON},
    {"COOLOFF", &TPst::COOLOFF},
    {"PROGRAMEND", &TPst::PROGRAMEND},
    {"COOLANDSPDLON", &TPst::COLLANDSPDLON},
};
// The letter alone.
constexpr CodeEntry kLetters[] = {
    {"CA", &TPst::A}, {"CB", &TPst::B},     {"CC", &TPst::C},    {"CD", &TPst::D},          {"CF", &TPst::FEED},
    {"CH", &TPst::H}, {"CI", &TPst::I},     {"CK", &TPst::K},    {"CO", &TPst::PROGPREFIX}, {"CP", &TPst::P},
    {"CQ", &TPst::Q}, {"CS", &TPst::SPEED}, {"CT", &TPst::TOOL}, {"CU", &TPst::U},          {"CW", &TPst::W},
    {"CX", &TPst::X}, {"CZ", &TPst::Z},     {"CRAD", &TPst::R},
};

// Letter, value with its word format, separator. DTOP and SAFEH have no
// letter key and keep the all-zero format.
struct ValueWordEntry {
  std::string_view Name;
  Letter Let;  // nullptr: no letter
  Value Val;
  Format Fmt;
};
constexpr ValueWordEntry kValueWords[] = {
    {"TOOL", &TPst::TOOL, &TCurr::TOOL, &TWordFormats::T},
    {"TOOLDIA", &TPst::D, &TCurr::TOOLDIA, &TWordFormats::D},
    {"TOOLLEN", &TPst::H, &TCurr::TOOLLEN, &TWordFormats::H},
    {"DINITDEPTH", &TPst::DINITDEPTH, &TCurr::DINITDEPTH, &TWordFormats::DINITDEPTH},
    {"DDEPTH", &TPst::DDEPTH, &TCurr::DDEPTH, &TWordFormats::DDEPTH},
    {"DSTEP", &TPst::DSTEP, &TCurr::DSTEP, &TWordFormats::DSTEP},
    {"DLEAD", &TPst::DLEAD, &TCurr::DLEAD, &TWordFormats::DLEAD},
    {"DDWELL", &TPst::DDWELL, &TCurr::DDWELL, &TWordFormats::DDWELL},
    {"DREFH", &TPst::DREFH, &TCurr::DREFH, &TWordFormats::DREFH},
    {"DSAFEH", &TPst::DSAFEH, &TCurr::DSAFEH, &TWordFormats::DSAFEH},
    {"REFH", &TPst::REFH, &TCurr::DREFH, &TWordFormats::REFH},
    {"POCKW", &TPst::POCKW, &TCurr::POCKW, &TWordFormats::POCKW},
    {"POCKH", &TPst::POCKH, &TCurr::POCKH, &TWordFormats::POCKH},
    {"DTOP", nullptr, &TCurr::DTOP, &TWordFormats::DTOP},
    {"SAFEH", nullptr, &TCurr::SAFEH, &TWordFormats::SAFEH},
};
// Token codes of M1..M9 among the value words.
constexpr int kMWordBase = 100;

// Motion words: G letter and the motion code in format G, when the motion
// the token writes differs from the last motion written (or forced). A
// motion is named by the type text (G) of the elements whose section it
// belongs to, so a section's own token compares with its element's G; the
// incremental twins are motions of their own.
struct MotionEntry {
  std::string_view Name;
  Letter Code;
  std::string_view Motion;
};
constexpr MotionEntry kMotions[] = {
    {"LP", &TPst::LP, "-1"},       {"ILP", &TPst::LP, "5"},     {"LR", &TPst::LR, "0"},
    {"ILR", &TPst::LR, "6"},       {"LF", &TPst::LF, "1"},      {"ILF", &TPst::LF, "7"},
    {"CFCW", &TPst::CFCW, "2"},    {"ICFCW", &TPst::CFCW, "8"}, {"CFCCW", &TPst::CFCCW, "3"},
    {"ICFCCW", &TPst::CFCCW, "9"},
};

// The words a '±' token can name, and the value each reads. For the
// incremental words iX, iY, iZ the sign is that of the move their word
// writes: the value less its last written value (`From`).
struct SignEntry {
  std::string_view Name;
  Value Val;
  Last From = nullptr;
};
constexpr SignEntry kSignWords[] = {
    {"X", &TCurr::X},
    {"Y", &TCurr::Y},
    {"Z", &TCurr::Z},
    {"I", &TCurr::I},
    {"J", &TCurr::J},
    {"K", &TCurr::K},
    {"iX", &TCurr::X, &TLastWritten::X},
    {"iY", &TCurr::Y, &TLastWritten::Y},
    {"iZ", &TCurr::Z, &TLastWritten::Z},
    {"iI", &TCurr::I},
    {"iJ", &TCurr::J},
    {"iK", &TCurr::K},
    {"aI", &TCurr::aI},
    {"aJ", &TCurr::aJ},
    {"aK", &TCurr::aK},
    {"RAD", &TCurr::R},
    {"F", &TCurr::F},
    {"S", &TCurr::S},
};

// Modal and address words. Depth: which coordinate word's suppression also
// suppresses this one (0 X, 1 Y, 2 Z, -1 none).
struct WordEntry {
  std::string_view Name;
  TokKind Kind;
  Letter Let;
  Value Val;
  Last LastW;
  Format Fmt;
  int Depth;
};
constexpr WordEntry kWords[] = {
    {"F", TokKind::Modal, &TPst::FEED, &TCurr::F, &TLastWritten::F, &TWordFormats::F, -1},
    {"S", TokKind::Modal, &TPst::SPEED, &TCurr::S, &TLastWritten::S, &TWordFormats::S, -1},
    {"iX", TokKind::Incremental, &TPst::X, &TCurr::X, &TLastWritten::X, &TWordFormats::X, -1},
    {"iY", TokKind::Incremental, &TPst::Y, &TCurr::Y, &TLastWritten::Y, &TWordFormats::Y, -1},
    {"iZ", TokKind::Incremental, &TPst::Z, &TCurr::Z, &TLastWritten::Z, &TWordFormats::Z, -1},
    {"X", TokKind::Axis, &TPst::X, &TCurr::X, &TLastWritten::X, &TWordFormats::X, 0},
    {"Y", TokKind::Axis, &TPst::Y, &TCurr::Y, &TLastWritten::Y, &TWordFormats::Y, 1},
    {"Z", TokKind::Axis, &TPst::Z, &TCurr::Z, &TLastWritten::Z, &TWordFormats::Z, 2},
    {"I", TokKind::Axis, &TPst::I, &TCurr::I, &TLastWritten::I, &TWordFormats::I, 0},
    {"J", TokKind::Axis, &TPst::J, &TCurr::J, &TLastWritten::J, &TWordFormats::J, -1},
    {"K", TokKind::Axis, &TPst::K, &TCurr::K, &TLastWritten::K, &TWordFormats::K, -1},
    {"aI", TokKind::Axis, &TPst::I, &TCurr::aI, &TLastWritten::I, &TWordFormats::I, -1},
    {"aJ", TokKind::Axis, &TPst::J, &TCurr::aJ, &TLastWritten::J, &TWordFormats::J, -1},
    {"aK", TokKind::Axis, &TPst::K, &TCurr::aK, &TLastWritten::K, &TWordFormats::K, -1},
};

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimControl(std::string_view s) {
  while (!s.empty() && IsControlOrBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsControlOrBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <typename Table>
int FindIndex(const Table& table, std::string_view name) {
  int i = 0;
  for (const auto& entry : table) {
    if (entry.Name == name) return i;
    ++i;
  }
  return -1;
}

// The character of a '#' code: 0..127 as is, 128..255 the Windows-1252
// character of that byte (machine files are written in that code page), so
// that the program file holds that one byte.
// Returns false for a code that does not convert.
bool AppendCharCode(std::string& out, std::string_view digits) {
  std::optional<std::int32_t> code = TryStrToInt(digits);
  if (!code || *code < 0 || *code > 255) return false;
  out += platform::Cp1252ToUtf8(std::string(1, static_cast<char>(*code)));
  return true;
}

// Classifies a word token (rules 5 to 8) by its stripped text.
void ClassifyWord(TemplateToken& t, std::string_view s) {
  if (!s.empty() && s.front() == '#') {
    t.Kind = TokKind::CharCode;
    t.Text = std::string(s.substr(1));
    return;
  }
  int i;
  if (s == "n") {
    t.Kind = TokKind::SeqNo;
  } else if (s == "PROGNO") {
    t.Kind = TokKind::ProgNo;
  } else if ((i = FindIndex(kGCodes, s)) >= 0) {
    t.Kind = TokKind::GCode;
    t.Code = i;
  } else if (s == "MAXSPEED") {
    t.Kind = TokKind::MaxSpeed;
  } else if (s == "REFMOVE") {
    t.Kind = TokKind::RefMove;
  } else if ((i = FindIndex(kAuxCodes, s)) >= 0) {
    t.Kind = TokKind::AuxCode;
    t.Code = i;
  } else if ((i = FindIndex(kValueWords, s)) >= 0) {
    t.Kind = TokKind::ValueWord;
    t.Code = i;
  } else if (s == "COMMENT") {
    t.Kind = TokKind::Comment;
  } else if (s == "TXT") {
    t.Kind = TokKind::Txt;
  } else if ((i = FindIndex(kLetters, s)) >= 0) {
    t.Kind = TokKind::LetterOnly;
    t.Code = i;
  } else if (s == "INC") {
    t.Kind = TokKind::Inc;
  } else if (s == "ABS") {
    t.Kind = TokKind::Abs;
  } else if ((i = FindIndex(kMotions, s)) >= 0) {
    t.Kind = TokKind::Motion;
    t.Code = i;
  } else if (s.size() == 2 && s[0] == 'M' && s[1] >= '1' && s[1] <= '9') {
    t.Kind = TokKind::ValueWord;
    t.Code = kMWordBase + (s[1] - '0');
  } else if (s.substr(0, kPlusMinus.size()) == kPlusMinus) {
    // Another name after the sign appends nothing.
    i = FindIndex(kSignWords, s.substr(kPlusMinus.size()));
    t.Kind = i >= 0 ? TokKind::SignOf : TokKind::None;
    t.Code = i;
  } else if ((i = FindIndex(kWords, s)) >= 0) {
    t.Kind = kWords[i].Kind;
    t.Code = i;
  } else if (s == "RAD") {
    t.Kind = TokKind::Rad;
  }
}

TemplateToken CompileToken(std::string_view raw) {
  TemplateToken t;
  std::string_view s = TrimControl(raw);
  std::size_t plus = s.find('+');
  std::size_t lt = s.find('<');
  std::size_t gt = s.find('>');
  std::size_t eq = s.find('=');

  if (s.find('@') != std::string_view::npos) {
    t.Kind = TokKind::Include;
    t.Text = BlockKey(StripTokenChars(s));
    return t;
  }
  if (eq != std::string_view::npos && lt == std::string_view::npos && gt == std::string_view::npos) {
    t.Kind = TokKind::Assign;
    t.Text = std::string(TrimControl(s.substr(0, eq)));
    // Blanks after '=' are dropped: the evaluator takes no blanks.
    t.Expr = std::string(TrimControl(s.substr(eq + 1)));
    return t;
  }
  if (lt != std::string_view::npos) {
    t.Kind = TokKind::Literal;
    if (gt != std::string_view::npos && gt > lt) t.Text = std::string(s.substr(lt + 1, gt - lt - 1));
    t.Glue = plus != std::string_view::npos && gt != std::string_view::npos && plus > gt;
    // Compared with the word tokens as it stands, a text holding '<' could
    // match only as a '#' or '±' token, and neither then converts: nothing
    // more is written.
    return t;
  }
  t.WordToken = true;
  t.Force = s.find('!') != std::string_view::npos;
  t.Glue = plus != std::string_view::npos && plus + 1 == s.size();
  t.Sign.Positive = plus == 0;
  t.Sign.Negative = s.find('-') == 0;
  ClassifyWord(t, StripTokenChars(s));
  return t;
}

// Letter, formatted value and the separator's blanks.
void AppendWord(std::string& out, const EngineRun& r, std::string_view letter, std::string_view value,
                const TNumFmt& fmt, SignFlags sign, std::size_t blanks) {
  AppendFormattedWord(out, letter, value, fmt, sign, r.E.EngineCfg, blanks);
}

// The N word and `blanks` blanks; then the number grows by SEQINC. A number
// is refused when it is to be written and does not fit in 32 bits; the
// next one may lie outside until then.
void AppendSeqNoWord(EngineRun& r, std::string& out, std::size_t blanks) {
  Engine& e = r.E;
  e.Sign = SignFlags{};
  const std::int64_t n = e.EngineCfg.SeqNo;
  if (n > std::numeric_limits<std::int32_t>::max() || n < std::numeric_limits<std::int32_t>::min())
    throw EngineError("sekvensnumret " + std::to_string(n) + " ligger utanför det tillåtna området");
  AppendIntegerWord(out, e.MachineCodes.N, n, e.Formats.N, e.EngineCfg, blanks);
  e.EngineCfg.SeqNo = n + e.EngineCfg.SEQINC;
}

// Which coordinate word carries the depth in the current plane (-1: none).
int DepthWord(const Engine& e) {
  switch (e.Job.Plane) {
    case 0:
    case 4: return 2;
    case 1:
    case 2: return 1;
    case 3:
    case 5: return 0;
    default: return -1;
  }
}

std::string SignFlagText(const Engine& e, const TemplateToken& t) {
  const SignEntry& w = kSignWords[t.Code];
  const std::string& v = e.CurVals.*w.Val;
  std::optional<Extended> num = TryStrToNum(v);
  if (!num)
    throw EngineError("värdet för " + std::string(kPlusMinus) + std::string(w.Name) + " är inget tal",
                      "\"" + v + "\"");
  if (w.From) {
    // As the word computes it: no last value yet is no move.
    const std::string& from = e.LastWritten.*w.From;
    if (!from.empty())
      *num -= StrToNum(from);
    else
      *num = 0;
  }
  return *num >= 0 ? e.EngineCfg.POSITIVECHAR : e.EngineCfg.NEGATIVECHAR;
}

void RunAssign(EngineRun& r, const TemplateToken& t) {
  DefineParserVariables(r);
  EvalResult res = Evaluate(r.Eval, t.Expr);
  if (!res.Ok) throw EngineError(res.Error + " i tilldelningen", t.Text + "=" + t.Expr);
  AssignVariable(r.E, t.Text, NumToStr(static_cast<Extended>(res.Value)));
}

}  // namespace

std::string BlockKey(std::string_view section) {
  std::string u(section);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

CompiledLine CompileTemplateLine(std::string_view line) {
  CompiledLine out;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t comma = line.find(',', start);
    std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::string_view raw = TrimControl(line.substr(start, end - start));
    if (!raw.empty()) {
      out.Tokens.push_back(CompileToken(raw));
      out.Includes = out.Includes || out.Tokens.back().Kind == TokKind::Include;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string RunTemplateLine(EngineRun& r, const CompiledLine& line) {
  std::string out;
  out.reserve(96);  // most NC lines fit: one allocation per line
  RunTemplateLineInto(r, line, out);
  return out;
}

void RunTemplateLineInto(EngineRun& r, const CompiledLine& line, std::string& out) {
  out.clear();
  AppendTemplateLine(r, line, out);
}

void AppendTemplateLine(EngineRun& r, const CompiledLine& line, std::string& out) {
  Engine& e = r.E;
  const std::size_t start = out.size();
  for (const TemplateToken& t : line.Tokens) {
    if (t.WordToken) e.ForceFlag = t.Force;
    e.GlueFlag = t.Glue;
    e.Sign = t.Sign;
    const bool force = e.ForceFlag;
    const std::size_t blanks = t.Glue ? 0 : std::size_t(std::max(0, e.EngineCfg.SPACES));
    auto sep = [&] { out.append(blanks, ' '); };
    const TPst& mc = e.MachineCodes;
    TCurr& cv = e.CurVals;
    switch (t.Kind) {
      case TokKind::None: break;
      case TokKind::Include: OutputBlock(r, -1, t.Text); break;
      case TokKind::Assign: RunAssign(r, t); break;
      case TokKind::Literal:
        out += t.Text;
        sep();
        break;
      case TokKind::CharCode: AppendCharCode(out, t.Text); break;
      case TokKind::SeqNo:
        if (e.Job.SeqNoOn) AppendSeqNoWord(r, out, blanks);
        break;
      case TokKind::ProgNo:
        AppendWord(out, r, mc.PROGPREFIX, e.EngineCfg.ProgNo, e.Formats.PROGNO, t.Sign, blanks);
        break;
      case TokKind::GCode:
        out += mc.G;
        out += mc.*kGCodes[t.Code].Code;
        sep();
        break;
      case TokKind::AuxCode:
        out += mc.AUX;
        out += mc.*kAuxCodes[t.Code].Code;
        sep();
        break;
      case TokKind::MaxSpeed:
        out += mc.SPEED;
        out += std::to_string(e.EngineCfg.MAXSPEED);
        sep();
        break;
      case TokKind::RefMove:
        out += mc.RefMove;
        sep();
        break;
      case TokKind::ValueWord:
        if (t.Code >= kMWordBase) {
          int m = t.Code - kMWordBase;
          AppendWord(out, r, mc.MISC[m], cv.MISC[m], e.Formats.M[m], t.Sign, blanks);
        } else {
          const ValueWordEntry& w = kValueWords[t.Code];
          AppendWord(out, r, w.Let ? std::string_view(mc.*w.Let) : std::string_view(), cv.*w.Val, e.Formats.*w.Fmt,
                     t.Sign, blanks);
        }
        break;
      case TokKind::Comment:
        if (e.Job.CommentsOn) {
          out += mc.CSTART;
          out += cv.COMMENT;
          out += mc.CSLUT;
        }
        break;
      case TokKind::Txt: out += cv.TXT; break;
      case TokKind::LetterOnly:
        out += mc.*kLetters[t.Code].Code;
        sep();
        break;
      case TokKind::Inc: sep(); break;
      case TokKind::Abs:
        if (force) sep();
        break;
      case TokKind::Motion: {
        const MotionEntry& m = kMotions[t.Code];
        if (!SameText(m.Motion, e.LastMotion) || force) {
          if (!t.WrittenMade) {
            t.Written.clear();
            AppendWord(t.Written, r, mc.G, mc.*m.Code, e.Formats.G, t.Sign, blanks);
            t.WrittenMade = true;
          }
          out += t.Written;
        }
        AssignText(e.LastMotion, m.Motion);
        break;
      }
      case TokKind::SignOf: out += SignFlagText(e, t); break;
      case TokKind::Modal: {
        const WordEntry& w = kWords[t.Code];
        const std::string& v = cv.*w.Val;
        std::string& last = e.LastWritten.*w.LastW;
        const bool changed = !SameText(v, last);
        if (changed || force) AppendWord(out, r, mc.*w.Let, v, e.Formats.*w.Fmt, t.Sign, blanks);
        if (changed) last = v;
        break;
      }
      case TokKind::Incremental: {
        const WordEntry& w = kWords[t.Code];
        const std::string& v = cv.*w.Val;
        std::string& last = e.LastWritten.*w.LastW;
        if (last.empty()) last = v;
        std::string diff = NumToStr(StrToNum(v) - StrToNum(last));
        AppendWord(out, r, mc.*w.Let, diff, e.Formats.*w.Fmt, t.Sign, blanks);
        last = v;
        break;
      }
      case TokKind::Axis: {
        const WordEntry& w = kWords[t.Code];
        const std::string& v = cv.*w.Val;
        std::string& last = e.LastWritten.*w.LastW;
        bool depthAllows = w.Depth < 0 || e.Job.DepthAxisOn || DepthWord(e) != w.Depth;
        const bool changed = !SameText(v, last);
        if ((changed || force) && depthAllows) AppendWord(out, r, mc.*w.Let, v, e.Formats.*w.Fmt, t.Sign, blanks);
        if (changed) last = v;
        break;
      }
      case TokKind::Rad: AppendWord(out, r, mc.R, cv.R, e.Formats.RAD, t.Sign, blanks); break;
    }
    if (out.size() - start > kMaxExpansionBytes - r.Budget.Bytes) ThrowExpansionTextTooLarge(r);
  }
}

namespace {
[[noreturn]] void ThrowOverBudget(const EngineRun& r, const std::string& what) {
  const std::string block = r.Budget.Block.empty() ? "en mallrad" : "blocket " + std::string(r.Budget.Block);
  throw EngineError(block + " " + what);
}
}  // namespace

void ThrowExpansionTextTooLarge(const EngineRun& r) {
  ThrowOverBudget(r, "ger mer än " + std::to_string(kMaxExpansionBytes) + " byte NC-kod");
}

void ThrowTooManyInclusions(const EngineRun& r, std::string_view block) {
  ThrowOverBudget(
      r, "inkluderar fler än " + std::to_string(kMaxInclusions) + " block (det sista " + std::string(block) + ")");
}

std::string ExpandTemplateLine(EngineRun& r, std::string_view line) {
  return RunTemplateLine(r, CompileTemplateLine(line));
}

std::string NextSeqNo(EngineRun& r) {
  std::string out;
  AppendSeqNo(r, out);
  return out;
}

void AppendSeqNo(EngineRun& r, std::string& out) { AppendSeqNoWord(r, out, 0); }

void DefineParserVariables(EngineRun& r) {
  const TCurr& c = r.E.CurVals;
  struct Var {
    const char* Name;
    const std::string* Text;
  };
  const Var vars[] = {{"G", &c.G},   {"F", &c.F},         {"S", &c.S},         {"X", &c.X},
                      {"Y", &c.Y},   {"Z", &c.Z},         {"I", &c.I},         {"J", &c.J},
                      {"K", &c.K},   {"aI", &c.aI},       {"aJ", &c.aJ},       {"aK", &c.aK},
                      {"RAD", &c.R}, {"POCKW", &c.POCKW}, {"POCKH", &c.POCKH}, {"DLEAD", &c.DLEAD}};
  for (const Var& v : vars) SetEvalVariable(r.Eval, v.Name, static_cast<double>(StrToNum(*v.Text)));
  for (int m = 1; m <= 9; ++m)
    SetEvalVariable(r.Eval, "M" + std::to_string(m), static_cast<double>(StrToNum(r.E.MachineCodes.MISC[m])));
}

void AssignVariable(Engine& e, std::string_view name, const std::string& value) {
  TCurr& c = e.CurVals;
  struct Target {
    std::string_view Name;
    Value Val;
  };
  static constexpr Target kTargets[] = {
      {"X", &TCurr::X},           {"Y", &TCurr::Y},
      {"Z", &TCurr::Z},           {"I", &TCurr::I},
      {"J", &TCurr::J},           {"K", &TCurr::K},
      {"aI", &TCurr::aI},         {"aJ", &TCurr::aJ},
      {"aK", &TCurr::aK},         {"F", &TCurr::F},
      {"S", &TCurr::S},           {"TOOL", &TCurr::TOOL},
      {"R", &TCurr::R},           {"DINITDEPTH", &TCurr::DINITDEPTH},
      {"DDEPTH", &TCurr::DDEPTH}, {"DSTEP", &TCurr::DSTEP},
      {"DDWELL", &TCurr::DDWELL}, {"DSAFEH", &TCurr::DSAFEH},
      {"SAFEH", &TCurr::SAFEH},   {"DLEAD", &TCurr::DLEAD},
      {"POCKW", &TCurr::POCKW},   {"POCKH", &TCurr::POCKH},
      {"DREFH", &TCurr::DREFH},   {"REFH", &TCurr::DREFH},
  };
  for (const Target& t : kTargets) {
    if (t.Name == name) {
      c.*t.Val = value;
      return;
    }
  }
  if (name.size() == 2 && name[0] == 'M' && name[1] >= '1' && name[1] <= '9') c.MISC[name[1] - '0'] = value;
}

}  // namespace engine
