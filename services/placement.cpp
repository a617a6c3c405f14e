/*
 * Reads a window's saved placement from the settings file, writes it back, and picks a first
 * position for a window beside its owner. LoadFormPlacement loads the file once into an IniDoc and
 * reads every key from that copy. Each key falls back on its own to the window's current geometry.
 * A placement that is not Reachable on any screen is centred on the first screen.
 * SaveFormPlacement loads the file, changes the keys, and saves it whole, so other lines of the
 * file stay. PlaceBesideOwner works in pixels, not twips, and touches no file.
 */
#include "services/placement.h"

#include <algorithm>
#include <optional>

#include "platform/ini.h"
#include "services/helpers.h"

namespace {

// A title bar's worth of window: it can still be grabbed and moved.
constexpr int32_t kMinVisibleW = 100 * 15;
// Twenty pixels high, the height of the top strip that must lie on a screen.
constexpr int32_t kMinVisibleH = 20 * 15;
// One pixel.
constexpr int32_t kTwipsPerPixel = 15;

// The value of key, or nullopt when it is missing or empty or does not fit.
std::optional<int32_t> ReadLong(CallTraceState& ct, const platform::IniDoc& doc, const std::string& section,
                                const char* key) {
  // INIReadLong gives its Default for an empty or missing key, so this check first tells "no
  // value" apart from a stored value that equals the default.
  if (INIReadString(ct, doc, section, key, "").empty()) return std::nullopt;
  try {
    return INIReadLong(ct, doc, section, key, 0);
  } catch (const RunError&) {
    // A number beyond int32 throws Overflow; that key then keeps the current geometry. A word is
    // not caught here and reads as 0, or as 1 for "TRUE".
    return std::nullopt;
  }
}

// How much of r's top strip lies on screen s.
bool Reachable(const TwipRect& r, const TwipRect& s) {
  // The sums are done in int64 so that X + W cannot overflow int32. Example: r {-1400, 0, 3000,
  // 2000} on s {0, 0, 19200, 10800} gives an overlap 1600 wide (at least 1500) and 300 high, so r
  // is reachable; at X = -1600 the overlap is only 1400 wide, so it is not.
  const int64_t left = std::max<int64_t>(r.X, s.X);
  const int64_t right = std::min<int64_t>(int64_t{r.X} + r.W, int64_t{s.X} + s.W);
  const int64_t top = std::max<int64_t>(r.Y, s.Y);
  const int64_t bottom = std::min<int64_t>(int64_t{r.Y} + std::min(r.H, kMinVisibleH), int64_t{s.Y} + s.H);
  return right - left >= std::min(r.W, kMinVisibleW) && bottom - top >= std::min(r.H, kMinVisibleH) && r.Y >= s.Y;
}

}  // namespace

FormPlacement LoadFormPlacement(CallTraceState& ct, const std::string& iniFile, const std::string& section,
                                const TwipRect& current, const std::vector<TwipRect>& screens) {
  platform::IniDoc doc;
  platform::IniLoadFile(iniFile, doc);
  FormPlacement p;
  try {
    // A value such as "yes" throws a type mismatch, so the window is not maximized.
    p.Maximized = INIReadBool(ct, doc, section, "Maximized", false);
  } catch (const RunError&) {
    p.Maximized = false;
  }
  p.Normal = current;
  const std::optional<int32_t> x = ReadLong(ct, doc, section, "X");
  const std::optional<int32_t> y = ReadLong(ct, doc, section, "Y");
  if (x) p.Normal.X = *x;
  if (y) p.Normal.Y = *y;
  // Saved needs both coordinates, so a file holding only X still counts as no saved position.
  p.Saved = x && y;
  // A width below one pixel (15 twips) keeps the current width, so the window never shrinks to
  // nothing.
  if (auto v = ReadLong(ct, doc, section, "W"); v && *v >= kTwipsPerPixel) p.Normal.W = *v;
  if (auto v = ReadLong(ct, doc, section, "H"); v && *v >= kTwipsPerPixel) p.Normal.H = *v;

  if (screens.empty()) return p;
  for (const TwipRect& s : screens)
    if (Reachable(p.Normal, s)) return p;
  // Example: screen {0, 0, 19200, 10800} and Normal W 24000, H 6000 give W 19200 at X 0, and Y =
  // (10800 - 6000) / 2 = 2400.
  const TwipRect& s = screens.front();
  p.Normal.W = std::min(p.Normal.W, s.W);
  p.Normal.H = std::min(p.Normal.H, s.H);
  p.Normal.X = s.X + (s.W - p.Normal.W) / 2;
  p.Normal.Y = s.Y + (s.H - p.Normal.H) / 2;
  return p;
}

bool SaveFormPlacement(CallTraceState& ct, const std::string& iniFile, const std::string& section, bool maximized,
                       bool minimized, const TwipRect& normal) {
  platform::IniDoc doc;
  // A file that exists but cannot be loaded is left untouched rather than overwritten.
  if (platform::IniLoadFile(iniFile, doc) == platform::IniLoadStatus::Failed) return false;
  bool ok = INIWriteBool(ct, doc, section, "Maximized", maximized);
  if (!maximized && !minimized) {
    // The write comes before && ok, so every key is still tried after an earlier key failed.
    ok = INIWriteLong(ct, doc, section, "X", normal.X) && ok;
    ok = INIWriteLong(ct, doc, section, "Y", normal.Y) && ok;
    ok = INIWriteLong(ct, doc, section, "W", normal.W) && ok;
    ok = INIWriteLong(ct, doc, section, "H", normal.H) && ok;
  }
  // The file is saved even when a key failed; the answer still reports that failure.
  return platform::IniSaveFile(iniFile, doc) && ok;
}

PixelRect PlaceBesideOwner(const PixelRect& owner, const PixelRect& free, const FrameSize& size,
                           const PixelRect& screen) {
  const int screenRight = screen.X + screen.W, screenBottom = screen.Y + screen.H;
  // The wanted size is raised to the smallest frame, then cut to the screen.
  PixelRect r{0, 0, std::min(std::max(size.W, size.MinW), screen.W),
              std::min(std::max(size.H, size.MinH), screen.H)};
  // Top and left kept on the screen, the top first.
  auto onScreen = [&](PixelRect& p) {
    p.X = std::max(screen.X, std::min(p.X, screenRight - p.W));
    p.Y = std::max(screen.Y, std::min(p.Y, screenBottom - p.H));
    return p;
  };
  r.Y = owner.Y;
  // Example: owner {100, 50, 800, 600}, screen {0, 0, 1920, 1040} and width 500 leave 1020 pixels
  // on the right, so the window goes at X 900, Y 50.
  if (screenRight - (owner.X + owner.W) >= r.W) {
    r.X = owner.X + owner.W;
    return onScreen(r);
  }
  if (owner.X - screen.X >= r.W) {
    r.X = owner.X - r.W;
    return onScreen(r);
  }
  // Cut to the free area, but never below the smallest frame, which is itself capped by the
  // screen.
  r.W = std::max(std::min(r.W, free.W), std::min(size.MinW, screen.W));
  r.H = std::max(std::min(r.H, free.H), std::min(size.MinH, screen.H));
  r.X = free.X + free.W - r.W;
  r.Y = free.Y;
  // Below the screen's end: shorter where it can be, else higher.
  if (r.Y + r.H > screenBottom) r.H = std::max(screenBottom - r.Y, std::min(size.MinH, screen.H));
  // A height held at the smallest frame can still reach below the screen; onScreen then moves its
  // top up.
  return onScreen(r);
}
