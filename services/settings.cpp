#include "services/settings.h"

#include <optional>

#include "platform/ini.h"
#include "platform/numtext.h"
#include "services/helpers.h"
#include "services/texts.h"

namespace {

constexpr const char* kProgram = "Program";
constexpr const char* kHistory = "History";

std::string WithSlash(const std::string& folder) {
  if (folder.empty()) return "./";
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder : folder + "/";
}

// Reads one section's values through the profile helpers (a missing or
// empty value gives the default). A value that does not convert, or lies
// outside its range, gives the default and is noted; the reading goes on.
class SettingsReader {
 public:
  SettingsReader(CallTraceState& ct, const platform::IniDoc& doc, std::string section,
                 std::vector<std::string>& bad)
      : ct_(ct), doc_(doc), section_(std::move(section)), bad_(bad) {}

  void Text(const char* key, std::string& field) { field = INIReadString(ct_, doc_, section_, key, field); }

  void Long(const char* key, int32_t& field, int32_t lo, int32_t hi) {
    try {
      const int32_t n = INIReadLong(ct_, doc_, section_, key, field);
      if (n >= lo && n <= hi)
        field = n;
      else
        Bad(key);
    } catch (const RunError&) {
      Bad(key);
    }
  }

  void Short(const char* key, int16_t& field, int16_t lo, int16_t hi) {
    int32_t v = field;
    Long(key, v, lo, hi);
    field = static_cast<int16_t>(v);
  }

  void Bool(const char* key, bool& field) {
    try {
      field = INIReadBool(ct_, doc_, section_, key, field);
    } catch (const RunError&) {
      Bad(key);
    }
  }

  // A number written with '.' or ',' as the decimal mark.
  void Number(const char* key, double& field) {
    const std::string v = INIReadString(ct_, doc_, section_, key, "");
    if (v.empty()) return;
    platform::NumberSyntax syntax;
    syntax.allowComma = true;
    if (auto d = platform::ParseDouble(v, syntax))
      field = *d;
    else
      Bad(key);
  }

 private:
  void Bad(const char* key) { bad_.push_back(section_ + "/" + key); }

  CallTraceState& ct_;
  const platform::IniDoc& doc_;
  std::string section_;
  std::vector<std::string>& bad_;
};

constexpr int32_t kMaxColor = 0xFFFFFF;

void ResetFixedSettings(ProgramSettings& s) {
  s.MinRadius = 0;
  s.MaxValue = 1e8;
  s.MoreIntersectionPoints = false;
}

}  // namespace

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
  s = d;
  iv = InputValues{};

  platform::IniDoc doc;
  std::string error;
  if (platform::IniLoadFile(SettingsFilePath(appPath), doc, &error, PlatformWords()) ==
      platform::IniLoadStatus::Failed)
    bad.push_back("quendal32.ini: " + error);

  SettingsReader p(ct, doc, kProgram, bad);
  p.Text("Postpath", s.Postpath);
  p.Text("GEOpath", s.GEOpath);
  p.Text("NCpath", s.NCpath);
  // The snap-point list is allocated with this capacity.
  p.Long("MaxPoints", s.MaxPoints, 1, 1000000);
  p.Long("OldGeoLineLength", s.OldGeoLineLength, 1, 100000000);
  ResetFixedSettings(s);
  p.Short("LoadLastDrawing", s.LoadLastDrawing, 0, 2);
  p.Text("DefaultMachine", s.DefaultMachine);
  p.Bool("BlockNumbers", s.BlockNumbers);
  p.Bool("Comments", s.Comments);
  p.Short("ArcMode", s.ArcMode, 0, 4);
  for (auto [key, field] : {std::pair{"DrawColor", &s.DrawColor},
                            {"SelectedColor", &s.SelectedColor},
                            {"TempColor", &s.TempColor},
                            {"EndpointColor", &s.EndpointColor},
                            {"MidpointColor", &s.MidpointColor},
                            {"QuadrantColor", &s.QuadrantColor},
                            {"CenterColor", &s.CenterColor},
                            {"IntersecColor", &s.IntersecColor},
                            {"AxisColor", &s.AxisColor},
                            {"OrigoColor", &s.OrigoColor},
                            {"BackColor", &s.BackColor},
                            {"NCColor", &s.NCColor},
                            {"NCIColor", &s.NCIColor},
                            {"NCTempColor", &s.NCTempColor},
                            {"HighLightColor", &s.HighLightColor}})
    p.Long(key, *field, 0, kMaxColor);
  for (auto [key, field] : {std::pair{"POD", &s.POD},
                            {"LL", &s.LL},
                            {"LC", &s.LC},
                            {"CC", &s.CC},
                            {"EP", &s.EP},
                            {"CP", &s.CP},
                            {"MP", &s.MP},
                            {"QP", &s.QP},
                            {"PPUseMult", &s.PPUseMult},
                            {"MaskinAsk", &s.MaskinAsk},
                            {"MaskinLast", &s.MaskinLast},
                            {"MaskinUseDefined", &s.MaskinUseDefined}})
    p.Bool(key, *field);
  p.Text("MaskinDefined", s.MaskinDefined);

  SettingsReader h(ct, doc, kHistory, bad);
  h.Number("D", iv.D);
  h.Number("IV", iv.IV);
  h.Number("L", iv.L);
  h.Number("NR", iv.NR);
  h.Number("R", iv.R);
  h.Text("S", iv.S);
  h.Number("SV", iv.SV);
  h.Number("V", iv.V);
  h.Number("X", iv.X);
  h.Number("Y", iv.Y);
  return bad;
}

