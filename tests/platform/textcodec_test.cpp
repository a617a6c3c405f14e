#include "platform/textcodec.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

using namespace platform;

TEST(TextCodec, ValidUtf8IsKept) {
  EXPECT_EQ(DecodeText("Öppna fil"), "Öppna fil");
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                       "abc"),
            "abc");  // byte-order mark dropped
  EXPECT_EQ(DecodeText(""), "");
}

// Only the whole mark at the very start counts.
TEST(TextCodec, ByteOrderMarkOnlyWholeAndFirst) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},
      {"\xEF\xBB", 0},
      {"\xEF\xBB\xBF", 3},
      {"\xEF\xBB\xBFx", 3},
      {"x\xEF\xBB\xBF", 0},
      {"\xEF\xBB\xBE", 0},
  };
  for (const auto& [bytes, length] : cases) EXPECT_EQ(Utf8BomLength(bytes), length) << bytes.size();
}

TEST(TextCodec, InvalidUtf8IsReadAsWindows1252) {
  // "Öppna" in Windows-1252, then the euro sign, a curly quote and the
  // undefined byte 0x81.
  EXPECT_EQ(DecodeText("\xD6ppna \x80 \x93x\x94 \x81"), "Öppna \u20AC \u201Cx\u201D \u0081");
  EXPECT_EQ(Cp1252ToUtf8("\x9F\xFF"), "\u0178\u00FF");
  EXPECT_EQ(Cp1252ToUtf8("\x8A\x9A\x8E\x9E"), "\u0160\u0161\u017D\u017E");
}

TEST(TextCodec, RejectsMalformedUtf8) {
  EXPECT_FALSE(IsValidUtf8("\xC3"));              // truncated
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(TextCodec, FindsABadByteAnywhereInLongAsciiText) {
  // ASCII is skipped in blocks; a bad or good sequence may start at any
  // offset of a block and may straddle two blocks.
  for (std::size_t at = 0; at < 24; ++at) {
    std::string s(32, 'a');
    s.insert(at, "\xC3\xA5");  // å
    EXPECT_TRUE(IsValidUtf8(s)) << at;
    s.replace(at, 2, "\xC3(");
    EXPECT_FALSE(IsValidUtf8(s)) << at;
    s.replace(at, 2,
              "\x80"
              "a");
    EXPECT_FALSE(IsValidUtf8(s)) << at;
  }
  EXPECT_FALSE(IsValidUtf8(std::string(15, 'a') + "\xE2\x82"));  // cut at the end
}

TEST(TextCodec, FindsWhereAsciiEnds) {
  // A high byte on either side of the word steps, and a start past it.
  const std::string ascii(70, 'a');
  EXPECT_EQ(FindNonAscii(""), 0u);
  EXPECT_EQ(FindNonAscii(ascii), ascii.size());
  for (std::size_t at : {0, 1, 7, 8, 31, 32, 33, 39, 40, 63, 64, 69}) {
    std::string s = ascii;
    s[at] = '\x80';
    EXPECT_EQ(FindNonAscii(s), at) << at;
    EXPECT_EQ(FindNonAscii(s, at), at) << at;
    EXPECT_EQ(FindNonAscii(s, at + 1), s.size()) << at;
  }
  EXPECT_EQ(FindNonAscii("ab\xFF", 1), 2u);
}

TEST(TextCodec, EncodesBackToWindows1252) {
  std::size_t replaced = 9;
  EXPECT_EQ(Utf8ToCp1252("Ø \u20AC \u2122", '?', &replaced), "\xD8 \x80 \x99");
  EXPECT_EQ(replaced, 0u);
  // Each character the code page lacks is one replacement, however many
  // bytes it takes in UTF-8; a '?' of the text itself is no replacement.
  EXPECT_EQ(Utf8ToCp1252("a\u4E2Db? \u03A9\u2192\U0001F600", '?', &replaced), "a?b? ???");
  EXPECT_EQ(replaced, 4u);
  // Every byte survives the round trip through UTF-8.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

// Each coding both ways: the program's own files as UTF-8 (read as
// DecodeText reads any file), 8-bit files byte for byte as Windows-1252.
TEST(TextCodec, EachCodingBothWays) {
  struct Case {
    TextCoding Coding;
    std::string_view Text, Bytes;   // Text written gives Bytes
    std::string_view Read, AsRead;  // Read read gives AsRead
  };
  const Case cases[] = {
      {TextCoding::Utf8, "FRÄS Ω", "FR\xC3\x84S \xCE\xA9", "\xEF\xBB\xBF\xC3\x84", "Ä"},
      {TextCoding::Utf8, "", "", "\xC4", "Ä"},  // no UTF-8: Windows-1252
      {TextCoding::Cp1252, "FRÄS 5€ Ω", "FR\xC4S 5\x80 ?", "\xC4\x80", "Ä€"},
      {TextCoding::Cp1252, "", "", "\xC3\x84", "Ã„"},       // valid UTF-8 is still read byte by byte
      {TextCoding::Cp1252, "", "", "\xEF\xBB\xBF", "ï»¿"},  // and so is a byte-order mark
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeText(std::string(c.Text), c.Coding), c.Bytes) << c.Text;
    EXPECT_EQ(DecodeText(c.Read, c.Coding), c.AsRead) << c.Read;
  }
}

TEST(TextCodec, CharacterCountsAndCuts) {
  EXPECT_EQ(Utf8Length("Åäö"), 3u);
  EXPECT_EQ(Utf8Left("Åäöx", 2), "Åä");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
}

TEST(TextCodec, UpperCase) { EXPECT_EQ(Utf8ToUpper("öppna fil på ÿ š ×÷"), "ÖPPNA FIL PÅ Ÿ Š ×÷"); }
