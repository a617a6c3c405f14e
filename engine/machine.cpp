#include "engine/machine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

namespace engine {

namespace {

constexpr std::uintmax_t kMaxMachineFileSize = 16u * 1024u * 1024u;

// Windows-1252 code points of the bytes 0x80..0x9F (0 where the code page
// has no character: the byte is then taken as the C1 control of its value).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
        (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// The file's bytes as UTF-8: kept when they are valid UTF-8 (a byte-order
// mark is dropped), else read as Windows-1252.
std::string DecodeMachineText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    char32_t cp = c;
    if (c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] != 0)
      cp = kCp1252High[c - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Blanks and tabs around a name or value.
std::string_view TrimIni(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

const TMachineFile::Section* FindSection(const TMachineFile& f,
                                         std::string_view name) {
  for (const TMachineFile::Section& s : f.Sections)
    if (SameName(s.Name, name)) return &s;
  return nullptr;
}

const std::string* FindValue(const TMachineFile& f, std::string_view section,
                             std::string_view key) {
  const TMachineFile::Section* s = FindSection(f, section);
  if (!s) return nullptr;
  for (const TMachineFile::Entry& en : s->Entries)
    if (SameName(en.Key, key)) return &en.Value;
  return nullptr;
}

std::string MachinePlace(const Engine& e, std::string_view section,
                         std::string_view key) {
  return "Maskinfilen \"" + e.Machine.Path + "\", [" + std::string(section) +
         "] " + std::string(key);
}

}  // namespace

void ParseMachineText(TMachineFile& file, std::string_view text) {
  file.Sections.clear();
  TMachineFile::Section* current = nullptr;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? text.size() - pos
                                                       : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size() + 1;
    } else {
      pos = end + 1;
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    line = TrimIni(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      std::string_view name = line.substr(
          1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      file.Sections.push_back({std::string(TrimIni(name)), {}});
      current = &file.Sections.back();
      continue;
    }
    std::size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) continue;
    std::string_view key = TrimIni(line.substr(0, eq));
    std::string_view value = TrimIni(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    current->Entries.push_back({std::string(key), std::string(value)});
  }
}

void LoadMachineFile(Engine& e, const std::string& path) {
  e.Machine = TMachineFile{};
  e.Machine.Path = path;
  if (path.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  if (!fs::exists(p, ec) && path.find('\\') != std::string::npos) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (fs::exists(fs::path(slashed), ec)) p = slashed;
  }
  if (!fs::exists(p, ec)) return;
  std::string bytes;
  bool ok = fs::is_regular_file(p, ec);
  if (ok) {
    std::uintmax_t size = fs::file_size(p, ec);
    if (ec || size > kMaxMachineFileSize)
      throw EngineError("Maskinfilen \"" + path + "\" är för stor");
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    if (ok) {
      bytes.assign(std::istreambuf_iterator<char>(in),
                   std::istreambuf_iterator<char>());
      ok = !in.bad();
    }
  }
  if (!ok) throw EngineError("Maskinfilen \"" + path + "\" kan inte läsas");
  e.Machine.Exists = true;
  ParseMachineText(e.Machine, DecodeMachineText(bytes));
}

std::string ReadMachineString(const Engine& e, std::string_view section,
                              std::string_view key, std::string_view def) {
  const std::string* v = FindValue(e.Machine, section, key);
  return v ? *v : std::string(def);
}

std::int32_t ReadMachineInt(const Engine& e, std::string_view section,
                            std::string_view key, std::int32_t def) {
  const std::string* v = FindValue(e.Machine, section, key);
  if (!v) return def;
  return TryStrToInt(*v).value_or(def);
}

bool MachineSectionExists(const Engine& e, std::string_view section) {
  return FindSection(e.Machine, section) != nullptr;
}

void ReadMachineSettings(Engine& e) {
  LoadMachineFile(e, e.Job.MachinePath);

  constexpr std::string_view M = "MACHINE";
  auto text = [&](std::string_view key, std::string_view def) {
    return ReadMachineString(e, M, key, def);
  };
  auto letter = [&](std::string_view key, std::string_view def) {
    return CutChars(text(key, def), kLetterLen);
  };

  TCfg& cfg = e.EngineCfg;
  cfg.REQVERSION = ReadMachineInt(e, M, "REQVERSION", 0);
  cfg.DIGIT = CutChars(text("DIGIT", "."), kCharLen);
  cfg.POSITIVECHAR = CutChars(text("POSITIVECHAR", ""), kCharLen);
  cfg.NEGATIVECHAR = CutChars(text("NEGATIVECHAR", "-"), kCharLen);
  cfg.SPACES = ReadMachineInt(e, M, "SPACES", 0);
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

  for (int i = 1; i <= 9; ++i)
    m.MISC[static_cast<std::size_t>(i)] = text("M" + std::to_string(i), "");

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
    std::string value =
        ReadMachineString(e, Defs, key, i == 0 ? kDefaultFormat0 : "");
    try {
      e.FormatDefs[static_cast<std::size_t>(i)] = ParseFormatDef(value);
    } catch (const EngineError& err) {
      throw EngineError(MachinePlace(e, Defs, key) + ": " + err.what());
    }
  }

  constexpr std::string_view Fmts = "FORMATS";
  auto pick = [&](std::string_view key) -> TNumFmt {
    const std::string* v = FindValue(e.Machine, Fmts, key);
    int n = 0;
    if (v && !v->empty()) {
      std::optional<std::int32_t> parsed = TryStrToInt(*v);
      if (!parsed || *parsed < 0 || *parsed > 99)
        throw EngineError(MachinePlace(e, Fmts, key) + ": \"" + *v +
                          "\" är inget formatnummer (0 till 99)");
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
  for (int i = 1; i <= 9; ++i)
    w.M[static_cast<std::size_t>(i)] = pick("M" + std::to_string(i));
}

}  // namespace engine
