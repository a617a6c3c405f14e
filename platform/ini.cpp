/*
 * Reads, edits and writes INI-style profile text as a list of raw lines, so a saved file keeps its
 * comments, blank lines and spelling. Parse splits the text into lines classified by ParseLine,
 * then Reindex builds section and key indexes under folded names, in which only the first
 * occurrence of a section or key counts. Set and RemoveKey change lines_ and must end with
 * Reindex, because the indexes hold line positions. IniLoadFile decodes the file before parsing,
 * and IniSaveFile writes through WriteFileAtomic.
 */
#include "platform/ini.h"

#include "platform/files.h"
#include "platform/textcodec.h"

namespace platform {

namespace {

// Every byte up to the space, including control characters and NUL, counts as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

// bufferChars counts room for a terminator, so at most bufferChars - 1 characters remain; 0 means
// no limit. A UTF-8 string has no more characters than bytes, so a value of at most keep bytes
// needs no cut.
std::string LimitProfileValue(std::string value, std::size_t bufferChars) {
  if (bufferChars == 0) return value;
  const std::size_t keep = bufferChars - 1;
  if (value.size() <= keep) return value;  // bytes >= characters
  return Utf8Left(value, keep);
}

// ASCII A to Z are lowered by adding 32. Other bytes are decoded as UTF-8, and only the Latin-1
// capitals U+00C0 to U+00DE, without U+00D7, move to their small forms (U+00C9 becomes U+00E9).
// Every other character stays as it is.
std::string FoldProfileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t pos = 0;
  while (pos < name.size()) {
    const auto b = static_cast<unsigned char>(name[pos]);
    if (b < 0x80) {
      out.push_back((b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b));
      ++pos;
      continue;
    }
    char32_t cp = Utf8Next(name, pos);
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 0x20;
    AppendUtf8(out, cp);
  }
  return out;
}

// raw is kept verbatim for ToText. Blank lines, ';' comments, lines holding NUL and a '[' without
// a ']' stay unclassified.
IniDoc::Line IniDoc::ParseLine(std::string raw) {
  Line line;
  line.raw = std::move(raw);
  const std::string_view s = Trim(line.raw);
  if (s.empty() || s.front() == ';' || s.find('\0') != std::string_view::npos) return line;
  // The name runs to the last ']', so "[a]b]" names "a]b"; text after that ']' is dropped.
  if (s.front() == '[') {
    const auto close = s.rfind(']');
    if (close == std::string_view::npos || close == 0) return line;
    line.kind = Kind::Section;
    line.name = std::string(Trim(s.substr(1, close - 1)));
    return line;
  }
  // The line splits at the first '=', so "k = b=c" gives the value "b=c".
  const auto eq = s.find('=');
  if (eq == std::string_view::npos) return line;
  const std::string_view key = Trim(s.substr(0, eq));
  if (key.empty()) return line;
  std::string_view value = Trim(s.substr(eq + 1));
  // Only one matching pair of quotes is stripped: 'x' gives x, while "x' stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  line.kind = Kind::Key;
  line.name = std::string(key);
  line.value = std::string(value);
  return line;
}

// CR LF, LF and a lone CR each end a line. A final line break adds no empty line, so "a\r\n\r\nb"
// gives the lines "a", "" and "b", and "a\n" gives just "a".
IniDoc IniDoc::Parse(std::string_view text) {
  IniDoc doc;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      doc.lines_.push_back(ParseLine(std::string(text.substr(pos))));
      break;
    }
    doc.lines_.push_back(ParseLine(std::string(text.substr(pos, end - pos))));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  doc.Reindex();
  return doc;
}

// A repeated header (same folded name) ends the open section without starting one, so its keys are
// not indexed; keys before any header are ignored too. A repeated key keeps its first line.
// current is only used between one push_back and the next, so growth of sections_ does not
// invalidate it.
void IniDoc::Reindex() {
  sections_.clear();
  sectionIndex_.clear();
  SectionInfo* current = nullptr;  // null outside a counted section
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section) {
      if (current) current->end = i;
      current = nullptr;
      const std::string folded = FoldProfileName(line.name);
      if (sectionIndex_.count(folded) == 0) {
        sectionIndex_.emplace(folded, sections_.size());
        SectionInfo info;
        info.name = line.name;
        info.header = i;
        sections_.push_back(std::move(info));
        current = &sections_.back();
      }
    } else if (line.kind == Kind::Key && current) {
      const std::string folded = FoldProfileName(line.name);
      if (current->keyIndex.emplace(folded, i).second) current->keyLines.push_back(i);
    }
  }
  // end is the line of the next header, or the line count for the last section.
  if (current) current->end = lines_.size();
}

