/*
 * Checks ParseFormatDef, which reads one comma-separated FORMATDEFS value into a TNumFmt, and
 * FormatValue, which writes a value text through such a format. FormatValue also uses the TCfg
 * decimal and positive characters and the token's sign flags. The fields are decimals, factor,
 * sign mode, zero width, space width, style, forced point and trailing blanks, in that order. The
 * table runs each value through a definition parsed in the loop, so both functions are tested
 * together.
 */
#include "engine/numfmt.h"

#include <gtest/gtest.h>

#include "engine/records.h"

namespace engine {
namespace {

TEST(EngineNumFmt, ParseFormatDefTakesEightFields) {
  // Ten fields are given: the ninth and tenth are ignored.
  TNumFmt f = ParseFormatDef("2,1.5,-1,4,6,2,1,3,99,98");
  EXPECT_EQ(f.Decimals, 2);
  // The factor keeps its fraction; 1.5 is exact, so the equality holds.
  EXPECT_EQ(f.Factor, 1.5L);
  EXPECT_EQ(f.SignMode, -1);
  EXPECT_EQ(f.ZeroWidth, 4);
  EXPECT_EQ(f.SpaceWidth, 6);
  EXPECT_EQ(f.Style, 2);
  EXPECT_EQ(f.ForcePoint, 1);
  EXPECT_EQ(f.TrailBlanks, 3);

  EXPECT_EQ(ParseFormatDef(""), TNumFmt{});  // the all-zero format
  // The built-in definition 0 has 3 decimals, factor 1 and style 1 (optional decimals).
  TNumFmt def0 = ParseFormatDef(kDefaultFormat0);
  EXPECT_EQ(def0.Decimals, 3);
  EXPECT_EQ(def0.Factor, 1);
  EXPECT_EQ(def0.Style, 1);

  // Missing fields stay 0; fields that are no integer fall back.
  TNumFmt shortDef = ParseFormatDef("4,2");
  EXPECT_EQ(shortDef.Decimals, 4);
  EXPECT_EQ(shortDef.Factor, 2);
  EXPECT_EQ(shortDef.Style, 0);
  // A decimals field that is bad or empty falls back to 3, not 0.
  EXPECT_EQ(ParseFormatDef("x,1").Decimals, 3);
  EXPECT_EQ(ParseFormatDef(",1").Decimals, 3);
  // "z" is no integer and "1.5" no whole one, so sign mode and zero width fall back to 0. An empty
  // factor is 0, and a blank after a comma is allowed.
  EXPECT_EQ(ParseFormatDef("2,1,z,1.5").SignMode, 0);
  EXPECT_EQ(ParseFormatDef("2,1,z,1.5").ZeroWidth, 0);
  EXPECT_EQ(ParseFormatDef("2,,1").Factor, 0);
  EXPECT_EQ(ParseFormatDef("2, 1, 1").SignMode, 1);
}

TEST(EngineNumFmt, FactorThatIsNoNumberIsAnError) {
  // Read as -99999 it would multiply every value of the word.
  EXPECT_THROW(ParseFormatDef("3,abc,0,0,0,1,0,0"), EngineError);
  // A text with two points is no number either.
  EXPECT_THROW(ParseFormatDef("3,1.2.3"), EngineError);
}

// One table row: a format, a value and the wanted text. DIGIT defaults to ".", POSITIVECHAR to
// none and both flags to off.
struct FmtCase {
  const char* name;
  const char* def;  // the FORMATDEFS value
  const char* value;
  const char* want;
  const char* digit = ".";
  const char* positive = "";
  bool plusFlag = false;
  bool minusFlag = false;
};

// Ties round away from zero, and 2.675 becomes 2.68 because the decimal text is rounded on its
// digits. Styles 2 and 3 round before splitting integer and fraction, so 12.9996 carries to 13,
// and an empty DIGIT joins the digits, as in 0012500. Sign modes 1 and 2 make a value positive, -1
// makes it negative and 3 inverts it; then the plus flag acts, then the minus flag. POSITIVECHAR
// goes on any value not negative after rounding, before zero padding and within the space width,
// except under sign mode 2. Texts and -99999 pass through unscaled.
const FmtCase kCases[] = {
    // style 0: fixed decimals
    {"fixed", "3,1,0,0,0,0,0,0", "12.5", "12.500"},
    {"fixed negative", "3,1,0,0,0,0,0,0", "-12.5", "-12.500"},
    {"fixed zero", "3,1,0,0,0,0,0,0", "0", "0.000"},
    {"fixed negative zero", "3,1,0,0,0,0,0,0", "-0.0004", "0.000"},
    {"fixed carries", "3,1,0,0,0,0,0,0", "12.9996", "13.000"},
    {"fixed tie up", "3,1,0,0,0,0,0,0", "0.0005", "0.001"},
    {"fixed tie down", "3,1,0,0,0,0,0,0", "-0.0005", "-0.001"},
    {"fixed tie of a decimal text", "2,1,0,0,0,0,0,0", "2.675", "2.68"},
    {"fixed no decimals", "0,1,0,0,0,0,0,0", "2.5", "3"},
    {"fixed no decimals negative", "0,1,0,0,0,0,0,0", "-2.5", "-3"},
    {"fixed comma input", "3,1,0,0,0,0,0,0", "12,5", "12.500"},
    {"fixed zero padding", "0,1,0,4,0,0,0,0", "7", "0007"},
    {"fixed zero padding negative", "0,1,0,4,0,0,0,0", "-7", "-0007"},
    {"fixed zero padding with decimals", "1,1,0,6,0,0,0,0", "-1.5", "-0001.5"},
    // style 1: optional decimals
    {"optional default", "3,1,0,0,0,1,0,0", "12.5", "12.5"},
    {"optional whole", "3,1,0,0,0,1,0,0", "12", "12"},
    {"optional rounds away", "3,1,0,0,0,1,0,0", "12.0004", "12"},
    {"optional negative zero", "3,1,0,0,0,1,0,0", "-0.0004", "0"},
    {"optional carries", "3,1,0,0,0,1,0,0", "12.9996", "13"},
    {"optional factor", "3,2,0,0,0,1,0,0", "12.5", "25"},
    {"optional zero padding", "3,1,0,6,0,1,0,0", "-1.5", "-0001.5"},
    // style 2: integer and fraction digits, rounded before the split
    {"digits", "3,1,0,0,0,2,0,0", "12.5", "12.500"},
    {"digits carry into the integer", "3,1,0,0,0,2,0,0", "12.9996", "13.000"},
    {"digits keep a small negative", "3,1,0,0,0,2,0,0", "-0.5", "-0.500"},
    {"digits negative zero", "3,1,0,0,0,2,0,0", "-0.0004", "0.000"},
    {"digits integer width", "3,1,0,4,0,2,0,0", "12.5", "0012.500"},
    {"digits integer width negative", "3,1,0,4,0,2,0,0", "-12.5", "-0012.500"},
    {"digits no decimals", "0,1,0,0,0,2,0,0", "12.5", "13."},
    {"digits implied point", "3,1,0,4,0,2,0,0", "12.5", "0012500", ""},
    // style 3: as 2 with trailing zeros dropped
    {"trimmed", "3,1,0,0,0,3,0,0", "12.5", "12.5"},
    {"trimmed whole", "3,1,0,0,0,3,0,0", "12", "12."},
    {"trimmed zero", "3,1,0,0,0,3,0,0", "0", "0"},
    {"trimmed rounds to zero", "3,1,0,0,0,3,0,0", "-0.0004", "0"},
    {"trimmed carries", "3,1,0,0,0,3,0,0", "12.9996", "13."},
    {"trimmed keeps a small negative", "3,1,0,0,0,3,0,0", "-0.25", "-0.25"},
    {"trimmed integer width", "3,1,0,3,0,3,0,0", "12.5", "012.5"},
    {"trimmed empty digit keeps integer zeros", "3,1,0,0,0,3,0,0", "20", "20", ""},
    {"trimmed empty digit tiny fraction", "3,1,0,0,0,3,0,0", "10.0001", "10", ""},
    {"trimmed empty digit", "3,1,0,0,0,3,0,0", "10.5", "105", ""},
    // other styles: the text stays as it is
    {"no numeric style", "3,2,0,0,0,9,0,0", "12.50", "12.50"},
    {"no numeric style positive", "3,1,0,0,0,9,0,0", "3", "+3", ".", "+"},
    {"no numeric style negative", "3,1,0,0,0,9,0,0", "-3", "-3", ".", "+"},
    // sign modes and token flags
    {"make positive", "3,1,1,0,0,1,0,0", "-12.5", "12.5"},
    {"make positive 2", "3,1,2,0,0,1,0,0", "-12.5", "12.5"},
    {"make negative", "3,1,-1,0,0,1,0,0", "12.5", "-12.5"},
    {"invert", "3,1,3,0,0,1,0,0", "12.5", "-12.5"},
    {"invert negative", "3,1,3,0,0,1,0,0", "-12.5", "12.5"},
    {"plus flag", "3,1,0,0,0,1,0,0", "-12.5", "12.5", ".", "", true},
    {"minus flag", "3,1,0,0,0,1,0,0", "12.5", "-12.5", ".", "", false, true},
    {"both flags: minus last", "3,1,0,0,0,1,0,0", "12.5", "-12.5", ".", "", true, true},
    {"flag after invert", "3,1,3,0,0,1,0,0", "-12.5", "12.5", ".", "", true},
    {"minus flag after make positive", "3,1,1,0,0,1,0,0", "12.5", "-12.5", ".", "", false, true},
    // POSITIVECHAR
    {"positive char", "3,1,0,0,0,1,0,0", "12.5", "+12.5", ".", "+"},
    {"positive char on zero", "3,1,0,0,0,1,0,0", "0", "+0", ".", "+"},
    {"positive char on a value rounding to zero", "3,1,0,0,0,1,0,0", "-0.0001", "+0", ".", "+"},
    {"positive char not on negatives", "3,1,0,0,0,1,0,0", "-12.5", "-12.5", ".", "+"},
    {"positive char after make positive", "3,1,1,0,0,1,0,0", "-12.5", "+12.5", ".", "+"},
    {"sign mode 2 writes no positive char", "3,1,2,0,0,1,0,0", "12.5", "12.5", ".", "+"},
    {"positive char of several characters", "3,1,0,0,0,1,0,0", "12.5", "P+12.5", ".", "P+"},
    {"positive char after zero padding", "0,1,0,4,0,0,0,0", "7", "+0007", ".", "+"},
    // padding
    {"space padding and trailing blanks", "3,1,0,0,6,1,0,2", "1.5", "    1.5  "},
    {"space padding, text already wide", "3,1,0,0,2,1,0,0", "123.25", "123.25"},
    {"space padding counts the positive char", "3,1,0,0,4,1,0,0", "1.5", " +1.5", ".", "+"},
    // forced decimal character
    {"forced point", "0,1,0,0,0,0,1,0", "5", "5."},
    {"forced point already there", "1,1,0,0,0,0,1,0", "5", "5.0"},
    {"forced point with comma digit", "0,1,0,0,0,0,1,0", "5", "5,", ","},
    {"forced point with empty digit", "0,1,0,0,0,0,1,0", "5", "5", ""},
    {"forced point before trailing blanks", "0,1,0,0,0,0,1,2", "5", "5.  "},
    // DIGIT
    {"comma digit", "3,1,0,0,0,1,0,0", "12.5", "12,5", ","},
    {"comma digit fixed", "3,1,0,0,0,0,0,0", "12.5", "12,500", ","},
    {"empty digit", "3,1,0,0,0,1,0,0", "12.5", "125", ""},
    {"empty digit fixed", "3,1,0,0,0,0,0,0", "12.5", "12500", ""},
    {"long digit", "3,1,0,0,0,0,0,0", "12.5", "12DOT500", "DOT"},
    {"long digit forced", "0,1,0,0,0,0,1,0", "5", "5DOT", "DOT"},
    {"long digit digits style", "2,1,0,0,0,2,0,0", "1.25", "1DOT25", "DOT"},
    // texts that are not numbers
    {"text passed through", "3,1,0,0,0,1,0,0", "A", "A"},
    {"text padded", "3,1,0,0,3,1,0,1", "A", "   A "},
    {"comma in a text becomes DIGIT", "3,1,0,0,0,1,0,0", "A,B", "A;B", ";"},
    {"text gets no positive char", "3,1,0,0,0,1,0,0", "A", "A", ".", "+"},
    {"marker value passed through", "3,2,0,0,0,1,0,0", "-99999", "-99999"},
    {"empty value", "3,1,0,0,6,1,1,2", "", ""},
    // the all-zero format of a missing FORMATDEFS entry
    {"all-zero format", "", "12.5", "0"},
    {"all-zero format negative", "", "-12.5", "0"},
};

// Each row's definition is parsed here, so a change to ParseFormatDef shows in these rows too.
TEST(EngineNumFmt, FormatValueTable) {
  for (const FmtCase& c : kCases) {
    TCfg cfg;
    cfg.DIGIT = c.digit;
    cfg.POSITIVECHAR = c.positive;
    // The token's plus and minus marks act after the format's sign mode.
    SignFlags flags;
    flags.Positive = c.plusFlag;
    flags.Negative = c.minusFlag;
    EXPECT_EQ(FormatValue(c.value, ParseFormatDef(c.def), flags, cfg), c.want)
        << c.name << " (format " << c.def << ", value " << c.value << ")";
  }
}

// A factor past the number range fails on parsing; a factor that fits but overflows when
// multiplied by the value fails on formatting.
TEST(EngineNumFmt, ValueThatOverflowsIsAnError) {
  TCfg cfg;
  EXPECT_THROW(ParseFormatDef("3,1e5000"), EngineError);
  TNumFmt big = ParseFormatDef("3,1e4000,0,0,0,1,0,0");
  EXPECT_THROW(FormatValue("1e4000", big, SignFlags{}, cfg), EngineError);
}

}  // namespace
}  // namespace engine
