/*
 * Defines every key of the settings file once, in a compile-time table, and drives both loading
 * and saving from it. The table is kHead, then one switch key for each kSnapKinds entry that has a
 * key, then kHead's counterpart kTail. Each entry holds a member pointer, and the pointer's type
 * picks how the value is read or written. LoadSettings fills both records with defaults, reads
 * each key through SettingsReader, and collects the bad keys. SaveSettings writes the written keys
 * into the loaded document and saves it. Three fields without keys are reset by both.
 */
#include "services/settings.h"

#include <array>
#include <iterator>
#include <optional>

#include "platform/ini.h"
#include "platform/numtext.h"
#include "services/helpers.h"
#include "services/texts.h"

namespace {

constexpr const char* kProgram = "Program";
constexpr const char* kHistory = "History";

// An empty folder gives "./", so the file is looked for relative to the current folder. Example:
// "C:\Q" gives "C:\Q/", while "C:\Q\" stays as it is.
std::string WithSlash(const std::string& folder) {
  if (folder.empty()) return "./";
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder : folder + "/";
}

// Joins several lambdas into one callable, so that std::visit picks the one matching the member
// pointer's type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Passed as `written`, so the key is read but SaveSettings skips it.
constexpr bool kReadOnly = false;
// The top of a colour key's accepted range; the range starts at 0.
constexpr int32_t kMaxColor = 0xFFFFFF;

// Texts have no range; Lo and Hi stay 0 and are not used.
constexpr SettingKey Text(std::string_view key, std::string ProgramSettings::*field) {
  return {kProgram, key, field};
}
constexpr SettingKey Long(std::string_view key, int32_t ProgramSettings::*field, int32_t lo, int32_t hi,
                          bool written = true) {
  return {kProgram, key, field, lo, hi, written};
}
constexpr SettingKey Short(std::string_view key, int16_t ProgramSettings::*field, int16_t lo, int16_t hi,
                           bool written = true) {
  return {kProgram, key, field, lo, hi, written};
}
// A ColorRef member pointer is taken as an int32_t one here, so colours are read, range-checked
// and written as whole numbers.
constexpr SettingKey Colour(std::string_view key, platform::ColorRef ProgramSettings::*field,
                            bool written = true) {
  return Long(key, field, 0, kMaxColor, written);
}
constexpr SettingKey Flag(std::string_view key, bool ProgramSettings::*field) { return {kProgram, key, field}; }
// The 0, 0 range goes unused, because History numbers are parsed without a range check.
constexpr SettingKey History(std::string_view key, double InputValues::*field) {
  return {kHistory, key, field, 0, 0, kReadOnly};
}
constexpr SettingKey History(std::string_view key, std::string InputValues::*field) {
  return {kHistory, key, field, 0, 0, kReadOnly};
}

// The keys before the snap switches'.
constexpr SettingKey kHead[] = {
    Text("Postpath", &ProgramSettings::Postpath),
    Text("GEOpath", &ProgramSettings::GEOpath),
    Text("NCpath", &ProgramSettings::NCpath),
    // The snap-point list is allocated with this capacity.
    Long("MaxPoints", &ProgramSettings::MaxPoints, 1, 1000000, kReadOnly),
    Long("OldGeoLineLength", &ProgramSettings::OldGeoLineLength, 1, 100000000),
    Short("LoadLastDrawing", &ProgramSettings::LoadLastDrawing, 0, 2),
    Text("DefaultMachine", &ProgramSettings::DefaultMachine),
    Flag("BlockNumbers", &ProgramSettings::BlockNumbers),
    Flag("Comments", &ProgramSettings::Comments),
    Short("ArcMode", &ProgramSettings::ArcMode, 0, 4, kReadOnly),
    Colour("DrawColor", &ProgramSettings::DrawColor),
    Colour("SelectedColor", &ProgramSettings::SelectedColor),
    Colour("TempColor", &ProgramSettings::TempColor),
    Colour("EndpointColor", &ProgramSettings::EndpointColor),
    Colour("MidpointColor", &ProgramSettings::MidpointColor),
    Colour("QuadrantColor", &ProgramSettings::QuadrantColor),
    Colour("CenterColor", &ProgramSettings::CenterColor),
    Colour("IntersecColor", &ProgramSettings::IntersecColor),
    Colour("AxisColor", &ProgramSettings::AxisColor),
    Colour("OrigoColor", &ProgramSettings::OrigoColor),
    Colour("BackColor", &ProgramSettings::BackColor),
    Colour("NCColor", &ProgramSettings::NCColor),
    Colour("NCIColor", &ProgramSettings::NCIColor),
    Colour("NCTempColor", &ProgramSettings::NCTempColor, kReadOnly),
    Colour("HighLightColor", &ProgramSettings::HighLightColor),
};

// The keys after the snap switches'.
constexpr SettingKey kTail[] = {
    Flag("PPUseMult", &ProgramSettings::PPUseMult),
    Flag("MaskinAsk", &ProgramSettings::MaskinAsk),
    Flag("MaskinLast", &ProgramSettings::MaskinLast),
    Flag("MaskinUseDefined", &ProgramSettings::MaskinUseDefined),
    Text("MaskinDefined", &ProgramSettings::MaskinDefined),
    History("D", &InputValues::D),
    History("IV", &InputValues::IV),
    History("L", &InputValues::L),
    History("NR", &InputValues::NR),
    History("R", &InputValues::R),
    History("S", &InputValues::S),
    History("SV", &InputValues::SV),
    History("V", &InputValues::V),
    History("X", &InputValues::X),
    History("Y", &InputValues::Y),
};

// Evaluated at compile time, so it can size kKeys. Kinds with an empty Key add no entry.
constexpr std::size_t SwitchKeyCount() {
  std::size_t n = 0;
  for (const SnapKindDef& kind : kSnapKinds) n += !kind.Key.empty();
  return n;
}

// The array holds 25 head keys, then the switch keys, then 15 tail keys. The fill order fixes
// SettingKeys' order, and the three loops together fill exactly the size counted.
constexpr auto kKeys = [] {
  std::array<SettingKey, std::size(kHead) + SwitchKeyCount() + std::size(kTail)> keys{};
  std::size_t n = 0;
  for (const SettingKey& key : kHead) keys[n++] = key;
  for (const SnapKindDef& kind : kSnapKinds)
    if (!kind.Key.empty()) keys[n++] = Flag(kind.Key, kind.Switch);
  for (const SettingKey& key : kTail) keys[n++] = key;
  return keys;
}();

// Reads the keys' values through the profile helpers (a missing or empty
// value gives the default). A value that does not convert, or lies outside
// its range, gives the default and is noted; the reading goes on.
struct SettingsReader {
  CallTraceState& ct;
  const platform::IniDoc& doc;
  // The caller's list; each bad key is appended to it.
  std::vector<std::string>& bad;

