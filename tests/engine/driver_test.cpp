/*
 * Drives the engine end to end in a scratch folder. Each test writes a machine file and a job
 * named temp.pp, runs EngineMain or its parts in order, and checks pp.nc, the error stream and the
 * folder's contents. Job and Record build job text (33 header lines, then 35-item comma records),
 * so each case spells out only what differs. Many tests repeat one run across read-buffer sizes,
 * program-chunk sizes, line endings and encodings, and require identical bytes from every path.
 * Failure tests require the earlier pp.nc to survive, no extra file to remain, and one error line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "engine/workers.h"
#include "platform/textcodec.h"

#include "engine_fixture.h"

namespace engine {
namespace {

using test::ScratchDir;

// Blanks and a trailing CR are trimmed and case is ignored; only "true" or "1" gives true, so
// "yes" and "TRUEX" are false.
TEST(StrToBool, Table) {
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_TRUE(StrToBool(" TRUE "));
  EXPECT_TRUE(StrToBool("1"));
  EXPECT_TRUE(StrToBool("True\r"));
  EXPECT_FALSE(StrToBool("False"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_FALSE(StrToBool("yes"));
  EXPECT_FALSE(StrToBool(""));
  EXPECT_FALSE(StrToBool("TRUEX"));
}

// Records in the usual shape are read in one pass; every other spelling of
// the same items takes the general path. Both must give the same element,
// and a bad item the same message.
bool SameElement(const TPathElem& a, const TPathElem& b) {
  // Packs every field into one tuple so a single == compares the whole element.
  auto key = [](const TPathElem& e) {
    return std::make_tuple(e.Id, e.ParentId, e.Item2, e.Type, e.C1, e.C2, e.C3, e.PockW, e.PockH, e.Item9,
                           e.CenterC1, e.CenterC2, e.Item12, e.Radius, e.Item14, e.Item15, e.DRefH, e.DInitDepth,
                           e.DDepth, e.DStep, e.Item20, e.DDwell, e.DTop, e.Item23, e.Item24, e.Item25, e.F, e.S,
                           e.Item28, e.Tool, e.ToolDia, e.ToolLen, e.Item32, e.Txt, e.Comment);
  };
  // -0 and 0 compare equal under ==, so the sign of C1, which the records spell as "-0", is
  // compared on its own.
  return key(a) == key(b) && std::signbit(a.C1) == std::signbit(b.C1);
}

TEST(ParseRecord, EverySpellingOfTheItemsGivesTheSameElement) {
  // The reference line has exactly the 35 items a record needs. Item 3 is Type, items 26 to 31 run
  // F, S, Item28, Tool, ToolDia and ToolLen, and items 33 and 34 are the two texts.
  const std::string plain =
      "7,-1,0,2,-0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"M08\",\"P\"";
  TPathElem ref;
  // One CommaItems is reused by every parse below, so nothing from an earlier line may leak into
  // the next.
  CommaItems items;
  // 40 is the record's zero-based line index; the messages below report it one higher, as "rad
  // 41".
  ParseRecord(plain, 40, items, ref);
  EXPECT_EQ(ref.Id, 7);
  EXPECT_EQ(ref.Type, 2);
  EXPECT_TRUE(std::signbit(ref.C1));
  EXPECT_EQ(ref.C2, 12.5L);
  EXPECT_EQ(ref.C3, 3);
  EXPECT_EQ(ref.CenterC2, -2.5L);
  EXPECT_EQ(ref.DDwell, 0.25f);
  EXPECT_EQ(ref.S, 1200.0f);
  EXPECT_EQ(ref.ToolLen, 50);
  EXPECT_EQ(ref.Txt, "M08");
  EXPECT_EQ(ref.Comment, "P");
  const struct {
    const char* name;
    std::string line;
  } variants[] = {
      {"blanks around the items",
       " 7 , -1,0,2, -0 ,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0, \"M08\" , "
       "\"P\" "},
      {"tabs between the items",
       "7\t,-1,0,2,-0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\t\"M08\","
       "\"P\""},
      {"unquoted texts",
       "7,-1,0,2,-0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,M08,P"},
      {"quoted numbers",
       "\"7\",-1,0,2,\"-0\",12.5,+3,0,0,0,\"1.25\",-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,"
       "\"M08\",\"P\""},
      {"empty number items",
       "7,-1,0,2,-0,12.5,+3,,0,0,1.25,-2.5,0,5,0,0,1.5,2,,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"M08\",\"P\""},
      {"exponents and other marks",
       "7,-1,0,2,-0,1.25e1,+3,0,0,0,125E-2,-2.5,0,5,0,0,1.5,2,0,0,0,.25,0,0,0,4,250,1200.,0,3,10,50,0,\"M08\","
       "\"P\""},
      {"items after the last",
       "7,-1,0,2,-0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"M08\",\"P\",9,"
       "\"x\""},
      {"text glued to the closing quote",
       "7,-1,0,2,-0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"M08\","
       "\"P\"junk"},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    TPathElem el;
    // Txt starts non-empty, so a parse that left a field untouched would show up as a difference
    // from ref.
    el.Txt = "left over";
    ParseRecord(v.line, 40, items, el);
    EXPECT_TRUE(SameElement(el, ref));
  }

  // Doubled quotes and a cut-off text take the general path too.
  TPathElem el;
  // A doubled quote inside a quoted text reads as one quote, and a last text whose closing quote
  // never comes runs to the end of the line.
  ParseRecord(
      "7,-1,0,2,-0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"say "
      "\"\"hi\"\"\",\"P",
      40, items, el);
  EXPECT_EQ(el.Txt, "say \"hi\"");
  EXPECT_EQ(el.Comment, "P");
  EXPECT_EQ(el.ToolDia, 10);

  // A bad item in the usual shape is reported by the general path, naming it.
  const struct {
    std::string line;
    const char* message;
  } bad[] = {
      {"7,-1,0,2,2.5.1,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"M08\","
       "\"P\"",
       "inget tal i temp.pp rad 41, fält 4: \"2.5.1\""},
      {"7,-1,0,1.5,0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,0,\"M08\",\"P\"",
       "inget heltal i temp.pp rad 41, fält 3: \"1.5\""},
      {"7,-1,0,2,0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,99999999999,0,\"M08\","
       "\"P\"",
       "inget heltal i temp.pp rad 41, fält 31: \"99999999999\""},
      {"7,-1,0,2,0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,,50,0,\"M08\",\"P\"",
       "inget heltal i temp.pp rad 41, fält 30: \"\""},
      {"7,-1,0,2,0,12.5,+3,0,0,0,1.25,-2.5,0,5,0,0,1.5,2,0,0,0,0.25,0,0,0,4,250,1200,0,3,10,50,\"M08\",\"P\"",
       "för få fält i temp.pp rad 41: 34 fält, en post kräver 35"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.line);
    try {
      ParseRecord(b.line, 40, items, el);
      ADD_FAILURE() << "no error";
    } catch (const EngineError& ex) {
      // The whole message is compared, so the wording, quoting and counts must match exactly.
      EXPECT_EQ(std::string(ex.what()), b.message);
    }
  }
}

// A job file: header lines 0..32 and the given record lines.
std::string Job(const std::string& machine, const std::vector<std::string>& records,
                const char* switches = "False\nFalse\nFalse\nTrue\nFalse\nTrue\n", int count = -1) {
  std::string s = "1234\n" + machine + "\n0\n" + switches;
  for (int i = 9; i <= 31; ++i) s += "\n";
  s += std::to_string(count < 0 ? int(records.size()) : count) + "\n";
  for (const std::string& r : records) s += r + "\n";
  return s;
}

// Builds a 35-item record: id, parent, 0, type, x, y, zeros for items 6 to 32, then the text and
// an empty quoted comment. Id and parent default to -1, and the default text is an empty quoted
// item.
std::string Record(int type, const char* x, const char* y, const char* text = "\"\"", int id = -1,
                   int parent = -1) {
  std::string s =
      std::to_string(id) + "," + std::to_string(parent) + ",0," + std::to_string(type) + "," + x + "," + y;
  for (int i = 6; i <= 32; ++i) s += ",0";
  s += std::string(",") + text + ",\"\"";
  return s;
}

struct DriverFixture {
  ScratchDir Dir;
  std::ostringstream Err;
  // Runs the whole engine on the fixture's folder, sending its error text to Err; the default
  // StreamSizes gives the engine's own buffer and chunk sizes.
  int Run(const StreamSizes& sizes = {}) { return EngineMain(Dir.Path.string(), Err, sizes); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order, so the names are sorted before being
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The text with every LF replaced by `end`.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string s;
  for (char c : text) {
    if (c == '\n')
      s += end;
    else
      s += c;
  }
  return s;
}

// A cycle head with id 7, S 500 and tool 3.
std::string CycleHead() {
  std::string head = "7,-1,0,80,0,0";
  // Item 27 is S and item 29 is Tool in the order ParseRecord maps, so the head carries S 500 to
  // the children that write !S.
  for (int i = 6; i <= 32; ++i) head += i == 27 ? ",500" : i == 29 ? ",3" : ",0";
  return head + ",\"\",\"\"";
}

// DRILL_1ST is written for a cycle's first child, DRILL for each later one, and DRILL_LAST once
// after the last, as the cycle tests' programs show.
const char* const kDrillMachine =
    "[MACHINE]\nX=X\nY=Y\nS=S\nSPEED=S\n"
    "[DRILL_1ST]\nR1=<D1>,!X,!Y\n[DRILL]\nR1=<D>,!X,!Y,!S\n[DRILL_LAST]\nR1=<DL>\n";

// SPACES=1 puts a blank after each word, so lines end in a space. Words are written only when
// their value changes: the second LF line comes out as "X12.5 ", with no G or Y.
const char* const kMachine =
    "[MACHINE]\nG=G\nX=X\nY=Y\nLF=1\nSPACES=1\n[LF]\nR1=LF,X,Y\n"
    "[PRGSTART]\nR1=<%>\n[FREEBLOCK]\nR1=TXT\n";

// The type-255 record writes its text through FREEBLOCK as is, and every line ends in CR LF.
TEST(EngineMain, WritesTheProgramWithCrLf) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kMachine);
  f.Dir.Write("temp.pp", Job("m.qdp", {Record(1, "10", "5"), Record(255, "0", "0", "\"(INKREMENT)\""),
                                       Record(1, "12.5", "5")}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "G1 X10 Y5 \r\n(INKREMENT)\r\nX12.5 \r\n");
  EXPECT_EQ(f.Err.str(), "");
}

// Zero records must still create pp.nc, and it must stay empty even with the first two switches
// True and a PRGSTART block in the machine.
TEST(EngineMain, ZeroRecordsGiveAnEmptyFileEvenWithStartBlock) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kMachine);
  f.Dir.Write("temp.pp", Job("m.qdp", {}, "True\nTrue\nFalse\nTrue\nFalse\nTrue\n"));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_TRUE(f.Dir.Has("pp.nc"));
  EXPECT_EQ(f.Dir.Read("pp.nc"), "");
}

// With no temp.pp the run fails with its message and creates no pp.nc at all.
TEST(EngineMain, MissingJobFileFailsWithoutOutput) {
  DriverFixture f;
  EXPECT_EQ(f.Run(), kExitFailed);
  EXPECT_NE(f.Err.str().find("jobbfilen finns inte"), std::string::npos) << f.Err.str();
  EXPECT_FALSE(f.Dir.Has("pp.nc"));
}

// No key, a lower value and the value the engine accepts all run silently. Only the highest value
// gives kExitNewerEngine and the two-line notice, and in every case the program is written.
TEST(EngineMain, VersionCheck) {
  struct Case {
    const char* key;
    bool message;
  };
  const Case cases[] = {{"", false},
                        {"REQVERSION=1000002115\n", false},
                        {"REQVERSION=1000002114\n", false},
                        {"REQVERSION=1000002116\n", true}};
  for (const Case& c : cases) {
    DriverFixture f;
    f.Dir.Write("m.qdp", std::string("[MACHINE]\n") + c.key + "[LF]\nR1=<L>\n");
    f.Dir.Write("temp.pp", Job("m.qdp", {Record(1, "1", "1")}));
    int code = f.Run();
    EXPECT_EQ(code, c.message ? kExitNewerEngine : kExitOk) << c.key;
    EXPECT_EQ(f.Err.str(), c.message ? "Postprocessorn kräver en högre version av motorn.\n"
                                       "Kontakta din leverantör för att få en uppdatering.\n"
                                     : "")
        << c.key;
    // The run goes on after the message.
    EXPECT_EQ(f.Dir.Read("pp.nc"), "L\r\n") << c.key;
  }
}

// A run that fails for a machine asking for a newer engine tells its
// failure alone: the version notice belongs to a run that writes its
// program, and the editor shows the first line.
TEST(EngineMain, AFailedRunForANewerEngineIsItsFailureAlone) {
  const std::string good = Record(1, "1", "1");
  struct Case {
    const char* name;
    std::string job;
    std::string line;
  };
  const Case cases[] = {
      {"bad expression", Job("m.qdp", {good, Record(0, "2", "2")}),
       "qdengine: uttrycket tar slut för tidigt på position 3 i tilldelningen: X=X*\n"},
      {"bad record, UTF-8", Job("m.qdp", {good, Record(1, "1", "x1")}),
       "qdengine: inget tal i temp.pp rad 35, fält 5: \"x1\"\n"},
      // Read again in two passes.
      {"bad record, Windows-1252",
       platform::Utf8ToCp1252(Job("m.qdp", {good, Record(1, "1", "x1", "\"\xC3\x96\"")})),
       "qdengine: inget tal i temp.pp rad 35, fält 5: \"x1\"\n"},
  };
  for (const Case& c : cases) {
    DriverFixture f;
    // The [RF] assignment ends after its operator; the type-0 record of the first case is what
    // reaches it.
    f.Dir.Write("m.qdp", "[MACHINE]\nREQVERSION=1000002116\n[LF]\nR1=<L>\n[RF]\nR1=X=X*\n");
    // An existing program is written first, so the test can prove a failed run leaves it byte for
    // byte.
    f.Dir.Write("pp.nc", "OLD\r\n");
    f.Dir.Write("temp.pp", c.job);
    EXPECT_EQ(f.Run(), kExitFailed) << c.name;
    EXPECT_EQ(f.Err.str(), c.line) << c.name;
    EXPECT_EQ(f.Dir.Read("pp.nc"), "OLD\r\n") << c.name;
  }
}

TEST(EngineMain, FailedRunKeepsTheOldProgram) {
  struct Case {
    const char* name;
    std::string job;
    const char* reason;
  };
  const std::string good = Record(1, "1", "1");
  // Cutting at the last comma drops the comment item, leaving 34 of the 35 items a record needs.
  std::string shortRecord = good.substr(0, good.rfind(','));  // 34 items
  // In Job's text the plane code '0' sits at offset 11, after "1234\n" and "m.qdp\n". The count
  // "1" is the line just before the first record's "-1", and offset 8 of a Record is its type
  // digit.
  const Case cases[] = {
      {"short header", "1234\nm.qdp\n0\n", "huvudet kräver 33 rader, temp.pp har 3"},
      {"plane not integer", Job("m.qdp", {good}).replace(11, 1, "x"), "inget heltal i temp.pp rad 3 (plankoden)"},
      {"count not integer",
       [&] {
         std::string j = Job("m.qdp", {good});
         return j.replace(j.find("\n1\n-1") + 1, 1, "one");
       }(),
       "inget heltal i temp.pp rad 33 (antalet poster)"},
      {"fewer records than count", Job("m.qdp", {good}, "False\nFalse\nFalse\nTrue\nFalse\nTrue\n", 3),
       "huvudet anger 3, filen har 1"},
      {"short record", Job("m.qdp", {good, shortRecord}), "för få fält i temp.pp rad 35: 34 fält"},
      {"type not integer", Job("m.qdp", {Record(1, "1", "1").replace(8, 1, "L")}),
       "inget heltal i temp.pp rad 34, fält 3"},
      {"bad expression", Job("bad.qdp", {good}),
       "uttrycket tar slut för tidigt på position 3 i tilldelningen: X=X*"},
  };
  for (const Case& c : cases) {
    DriverFixture f;
    f.Dir.Write("m.qdp", kMachine);
    f.Dir.Write("bad.qdp", "[LF]\nR1=X=X*\n");
    f.Dir.Write("pp.nc", "OLD\r\n");
    f.Dir.Write("temp.pp", c.job);
    EXPECT_EQ(f.Run(), kExitFailed) << c.name;
    EXPECT_NE(f.Err.str().find(c.reason), std::string::npos) << c.name << ": " << f.Err.str();
    // The first newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(f.Err.str().find('\n'), f.Err.str().size() - 1) << c.name << ": one line";
    EXPECT_EQ(f.Dir.Read("pp.nc"), "OLD\r\n") << c.name;
    // No temporary file is left behind.
    int files = 0;
    // Four entries are expected (m.qdp, bad.qdp, pp.nc and temp.pp), so any temporary file made
    // during the run must be gone.
    for (auto& entry : std::filesystem::directory_iterator(f.Dir.Path)) (void)entry, ++files;
    EXPECT_EQ(files, 4) << c.name;
  }
}

// The three children with parent 7 follow head 7, so they give D1, then D with the head's S 500
// twice, then DL once. The child with parent 8 has no head in the job and writes nothing.
TEST(GenerateProgram, CycleHeadWithChildren) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kDrillMachine);
  f.Dir.Write("temp.pp",
              Job("m.qdp", {CycleHead(), Record(81, "1", "2", "\"\"", -1, 7), Record(81, "3", "4", "\"\"", -1, 7),
                            Record(81, "5", "6", "\"\"", -1, 7), Record(81, "9", "9", "\"\"", -1, 8)}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "D1X1Y2\r\nDX3Y4S500\r\nDX5Y6S500\r\nDL\r\n");
}

// The element with parent 7 is dropped because no record has id 7. The next line still writes both
// X and Y, since both changed since the first line.
TEST(GenerateProgram, ElementOfAMissingHeadIsNeverWritten) {
  DriverFixture f;
  f.Dir.Write("m.qdp", kMachine);
  f.Dir.Write("temp.pp",
              Job("m.qdp", {Record(1, "1", "2"), Record(1, "3", "4", "\"\"", -1, 7), Record(1, "5", "6")}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "G1 X1 Y2 \r\nX5 Y6 \r\n");
}

// A head with no children still ends its cycle: only DRILL_LAST is written, once, and DRILL_1ST
// never.
TEST(GenerateProgram, HeadWithoutChildrenIsOutputOnceAsLast) {
  DriverFixture f;
  f.Dir.Write("m.qdp", "[DRILL_1ST]\nR1=<D1>\n[DRILL_LAST]\nR1=<DL>\n");
  f.Dir.Write("temp.pp", Job("m.qdp", {Record(80, "0", "0", "\"\"", 7, -1)}));
  EXPECT_EQ(f.Run(), kExitOk) << f.Err.str();
  EXPECT_EQ(f.Dir.Read("pp.nc"), "DL\r\n");
}

TEST(EngineMain, SameProgramForEveryLineEndBufferAndChunk) {
  struct Path {
    const char* name;
    const char* machine;
    std::string job;
    std::string program;
  };
  const Path paths[] = {
      {"record by record", kMachine,
       Job("m.qdp", {Record(1, "10", "5"), Record(255, "0", "0", "\"(INKREMENT)\""), Record(1, "12.5", "5")}),
       "G1 X10 Y5 \r\n(INKREMENT)\r\nX12.5 \r\n"},
      {"cycles", kDrillMachine,
       Job("m.qdp", {CycleHead(), Record(81, "1", "2", "\"\"", -1, 7), Record(81, "3", "4", "\"\"", -1, 7),
                     Record(81, "5", "6", "\"\"", -1, 7)}),
       "D1X1Y2\r\nDX3Y4S500\r\nDX5Y6S500\r\nDL\r\n"},
  };
  // 2 paths times 3 line ends times 6 buffers times 2 chunks gives 72 runs. Buffer 1 reads a byte
  // at a time, so a CR LF pair is always split between reads.
  for (const Path& path : paths)
    for (const char* end : {"\r\n", "\n", "\r"})
      for (std::size_t buffer : {1, 2, 3, 7, 64, 100000})
        for (std::size_t chunk : {std::size_t(1), kProgramChunkBytes}) {
          DriverFixture f;
          f.Dir.Write("m.qdp", path.machine);
          f.Dir.Write("temp.pp", WithLineEnds(path.job, end));
          StreamSizes sizes;
          sizes.ReadBuffer = buffer;
          sizes.ProgramChunk = chunk;
          const std::string where =
              std::string(path.name) + ", buffer " + std::to_string(buffer) + ", chunk " + std::to_string(chunk);
          EXPECT_EQ(f.Run(sizes), kExitOk) << where << ": " << f.Err.str();
          EXPECT_EQ(f.Dir.Read("pp.nc"), path.program) << where;
          // Only the three input and output files may remain, so no run may leave a temporary
          // file.
          EXPECT_EQ(f.Names(), (std::vector<std::string>{"m.qdp", "pp.nc", "temp.pp"})) << where;
        }
}

TEST(EngineMain, Windows1252JobGivesTheProgramOfItsUtf8Twin) {
  // The machine file's name and a record text hold letters outside ASCII;
  // the program is Windows-1252 whatever the job's encoding.
  const std::string utf8 =
      Job("m\xC3\xA4skin.qdp", {Record(1, "1", "2"), Record(255, "0", "0", "\"(\xC3\x96VRE \xE2\x82\xAC)\"")});
  const std::string cp1252 = platform::Utf8ToCp1252(utf8);
  // These asserts make sure the conversion changed bytes and broke UTF-8 validity, so the
  // Windows-1252 cases really exercise the other decoding.
  ASSERT_NE(cp1252, utf8);
  ASSERT_FALSE(platform::IsValidUtf8(cp1252));
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string job;
  };
  const Case cases[] = {{"UTF-8", utf8},
                        {"UTF-8 with byte-order mark", bom + utf8},
                        {"Windows-1252", cp1252},
                        {"Windows-1252 after a byte-order mark", bom + cp1252}};
  for (const Case& c : cases)
    for (std::size_t buffer : {2, 5, 100000}) {
      DriverFixture f;
      // The machine file's name on disk is UTF-8 while the job may name it in either encoding, so
      // the name must be decoded before the file is opened.
      f.Dir.Write("m\xC3\xA4skin.qdp", kMachine);
      f.Dir.Write("temp.pp", c.job);
      StreamSizes sizes;
      sizes.ReadBuffer = buffer;
      EXPECT_EQ(f.Run(sizes), kExitOk) << c.name << ": " << f.Err.str();
      EXPECT_EQ(f.Dir.Read("pp.nc"), "G1 X1 Y2 \r\n(\xD6VRE \x80)\r\n") << c.name << ", buffer " << buffer;
    }
}

// The program is 8-bit text for the control: the job's texts, the
// machine's and the '#' codes above 127 each reach pp.nc as their one
// Windows-1252 byte, a character that code page lacks as '?', whichever
// chunk they fall in.
TEST(EngineMain, ProgramIsWindows1252Text) {
  // COMMENT writes only the CSTART and CSLUT marks here, because Record leaves the comment item
  // empty.
  const char* const machine =
      "[MACHINE]\nG=G\nX=X\nY=Y\nLF=1\nSPACES=1\nCSTART=\u00AB\nCSLUT=\u00BB\n"
      "[LF]\nR1=LF,X,Y\nR2=#177,#128,#65,#129,#255,<\u00B5m \u20AC>,COMMENT\n[FREEBLOCK]\nR1=TXT\n";
  const std::string job = Job("m.qdp", {Record(1, "10", "5"), Record(255, "0", "0", "\"(FR\u00C4S KONTUR)\""),
                                        Record(255, "0", "0", "\"(\u03A9 5\u20AC)\"")});
  const std::string program =
      "G1 X10 Y5 \r\n"
      "\xB1\x80"
      "A\x81\xFF\xB5m \x80 \xAB\xBB\r\n"
      "(FR\xC4S KONTUR)\r\n"
      "(? 5\x80)\r\n";
  // Chunks of 1 and 20 bytes put chunk boundaries inside the multibyte sources of these
  // characters.
  for (std::size_t chunk : {std::size_t(1), std::size_t(20), kProgramChunkBytes}) {
    DriverFixture f;
    f.Dir.Write("m.qdp", machine);
    f.Dir.Write("temp.pp", job);
    StreamSizes sizes;
    sizes.ProgramChunk = chunk;
    EXPECT_EQ(f.Run(sizes), kExitOk) << f.Err.str();
    EXPECT_EQ(f.Dir.Read("pp.nc"), program) << "chunk " << chunk;
  }
}

// A program that holds characters Windows-1252 lacks says how many went to
// pp.nc as '?', in a line of its own after the run, whichever chunk they
// fall in and whether the run went in one pass or in two; the exit code
// stays that of a run that wrote its program. A '?' of the text itself is
// no such character.
TEST(EngineMain, CharactersTheCodePageLacksAreCounted) {
  const std::string texts = Job("m.qdp", {Record(255, "0", "0", "\"(\u03A9 \u2192 \u00C5?)\""),
                                          Record(1, "1", "2"), Record(255, "0", "0", "\"(\U0001F600)\"")});
  struct Case {
    const char* name;
    std::string job;
    const char* linear;  // the machine's linear move block
    std::string program;
    std::string err;
  };
  // The first text has two characters Windows-1252 lacks and the last has one. The four-byte
  // character still becomes a single '?', while the text's own '?' is not counted, giving 3. In
  // the second case the machine block writes its lacking character once per linear line, giving 2.
  const Case cases[] = {
      {"job texts", texts, "X,Y", "(? ? \xC5?)\r\nX1 Y2 \r\n(?)\r\n",
       "qdengine: 3 tecken som maskinens teckentabell saknar skrevs som \"?\".\n"},
      {"the machine's block, a Windows-1252 job read in two passes",
       platform::Utf8ToCp1252(Job("m.qdp", {Record(1, "1", "2"), Record(1, "3", "4")})), "<\u2126>,X,Y",
       "? X1 Y2 \r\n? X3 Y4 \r\n", "qdengine: 2 tecken som maskinens teckentabell saknar skrevs som \"?\".\n"},
      {"none lacking", Job("m.qdp", {Record(255, "0", "0", "\"(\u00C5?)\"")}), "X,Y", "(\xC5?)\r\n", ""},
  };
  for (const Case& c : cases)
    for (std::size_t chunk : {std::size_t(1), kProgramChunkBytes}) {
      const std::string where = std::string(c.name) + ", chunk " + std::to_string(chunk);
      DriverFixture f;
      // Each case supplies its own linear block, so the lacking character can come from the
      // machine file as well as from the job.
      f.Dir.Write("m.qdp",
                  std::string("[MACHINE]\nX=X\nY=Y\nSPACES=1\n[LF]\nR1=") + c.linear + "\n[FREEBLOCK]\nR1=TXT\n");
      f.Dir.Write("temp.pp", c.job);
      StreamSizes sizes;
      sizes.ProgramChunk = chunk;
      EXPECT_EQ(f.Run(sizes), kExitOk) << where;
      EXPECT_EQ(f.Dir.Read("pp.nc"), c.program) << where;
      EXPECT_EQ(f.Err.str(), c.err) << where;
    }
}

TEST(EngineMain, FailedStreamingRunLeavesOldProgramAndNoTemporaryFile) {
  // Every element's text moves to the temporary file at once (chunk 1)
  // before the failure; lines are capped at 300 bytes.
  std::vector<std::string> good(5, Record(1, "1", "1"));
  // Returns the five good records with one replaced, and an optional count, so the bad line's file
  // number is its index plus 34.
  auto with = [&](std::size_t at, const std::string& record, int count = -1) {
    std::vector<std::string> records = good;
    records[at] = record;
    return Job("m.qdp", records, "False\nFalse\nFalse\nTrue\nFalse\nTrue\n", count);
  };
  std::vector<std::string> cycle = {CycleHead(), Record(81, "1", "2", "\"\"", -1, 7),
                                    Record(81, "3", "4", "\"\"", -1, 7), Record(81, "5", "6", "\"\"", -1, 7)};
  struct Case {
    const char* name;
    const char* machine;
    std::string job;
    const char* reason;
  };
  const Case cases[] = {
      {"record line too long", kMachine, with(3, Record(1, "1", "1", ('"' + std::string(300, 'T') + '"').c_str())),
       "för lång rad (mer än 300 byte) i temp.pp rad 37"},
      {"header line too long", kMachine, Job(std::string(301, 'm'), good),
       "för lång rad (mer än 300 byte) i temp.pp rad 2"},
      {"long line past the records", kMachine, with(0, good[0], 4) + std::string(400, ',') + "\n",
       "för lång rad (mer än 300 byte) i temp.pp rad 39"},
      {"bad record late", kMachine, with(4, Record(1, "1", "x1")), "inget tal i temp.pp rad 38, fält 5"},
      {"bad expression late", "[MACHINE]\nX=X\n[LF]\nR1=X\n[RF]\nR1=X=X*\n", with(4, Record(0, "1", "1")),
       "uttrycket tar slut för tidigt på position 3 i tilldelningen: X=X*"},
      {"bad child on the cycle path", kDrillMachine,
       Job("m.qdp",
           {cycle[0], cycle[1], cycle[2], cycle[3], Record(81, "1", "1", "\"\"", -1, 7).replace(0, 2, "z")}),
       "inget heltal i temp.pp rad 38, fält 0"},
      {"bad expression at the cycle's end",
       "[MACHINE]\nX=X\nY=Y\n[DRILL_1ST]\nR1=<D1>,!X,!Y\n[DRILL]\nR1=<D>,!X,!Y\n[DRILL_LAST]\nR1=X=X*\n",
       Job("m.qdp", cycle), "uttrycket tar slut för tidigt på position 3 i tilldelningen: X=X*"},
  };
  // A 16-byte buffer and 1-byte chunks push text to the temporary file before every failure is
  // found, and MaxLine sets the 300-byte cap the messages name.
  StreamSizes sizes;
  sizes.ReadBuffer = 16;
  sizes.MaxLine = 300;
  sizes.ProgramChunk = 1;
  for (const Case& c : cases) {
    DriverFixture f;
    f.Dir.Write("m.qdp", c.machine);
    f.Dir.Write("pp.nc", "OLD\r\n");
    f.Dir.Write("temp.pp", c.job);
    EXPECT_EQ(f.Run(sizes), kExitFailed) << c.name;
    EXPECT_NE(f.Err.str().find(c.reason), std::string::npos) << c.name << ": " << f.Err.str();
    EXPECT_EQ(f.Dir.Read("pp.nc"), "OLD\r\n") << c.name;
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"m.qdp", "pp.nc", "temp.pp"})) << c.name;
  }
}

TEST(EngineMain, ProgramThatCannotBeWrittenFailsTheRun) {
  // pp.nc is a folder: the first move of the program text (chunk 1) or the
  // commit of an empty program fails.
  for (std::size_t chunk : {std::size_t(1), kProgramChunkBytes})
    for (int count : {0, 2}) {
      DriverFixture f;
      f.Dir.Write("m.qdp", kMachine);
      std::vector<std::string> records(std::size_t(count), Record(1, "1", "1"));
      f.Dir.Write("temp.pp", Job("m.qdp", records));
      // With a folder named pp.nc in place, either the first chunk move or the commit of an empty
      // program must fail.
      std::filesystem::create_directory(f.Dir.Path / "pp.nc");
      StreamSizes sizes;
      sizes.ProgramChunk = chunk;
      EXPECT_EQ(f.Run(sizes), kExitFailed) << chunk << ", " << count;
      EXPECT_NE(f.Err.str().find(platform::kSwedishFailureWords.IsAFolder), std::string::npos) << f.Err.str();
      // The folder stays and nothing else is added, so the failed run leaves no temporary file.
      EXPECT_EQ(f.Names(), (std::vector<std::string>{"m.qdp", "pp.nc", "temp.pp"}));
    }
}

TEST(NamesCycleHead, TypeIsTheFourthItem) {
  struct Case {
    const char* record;
    bool head;
  };
  // Only a fourth item that reads as an integer of a non-head type gives false; 80, 50, 55 and 83
  // give true. A fourth item that is missing, empty, not an integer or out of range also gives
  // true, so the full parse reports it later.
  const Case cases[] = {
      {"-1,-1,0,1,5,6", false},  {"-1,-1,0,81", false}, {"7,-1,0,80,0", true},
      {"7,-1,0,50,0", true},     {"7,-1,0,55", true},   {"7,-1,0,83,\"x\"", true},
      {"-1,-1,0,x1,0", true},  // no integer: the full path reports it
      {"-1,-1,0,", true},        {"-1,-1,0", true},     {"-1,-1,0,2147483648,0", true},
      {" -1, -1, 0, 80", true},                       // blanks around items
      {"-1 -1 0 1", false},                           // blanks separate items
      {"\"a,b\",-1,0,83", true},                      // a quoted item holds a comma
      {"\"a,b\",-1,0,1", false}, {"-1,,0,1", false},  // an empty item counts
      {"-1,-1,,,80", true},
  };
  CommaItems items;
  for (const Case& c : cases) EXPECT_EQ(NamesCycleHead(c.record, items), c.head) << c.record;
}

// The text as lines (CR LF, LF or CR end a line).
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // A CR followed by LF ends one line, not two, while a lone CR or LF ends a line by itself.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line with no line end is still kept.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

TEST(ScanJob, BothPassesGiveTheWholeFileDecoded) {
  // The header is in Windows-1252 with CR LF endings, and the four records mix CR LF, LF and CR.
  // The third record, type 83, is the only cycle head.
  const std::string header =
      WithLineEnds(Job("m\xE4.qdp", {}, "True\nFalse\nFalse\nTrue\nFalse\nTrue\n", 4), "\r\n");
  const std::string records = Record(1, "1", "1") + "\r\n" + Record(255, "0", "0", "\"\xD6\"") + "\n" +
                              Record(83, "0", "0") + "\r" + Record(1, "2", "2");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"Windows-1252", header + records},
                        {"Windows-1252 after a byte-order mark", "\xEF\xBB\xBF" + header + records},
                        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + platform::DecodeText(header + records)}};
  for (const Case& c : cases)
    for (std::size_t buffer : {1, 4, 100, 100000}) {
      ScratchDir dir;
      dir.Write("temp.pp", c.bytes);
      const std::vector<std::string> whole = Lines(platform::DecodeText(c.bytes));
      // Guards the helper itself: 33 header lines plus 4 records, so a wrong split cannot pass
      // unnoticed.
      ASSERT_EQ(whole.size(), std::size_t(kJobHeaderLines + 4));
      JobFile job(buffer);
      std::vector<std::string> head;
      ScanJob(job, dir.File("temp.pp"), head);
      EXPECT_EQ(head, std::vector<std::string>(whole.begin(), whole.begin() + kJobHeaderLines)) << c.name;
      EXPECT_EQ(head[1], "m\xC3\xA4.qdp") << c.name;
      EXPECT_EQ(job.RecordLines, 4u) << c.name;
      // The head is record index 2, so FirstCycleHead is 2, and HasCycleHead is false for 2 but
      // true for 3.
      EXPECT_EQ(job.FirstCycleHead, 2u) << c.name;
      EXPECT_FALSE(HasCycleHead(job, 2)) << c.name;
      EXPECT_TRUE(HasCycleHead(job, 3)) << c.name;
      RewindToRecords(job);
      std::vector<std::string> got;
      std::string_view line;
      while (NextRecord(job, line)) got.emplace_back(line);
      EXPECT_EQ(got, std::vector<std::string>(whole.begin() + kJobHeaderLines, whole.end()))
          << c.name << ", buffer " << buffer;
    }
}

TEST(ScanJob, FileChangedBetweenThePassesEndsTheRun) {
  const std::string job = Job("m.qdp", {Record(1, "1", "1"), Record(1, "2", "2"), Record(1, "3", "3")});
  struct Case {
    const char* name;
    std::string second;  // the file in pass 2
    bool readRecords;    // read the records (else only check the file)
  };
  // The first case removes the last record and the second cuts into the header, so both fail while
  // the records are reread. The third only grows the file, which CheckJobUnchanged alone must
  // notice.
  const Case cases[] = {
      {"fewer records", job.substr(0, job.rfind("-1,-1")), true},
      {"header cut", job.substr(0, 20), true},
      {"a line added", job + Record(1, "4", "4") + "\n", false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("temp.pp", job);
    EngineRun r;
    JobFile file(8);
    // An 8-byte buffer makes the scan take many reads before the file is rewritten.
    ScanJob(file, dir.File("temp.pp"), r.E.JobLines);
    ReadJobHeader(r);
    ASSERT_EQ(r.E.ElemCount, 3) << c.name;
    // Rewritten in place, as the editor writes it.
    dir.Write("temp.pp", c.second);
    try {
      if (c.readRecords) {
        RewindToRecords(file);
        ReadElements(r, file);
      }
      CheckJobUnchanged(file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EngineError& ex) {
      // Every kind of change ends the run with the same message.
      EXPECT_STREQ(ex.what(), "temp.pp ändrades medan den lästes") << c.name;
    }
  }
}

// Records are read and parsed a batch ahead of the expansion: a failure
// found far into a large job (past the first batches, on either path) still
// ends the run with its own message when the expansion reaches it, and the
// old program stays.
const char* const kSwitches = "False\nFalse\nFalse\nTrue\nFalse\nTrue\n";

TEST(EngineMain, FailureFarIntoALargeJobLeavesTheOldProgram) {
  constexpr int kRecords = 5000;
  constexpr int kBad = 4321;  // record index; file line kBad + 34
  // In the cycle job record 0 is head 7 and all the others are its children. at indexes the whole
  // record list, head included.
  auto job = [&](const std::string& bad, bool cycle, int at) {
    std::vector<std::string> records;
    if (cycle) records.push_back(CycleHead());
    while (int(records.size()) < kRecords)
      records.push_back(cycle ? Record(81, "1", "2", "\"\"", -1, 7) : Record(1, "1", "2"));
    if (!bad.empty()) records[std::size_t(at)] = bad;
    return Job("m.qdp", records);
  };
  const std::string good = Record(1, "1", "1");
  const std::string line = "temp.pp rad " + std::to_string(kBad + kJobHeaderLines + 1);
  struct Case {
    const char* name;
    std::string job;
    std::string reason;
  };
  std::vector<Case> cases;
  for (bool cycle : {false, true}) {
    const char* path = cycle ? "cycles: " : "streaming: ";
    cases.push_back({path, job(Record(1, "1", "x1"), cycle, kBad), "inget tal i " + line + ", fält 5"});
    // A bad record in the batch before kBad's.
    cases.push_back({path, job(Record(1, "1", "x1"), cycle, kBad - 1024),
                     "inget tal i temp.pp rad " + std::to_string(kBad - 1024 + kJobHeaderLines + 1) + ", fält 5"});
    cases.push_back(
        {path, job(good.substr(0, good.rfind(',')), cycle, kBad), "för få fält i " + line + ": 34 fält"});
    cases.push_back({path, job(Record(1, "1", "1", ('"' + std::string(400, 'T') + '"').c_str()), cycle, kBad),
                     "för lång rad (mer än 300 byte) i " + line});
    cases.push_back(
        {path, job("", cycle, 0) + std::string(400, 'L') + "\n",
         "för lång rad (mer än 300 byte) i temp.pp rad " + std::to_string(kRecords + kJobHeaderLines + 1)});
  }
  // The expansion fails while the records are still being read.
  cases.push_back({"bad expression early: ", job(Record(0, "1", "1"), false, 10),
                   "uttrycket tar slut för tidigt på position 3 i tilldelningen: X=X*"});
  // Each case runs with 1-byte chunks and the default chunk size, on both the streaming and the
  // cycle path.
  for (std::size_t chunk : {std::size_t(1), kProgramChunkBytes})
    for (const Case& c : cases) {
      DriverFixture f;
      f.Dir.Write("m.qdp", std::string(kDrillMachine) + "[LF]\nR1=X\n[RF]\nR1=X=X*\n");
      f.Dir.Write("pp.nc", "OLD\r\n");
      f.Dir.Write("temp.pp", c.job);
      StreamSizes sizes;
      sizes.ReadBuffer = 4096;
      sizes.MaxLine = 300;
      sizes.ProgramChunk = chunk;
      const std::string where = std::string(c.name) + c.reason + ", chunk " + std::to_string(chunk);
      EXPECT_EQ(f.Run(sizes), kExitFailed) << where;
      // Position 0 means the line starts with the program prefix and then the reason, with nothing
      // before it.
      EXPECT_EQ(f.Err.str().find("qdengine: " + c.reason), 0u) << where << ": " << f.Err.str();
      EXPECT_EQ(f.Err.str().find('\n'), f.Err.str().size() - 1) << where << ": one line";
      EXPECT_EQ(f.Dir.Read("pp.nc"), "OLD\r\n") << where;
      EXPECT_EQ(f.Names(), (std::vector<std::string>{"m.qdp", "pp.nc", "temp.pp"})) << where;
    }
}

TEST(GenerateStreaming, JobCutBetweenThePassesFailsWhereItsLinesEnd) {
  // The cut lies past the first batches of records, on both paths.
  std::vector<std::string> records;
  for (int i = 0; i < 3000; ++i) records.push_back(Record(1, std::to_string(i).c_str(), "2"));
  const std::string whole = Job("m.qdp", records);
  // The cut job keeps the header's count of 3000 but holds only the first 2000 records.
  const std::string cut =
      Job("m.qdp", std::vector<std::string>(records.begin(), records.begin() + 2000), kSwitches, 3000);
  for (bool cycle : {false, true}) {
    ScratchDir dir;
    dir.Write("m.qdp", kMachine);
    dir.Write("temp.pp", whole);
    // Sets up a run by hand in the order the parts take: scan, header, machine settings, formats,
    // output reset. The program then goes to a string instead of pp.nc.
    EngineRun r;
    JobFile file;
    ScanJob(file, dir.File("temp.pp"), r.E.JobLines);
    ReadJobHeader(r);
    r.E.Job.MachinePath = dir.File("m.qdp");
    ReadMachineSettings(r.E);
    ReadFormats(r.E);
    ResetOutput(r);
    std::string program;
    r.ProgramSink = &program;
    dir.Write("temp.pp", cut);
    RewindToRecords(file);
    try {
      if (cycle)
        ReadElements(r, file);
      else
        GenerateStreaming(r, file);
      ADD_FAILURE() << cycle << ": no error";
    } catch (const EngineError& ex) {
      EXPECT_STREQ(ex.what(), "temp.pp ändrades medan den lästes") << cycle;
    }
    // Every record before the cut was expanded, none after it.
    if (!cycle) {
      // Every record changes X, so kMachine writes one line per record. 2000 newlines mean records
      // 0 to 1999 were expanded before the failure and none after.
      EXPECT_EQ(std::count(program.begin(), program.end(), '\n'), 2000) << program.substr(0, 100);
    }
  }
}

// Pass 1 runs beside a run that reads the job as UTF-8 without cycle
// heads; what pass 1 finds late in a large job (past many batches and
// program chunks) decides the program all the same, and the version
// message comes once. When pass 1 finds nothing against it, the run beside
// it is the run.
TEST(EngineMain, WhatPassOneFindsLateDecidesTheProgram) {
  std::vector<std::string> records;
  for (int i = 0; i < 5000; ++i) records.push_back(Record(1, std::to_string(i).c_str(), "2"));
  // REQVERSION makes every run exit with kExitNewerEngine while still writing its program.
  const char* const machine =
      "[MACHINE]\nREQVERSION=1000002116\nX=X\nY=Y\nS=S\nSPEED=S\n[LF]\nR1=X,Y\n"
      "[FREEBLOCK]\nR1=TXT\n[DRILL_1ST]\nR1=<D1>,!X,!Y\n[DRILL]\nR1=<D>,!X,!Y,!S\n"
      "[DRILL_LAST]\nR1=<DL>\n";
  const std::string utf8Text = Record(255, "0", "0", "\"\xC3\x96\"");
  std::vector<std::string> withHead = records;
  withHead.push_back(CycleHead());
  withHead.push_back(Record(81, "1", "2", "\"\"", -1, 7));
  withHead.push_back(Record(81, "3", "4", "\"\"", -1, 7));
  struct Case {
    const char* name;
    std::string job;
    std::string programEnd;  // the last lines of the program
    bool overlapTaken;       // the run beside pass 1 was the run
  };
  std::vector<std::string> withText = records;
  withText.push_back(utf8Text);
  const Case cases[] = {
      {"Windows-1252 in the last record", platform::Utf8ToCp1252(Job("m.qdp", withText)), "X4999\r\n\xD6\r\n",
       false},
      {"UTF-8 in the last record", Job("m.qdp", withText), "X4999\r\n\xD6\r\n", true},
      {"cycle head at the end", Job("m.qdp", withHead), "X4999\r\nD1X1Y2\r\nDX3Y4S500\r\nDL\r\n", false},
      {"nothing late", Job("m.qdp", records), "X4999\r\n", true},
  };
  for (std::size_t chunk : {std::size_t(64), kProgramChunkBytes})
    for (const Case& c : cases) {
      DriverFixture f;
      f.Dir.Write("m.qdp", machine);
      f.Dir.Write("temp.pp", c.job);
      RunSeams seams;
      StreamSizes sizes;
      sizes.ReadBuffer = 4096;
      sizes.ProgramChunk = chunk;
      sizes.Seams = &seams;
      // The notice must appear exactly once, whichever run produced the program.
      EXPECT_EQ(f.Run(sizes), kExitNewerEngine) << c.name;
      EXPECT_EQ(seams.OverlapTaken, c.overlapTaken) << c.name;
      EXPECT_EQ(f.Err.str(),
                "Postprocessorn kräver en högre version av motorn.\n"
                "Kontakta din leverantör för att få en uppdatering.\n")
          << c.name;
      const std::string program = f.Dir.Read("pp.nc");
      // The first record writes X and Y, and each later one only X, because LF has no spaces and Y
      // never changes.
      EXPECT_TRUE(program.starts_with("X0Y2\r\nX1\r\nX2\r\n")) << c.name << ": " << program.substr(0, 40);
      EXPECT_TRUE(program.ends_with(c.programEnd)) << c.name << ": " << program.substr(program.size() - 60);
      const auto endLines = std::count(c.programEnd.begin(), c.programEnd.end(), '\n');
      // programEnd repeats the X4999 line, so it is subtracted once. With nothing late that is
      // 5000 lines, and with the cycle at the end 5000 + 4 - 1 = 5003.
      EXPECT_EQ(std::count(program.begin(), program.end(), '\n'), 5000 + endLines - 1) << c.name;
      EXPECT_EQ(f.Names(), (std::vector<std::string>{"m.qdp", "pp.nc", "temp.pp"})) << c.name;
    }
}

}  // namespace
}  // namespace engine
