/*
 * Keeps a form's placement in one section of an INI file: a Maximized flag and a normal rectangle
 * in twips. LoadFormPlacement starts from the current rectangle and lets each readable key replace
 * its part. If the result's top strip lies on none of the screens, it is cut to the first screen's
 * size and centred there. SaveFormPlacement loads the whole file first, so other sections survive,
 * and writes the rectangle only for a window that is neither maximized nor minimized.
 */
#include "app/services/placement.h"

#include <algorithm>
#include <optional>

#include "platform/ini.h"
#include "platform/numtext.h"

namespace {

// A title bar's worth of window: it can still be grabbed and moved.
constexpr int32_t kMinVisibleW = 100 * 15;
constexpr int32_t kMinVisibleH = 20 * 15;
// One pixel.
constexpr int32_t kTwipsPerPixel = 15;

// A missing, empty or non-numeric value gives nullopt, so the caller keeps the current value. A
// number is parsed as a double and then rounded by RoundToInt32.
std::optional<int32_t> ReadLong(const platform::IniDoc& doc, const std::string& section, const char* key) {
  auto v = doc.Get(section, key, platform::kProfileBufferChars);
  if (!v || v->empty()) return std::nullopt;
  auto d = platform::ParseDouble(*v);
  if (!d) return std::nullopt;
  return platform::RoundToInt32(*d);
}

// How much of r's top strip lies on screen s.
bool Reachable(const TwipRect& r, const TwipRect& s) {
  // The 64-bit sums keep X + W from overflowing. Example: r = {0, 0, 1000, 200} on s = {0, 0,
  // 19200, 10800} gives an overlap 1000 wide (at least min(1000, 1500)) and 200 high (at least
  // min(200, 300)), with r.Y >= s.Y, so it is reachable.
  const int64_t left = std::max<int64_t>(r.X, s.X);
  const int64_t right = std::min<int64_t>(int64_t{r.X} + r.W, int64_t{s.X} + s.W);
  const int64_t top = std::max<int64_t>(r.Y, s.Y);
  const int64_t bottom = std::min<int64_t>(int64_t{r.Y} + std::min(r.H, kMinVisibleH), int64_t{s.Y} + s.H);
  return right - left >= std::min(r.W, kMinVisibleW) && bottom - top >= std::min(r.H, kMinVisibleH) &&
         r.Y >= s.Y;
}

}  // namespace

FormPlacement LoadFormPlacement(const std::string& iniFile, const std::string& section,
                                const TwipRect& current, const std::vector<TwipRect>& screens) {
  platform::IniDoc doc;
  platform::IniLoadFile(iniFile, doc);
  FormPlacement p;
  // The key is upper-cased so any spelling of "true" counts; any number other than zero also gives
  // true.
  if (auto m = doc.Get(section, "Maximized", platform::kProfileBufferChars)) {
    std::string u = *m;
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto d = platform::ParseDouble(u);
    p.Maximized = u == "TRUE" || (d && *d != 0);
  }
  p.Normal = current;
  if (auto v = ReadLong(doc, section, "X")) p.Normal.X = *v;
  if (auto v = ReadLong(doc, section, "Y")) p.Normal.Y = *v;
  // A width or height under one pixel is ignored, and the current one stays.
  if (auto v = ReadLong(doc, section, "W"); v && *v >= kTwipsPerPixel) p.Normal.W = *v;
  if (auto v = ReadLong(doc, section, "H"); v && *v >= kTwipsPerPixel) p.Normal.H = *v;

  // Without a screen list the rectangle is returned as read, unchecked.
  if (screens.empty()) return p;
  for (const TwipRect& s : screens)
    if (Reachable(p.Normal, s)) return p;
  // Example: W 24000 and H 6000 on a {0, 0, 19200, 10800} screen become W 19200 and H 6000, placed
  // at X 0 and Y (10800 - 6000) / 2 = 2400.
  const TwipRect& s = screens.front();
  p.Normal.W = std::min(p.Normal.W, s.W);
  p.Normal.H = std::min(p.Normal.H, s.H);
  p.Normal.X = s.X + (s.W - p.Normal.W) / 2;
  p.Normal.Y = s.Y + (s.H - p.Normal.H) / 2;
  return p;
}

bool SaveFormPlacement(const std::string& iniFile, const std::string& section, bool maximized,
                       bool minimized, const TwipRect& normal) {
  platform::IniDoc doc;
  // Only the Failed status stops here, so a file that could not be read is not overwritten; any
  // other load status goes on to write.
  if (platform::IniLoadFile(iniFile, doc) == platform::IniLoadStatus::Failed) return false;
  bool ok = doc.Set(section, "Maximized", maximized ? "True" : "False");
  if (!maximized && !minimized) {
    // Set comes before "&& ok" so every key is written even after an earlier failure, while ok
    // still records that failure.
    ok = doc.Set(section, "X", std::to_string(normal.X)) && ok;
    ok = doc.Set(section, "Y", std::to_string(normal.Y)) && ok;
    ok = doc.Set(section, "W", std::to_string(normal.W)) && ok;
    ok = doc.Set(section, "H", std::to_string(normal.H)) && ok;
  }
  // The file is saved even when a Set failed; the result is false if either step failed.
  return platform::IniSaveFile(iniFile, doc) && ok;
}
