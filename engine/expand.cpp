/*
 * Turns machine-file template lines into NC text. CompileTemplateLine splits a line at commas and
 * classifies each token once by its text. AppendTemplateLine runs those tokens against the
 * EngineRun. Each token appends words to the line being built, assigns a variable through the
 * evaluator, or expands an included block through OutputBlock. Words are compared with
 * e.LastWritten and e.LastMotion, so what a line writes depends on the lines run before it.
 * Failures end the run as EngineError and name the block being expanded.
 */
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

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimControl(std::string_view s) {
  while (!s.empty() && IsControlOrBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsControlOrBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The character of a '#' code: 0..127 as is, 128..255 the Windows-1252
// character of that byte (machine files are written in that code page), so
// that the program file holds that one byte.
// Returns false for a code that does not convert.
bool AppendCharCode(std::string& out, std::string_view digits) {
  // A text that is no number, or a code outside 0 to 255, appends nothing. #65 appends A.
  std::optional<std::int32_t> code = TryStrToInt(digits);
  if (!code || *code < 0 || *code > 255) return false;
  out += platform::Cp1252ToUtf8(std::string(1, static_cast<char>(*code)));
  return true;
}

// Classifies a word token (rules 5 to 8) by its stripped text.
void ClassifyWord(TemplateToken& t, std::string_view s) {
  // A '#' token keeps its digits for AppendCharCode. A sign token needs a known word after the
  // prefix. Any other unknown name stays None but, as a word token, still sets the force flag.
  if (!s.empty() && s.front() == '#') {
    t.Kind = TokKind::CharCode;
    t.Text = std::string(s.substr(1));
    return;
  }
  if (s.substr(0, kPlusMinus.size()) == kPlusMinus) {
    // Another name after the sign appends nothing.
    t.Word = FindSignWord(s.substr(kPlusMinus.size()));
    t.Kind = t.Word ? TokKind::SignOf : TokKind::None;
    return;
  }
  t.Word = FindTokenWord(s);
  if (t.Word) t.Kind = t.Word->Kind;
}

// The first rule that fits decides. A '@' anywhere makes an inclusion, even beside '=' or '<'.
// Next, '=' with neither '<' nor '>' makes an assignment: X=X*2 gives name X and expression X*2.
// Then any '<' makes a literal. Everything else is a word token.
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
  // The text lies between the first '<' and the first '>', when that '>' comes later. So <G90>+
  // writes G90 with no separator after it. With no '>' at all, only the separator is written.
  if (lt != std::string_view::npos) {
    t.Kind = TokKind::Literal;
    if (gt != std::string_view::npos && gt > lt) t.Text = std::string(s.substr(lt + 1, gt - lt - 1));
    t.Glue = plus != std::string_view::npos && gt != std::string_view::npos && plus > gt;
    // Compared with the word tokens as it stands, a text holding '<' could
    // match only as a '#' or '±' token, and neither then converts: nothing
    // more is written.
    return t;
  }
  // Glue and Positive both rest on the first '+': Glue when it is the token's last character,
  // Positive when it opens the token.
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
  constexpr const NcWordDef& w = NcWord("n");
  AppendIntegerWord(out, e.MachineCodes.*w.Letter, n, e.Formats.*w.Format, e.EngineCfg, blanks);
  // The number grows after it is written. With SeqNo 10 and SEQINC 5, this writes 10 and leaves
  // 15. The sum is checked only when it is next written.
  e.EngineCfg.SeqNo = n + e.EngineCfg.SEQINC;
}

// Which coordinate word carries the depth in the current plane (-1: none).
int DepthWord(const Engine& e) {
  // Gives the index of the plane's depth word, which the Axis case compares with a word's Depth.
  // An unknown plane gives -1, which no word with a depth has, so the depth rule then suppresses
  // nothing.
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

// A value that is no number ends the run and quotes the value. For an incremental word, a last
// value of 10 and a value of 7 give NEGATIVECHAR. A zero step gives POSITIVECHAR.
std::string SignFlagText(const Engine& e, const TemplateToken& t) {
  const NcWordDef& w = *t.Word;
  const std::string& v = e.CurVals.*w.Value;
  std::optional<Extended> num = TryStrToNum(v);
  if (!num)
    throw EngineError("värdet för " + std::string(kPlusMinus) + std::string(w.Name) + " är inget tal",
                      "\"" + v + "\"");
  if (w.Kind == TokKind::Incremental) {
    // The sign of the move, as the word computes it: no last value yet is
    // no move.
    const std::string& from = e.LastWritten.*w.Last;
    if (!from.empty())
      *num -= StrToNum(from);
    else
      *num = 0;
  }
  return *num >= 0 ? e.EngineCfg.POSITIVECHAR : e.EngineCfg.NEGATIVECHAR;
}

// The current word values are defined as variables first, so the expression reads them as they are
// at this token. The result is stored as text, and only when the name is an assignable word.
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

// Empty pieces are skipped, so X,,Y gives two tokens and an empty line gives none. After a
// trailing comma, start reaches line.size() and the last piece is empty.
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

// Appends to out without clearing it, and counts only what is added after start. Only word tokens
// change the force flag, so a literal keeps the force of the word before it. Every token sets glue
// and sign. A negative SPACES counts as no blanks.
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
      // The included block is expanded in the middle of this line, before the line is finished.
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
      case TokKind::ProgNo: {
        const NcWordDef& w = *t.Word;
        AppendWord(out, r, mc.*w.Letter, e.EngineCfg.ProgNo, e.Formats.*w.Format, t.Sign, blanks);
        break;
      }
      case TokKind::GCode:
        out += mc.G;
        out += mc.*t.Word->Letter;
        sep();
        break;
      case TokKind::AuxCode:
        out += mc.AUX;
        out += mc.*t.Word->Letter;
        sep();
        break;
      case TokKind::MaxSpeed:
        out += mc.*t.Word->Letter;
        out += std::to_string(e.EngineCfg.MAXSPEED);
        sep();
        break;
      case TokKind::RefMove:
        out += mc.*t.Word->Letter;
        sep();
        break;
      case TokKind::ValueWord: {
        const NcWordDef& w = *t.Word;
        const std::string* letter = LetterOf(mc, w);
        AppendWord(out, r, letter ? std::string_view(*letter) : std::string_view(), *ValueOf(cv, w),
                   *FormatOf(e.Formats, w), t.Sign, blanks);
        break;
      }
      case TokKind::Comment:
        if (e.Job.CommentsOn) {
          out += mc.CSTART;
          out += cv.*t.Word->Value;
          out += mc.CSLUT;
        }
        break;
      case TokKind::Txt: out += cv.*t.Word->Value; break;
      case TokKind::LetterOnly:
        out += mc.*t.Word->Letter;
        sep();
        break;
      case TokKind::Inc: sep(); break;
      case TokKind::Abs:
        if (force) sep();
        break;
      // The motion word's text is built once for this token and reused on later runs. LastMotion
      // is updated even when nothing is written.
      case TokKind::Motion: {
        const NcWordDef& w = *t.Word;
        if (!SameText(w.Motion, e.LastMotion) || force) {
          if (!t.WrittenMade) {
            t.Written.clear();
            AppendWord(t.Written, r, mc.G, mc.*w.Letter, e.Formats.*w.Format, t.Sign, blanks);
            t.WrittenMade = true;
          }
          out += t.Written;
        }
        AssignText(e.LastMotion, w.Motion);
        break;
      }
      case TokKind::SignOf: out += SignFlagText(e, t); break;
      case TokKind::Modal: {
        const NcWordDef& w = *t.Word;
        const std::string& v = cv.*w.Value;
        std::string& last = e.LastWritten.*w.Last;
        const bool changed = !SameText(v, last);
        if (changed || force) AppendWord(out, r, mc.*w.Letter, v, e.Formats.*w.Format, t.Sign, blanks);
        if (changed) last = v;
        break;
      }
      // The word is always written, as the step from the last value. A first use sets that last
      // value to the current one: an empty last and 12.5 give 0, and then 10 gives -2.5.
      case TokKind::Incremental: {
        const NcWordDef& w = *t.Word;
        const std::string& v = cv.*w.Value;
        std::string& last = e.LastWritten.*w.Last;
        if (last.empty()) last = v;
        std::string diff = NumToStr(StrToNum(v) - StrToNum(last));
        AppendWord(out, r, mc.*w.Letter, diff, e.Formats.*w.Format, t.Sign, blanks);
        last = v;
        break;
      }
      case TokKind::Axis: {
        const NcWordDef& w = *t.Word;
        const std::string& v = cv.*w.Value;
        std::string& last = e.LastWritten.*w.Last;
        // While DepthAxisOn is off, the plane's depth word is not written, but its last value
        // still follows changes. Once allowed, it is written only on a later change or when
        // forced.
        bool depthAllows = w.Depth < 0 || e.Job.DepthAxisOn || DepthWord(e) != w.Depth;
        const bool changed = !SameText(v, last);
        if ((changed || force) && depthAllows)
          AppendWord(out, r, mc.*w.Letter, v, e.Formats.*w.Format, t.Sign, blanks);
        if (changed) last = v;
        break;
      }
      case TokKind::Rad: {
        const NcWordDef& w = *t.Word;
        AppendWord(out, r, mc.*w.Letter, cv.*w.Value, e.Formats.*w.Format, t.Sign, blanks);
        break;
      }
    }
    // Checked after each token against what remains of the run's budget. With 1,048,000 bytes
    // already counted, 576 remain, and the token that takes the line past that throws.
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

// Each word that has a variable is defined from its letter or its value text, read as a number.
// Names are set without regard to case.
void DefineParserVariables(EngineRun& r) {
  const TCurr& c = r.E.CurVals;
  const TPst& m = r.E.MachineCodes;
  for (const NcWordDef& w : kNcWords) {
    if (w.Var == WordVar::None) continue;
    const std::string& text = w.Var == WordVar::Letter ? *LetterOf(m, w) : *ValueOf(c, w);
    SetEvalVariable(r.Eval, w.Name, static_cast<double>(StrToNum(text)));
  }
}

void AssignVariable(Engine& e, std::string_view name, const std::string& value) {
  if (const NcWordDef* w = FindAssignedWord(name)) *ValueOf(e.CurVals, *w) = value;
}

}  // namespace engine