// The query is trimmed and folded, so " MAIN " finds [main]. The pointer lasts until the next
// Reindex.
const IniDoc::SectionInfo* IniDoc::FindSection(std::string_view section) const {
  const auto it = sectionIndex_.find(FoldProfileName(Trim(section)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::optional<std::string> IniDoc::Get(std::string_view section, std::string_view key,
                                       std::size_t bufferChars) const {
  const SectionInfo* sec = FindSection(section);
  if (!sec) return std::nullopt;
  const auto it = sec->keyIndex.find(FoldProfileName(Trim(key)));
  if (it == sec->keyIndex.end()) return std::nullopt;
  return LimitProfileValue(lines_[it->second].value, bufferChars);
}

bool IniDoc::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

std::vector<std::string> IniDoc::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniDoc::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const SectionInfo* sec = FindSection(section)) {
    for (std::size_t i : sec->keyLines) keys.push_back(lines_[i].name);
  }
  return keys;
}

std::vector<std::pair<std::string, std::string>> IniDoc::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  if (const SectionInfo* sec = FindSection(section)) {
    for (std::size_t i : sec->keyLines) entries.emplace_back(lines_[i].name, lines_[i].value);
  }
  return entries;
}

// Names are refused when they are empty, have blanks at their ends (trimmed on load), break lines,
// contain '=' or start with '[' or ';' (read back as another kind of line), and section names are
// refused when they contain ']'.
bool IniDoc::Set(std::string_view section, std::string_view key, std::string_view value, std::string* error,
                 const FailureWords& words) {
  auto fail = [&](const char* msg) {
    if (error) *error = msg;
    return false;
  };
  if (section.empty() || key.empty()) return fail(words.EmptyProfileName);
  if (Trim(section).size() != section.size() || Trim(key).size() != key.size())
    return fail(words.ProfileNameWithBlanks);
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value))
    return fail(words.ProfileLineBreak);
  if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';')
    return fail(words.ProfileKeyUnreadable);
  if (section.find(']') != std::string_view::npos) return fail(words.ProfileSectionBracket);

  const std::string text = [&] {
    std::string t(key);
    t += '=';
    t += value;
    return t;
  }();

  if (const SectionInfo* sec = FindSection(section)) {
    const auto it = sec->keyIndex.find(FoldProfileName(key));
    if (it != sec->keyIndex.end()) {
      // Keep the key as it is spelled in the file.
      Line& line = lines_[it->second];
      // The value is parsed again, so its outer blanks and one matching pair of quotes are dropped
      // as on load.
      line = ParseLine(line.name + "=" + std::string(value));
    } else {
      // A new key goes after the last non-blank line of its section. With header 0, "a=1" at 1, ""
      // at 2 and end 3, at becomes 2, ahead of the blank line.
      std::size_t at = sec->header + 1;
      for (std::size_t i = sec->end; i > sec->header + 1; --i) {
        if (!Trim(lines_[i - 1].raw).empty()) {
          at = i;
          break;
        }
      }
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(text));
    }
  } else {
    // A new section goes at the end, with one blank line before it unless the document is empty or
    // already ends blank.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(ParseLine(""));
    lines_.push_back(ParseLine("[" + std::string(section) + "]"));
    lines_.push_back(ParseLine(text));
  }
  // Inserted or rewritten lines invalidate the stored positions.
  Reindex();
  return true;
}

// Only the indexed first occurrence is removed; a later duplicate then becomes the indexed one.
bool IniDoc::RemoveKey(std::string_view section, std::string_view key) {
  const SectionInfo* sec = FindSection(section);
  if (!sec) return false;
  const auto it = sec->keyIndex.find(FoldProfileName(Trim(key)));
  if (it == sec->keyIndex.end()) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(it->second));
  Reindex();
  return true;
}

// Every line, the last included, ends with CR LF, so LF-only files turn into CR LF files.
std::string IniDoc::ToText() const {
  std::string out;
  std::size_t total = 0;
  for (const auto& l : lines_) total += l.raw.size() + 2;
  out.reserve(total);
  for (const auto& l : lines_) {
    out += l.raw;
    out += "\r\n";
  }
  return out;
}

IniLoadStatus IniLoadFile(const std::string& path, IniDoc& doc, std::string* error, const FailureWords& words) {
  // Resetting first leaves an empty document after Missing or Failed. Missing sets no error.
  doc = IniDoc();
  ReadResult r = ReadFileBytes(path, kMaxReadBytes, words);
  if (r.status == ReadStatus::Missing) return IniLoadStatus::Missing;
  if (r.status == ReadStatus::Failed) {
    if (error) *error = r.error;
    return IniLoadStatus::Failed;
  }
  doc = IniDoc::Parse(DecodeText(r.bytes));
  return IniLoadStatus::Ok;
}

bool IniSaveFile(const std::string& path, const IniDoc& doc, std::string* error, const FailureWords& words) {
  return WriteFileAtomic(path, doc.ToText(), error, words);
}

// The load status is ignored: a missing or unreadable file gives an empty document and so nullopt.
std::optional<std::string> IniReadValue(const std::string& path, std::string_view section, std::string_view key,
                                        std::size_t bufferChars) {
  IniDoc doc;
  IniLoadFile(path, doc);
  return doc.Get(section, key, bufferChars);
}

bool IniWriteValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                   std::string* error, const FailureWords& words) {
  IniDoc doc;
  // A missing file starts an empty document that the save then creates. A failed read returns
  // before any writing, so that file is never replaced.
  if (IniLoadFile(path, doc, error, words) == IniLoadStatus::Failed) return false;
  if (!doc.Set(section, key, value, error, words)) return false;
  return IniSaveFile(path, doc, error, words);
}

}  // namespace platform
