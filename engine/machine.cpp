#include "engine/machine.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/words.h"

namespace engine {

namespace {

std::string MachinePlace(const Engine& e, std::string_view section, std::string_view key) {
  return "(maskinfilen \"" + e.Machine.Path + "\", [" + std::string(section) + "] " + std::string(key) + ")";
}

}  // namespace

void ParseMachineText(TMachineFile& file, std::string_view text) { file.Doc = platform::IniDoc::Parse(text); }

void LoadMachineFile(Engine& e, const std::string& path) {
  e.Machine = TMachineFile{};
  e.Machine.Path = path;
  if (path.empty()) return;
  // A path written on Windows: try it with '/' when it is not found as is.
  std::string actual = path;
  std::error_code ec;
  if (!std::filesystem::exists(actual, ec) && path.find('\\') != std::string::npos) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (std::filesystem::exists(slashed, ec)) actual = slashed;
  }
  std::string error;
  switch (platform::IniLoadFile(actual, e.Machine.Doc, &error, platform::kSwedishFailureWords)) {
    case platform::IniLoadStatus::Ok: e.Machine.Exists = true; return;
    case platform::IniLoadStatus::Missing: return;
    case platform::IniLoadStatus::Failed: throw EngineError("maskinfilen kan inte läsas: " + error);
  }
}

std::string ReadMachineString(const Engine& e, std::string_view section, std::string_view key,
                              std::string_view def) {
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
  auto letter = [&](std::string_view key, std::string_view def) { return CutChars(text(key, def), kLetterLen); };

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
  cfg.SeqNo = cfg.SEQNO;
  cfg.ProgNo = CutChars(e.Job.ProgramNo, kProgNoLen);

  TPst& m = e.MachineCodes;
  m = TPst{};
  struct Letter {
    const char* Key;
    std::string TPst::*Field;
    const char* Def;
  };
  static constexpr Letter kLetters[] = {
      {"N", &TPst::N, ""},
      {"G", &TPst::G, ""},
      {"AUX", &TPst::AUX, ""},
      {"X", &TPst::X, ""},
      {"Y", &TPst::Y, ""},
      {"Z", &TPst::Z, ""},
      {"I", &TPst::I, ""},
      {"J", &TPst::J, ""},
      {"K", &TPst::K, ""},
      {"A", &TPst::A, ""},
      {"B", &TPst::B, ""},
      {"C", &TPst::C, ""},
      {"D", &TPst::D, ""},
      {"H", &TPst::H, ""},
      {"P", &TPst::P, ""},
      {"Q", &TPst::Q, ""},
      {"R", &TPst::R, ""},
      {"U", &TPst::U, ""},
      {"W", &TPst::W, ""},
      {"FEED", &TPst::FEED, ""},
      {"SPEED", &TPst::SPEED, ""},
      {"TOOL", &TPst::TOOL, ""},
      {"PROGPREFIX", &TPst::PROGPREFIX, ""},
      {"LP", &TPst::LP, ""},
      {"LR", &TPst::LR, ""},
      {"LF", &TPst::LF, ""},
      {"CFCW", &TPst::CFCW, ""},
      {"CFCCW", &TPst::CFCCW, ""},
      {"INCH", &TPst::INCH, ""},
      {"MM", &TPst::MM, ""},
      {"CUTCOMPOFF", &TPst::CUTCOMPOFF, "*"},
      {"CUTCOMPLEFT", &TPst::CUTCOMPLEFT, "*"},
      {"CUTCOMPRIGHT", &TPst::CUTCOMPRIGHT, "*"},
      {"MAXRPM", &TPst::MAXRPM, "*"},
      {"STEPDRILL", &TPst::STEPDRILL, "*"},
      {"CONSTCUTSPEED", &TPst::CONSTCUTSPEED, "*"},
      {"NOCONSTCUTSPEED", &TPst::NOCONSTCUTSPEED, "*"},
      {"FPM", &TPst::FPM, "*"},
      {"FPR", &TPst::FPR, "*"},
      {"SPDLFWD", &TPst::SPDLFWD, "*"},
      {"SPDLBWD", &TPst::SPDLBWD, "*"},
      {"SPDLOFF", &TPst::SPDLOFF, "*"},
      {"COOLON", &TPst::COOLON, "*"},
      {"COOLOFF", &TPst::COOLOFF, "*"},
      {"COLLANDSPDLON", &TPst::COLLANDSPDLON, "*"},
      {"PROGRAMEND", &TPst::PROGRAMEND, "*"},
      {"DDEPTH", &TPst::DDEPTH, ""},
      {"DDWELL", &TPst::DDWELL, ""},
      {"DINITDEPTH", &TPst::DINITDEPTH, ""},
      {"DSTEP", &TPst::DSTEP, ""},
      {"DLEAD", &TPst::DLEAD, ""},
      {"POCKW", &TPst::POCKW, ""},
      {"POCKH", &TPst::POCKH, ""},
      {"DSAFEH", &TPst::DSAFEH, ""},
      {"DREFH", &TPst::DREFH, ""},
      {"REFH", &TPst::REFH, ""},
  };
  for (const Letter& l : kLetters) m.*l.Field = letter(l.Key, l.Def);
  m.CSTART = text("CSTART", "");
  m.CSLUT = text("CSLUT", "");
  m.RefMove = StripBrackets(text("RefMove", "*"));

  for (int i = 1; i <= 9; ++i) m.MISC[static_cast<std::size_t>(i)] = text("M" + std::to_string(i), "");

  // The output state of a new run.
  e.CurVals.F.clear();
  e.CurVals.S.clear();
  e.CurVals.G.clear();
  e.CurVals.X.clear();
  e.CurVals.Y.clear();
  e.CurVals.Z.clear();
  e.CurVals.I = e.CurVals.J = e.CurVals.K = "0";
  e.LastWritten = TLastWritten{};
  e.LastMotion.clear();
  e.LastTool.clear();
}

