// Records of one engine run: the current word values, the machine's letters
// and codes, the machine and job settings, the toolpath elements, and the
// state the output keeps between lines and elements.
//
// Everything lives in one `Engine` value that a run (or a test) creates fresh;
// there is no global state. Texts are UTF-8 in memory (machine and job files
// are decoded on reading, see machine.h); length limits count characters.
// The NC program leaves memory as 8-bit Windows-1252 text (driver.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/convert.h"
#include "engine/numfmt.h"
#include "platform/ini.h"

namespace engine {

// A table of 100 texts; entries 1 to 9 are used (M1 to M9), entry 0 unused.
inline constexpr int kMiscCount = 100;
using TMiscS = std::array<std::string, kMiscCount>;

// Length limits of the text fields.
inline constexpr int kLetterLen = 10;     // address letters and codes
inline constexpr int kProgNoLen = 10;     // program number in EngineCfg
inline constexpr int kCharLen = 5;        // DIGIT, POSITIVECHAR, NEGATIVECHAR
inline constexpr int kElemTextLen = 255;  // TXT, COMMENT of an element

// The current value text of every word.
struct TCurr {
  TMiscS MISC;  // entries 1..9: the values of the words M1..M9
  std::string S, F;
  std::string TOOL, TOOLDIA, TOOLLEN;
  std::string X, Y, Z;
  std::string I = "0", J = "0", K = "0";  // arc centre relative to the start
  std::string aI, aJ, aK;                 // arc centre, absolute
  std::string G;                          // element type code as text
  std::string R;                          // radius, three decimals
  std::string POCKW, POCKH;
  std::string DDEPTH, DINITDEPTH, DDWELL, DLEAD, DTOP, DSTEP, SAFEH, DSAFEH;
  std::string DREFH;  // written by both words DREFH and REFH
  std::string TXT, COMMENT;

  bool operator==(const TCurr&) const = default;
};

// Section MACHINE of the machine definition: letters and codes.
// Letters and codes hold at most kLetterLen characters.
struct TPst {
  std::string CSTART, CSLUT;  // comment start and end, any length
  TMiscS MISC;                // entries 1..9: the texts of keys M1..M9
  // address letters
  std::string N, A, B, C, D, H, X, Y, Z, U, W, SPEED, FEED, I, J, K, TOOL, AUX, G, PROGPREFIX, P, Q, R;
  // letters of the cycle words
  std::string POCKW, POCKH, DDWELL, DDEPTH, DINITDEPTH, DLEAD, DSTEP, DSAFEH, DREFH, REFH;
  // G codes
  std::string LP, LR, LF, CFCW, CFCCW, INCH, MM, CUTCOMPOFF, CUTCOMPLEFT, CUTCOMPRIGHT, MAXRPM, STEPDRILL,
      CONSTCUTSPEED, NOCONSTCUTSPEED, FPM, FPR;
  // auxiliary codes
  std::string SPDLFWD, SPDLBWD, SPDLOFF, COOLON, COOLOFF, COLLANDSPDLON, PROGRAMEND;
  std::string RefMove;  // any length; StripBrackets already applied

  bool operator==(const TPst&) const = default;
};

// Machine and job settings.
struct TCfg {
  std::int64_t REQVERSION = 0;
  std::int32_t MAXSPEED = 0;  // nothing sets it
  std::string ProgNo;         // program number, at most kProgNoLen characters
  std::int64_t SeqNo = 0;     // the next sequence number; refused when written outside 32 bits
  std::int32_t SEQNO = 10, SEQINC = 10;
  std::int32_t SPACES = 0;  // blanks in the word separator
  std::string DIGIT = ".";  // decimal character(s) of the NC program
  std::string POSITIVECHAR;
  std::string NEGATIVECHAR = "-";

