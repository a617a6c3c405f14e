/*
 * Formats numbers for display, reads the chosen machine's axes through an optional callback, runs
 * the NC regeneration hook only while the NC code window is shown, and turns segments into
 * direction angles.
 */
#include "geometry/cmd_report.h"

#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "platform/numtext.h"
#include "services/helpers.h"

std::string DisplayNumber(const Kernel& k, double v, int decimals) {
  // Fixed digits with the trailing zeros dropped: never an exponent.
  std::string s = platform::FormatFixed(RoundDisplay(v, decimals), decimals, k.vi.DecimalMark);
  // Zeros are trimmed only when a decimal mark is present, so "100" keeps its zeros; 2.500 becomes
  // "2.5" and 3.000 becomes "3".
  if (s.find(k.vi.DecimalMark) != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == k.vi.DecimalMark) s.pop_back();
  }
  return s;
}

geometry::ValueInputAxes KernelAxes(const Kernel& k) {
  return k.vi.GetAxes ? k.vi.GetAxes() : geometry::ValueInputAxes{};
}

void RegenerateNCCode(Kernel& k) {
  if (k.NCCodeShown && k.GenNCCode) k.GenNCCode();
}

// Both Y values are negated so the angle runs counter-clockwise in the drawing.
double DirectionDeg(Kernel& k, double x1, double y1, double x2, double y2) {
  return LineLen(k, x1, -y1, x2, -y2).AngleDeg;
}
