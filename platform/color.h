#pragma once
// Colours as the settings file and the drawing code keep them.
#include <cstdint>

namespace platform {

// A colour: red in the lowest byte, then green, then blue, top byte 0.
using ColorRef = int32_t;

constexpr ColorRef MakeColorRef(int r, int g, int b) {
  return ColorRef((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorRed(ColorRef c) { return c & 0xFF; }
constexpr int ColorGreen(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(ColorRef c) { return (c >> 16) & 0xFF; }

}  // namespace platform
