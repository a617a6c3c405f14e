#pragma once
// Profile (INI) files: "[Section]" lines, then "Key=Value" lines.
//
// Reading rules:
// - section and key names are compared without regard to case (ASCII and
//   the Latin-1 letters);
// - a line is split at its first '='; name and value are trimmed of blanks
//   (code 32 or less); a value enclosed in one pair of matching quotes
//   ('"' or '\'') loses them;
// - lines starting with ';' are comments; blank lines, lines without '=',
//   lines before the first section and lines holding a NUL are ignored;
// - when a section appears twice, the first one counts (reads and writes);
//   within a section the first of two equal keys counts;
// - a missing file reads as empty; the file is decoded as UTF-8 when valid,
//   else as Windows-1252.
// Writing replaces the value of an existing key in its line and keeps every
// other line as it was; a new key goes after the last non-blank line of its
// section; a new section goes at the end of the file. Files are written as
// UTF-8 with CR LF line ends (LF and lone CR are accepted when reading),
// through a temporary file renamed over the target.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/words.h"

namespace platform {

// The buffer size the profile readers of the editor use: a value is cut to
// one character less (the rest of the buffer holds the terminating NUL).
inline constexpr std::size_t kProfileBufferChars = 260;

// The first bufferChars - 1 characters of value (bufferChars 0: no limit).
std::string LimitProfileValue(std::string value, std::size_t bufferChars);

// Name folding used for the case-blind comparisons.
std::string FoldProfileName(std::string_view name);

class IniDoc {
 public:
  IniDoc() = default;

  // Parses UTF-8 text (use DecodeText on file bytes first).
  static IniDoc Parse(std::string_view text);

  // Value of a key; nullopt when the section or the key is missing (an
  // empty value is an empty string). bufferChars cuts the value as a
  // profile read into a buffer of that size does; 0 keeps it whole.
  std::optional<std::string> Get(std::string_view section, std::string_view key,
                                 std::size_t bufferChars = 0) const;

  bool HasSection(std::string_view section) const;
  // Section names in file order, as first spelled, without repeats.
  std::vector<std::string> SectionNames() const;
  // Key names of a section in file order, as spelled, without repeats.
  std::vector<std::string> Keys(std::string_view section) const;
  // (key, value) pairs of a section in file order, without repeated keys.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  // Sets a key (adding the key or the section when missing). Refused, with
  // a reason, when section or key is empty, when a name has blanks at an
  // end, when the key holds '=' or starts with '[' or ';', or when any of
  // the three holds CR, LF or NUL (they would change the file's structure).
  bool Set(std::string_view section, std::string_view key, std::string_view value, std::string* error = nullptr,
           const FailureWords& words = kEnglishFailureWords);

  // Removes a key; False when it was not there.
  bool RemoveKey(std::string_view section, std::string_view key);

  // The file text with CR LF line ends.
  std::string ToText() const;

  bool Empty() const { return lines_.empty(); }

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string raw;    // the line as read, without its line end
    std::string name;   // section or key name (trimmed)
    std::string value;  // key value (trimmed, quotes removed)
  };
  struct SectionInfo {
    std::string name;
    std::size_t header = 0;                                 // line index of the header
    std::size_t end = 0;                                    // one past its last line
    std::vector<std::size_t> keyLines;                      // first occurrence of each key, file order
    std::unordered_map<std::string, std::size_t> keyIndex;  // folded key -> line
  };

  static Line ParseLine(std::string raw);
  void Reindex();
  const SectionInfo* FindSection(std::string_view section) const;

  std::vector<Line> lines_;
  std::vector<SectionInfo> sections_;                          // first occurrence of each name
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> sections_
};

enum class IniLoadStatus { Ok, Missing, Failed };

// Loads a file into doc. Missing: doc is empty, which is how a missing file
// reads. Failed (unreadable, a folder, too large): doc is empty and *error
// says why.
IniLoadStatus IniLoadFile(const std::string& path, IniDoc& doc, std::string* error = nullptr,
                          const FailureWords& words = kEnglishFailureWords);

// Writes doc to path through a temporary file.
bool IniSaveFile(const std::string& path, const IniDoc& doc, std::string* error = nullptr,
                 const FailureWords& words = kEnglishFailureWords);

// One value from a file (reads the file each call; load an IniDoc for many).
std::optional<std::string> IniReadValue(const std::string& path, std::string_view section, std::string_view key,
                                        std::size_t bufferChars = kProfileBufferChars);

// Sets one value in a file, keeping every other line. A file that exists
// but cannot be read is left alone and the write fails.
bool IniWriteValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                   std::string* error = nullptr, const FailureWords& words = kEnglishFailureWords);

}  // namespace platform
