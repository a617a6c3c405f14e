// random_job: writes a random job file (temp.pp, as the editor and other job
// writers write it) and a random machine definition (machine.qdp) into a
// folder, both decided by a seed, for comparing two builds of qdengine on
// the same inputs (tools/compare_engines.sh).
//
//   random_job SEED FOLDER [--own-motions] [--no-inc-sign]
//
//   --own-motions  motion tokens only in the section of their own element
//                  type (LR in RF, ILF in ILF, ...), none in fixed blocks,
//                  cycles, free text or included sections
//   --no-inc-sign  no sign tokens of the incremental words iX, iY, iZ
//
// Texts of the job and the machine are ASCII, save the plus-minus byte of
// the sign tokens (0xB1, the machine file's code page). The same seed gives
// the same files on every platform: the random numbers come from a fixed
// generator and are mapped to ranges here, not by the standard
// distributions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/job_layout.h"

namespace {

struct Options {
  bool OwnMotions = false;
  bool NoIncSign = false;
};

// SplitMix64: small, fixed and the same everywhere.
struct Rng {
  std::uint64_t State;
  std::uint64_t Next() {
    // Each call advances State by a fixed step and scrambles the result, so the whole sequence
    // depends only on the starting State.
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int Below(int n) { return int(Next() % std::uint64_t(n)); }
  // Needs hi >= lo, because Below divides by hi - lo + 1; both ends can come out, so Range(1, 4)
  // gives 1, 2, 3 or 4.
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // true with a chance of `percent` in a hundred
  bool Chance(int percent) { return Below(100) < percent; }
  // The container must not be empty, since Below(0) would divide by zero; a value listed twice, as
  // in kFactors, comes up twice as often.
  template <typename T, std::size_t N>
  const T& Pick(const T (&a)[N]) {
    return a[std::size_t(Below(int(N)))];
  }
  template <typename T>
  const T& Pick(const std::vector<T>& a) {
    return a[std::size_t(Below(int(a.size())))];
  }
};

// A number with up to `maxDecimals` decimals in [-range, range], written as
// the editor writes reals.
std::string Number(Rng& g, int range, int maxDecimals) {
  // Draws the decimal count, then whole units scaled by 10^decimals plus a fraction below that
  // scale; with 2 decimals, draws of -3 and 45 give -300 + 45 = -255, written -2.55.
  const int decimals = g.Range(0, maxDecimals);
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const long long units = (long long)g.Range(-range, range) * scale + (decimals ? g.Below(int(scale)) : 0);
  const bool negative = units < 0;
  const unsigned long long a = (unsigned long long)(negative ? -units : units);
  std::string s = std::to_string(a / (unsigned long long)scale);
  if (decimals) {
    std::string frac = std::to_string(a % (unsigned long long)scale);
    // Pads the remainder to the decimal count, then trims trailing zeros: 5 becomes 05 (.05), 50
    // becomes 5 (.5), and 0 leaves no point at all.
    frac.insert(0, std::size_t(decimals) - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) s += "." + frac;
  }
  return (negative && s != "0" ? "-" : "") + s;
}

// ---- machine definition ----

constexpr const char* kBlockSections[] = {"LP", "RF", "LF", "CW", "CCW", "ILP", "IRF", "ILF", "ICW", "ICCW"};
// Entry i is the own motion token of kBlockSections[i], so both arrays must keep the same length
// and order.
constexpr const char* kOwnMotion[] = {"LP", "LR", "LF", "CFCW", "CFCCW", "ILP", "ILR", "ILF", "ICFCW", "ICFCCW"};
constexpr const char* kCycleSections[] = {
    "CIRMILL_1ST", "CIRMILL", "CIRMILL_LAST", "RECTMILL_1ST", "RECTMILL", "RECTMILL_LAST",
    "DRILL_1ST",   "DRILL",   "DRILL_LAST",   "TAP_1ST",      "TAP",      "TAP_LAST",
};
constexpr const char* kFixedSections[] = {"PRGSTART",  "PRGEND", "TOOLCHG1", "TOOLCHG",
                                          "FREEBLOCK", "SUB1",   "SUB2"};

constexpr const char* kKeywords[] = {
    "PROGNO",
    "INCH",
    "MM",
    "FPM",
    "FPR",
    "MAXRPM",
    "MAXSPEED",
    "STEPDRILL",
    "REFMOVE",
    "CUTCOMPOFF",
    "CUTCOMPLEFT",
    "CUTCOMPRIGHT",
    "NOCONSTCUTSPEED",
    "CONSTCUTSPEED",
    "SPDLFWD",
    "SPDLBWD",
    "SPDLOFF",
    "TOOL",
    "TOOLDIA",
    "TOOLLEN",
    "COOLON",
    "COOLOFF",
    "PROGRAMEND",
    "COOLANDSPDLON",
    "DINITDEPTH",
    "DDEPTH",
    "DSTEP",
    "DLEAD",
    "DDWELL",
    "DREFH",
    "DSAFEH",
    "REFH",
    "POCKW",
    "POCKH",
    "DTOP",
    "SAFEH",
    "COMMENT",
    "TXT",
    "CA",
    "CB",
    "CC",
    "CD",
    "CF",
    "CH",
    "CI",
    "CK",
    "CO",
    "CP",
    "CQ",
    "CS",
    "CT",
    "CU",
    "CW",
    "CX",
    "CZ",
    "CRAD",
    "INC",
    "ABS",
    "M1",
    "M2",
    "M3",
    "M9",
    "NOSUCHWORD",
};
constexpr const char* kAddressWords[] = {"F",  "S",  "X",  "Y",  "Z",  "I",  "J",  "K",
                                         "aI", "aJ", "aK", "iX", "iY", "iZ", "RAD"};
constexpr const char* kSignWords[] = {"X", "Y", "Z", "I", "J", "K", "iI", "iJ", "iK", "RAD", "F", "S"};
// Empty before the first arc: a sign token on them ends the run.
constexpr const char* kCentreSignWords[] = {"aI", "aJ", "aK"};
constexpr const char* kIncSignWords[] = {"iX", "iY", "iZ"};
constexpr const char* kAssignments[] = {
    "X=X*2",    "Y=Y+1.5", "Z=-5",           "F=F+200*ZERO(F)", "S=S+1000*ZERO(S)", "M1=M1+1",     "M2=X-Y",
    "I=ABS(I)", "R=RAD*2", "DDEPTH=DLEAD-1", "TOOL=S*0+3",      "J=SIGN(J)*2",      "aI=aI+0.125", "K=I-J",
    "DREFH=3",  "F=F*2",   "S=SQRT(ABS(S))", "X=X+Y*0.001",     "POCKW=POCKW/2",    "NOSUCH=1",
};
constexpr const char* kLiterals[] = {"<G90>",  "<G17 G40>", "<%>", "<M6>", "< (A B) >",
                                     "<Z100>", "<",         "<>",  "<G0>+"};

// The '+' or '-' goes in front of any '!', and '-' is drawn only when '+' was not, so a word can
// come out as +!LR+.
std::string Modifiers(Rng& g, std::string word) {
  if (g.Chance(15)) word.insert(0, "!");
  if (g.Chance(8))
    word.insert(0, "+");
  else if (g.Chance(8))
    word.insert(0, "-");
  if (g.Chance(10)) word += "+";
  return word;
}

// One template line for `section`; `own` is the section's own motion token
// (nullptr: the section has none).
std::string TemplateLine(Rng& g, const Options& o, std::string_view section, const char* own) {
  std::vector<std::string> tokens;
  // This counts draws, not tokens: a motion draw can add nothing, a call draw in SUB2 adds
  // nothing, and the leading n comes on top.
  const int count = g.Range(1, 7);
  if (g.Chance(60)) tokens.push_back("n");
  for (int i = 0; i < count; ++i) {
    // Buckets of the 0..99 draw: 12 motion, 33 modified address words, 17 keywords, 8 literals, 7
    // assignments, 6 signs, 4 character codes, 4 calls, 3 empty tokens, 6 bare address words.
    const int kind = g.Below(100);
    if (kind < 12) {
      // An own token wins 70% of motion draws; otherwise any section's token is used, unless
      // --own-motions is set, when the draw adds nothing.
      if (own && g.Chance(70))
        tokens.push_back(Modifiers(g, own));
      else if (!o.OwnMotions)
        tokens.push_back(Modifiers(g, g.Pick(kOwnMotion)));
    } else if (kind < 45) {
      tokens.push_back(Modifiers(g, g.Pick(kAddressWords)));
    } else if (kind < 62) {
      tokens.push_back(Modifiers(g, g.Pick(kKeywords)));
    } else if (kind < 70) {
      tokens.push_back(g.Pick(kLiterals));
    } else if (kind < 77) {
      tokens.push_back(g.Pick(kAssignments));
    } else if (kind < 83) {
      std::string sign = "\xB1";
      // The incremental words come at 20% unless --no-inc-sign is set, then the centre words at
      // 10% of what remains, else the common sign words.
      if (!o.NoIncSign && g.Chance(20))
        sign += g.Pick(kIncSignWords);
      else if (g.Chance(10))
        sign += g.Pick(kCentreSignWords);
      else
        sign += g.Pick(kSignWords);
      tokens.push_back(sign);
    } else if (kind < 87) {
      // 80% give a printable code from 32 to 126; the rest give 9 or 999 in equal parts.
      tokens.push_back("#" + std::to_string(g.Chance(80) ? g.Range(32, 126) : g.Chance(50) ? 9 : 999));
    } else if (kind < 91) {
      // SUB2 calls nothing and SUB1 calls only SUB2, so no subroutine calls itself or its caller;
      // other sections call SUB1 at 70% and SUB2 otherwise.
      if (section == "SUB2") continue;
      tokens.push_back(section == "SUB1" ? "@SUB2" : g.Chance(70) ? "@SUB1" : "@SUB2");
    } else if (kind < 94) {
      tokens.push_back("");  // an empty token between two commas
    } else {
      tokens.push_back(g.Pick(kAddressWords));
    }
  }
  std::string line;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i) line += ",";
    line += tokens[i];
  }
  return line;
}

