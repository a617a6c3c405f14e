/*
 * Loads the machine definition named by the job header and turns it into the engine's settings.
 * ReadMachineSettings first replaces e.Machine through LoadMachineFile, then fills EngineCfg and
 * MachineCodes from section MACHINE and resets the output state. ReadFormats reads FORMATDEFS and
 * FORMATS from that same loaded document, so it only sees the file once ReadMachineSettings has
 * loaded it. A missing file leaves an empty document, so every key takes its default. Errors name
 * the file, section and key through MachinePlace.
 */
#include "engine/machine.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/nc_words.h"
#include "platform/words.h"

namespace engine {

namespace {

// The place appended to error texts, e.g. (maskinfilen "m.qdp", [FORMATS] F).
std::string MachinePlace(const Engine& e, std::string_view section, std::string_view key) {
  return "(maskinfilen \"" + e.Machine.Path + "\", [" + std::string(section) + "] " + std::string(key) + ")";
}

}  // namespace

void ParseMachineText(TMachineFile& file, std::string_view text) { file.Doc = platform::IniDoc::Parse(text); }

void LoadMachineFile(Engine& e, const std::string& path) {
  // Starting from a fresh TMachineFile clears the previous document and Exists, so an empty path
  // reads as an empty file.
  e.Machine = TMachineFile{};
  e.Machine.Path = path;
  if (path.empty()) return;
  // A path written on Windows: try it with '/' when it is not found as is.
  std::string actual = path;
  std::error_code ec;
  // The error_code overload does not throw; a failed check counts as not found. When neither form
  // exists, `actual` keeps the original path and the load reports Missing.
  if (!std::filesystem::exists(actual, ec) && path.find('\\') != std::string::npos) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (std::filesystem::exists(slashed, ec)) actual = slashed;
  }
  std::string error;
  switch (platform::IniLoadFile(actual, e.Machine.Doc, &error, platform::kSwedishFailureWords)) {
    case platform::IniLoadStatus::Ok: e.Machine.Exists = true; return;
    // Exists stays false and the document stays empty: every key gives its default.
    case platform::IniLoadStatus::Missing: return;
    case platform::IniLoadStatus::Failed: throw EngineError("maskinfilen kan inte läsas: " + error);
  }
}

std::string ReadMachineString(const Engine& e, std::string_view section, std::string_view key,
                              std::string_view def) {
  // A key present with an empty value gives the empty text, not `def`.
  return e.Machine.Doc.Get(section, key).value_or(std::string(def));
}

// The whole value must be an integer: a Windows profile reader would take
// the leading digits of "12abc" as 12; here it gives the default.
std::int32_t ReadMachineInt(const Engine& e, std::string_view section, std::string_view key, std::int32_t def) {
  std::optional<std::string> v = e.Machine.Doc.Get(section, key);
  if (!v) return def;
  return TryStrToInt(*v).value_or(def);
}

bool MachineSectionExists(const Engine& e, std::string_view section) { return e.Machine.Doc.HasSection(section); }

void ReadMachineSettings(Engine& e) {
  LoadMachineFile(e, e.Job.MachinePath);

  constexpr std::string_view M = "MACHINE";
  auto text = [&](std::string_view key, std::string_view def) { return ReadMachineString(e, M, key, def); };

  TCfg& cfg = e.EngineCfg;
  cfg.REQVERSION = ReadMachineInt(e, M, "REQVERSION", 0);
  cfg.DIGIT = CutChars(text("DIGIT", "."), kCharLen);
  cfg.POSITIVECHAR = CutChars(text("POSITIVECHAR", ""), kCharLen);
  cfg.NEGATIVECHAR = CutChars(text("NEGATIVECHAR", "-"), kCharLen);
  cfg.SPACES = ReadMachineInt(e, M, "SPACES", 0);
  if (cfg.SPACES > kMaxFormatWidth)
    throw EngineError(std::to_string(cfg.SPACES) + " blanksteg är fler än " + std::to_string(kMaxFormatWidth) +
                      " " + MachinePlace(e, M, "SPACES"));
  cfg.SEQNO = ReadMachineInt(e, M, "SEQNO", 10);
  cfg.SEQINC = ReadMachineInt(e, M, "SEQINC", 10);
  // Numbering starts at SEQNO; with the defaults 10 and 10 the lines get N10, N20 and so on.
  cfg.SeqNo = cfg.SEQNO;
  cfg.ProgNo = CutChars(e.Job.ProgramNo, kProgNoLen);

  TPst& m = e.MachineCodes;
  m = TPst{};
  // Words without a letter key keep the letter of the fresh TPst.
  for (const NcWordDef& w : kNcWords) {
    if (w.LetterKey.empty()) continue;
    std::string v = text(w.LetterKey, w.LetterDefault);
    switch (w.Read) {
      case LetterRead::Cut: v = CutChars(v, kLetterLen); break;
      case LetterRead::Whole: break;
      case LetterRead::Bracketed: v = StripBrackets(v); break;
    }
    *LetterOf(m, w) = std::move(v);
  }

  // The output state of a new run.
  e.CurVals.F.clear();
  e.CurVals.S.clear();
  e.CurVals.G.clear();
  e.CurVals.X.clear();
  e.CurVals.Y.clear();
  e.CurVals.Z.clear();
  // The arc centre words start at "0" while the other words start empty.
  e.CurVals.I = e.CurVals.J = e.CurVals.K = "0";
  e.LastWritten = TLastWritten{};
  e.LastMotion.clear();
  e.LastTool.clear();
}

void ReadFormats(Engine& e) {
  constexpr std::string_view Defs = "FORMATDEFS";
  for (int i = 0; i < 100; ++i) {
    std::string key = std::to_string(i);
    // Only format 0 has a default text; formats 1..99 default to the empty text.
    std::string value = ReadMachineString(e, Defs, key, i == 0 ? kDefaultFormat0 : "");
    try {
      e.FormatDefs[static_cast<std::size_t>(i)] = ParseFormatDef(value);
    } catch (const EngineError& err) {
      const std::string reason = std::string(err.Reason()) + " " + MachinePlace(e, Defs, key);
      // The parse error is thrown again with its place added, keeping its quoted text when it has
      // one.
      if (err.Quoted().empty()) throw EngineError(reason);
      throw EngineError(reason, err.Quoted());
    }
  }

  constexpr std::string_view Fmts = "FORMATS";
  auto pick = [&](std::string_view key) -> TNumFmt {
    std::optional<std::string> v = e.Machine.Doc.Get(Fmts, key);
    int n = 0;
    // A missing or empty key picks format 0; "7" picks FormatDefs[7]; "100", "-1" or "x" ends the
    // run.
    if (v && !v->empty()) {
      std::optional<std::int32_t> parsed = TryStrToInt(*v);
      if (!parsed || *parsed < 0 || *parsed > 99)
        throw EngineError("inget formatnummer från 0 till 99 " + MachinePlace(e, Fmts, key), "\"" + *v + "\"");
      n = *parsed;
    }
    return e.FormatDefs[static_cast<std::size_t>(n)];
  };

  TWordFormats& w = e.Formats;
  // Cleared first, so a word without a format key keeps the default TNumFmt.
  w = TWordFormats{};
  // In catalogue order: the first bad key is the one an error names.
  for (const NcWordDef& word : kNcWords)
    if (!word.FormatKey.empty()) *FormatOf(w, word) = pick(word.FormatKey);
}

}  // namespace engine