  void Read(const SettingKey& key, ProgramSettings& s, InputValues& iv) {
    const std::string section(key.Section), name(key.Key);
    // The field's current value, already a default, is passed as Default, so a missing key leaves
    // it unchanged.
    auto text = [&](std::string& field) { field = INIReadString(ct, doc, section, name, field); };
    auto whole = [&](int32_t& field) {
      try {
        // Example: ArcMode (range 0 to 4) set to "7" is noted as bad and keeps 1. A word such as
        // "abc" reads as 0, which is in range, so it is taken.
        const int32_t n = INIReadLong(ct, doc, section, name, field);
        if (n >= key.Lo && n <= key.Hi)
          field = n;
        else
          Bad(key);
      } catch (const RunError&) {
        // A number beyond int32 throws Overflow; the key is noted and keeps its default.
        Bad(key);
      }
    };
    std::visit(Overloaded{[&](std::string ProgramSettings::*f) { text(s.*f); },
                          [&](int32_t ProgramSettings::*f) { whole(s.*f); },
                          [&](int16_t ProgramSettings::*f) {
                            // The value is widened to int32 for the shared check. Short's limits
                            // are int16, so any value that passes fits back.
                            int32_t v = s.*f;
                            whole(v);
                            s.*f = static_cast<int16_t>(v);
                          },
                          [&](bool ProgramSettings::*f) {
                            try {
                              // Text that is neither a Boolean nor a number throws a type
                              // mismatch; the default stays.
                              s.*f = INIReadBool(ct, doc, section, name, s.*f);
                            } catch (const RunError&) {
                              Bad(key);
                            }
                          },
                          [&](double InputValues::*f) {
                            // A number written with '.' or ',' as the decimal mark.
                            const std::string v = INIReadString(ct, doc, section, name, "");
                            // Empty or missing keeps the InputValues default.
                            if (v.empty()) return;
                            platform::NumberSyntax syntax;
                            syntax.allowComma = true;
                            if (auto d = platform::ParseDouble(v, syntax))
                              iv.*f = *d;
                            else
                              Bad(key);
                          },
                          [&](std::string InputValues::*f) { text(iv.*f); }},
               key.Field);
  }