bool SaveSettings(CallTraceState& ct, ProgramSettings& s, const std::string& appPath) {
  const std::string path = SettingsFilePath(appPath);
  platform::IniDoc doc;
  // Every other section and key of the file is kept; a file that exists
  // but cannot be read is not overwritten.
  if (platform::IniLoadFile(path, doc) == platform::IniLoadStatus::Failed) return false;

  bool ok = true;
  auto text = [&](const char* key, const std::string& v) { ok = INIWriteString(ct, doc, kProgram, key, v) && ok; };
  auto num = [&](const char* key, int32_t v) { ok = INIWriteLong(ct, doc, kProgram, key, v) && ok; };
  auto flag = [&](const char* key, bool v) { ok = INIWriteBool(ct, doc, kProgram, key, v) && ok; };

  text("Postpath", s.Postpath);
  text("GEOpath", s.GEOpath);
  text("NCpath", s.NCpath);
  num("OldGeoLineLength", s.OldGeoLineLength);
  ResetFixedSettings(s);
  num("LoadLastDrawing", s.LoadLastDrawing);
  text("DefaultMachine", s.DefaultMachine);
  flag("BlockNumbers", s.BlockNumbers);
  flag("Comments", s.Comments);
  for (auto [key, v] : {std::pair{"DrawColor", s.DrawColor},
                        {"SelectedColor", s.SelectedColor},
                        {"TempColor", s.TempColor},
                        {"EndpointColor", s.EndpointColor},
                        {"MidpointColor", s.MidpointColor},
                        {"QuadrantColor", s.QuadrantColor},
                        {"CenterColor", s.CenterColor},
                        {"IntersecColor", s.IntersecColor},
                        {"AxisColor", s.AxisColor},
                        {"OrigoColor", s.OrigoColor},
                        {"BackColor", s.BackColor},
                        {"NCColor", s.NCColor},
                        {"NCIColor", s.NCIColor},
                        {"HighLightColor", s.HighLightColor}})
    num(key, v);
  for (auto [key, v] : {std::pair{"POD", s.POD},
                        {"LL", s.LL},
                        {"LC", s.LC},
                        {"CC", s.CC},
                        {"EP", s.EP},
                        {"CP", s.CP},
                        {"MP", s.MP},
                        {"QP", s.QP},
                        {"PPUseMult", s.PPUseMult},
                        {"MaskinAsk", s.MaskinAsk},
                        {"MaskinLast", s.MaskinLast},
                        {"MaskinUseDefined", s.MaskinUseDefined}})
    flag(key, v);
  text("MaskinDefined", s.MaskinDefined);
  return platform::IniSaveFile(path, doc) && ok;
}
