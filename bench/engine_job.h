// The generated job of the engine benchmarks: mixed linear moves and half
// circles in both directions, and a machine that writes them with sequence
// numbers, modal words and a 3-decimal format with trimmed zeros.
#pragma once

#include <charconv>
#include <string>

namespace benchjob {

inline void AppendNum(std::string& s, double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  s.append(buf, r.ptr);
}

// One record line without its line end: id, parent, 0, type, end point,
// ..., centre, ..., F, S, tool, texts.
inline void AppendRecord(std::string& s, int type, double x, double y, double cx, double cy,
                         const std::string& text) {
  s += "-1,-1,0,";
  s += std::to_string(type);
  s += ',';
  AppendNum(s, x);
  s += ',';
  AppendNum(s, y);
  s += ",0,0,0,0,";
  AppendNum(s, cx);
  s += ',';
  AppendNum(s, cy);
  s += ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,250,1200,0,1,10,50,0,\"";
  s += text;
  s += "\",\"P\"";
}

// The moves in order; Append adds record k.
struct Moves {
  double X = 0, Y = 0;
  void Append(std::string& s, int k, const std::string& text = "") {
    switch (k % 4) {
      case 0:
      case 2:  // a linear move
        X += 3.25;
        Y += (k % 8 < 4) ? 1.5 : -1.5;
        AppendRecord(s, 1, X, Y, 0, 0, text);
        break;
      case 1:  // a clockwise half circle of radius 5 along +X
        AppendRecord(s, 2, X + 10, Y, X + 5, Y, text);
        X += 10;
        break;
      default:  // a counter-clockwise one
        AppendRecord(s, 3, X + 10, Y, X + 5, Y, text);
        X += 10;
        break;
    }
  }
};

inline const char* const kMachine =
    "[MACHINE]\r\nN=N\r\nG=G\r\nX=X\r\nY=Y\r\nI=I\r\nJ=J\r\nFEED=F\r\nLF=1\r\nCFCW=2\r\nCFCCW=3\r\n"
    "SPACES=1\r\n[FORMATDEFS]\r\n1=3,1,0,0,0,0,0,0\r\n[FORMATS]\r\nI=1\r\nJ=1\r\n"
    "[LF]\r\nR1=n,LF,X,Y,F\r\n[CW]\r\nR1=n,CFCW,X,Y,I,J\r\n[CCW]\r\nR1=n,CFCCW,X,Y,I,J\r\n";

}  // namespace benchjob