 private:
  // Names the key as Section/Key, for example "Program/ArcMode".
  void Bad(const SettingKey& key) { bad.push_back(std::string(key.Section) + "/" + std::string(key.Key)); }
};

// The fields without keys. They are set after each load and before each save, so they hold these
// values after either call whatever a caller changed.
void ResetFixedSettings(ProgramSettings& s) {
  s.MinRadius = 0;
  s.MaxValue = 1e8;
  s.MoreIntersectionPoints = false;
}

}  // namespace

std::span<const SettingKey> SettingKeys() { return kKeys; }

std::string SettingsFilePath(const std::string& appPath) { return WithSlash(appPath) + "quendal32.ini"; }

ProgramSettings DefaultSettings(const std::string& appPath) {
  ProgramSettings s;
  const std::string base = WithSlash(appPath);
  s.Postpath = base + "POST/";
  s.GEOpath = base + "GEO/";
  s.NCpath = base + "NCPROG/";
  return s;
}

std::vector<std::string> LoadSettings(CallTraceState& ct, ProgramSettings& s, InputValues& iv,
                                      const std::string& appPath) {
  std::vector<std::string> bad;
  const ProgramSettings d = DefaultSettings(appPath);
  // Both records start from defaults, so a missing key never keeps a value from an earlier load.
  s = d;
  iv = InputValues{};

  platform::IniDoc doc;
  std::string error;
  // A failed load is noted, and every key is still read with its default as fallback.
  if (platform::IniLoadFile(SettingsFilePath(appPath), doc, &error, PlatformWords()) ==
      platform::IniLoadStatus::Failed)
    bad.push_back("quendal32.ini: " + error);

  SettingsReader reader{ct, doc, bad};
  for (const SettingKey& key : SettingKeys()) reader.Read(key, s, iv);
  ResetFixedSettings(s);
  return bad;
}

bool SaveSettings(CallTraceState& ct, ProgramSettings& s, const std::string& appPath) {
  const std::string path = SettingsFilePath(appPath);
  platform::IniDoc doc;
  // Every other section and key of the file is kept; a file that exists
  // but cannot be read is not overwritten.
  if (platform::IniLoadFile(path, doc) == platform::IniLoadStatus::Failed) return false;

  // s itself is changed here, not just what is written.
  ResetFixedSettings(s);
  bool ok = true;
  for (const SettingKey& key : SettingKeys()) {
    if (!key.Written) continue;
    const std::string section(key.Section), name(key.Key);
    std::visit(
        Overloaded{
            [&](std::string ProgramSettings::*f) { ok = INIWriteString(ct, doc, section, name, s.*f) && ok; },
            [&](int32_t ProgramSettings::*f) { ok = INIWriteLong(ct, doc, section, name, s.*f) && ok; },
            [&](int16_t ProgramSettings::*f) { ok = INIWriteLong(ct, doc, section, name, s.*f) && ok; },
            [&](bool ProgramSettings::*f) { ok = INIWriteBool(ct, doc, section, name, s.*f) && ok; },
            // History is read only.
            [](double InputValues::*) {}, [](std::string InputValues::*) {}},
        key.Field);
  }
  // The document is saved even after a key failed; the answer then is still False.
  return platform::IniSaveFile(path, doc) && ok;
}
