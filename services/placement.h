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
  TwipRect Normal;     // the position and size when not maximized
  bool Saved = false;  // the file held the window's position (X and Y)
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

// A rectangle in pixels of the screen.
struct PixelRect {
  int X = 0, Y = 0, W = 0, H = 0;
};

// A window's frame size and the smallest frame it can have, in pixels.
struct FrameSize {
  int W = 0, H = 0, MinW = 0, MinH = 0;
};

// Where a window with no saved placement first shows over or beside its
// owner, keeping clear of the owner's menus and toolbars: the frame
// rectangle. `owner` is the owner's frame, `free` the part of it the
// window may cover (below its menus and toolbars, between its side bars),
// `screen` the available area of the owner's screen. Beside the owner,
// right of it and else left of it, where the screen has the room for the
// whole width, its top level with the owner's; else in `free`, at its top
// right corner, cut to its size but not below the smallest frame, and
// shortened where it would reach below the screen. Always kept on the
// screen, which can lift a window taller than the room below `free`.
PixelRect PlaceBesideOwner(const PixelRect& owner, const PixelRect& free, const FrameSize& size,
                           const PixelRect& screen);