void ReadFormats(Engine& e) {
  constexpr std::string_view Defs = "FORMATDEFS";
  for (int i = 0; i < 100; ++i) {
    std::string key = std::to_string(i);
    std::string value = ReadMachineString(e, Defs, key, i == 0 ? kDefaultFormat0 : "");
    try {
      e.FormatDefs[static_cast<std::size_t>(i)] = ParseFormatDef(value);
    } catch (const EngineError& err) {
      const std::string reason = std::string(err.Reason()) + " " + MachinePlace(e, Defs, key);
      if (err.Quoted().empty()) throw EngineError(reason);
      throw EngineError(reason, err.Quoted());
    }
  }

  constexpr std::string_view Fmts = "FORMATS";
  auto pick = [&](std::string_view key) -> TNumFmt {
    std::optional<std::string> v = e.Machine.Doc.Get(Fmts, key);
    int n = 0;
    if (v && !v->empty()) {
      std::optional<std::int32_t> parsed = TryStrToInt(*v);
      if (!parsed || *parsed < 0 || *parsed > 99)
        throw EngineError("inget formatnummer från 0 till 99 " + MachinePlace(e, Fmts, key), "\"" + *v + "\"");
      n = *parsed;
    }
    return e.FormatDefs[static_cast<std::size_t>(n)];
  };

  TWordFormats& w = e.Formats;
  w = TWordFormats{};
  static constexpr std::pair<const char*, TNumFmt TWordFormats::*> kWords[] = {
      {"X", &TWordFormats::X},
      {"Y", &TWordFormats::Y},
      {"Z", &TWordFormats::Z},
      {"I", &TWordFormats::I},
      {"J", &TWordFormats::J},
      {"K", &TWordFormats::K},
      {"F", &TWordFormats::F},
      {"S", &TWordFormats::S},
      {"N", &TWordFormats::N},
      {"G", &TWordFormats::G},
      {"T", &TWordFormats::T},
      {"D", &TWordFormats::D},
      {"H", &TWordFormats::H},
      {"RAD", &TWordFormats::RAD},
      {"PROGNO", &TWordFormats::PROGNO},
      {"DDEPTH", &TWordFormats::DDEPTH},
      {"DINITDEPTH", &TWordFormats::DINITDEPTH},
      {"DSTEP", &TWordFormats::DSTEP},
      {"DLEAD", &TWordFormats::DLEAD},
      {"DDWELL", &TWordFormats::DDWELL},
      {"DSAFEH", &TWordFormats::DSAFEH},
      {"DREFH", &TWordFormats::DREFH},
      {"REFH", &TWordFormats::REFH},
      {"POCKW", &TWordFormats::POCKW},
      {"POCKH", &TWordFormats::POCKH},
  };
  for (const auto& [key, field] : kWords) w.*field = pick(key);
  for (int i = 1; i <= 9; ++i) w.M[static_cast<std::size_t>(i)] = pick("M" + std::to_string(i));
}

}  // namespace engine
