// The template-line expander: turns one template line of a block section
// (a comma-separated list of tokens) into one line of NC text, using the
// current word values, the machine's letters and codes and the word formats.
//
// A line is compiled once into tokens whose kind and modifiers are fixed by
// their text; running a compiled line reads and writes the run's state
// (current values, last written words, the last motion, the sequence number,
// the force flag). Lines of a block section are compiled on first use and
// kept for the run.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine_run.h"

namespace engine {

// a == b for the short texts of words, compared in place.
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// dst = src, written only when the texts differ.
inline void AssignText(std::string& dst, std::string_view src) {
  if (!SameText(dst, src)) dst.assign(src);
}

// End the run when the expansion of r.Budget.Block goes past a bound: its
// text past kMaxExpansionBytes, or one inclusion (of `block`) too many.
[[noreturn]] void ThrowExpansionTextTooLarge(const EngineRun& r);
[[noreturn]] void ThrowTooManyInclusions(const EngineRun& r, std::string_view block);

// The cache key of a section name: upper-case ASCII (names are compared
// without regard to case).
std::string BlockKey(std::string_view section);

CompiledLine CompileTemplateLine(std::string_view line);
std::string RunTemplateLine(EngineRun& r, const CompiledLine& line);
// The same line written into `out` (emptied first), reusing its storage.
void RunTemplateLineInto(EngineRun& r, const CompiledLine& line, std::string& out);
// The same line appended to `out`; the bound on the text counts only what
// it appends. When it throws, `out` may hold part of the line.
void AppendTemplateLine(EngineRun& r, const CompiledLine& line, std::string& out);

// Compiles and runs one line. Lines of included blocks go to r.E.NcLines
// (before the returned line, which the caller adds when it is not empty).
// Throws EngineError for an expression the evaluator rejects, a sign token
// on a value that is not a number, a block inclusion nested too deep, an
// expansion past kMaxInclusions or kMaxExpansionBytes, or a sequence number
// that no longer fits.
std::string ExpandTemplateLine(EngineRun& r, std::string_view line);

// The N letter and the current sequence number in format N; then the number
// grows by SEQINC.
std::string NextSeqNo(EngineRun& r);
// The same appended to `out`.
void AppendSeqNo(EngineRun& r, std::string& out);

// Sets the evaluator's variables from the current values (and M1..M9 from
// the MACHINE texts).
void DefineParserVariables(EngineRun& r);

// Stores a computed value text under a word name (case-sensitive); names
// that are no assignable word store nothing.
void AssignVariable(Engine& e, std::string_view name, const std::string& value);

}  // namespace engine
