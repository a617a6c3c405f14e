#pragma once
// Reading an NC program back as a control runs it, to check the arcs a
// toolpath gave against the drawing.

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

// One arc as a control runs it: from the position before the block to X, Y
// around the centre that I, J give from the start (or of radius R).
struct ReadArc {
  int G = 0;
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  std::optional<double> I, J, R;
};

// A small G-code reader: words are a letter and a number; G0..G3 are
// modal, X and Y absolute, the position starts at the origin, and a line
// without X or Y keeps the position (a text such as T1 M6).
inline std::vector<ReadArc> ReadArcs(const std::string& program) {
  std::vector<ReadArc> arcs;
  double x = 0, y = 0;
  int motion = -1;
  std::size_t start = 0;
  while (start < program.size()) {
    std::size_t end = program.find('\n', start);
    if (end == std::string::npos) end = program.size();
    const std::string line = program.substr(start, end - start);
    start = end + 1;
    ReadArc a;
    a.StartX = x;
    a.StartY = y;
    double nx = x, ny = y;
    for (std::size_t i = 0; i < line.size();) {
      const char letter = line[i++];
      if (letter < 'A' || letter > 'Z') continue;
      double v = 0;
      const auto r = std::from_chars(line.data() + i, line.data() + line.size(), v);
      if (r.ec != std::errc()) continue;
      i = std::size_t(r.ptr - line.data());
      switch (letter) {
        case 'G':
          if (v >= 0 && v <= 3) motion = int(v);
          break;
        case 'X': nx = v; break;
        case 'Y': ny = v; break;
        case 'I': a.I = v; break;
        case 'J': a.J = v; break;
        case 'R': a.R = v; break;
        default: break;
      }
    }
    if ((motion == 2 || motion == 3) && (nx != x || ny != y || a.I || a.J)) {
      a.G = motion;
      a.EndX = nx;
      a.EndY = ny;
      arcs.push_back(a);
    }
    x = nx;
    y = ny;
  }
  return arcs;
}

}  // namespace testutil