  bool operator==(const TCfg&) const = default;
};

// One toolpath element: one record line of the job file. The comments give
// the record's item numbers.
struct TPathElem {
  std::int32_t Id = 0;                              // 0: identifies a cycle head
  std::int32_t ParentId = -1;                       // 1: -1 top level, else the id of its cycle head
  std::int32_t Item2 = 0;                           // 2: not used
  std::int32_t Type = 0;                            // 3: element type code
  Extended C1 = 0, C2 = 0, C3 = 0;                  // 4, 5, 6: end point
  Extended PockW = 0, PockH = 0;                    // 7, 8
  Extended Item9 = 0;                               // 9: not used
  Extended CenterC1 = 0, CenterC2 = 0;              // 10, 11: arc centre
  Extended Item12 = 0;                              // 12: not used
  Extended Radius = 0;                              // 13
  Extended Item14 = 0, Item15 = 0;                  // not used
  float DRefH = 0;                                  // 16: DREFH (REFH)
  float DInitDepth = 0;                             // 17: DINITDEPTH, DSAFEH, SAFEH
  float DDepth = 0;                                 // 18
  float DStep = 0;                                  // 19: DSTEP and DLEAD
  float Item20 = 0;                                 // 20: not used
  float DDwell = 0;                                 // 21
  float DTop = 0;                                   // 22
  float Item23 = 0, Item24 = 0;                     // not used
  std::int32_t Item25 = 0;                          // 25: not used
  float F = 0, S = 0;                               // 26, 27
  float Item28 = 0;                                 // 28: read as an integer, not used
  std::int32_t Tool = 0, ToolDia = 0, ToolLen = 0;  // 29, 30, 31
  std::int32_t Item32 = 0;                          // 32: not used
  std::string Txt;                                  // 33, at most kElemTextLen characters
  std::string Comment;                              // 34, at most kElemTextLen characters
};

// The number format of every address word (section FORMATS). DTOP and SAFEH
// have no key and keep the all-zero format.
struct TWordFormats {
  TNumFmt X, Y, Z, I, J, K, F, S, N, G, T, D, H, RAD, PROGNO;
  std::array<TNumFmt, 10> M;  // entries 1..9: M1..M9
  TNumFmt DDEPTH, DINITDEPTH, DSTEP, DLEAD, DDWELL, DSAFEH, DREFH, REFH, POCKW, POCKH;
  TNumFmt DTOP, SAFEH;

  bool operator==(const TWordFormats&) const = default;
};

// The last written text of each modal word (aI, aJ, aK share I, J, K).
struct TLastWritten {
  std::string F, S, X, Y, Z;
  std::string I = "0", J = "0", K = "0";

  bool operator==(const TLastWritten&) const = default;
};

// The job file's header values.
struct TJobHeader {
  std::string ProgramNo;      // line 0, at most kElemTextLen characters
  std::string MachinePath;    // line 1
  int Plane = 0;              // line 2
  bool PrgStartOn = false;    // line 3: program start block
  bool PrgEndOn = false;      // line 4: program end block
  bool ToolChangeOn = false;  // line 5: tool-change blocks
  bool SeqNoOn = false;       // line 6: sequence numbers
  bool DepthAxisOn = false;   // line 7: depth-axis words
  bool CommentsOn = false;    // line 8: comments
};

// A machine definition file as read. Look values up with ReadMachineString /
// ReadMachineInt (machine.h), which apply the engine's rules.
struct TMachineFile {
  std::string Path;
  bool Exists = false;
  platform::IniDoc Doc;
};

// The state of one engine run.
struct Engine {
  TCurr CurVals;
  TPst MachineCodes;
  TCfg EngineCfg;
  std::vector<TPathElem> ElemList;  // in file order

  // job file
  std::vector<std::string> JobLines;  // the header lines 0..32; records are read as needed
  TJobHeader Job;
  int ElemCount = 0;

  // machine definition
  TMachineFile Machine;
  std::array<TNumFmt, 100> FormatDefs;  // FORMATDEFS 0..99
  TWordFormats Formats;

  // output state, kept across lines, blocks and elements
  std::vector<std::string> NcLines;
  TLastWritten LastWritten;
  std::string LastMotion;
  std::string LastTool;
  Extended LastPointC1 = -1e8L, LastPointC2 = -1e8L;
  bool ForceFlag = false;
  bool GlueFlag = false;
  SignFlags Sign;
};

}  // namespace engine
