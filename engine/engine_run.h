// The state of one engine run, which every engine module takes: the
// records, the evaluator, and the caches of the template expander and the
// element loader (compiled block sections, the lines being built, the last
// converted numbers), with the bounds on one expansion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/evaluator.h"
#include "engine/records.h"

namespace engine {

struct RunSeams;  // engine/workers.h

// How deep block inclusions (@NAME tokens) may nest; a deeper inclusion ends
// the run with an error instead of recursing without end.
inline constexpr int kMaxBlockDepth = 32;

// Bounds on the expansion of one element (its tool-change blocks included)
// or one fixed block: the depth cap alone lets a block that includes ten
// others per level run for hours. Beyond either bound the run ends with an
// error naming the block.
inline constexpr int kMaxInclusions = 4096;
inline constexpr std::size_t kMaxExpansionBytes = std::size_t(1) << 20;  // NC text built

// What a token does; fixed by its text when the line is compiled.
enum class TokKind : unsigned char {
  None,         // matches nothing (still sets the force flag when a word token)
  Include,      // @NAME: expand block NAME before this line
  Assign,       // NAME=expression
  Literal,      // <text>
  CharCode,     // #65
  SeqNo,        // n
  ProgNo,       // PROGNO
  GCode,        // G letter + fixed code (INCH, MM, FPM, ... STEPDRILL)
  AuxCode,      // AUX letter + fixed code (SPDLFWD, COOLON, ...)
  MaxSpeed,     // SPEED letter + MAXSPEED
  RefMove,      // RefMove text
  ValueWord,    // letter + value with a word format (TOOL, DDEPTH, M1, ...)
  Comment,      // CSTART COMMENT CSLUT
  Txt,          // the element's text
  LetterOnly,   // CA, CB, ...: the letter alone
  Inc,          // separator only
  Abs,          // separator only when forced
  Motion,       // LP, LR, LF, CFCW, CFCCW and their I forms
  SignOf,       // ±X: POSITIVECHAR or NEGATIVECHAR
  Modal,        // F, S: written when changed
  Incremental,  // iX, iY, iZ
  Axis,         // X, Y, Z, I, J, K, aI, aJ, aK: modal, with the depth rule
  Rad,          // RAD
};

struct TemplateToken {
  TokKind Kind = TokKind::None;
  bool WordToken = false;  // handled as a word: sets the force flag
  bool Force = false;      // '!'
  bool Glue = false;       // no separator after it
  SignFlags Sign;          // leading '+' / '-'
  int Code = 0;            // character code, or which word/code (see expand.cpp)
  std::string Text;        // block name, assigned name, literal text
  std::string Expr;        // the expression of an assignment
  // A motion word as written, once the run has written it: its letter,
  // code, format and separator are the run's own and never change.
  mutable std::string Written;
  mutable bool WrittenMade = false;
};

struct CompiledLine {
  std::vector<TemplateToken> Tokens;
  bool Includes = false;  // some token is an inclusion (adds lines of its own)
};

// A block section's template lines R1..R10, up to the first empty or
// missing key, compiled.
struct CachedBlock {
  std::vector<CompiledLine> Lines;
};

// The expansion under way, counted against the bounds above.
struct ExpansionBudget {
  std::string_view Block;  // the element's section or the fixed block; empty: none
  int Depth = 0;           // nested expansions (only the outermost counts)
  int Inclusions = 0;
  std::size_t Bytes = 0;  // NC text added since the outermost one began
};

// The last two numbers the element loader converted for one word, and
// their texts: an element whose number has the bits of one of them takes
// its text without converting again (two, as a word often takes turns
// between two values from one element type to the other).
template <typename T>
struct ConvertedNumber {
  struct Slot {
    bool Valid = false;
    T Value{};
    std::string Text;
  };
  std::array<Slot, 2> Slots;
  std::size_t Next = 0;  // the slot the next conversion replaces
};

// Those of every number the loader converts.
struct LoadedNumbers {
  std::array<ConvertedNumber<Extended>, 9> Coords;  // X Y Z I J K aI aJ aK
  ConvertedNumber<Extended> Radius, PockW, PockH;
  ConvertedNumber<std::int32_t> Type, Tool, ToolDia, ToolLen;
  ConvertedNumber<float> DStep, DDepth, DInitDepth, DRefH, DDwell, DTop, F, S;
};

// One engine run: the records, the evaluator and the expander's caches.
struct EngineRun {
  Engine E;
  Evaluator Eval;
  int BlockDepth = 0;  // inclusions being expanded
  ExpansionBudget Budget;
  std::unordered_map<std::string, CachedBlock> Blocks;  // by upper-case name
  // The line being built at each inclusion depth, kept so that its storage
  // is reused from line to line.
  std::array<std::string, kMaxBlockDepth + 1> LineBuffers;
  // When set, finished NC lines are appended here, each followed by CR LF,
  // instead of to E.NcLines (the program text is then built as it grows).
  std::string* ProgramSink = nullptr;
  // The characters of the program that went to the file as '?', its code
  // page lacking them.
  std::size_t ReplacedChars = 0;
  // The element loader's last conversions.
  LoadedNumbers Loaded;
  // A test's seams in the helper threads of the run's feeds.
  RunSeams* Seams = nullptr;
};

}  // namespace engine
