#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support/tempdir.h"

using namespace platform;
using testutil::TempDir;

namespace {

// Every line up to the end, or the status that stopped the reading.
struct Reading {
  std::vector<std::string> Lines;
  LineStatus Last = LineStatus::End;
};

Reading ReadAll(LineReader& reader) {
  Reading r;
  std::string_view line;
  while ((r.Last = reader.Next(line)) == LineStatus::Line) r.Lines.emplace_back(line);
  return r;
}

}  // namespace

// Each file is read with every buffer size from 1 byte to past its length,
// so every line end, and every CR LF, falls on a buffer boundary once.
TEST(LineReader, LineEndsAtEveryBufferBoundary) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF", "ab\ncd\n", {"ab", "cd"}},
      {"CR", "ab\rcd\r", {"ab", "cd"}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\n\n", {"", "", ""}},
      {"last line without end", "abc\r\ndef", {"abc", "def"}},
      {"CR as the last byte", "abc\r", {"abc"}},
      {"bytes kept", std::string("x\0y\t\xE9", 5) + "\n", {std::string("x\0y\t\xE9", 5)}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("f.txt", c.bytes);
    for (std::size_t buffer = 1; buffer <= c.bytes.size() + 2; ++buffer) {
      LineReader reader(buffer, 64);
      ASSERT_EQ(reader.Open(path), ReadStatus::Ok);
      const Reading got = ReadAll(reader);
      EXPECT_EQ(got.Lines, c.lines) << c.name << ", buffer " << buffer;
      EXPECT_EQ(got.Last, LineStatus::End) << c.name << ", buffer " << buffer;
      EXPECT_EQ(reader.Lines(), c.lines.size()) << c.name;
      std::string_view line;
      EXPECT_EQ(reader.Next(line), LineStatus::End) << c.name << ": stays at the end";
    }
  }
}

TEST(LineReader, LineLongerThanTheCapStopsTheReading) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> before;  // lines given before the long one
    LineStatus last;
  };
  // The cap is 4 bytes.
  const Case cases[] = {
      {"at the cap", "abcd\r\nefgh", {"abcd", "efgh"}, LineStatus::End},
      {"one past, with end", "abcd\nabcde\nx\n", {"abcd"}, LineStatus::TooLong},
      {"one past, last line", "ab\nabcde", {"ab"}, LineStatus::TooLong},
      {"one past, CR end", "abcde\r", {}, LineStatus::TooLong},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Write("f.txt", c.bytes);
    for (std::size_t buffer : {1, 2, 3, 5, 64}) {
      LineReader reader(buffer, 4);
      ASSERT_EQ(reader.Open(path), ReadStatus::Ok);
      const Reading got = ReadAll(reader);
      EXPECT_EQ(got.Lines, c.before) << c.name << ", buffer " << buffer;
      EXPECT_EQ(got.Last, c.last) << c.name << ", buffer " << buffer;
      if (c.last != LineStatus::TooLong) continue;
      // The long line is line Lines() + 1, and the reading stays stopped.
      EXPECT_EQ(reader.Lines(), c.before.size()) << c.name;
      std::string_view line;
      EXPECT_EQ(reader.Next(line), LineStatus::TooLong) << c.name;
    }
  }
}

TEST(LineReader, OpenRewindAndChange) {
  TempDir dir;
  LineReader reader(3);
  EXPECT_EQ(reader.Open(dir.Path("none")), ReadStatus::Missing);
  EXPECT_EQ(reader.Open(dir.Folder()), ReadStatus::Failed);
  EXPECT_FALSE(reader.Error().empty());

  // "a" ends with the CR at the end of the first buffer; the rewind forgets
  // that, so the LF that starts the file is an empty line again.
  const std::string path = dir.Write("f.txt", "\na\r\nb");
  ASSERT_EQ(reader.Open(path), ReadStatus::Ok);
  std::string_view line;
  ASSERT_EQ(reader.Next(line), LineStatus::Line);
  ASSERT_EQ(reader.Next(line), LineStatus::Line);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.Lines(), 2u);
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(reader.Lines(), 0u);
  EXPECT_EQ(ReadAll(reader).Lines, (std::vector<std::string>{"", "a", "b"}));

  EXPECT_FALSE(reader.Changed());
  std::ofstream(path, std::ios::binary | std::ios::app) << "\nthree";
  EXPECT_TRUE(reader.Changed());
}