// A skipped line leaves its number unused, so R1 can be followed by R3.
void Section(std::string& out, Rng& g, const Options& o, std::string_view name, const char* own) {
  if (g.Chance(8)) return;  // a missing section
  out += "[" + std::string(name) + "]\n";
  const int lines = g.Range(1, 4);
  for (int n = 1; n <= lines; ++n) {
    if (n > 1 && g.Chance(5)) continue;  // a gap ends the block
    out += "R" + std::to_string(n) + "=" + TemplateLine(g, o, name, own) + "\n";
  }
}

std::string FormatDef(Rng& g) {
  static constexpr const char* kFactors[] = {"1", "1", "1", "2", "-1", "0.5", "10", "1000", "0"};
  // Eight fields from independent draws; the second comes from kFactors, or is "abc" at 1%.
  std::string f = std::to_string(g.Range(0, 4)) + "," + (g.Chance(1) ? "abc" : g.Pick(kFactors)) + "," +
                  std::to_string(g.Range(-1, 3)) + "," + std::to_string(g.Chance(70) ? 0 : g.Range(1, 5)) + "," +
                  std::to_string(g.Chance(75) ? 0 : g.Range(1, 9)) + "," + std::to_string(g.Range(0, 4)) + "," +
                  std::to_string(g.Range(0, 1)) + "," + std::to_string(g.Chance(80) ? 0 : g.Range(1, 2));
  // Fewer or more fields now and then.
  if (g.Chance(5)) f = f.substr(0, f.rfind(','));
  // Both changes can apply: dropping the last field and then adding ",7" gives eight fields again,
  // with the last one replaced.
  if (g.Chance(5)) f += ",7";
  return f;
}

