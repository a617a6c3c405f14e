#pragma once
// Window placement in the settings file: one section per window, named
// after it (frm_main, frm_nccode), with Maximized and the normal left, top,
// width and height X, Y, W, H in twips. The window-free part: the windows
// pass their geometry and the screens' rectangles in, and apply what comes
// back.
#include <cstdint>
#include <string>
#include <vector>

#include "services/calltrace.h"

// A rectangle in twips.
struct TwipRect {
  int32_t X = 0, Y = 0, W = 0, H = 0;
};

struct FormPlacement {
  bool Maximized = false;
  TwipRect Normal;  // the position and size when not maximized
};

// The saved placement of window `section`. Each of X, Y, W, H defaults to
// the window's current normal geometry (a missing or empty value, a number
// beyond 32 bits, or a width or height below one pixel; a word reads as 0); Maximized defaults to
// False. A placement that would show less than a title bar's worth of the
// window on every screen is centred on the first screen instead, its size
// cut to that screen. No screens: the saved values as they are.
FormPlacement LoadFormPlacement(CallTraceState& ct, const std::string& iniFile, const std::string& section,
                                const TwipRect& current, const std::vector<TwipRect>& screens);

// Stores window `section`'s placement: Maximized always; X, Y, W, H only
// when the window is neither maximized nor minimized, so a window closed
// maximized keeps the normal geometry of an earlier run. False when the
// file could not be written.
bool SaveFormPlacement(CallTraceState& ct, const std::string& iniFile, const std::string& section, bool maximized,
                       bool minimized, const TwipRect& normal);