std::string Machine(Rng& g, const Options& o) {
  // Builds [MACHINE], [FORMATDEFS], [FORMATS], then the block, cycle and fixed sections, all from
  // one generator, so reordering any step changes every later value for a seed.
  std::string m = "; random machine\n[MACHINE]\nNamn=Slump\n";
  auto key = [&](const char* k, const std::string& v) { m += std::string(k) + "=" + v + "\n"; };
  // Writes the key only at 85%, so any key passed through here can be absent.
  auto maybe = [&](const char* k, const std::string& v) {
    if (g.Chance(85)) key(k, v);
  };
  if (g.Chance(3)) key("REQVERSION", g.Chance(50) ? "1000002116" : "1000002115");
  static constexpr const char* kDigits[] = {".", ".", ".", ",", "", "DOT"};
  maybe("DIGIT", g.Pick(kDigits));
  static constexpr const char* kPositive[] = {"", "+", "P"};
  maybe("POSITIVECHAR", g.Pick(kPositive));
  static constexpr const char* kNegative[] = {"-", "-", "M", ""};
  maybe("NEGATIVECHAR", g.Pick(kNegative));
  maybe("SPACES", std::to_string(g.Range(0, 2)));
  // SEQINC is drawn first because its sign decides which end of the 32-bit range an edge SEQNO
  // lies near.
  const int inc = g.Chance(10) ? g.Range(-10, 0) : g.Pick({1, 1, 5, 10, 10, 100});
  if (g.Chance(4)) {
    // Near the top (or bottom) of the 32-bit range.
    const long long edge = inc >= 0 ? 2147483647LL - g.Range(0, 60) : -2147483648LL + g.Range(0, 60);
    key("SEQNO", std::to_string(edge));
  } else {
    maybe("SEQNO", std::to_string(g.Pick({0, 1, 10, 100, 1000})));
  }
  maybe("SEQINC", std::to_string(inc));
  static constexpr const char* kLetterKeys[] = {"N", "G", "AUX", "X",    "Y",     "Z",    "I",         "J",
                                                "K", "A", "B",   "C",    "D",     "H",    "P",         "Q",
                                                "R", "U", "W",   "FEED", "SPEED", "TOOL", "PROGPREFIX"};
  static constexpr const char* kLetterValues[] = {"N", "G", "M", "X", "Y", "Z", "I", "J", "K", "A", "B", "C",
                                                  "D", "H", "P", "Q", "R", "U", "W", "F", "S", "T", "O"};
  // Keys and values are parallel, 23 each, and are matched by index, so both must keep the same
  // order; at 5% a key gets the multi-letter value instead.
  for (std::size_t i = 0; i < std::size(kLetterKeys); ++i)
    maybe(kLetterKeys[i], g.Chance(5) ? std::string("ABCDEFGHIJKL") : std::string(kLetterValues[i]));
  static constexpr const char* kCodeKeys[] = {"LP",
                                              "LR",
                                              "LF",
                                              "CFCW",
                                              "CFCCW",
                                              "INCH",
                                              "MM",
                                              "CUTCOMPOFF",
                                              "CUTCOMPLEFT",
                                              "CUTCOMPRIGHT",
                                              "MAXRPM",
                                              "STEPDRILL",
                                              "CONSTCUTSPEED",
                                              "NOCONSTCUTSPEED",
                                              "FPM",
                                              "FPR",
                                              "SPDLFWD",
                                              "SPDLBWD",
                                              "SPDLOFF",
                                              "COOLON",
                                              "COOLOFF",
                                              "COLLANDSPDLON",
                                              "PROGRAMEND"};
  static constexpr const char* kCodeValues[] = {"1",  "0",  "1",  "2",  "3",  "20", "21", "40",
                                                "41", "42", "92", "83", "96", "97", "94", "95",
                                                "3",  "4",  "5",  "8",  "9",  "13", "30"};
  // Same parallel layout as the letter keys, with "01" taking the code's place at 5%.
  for (std::size_t i = 0; i < std::size(kCodeKeys); ++i)
    maybe(kCodeKeys[i], g.Chance(5) ? std::string("01") : std::string(kCodeValues[i]));
  maybe("CSTART", "(");
  maybe("CSLUT", ")");
  maybe("RefMove", g.Chance(50) ? " <G28 X0 Y0> " : "G53");
  static constexpr const char* kCycleKeys[] = {"DDEPTH", "DDWELL", "DINITDEPTH", "DSTEP", "DLEAD",
                                               "POCKW",  "POCKH",  "DSAFEH",     "DREFH", "REFH"};
  static constexpr const char* kCycleValues[] = {"Z", "P", "R", "Q", "L", "U", "V", "R", "R", "W"};
  for (std::size_t i = 0; i < std::size(kCycleKeys); ++i) maybe(kCycleKeys[i], kCycleValues[i]);
  // Each of M1..M9 is written at 40%, as a number with at most one decimal or, in 30% of those,
  // the letter Q.
  for (int i = 1; i <= 9; ++i)
    if (g.Chance(40)) key(("M" + std::to_string(i)).c_str(), g.Chance(70) ? Number(g, 20, 1) : std::string("Q"));

  m += "[FORMATDEFS]\n";
  // formats runs from 1 to 6; key 0 is written at 70% and keys 1..formats-1 always, so with
  // formats 1 the section can be empty.
  const int formats = g.Range(1, 6);
  if (g.Chance(70)) key("0", FormatDef(g));
  for (int i = 1; i < formats; ++i) key(std::to_string(i).c_str(), FormatDef(g));
  m += "[FORMATS]\n";
  static constexpr const char* kWordKeys[] = {
      "X",          "Y",     "Z",     "I",      "J",      "K",      "F",    "S",     "N",
      "G",          "T",     "D",     "H",      "RAD",    "PROGNO", "M1",   "M2",    "DDEPTH",
      "DINITDEPTH", "DSTEP", "DLEAD", "DDWELL", "DSAFEH", "DREFH",  "REFH", "POCKW", "POCKH"};
  // Each word is written at 60%, with an index from 0 to formats (one above the highest key
  // written) or, at 3%, with 17.
  for (const char* w : kWordKeys)
    if (g.Chance(60)) key(w, std::to_string(g.Chance(97) ? g.Below(formats + 1) : 17));

  for (std::size_t i = 0; i < std::size(kBlockSections); ++i) Section(m, g, o, kBlockSections[i], kOwnMotion[i]);
  for (const char* s : kCycleSections) Section(m, g, o, s, nullptr);
  for (const char* s : kFixedSections)
    if (std::string_view(s) != "FREEBLOCK" || g.Chance(60)) Section(m, g, o, s, nullptr);
  return m;
}

// ---- job file ----

struct Point {
  long long X = 0, Y = 0;  // thousandths
};

// Formats thousandths: 2000 gives 2, -1500 gives -1.5, and -50 gives -0.05 (a 50 remainder is
// padded to 050, then trimmed to 05).
std::string Thousandths(long long v) {
  const bool negative = v < 0;
  const long long a = negative ? -v : v;
  std::string s = std::to_string(a / 1000);
  std::string frac = std::to_string(a % 1000);
  frac.insert(0, 3 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += "." + frac;
  return (negative && s != "0" ? "-" : "") + s;
}

using Item = jobfile::Item;
using Line = jobfile::Line;

// The items from the end point on (Id, ParentId, Item2 and Type are
// written from the fields).
struct Record {
  // Both ids stay -1 unless Job sets them; only cycle heads get a real Id.
  int Id = -1, Parent = -1, Type = 1;
  std::string Items[jobfile::kRecordItems];
};

std::string Join(const Record& r) {
  std::string line = std::to_string(r.Id) + "," + std::to_string(r.Parent) + ",0," + std::to_string(r.Type);
  // Items from C1 on follow the four leading fields, so an empty item still keeps its comma.
  for (int i = Item::C1; i < jobfile::kRecordItems; ++i) line += "," + r.Items[i];
  return line;
}

Record Blank(int type) {
  Record r;
  r.Type = type;
  // Every other item stays an empty string and is written as nothing between two commas.
  for (int i = Item::C1; i < Item::Txt; ++i) r.Items[i] = "0";
  r.Items[Item::Txt] = "\"\"";
  r.Items[Item::Comment] = "\"\"";
  return r;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

Record Motion(Rng& g, int type, Point& at, int index) {
  Record r = Blank(type);
  // Types 2, 3, 8 and 9 get a centre and a radius; the radius is a separate draw, not taken from
  // the centre or the chord.
  const bool arc = type == 2 || type == 3 || type == 8 || type == 9;
  // Each axis moves up to 50000 thousandths from the current point, and `at` becomes the end, so
  // consecutive motions chain.
  Point end{at.X + g.Range(-50000, 50000), at.Y + g.Range(-50000, 50000)};
  if (g.Chance(10)) end = at;  // a move that does not move
  if (arc) {
    // The centre halfway, pushed off the chord; the end on the circle
    // through the start is not needed by the engine.
    Point c{(at.X + end.X) / 2 + g.Range(-20000, 20000), (at.Y + end.Y) / 2 + g.Range(-20000, 20000)};
    r.Items[Item::CenterC1] = Thousandths(c.X);
    r.Items[Item::CenterC2] = Thousandths(c.Y);
    r.Items[Item::Radius] = Number(g, 50, 3);
  }
  r.Items[Item::C1] = Thousandths(end.X);
  r.Items[Item::C2] = Thousandths(end.Y);
  if (g.Chance(30)) r.Items[Item::C3] = Number(g, 30, 2);
  at = end;
  static constexpr const char* kFeeds[] = {"0", "0", "100", "250.5", "100.1", "1500"};
  static constexpr const char* kSpeeds[] = {"0", "0", "1000", "3000", "12.75"};
  r.Items[Item::F] = g.Pick(kFeeds);
  r.Items[Item::S] = g.Pick(kSpeeds);
  r.Items[Item::Comment] = Quoted("P" + std::to_string(index));
  return r;
}

void Tools(Rng& g, Record& r, int tool) {
  r.Items[Item::Tool] = std::to_string(tool);
  if (g.Chance(50)) r.Items[Item::ToolDia] = std::to_string(g.Range(0, 20));
  if (g.Chance(50)) r.Items[Item::ToolLen] = std::to_string(g.Range(0, 200));
}

void Cycle(Rng& g, Record& r) {
  static constexpr int kItems[] = {Item::PockW,  Item::PockH, Item::DRefH,  Item::DInitDepth,
                                   Item::DDepth, Item::DStep, Item::DDwell, Item::DTop};
  for (int i : kItems)
    if (g.Chance(60)) r.Items[i] = Number(g, 20, 2);
}

std::string Job(Rng& g) {
  static constexpr const char* kTexts[] = {"T1 M6", "(FRAS KONTUR)", "G4 P2", "M0", "", "  G90  ", "N999 (X, Y)"};
  std::vector<Record> records;
  Point at;
  // Three jobs in a hundred have no steps; the rest have 1..40 steps, or 1..400 at 10%. A step can
  // add several records.
  const int n = g.Chance(3) ? 0 : g.Range(1, g.Chance(10) ? 400 : 40);
  int tool = g.Range(0, 2);
  bool incremental = false;
  int nextId = 1;
  for (int i = 0; i < n; ++i) {
    const int kind = g.Below(100);
    // 8% of steps add a type-255 text record, and half of those also carry the current position as
    // C1 and C2.
    if (kind < 8) {
      Record r = Blank(255);
      r.Items[Item::Txt] = Quoted(g.Pick(kTexts));
      if (g.Chance(50)) {
        r.Items[Item::C1] = Thousandths(at.X);
        r.Items[Item::C2] = Thousandths(at.Y);
      }
      records.push_back(r);
      continue;
    }
    if (kind < 14) {
      // A cycle head with its children (or without, or an orphan child).
      static constexpr int kHeads[] = {50, 55, 80, 83};
      const int head = g.Pick(kHeads);
      Record h = Blank(head);
      h.Id = nextId++;
      Cycle(g, h);
      Tools(g, h, tool);
      h.Items[Item::F] = "120";
      h.Items[Item::S] = "800";
      // At 10% the head gets parent 99; each child's parent is the head's Id at 90% and 77
      // otherwise.
      if (g.Chance(10)) h.Parent = 99;
      records.push_back(h);
      const int children = g.Range(0, 4);
      for (int c = 0; c < children; ++c) {
        // Children are type 1 at 80%, else 0, 2 or -1, and they move the shared position like any
        // other motion.
        Record k = Motion(g, g.Chance(80) ? 1 : g.Pick({0, 2, -1}), at, i);
        k.Parent = g.Chance(90) ? h.Id : 77;
        Cycle(g, k);
        Tools(g, k, g.Range(0, 3));
        records.push_back(k);
      }
      continue;
    }
    // Type 1 is three times as likely as each other entry; in incremental mode -1 and 0 both
    // become 5, and 1..3 become 6..8.
    static constexpr int kAbsolute[] = {-1, 0, 1, 1, 1, 2, 3};
    int type = g.Pick(kAbsolute);
    if (g.Chance(10)) incremental = !incremental;
    // This reads the last record pushed, so a text record or a cycle counts as absolute even while
    // the mode is incremental.
    const bool wasIncremental = !records.empty() && records.back().Type >= 5 && records.back().Type <= 9;
    if (incremental) type += type == -1 ? 6 : 5;
    const bool isIncremental = type >= 5 && type <= 9;
    // A change of mode gets a marker text record at 90%, and never before the first record.
    if (!records.empty() && wasIncremental != isIncremental && g.Chance(90)) {
      Record m = Blank(255);
      m.Items[Item::Txt] = Quoted(isIncremental ? "(INKREMENT)" : "(ABSOLUT)");
      records.push_back(m);
    }
    if (g.Chance(8)) tool = g.Range(0, 3);
    Record r = Motion(g, type, at, i);
    Tools(g, r, tool);
    if (g.Chance(5)) r.Items[Item::Txt] = Quoted(g.Pick(kTexts));
    records.push_back(r);
  }
  static constexpr const char* kTrue[] = {"True", "1", " TRUE "};
  static constexpr const char* kFalse[] = {"False", "0", "no"};
  auto sw = [&](int percentOn) { return std::string(g.Chance(percentOn) ? g.Pick(kTrue) : g.Pick(kFalse)); };
  std::string job;
  auto line = [&](const std::string& s) { job += s + "\r\n"; };
  // The header has nine lines, blank lines from Line::CommentsOn + 1 up to Line::RecordCount, then
  // the record count and one line per record, all ending in CRLF.
  line(g.Chance(80) ? "1234" : std::to_string(g.Range(0, 99999)));
  line("machine.qdp");
  line(std::to_string(g.Chance(60) ? 0 : g.Range(0, 5)));
  line(sw(50));  // program start
  line(sw(50));  // program end
  line(sw(40));  // tool changes
  line(sw(60));  // sequence numbers
  line(sw(40));  // depth-axis words
  line(sw(50));  // comments
  for (int i = Line::CommentsOn + 1; i < Line::RecordCount; ++i) line("");
  line(std::to_string(records.size()));
  for (const Record& r : records) line(Join(r));
  return job;
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args;
  // Flags may appear anywhere; all other arguments are positional, and there must be exactly two
  // of them, SEED and FOLDER.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--own-motions")
      o.OwnMotions = true;
    else if (a == "--no-inc-sign")
      o.NoIncSign = true;
    else
      args.emplace_back(a);
  }
  char* end = nullptr;
  const unsigned long long seed = args.size() == 2 ? std::strtoull(args[0].c_str(), &end, 10) : 0;
  // A leftover character after the digits rejects the seed; an empty SEED needs its own check
  // because end then points at the terminator, which passes *end.
  if (args.size() != 2 || !end || *end || args[0].empty()) {
    std::cerr << "usage: random_job SEED FOLDER [--own-motions] [--no-inc-sign]\n";
    return 2;
  }
  // The starting State is the seed times a constant, plus one, so seed 0 starts at State 1.
  Rng g{seed * 0x2545F4914F6CDD1Dull + 1};
  // Job draws after Machine from the same generator, so each flag, by skipping draws, can change
  // the job as well.
  const std::string machine = Machine(g, o);
  const std::string job = Job(g);
  // FOLDER must already exist; if the machine file fails, temp.pp is not attempted, and the exit
  // code is 1 (usage errors give 2).
  if (!Write(args[1] + "/machine.qdp", machine) || !Write(args[1] + "/temp.pp", job)) {
    std::cerr << "random_job: cannot write into " << args[1] << "\n";
    return 1;
  }
  return 0;
}
