#include "engine/jobfile.h"

#include <cstring>

#include "platform/numtext.h"
#include "platform/textcodec.h"

namespace engine {
namespace {

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string JobWhere(std::size_t line, int item = -1) {
  std::string w = "temp.pp rad " + std::to_string(line + 1);
  if (item >= 0) w += ", fält " + std::to_string(item);
  return w;
}

[[noreturn]] void ThrowLineError(const JobFile& job, platform::LineStatus status) {
  if (status == platform::LineStatus::TooLong)
    throw EngineError("för lång rad (mer än " + std::to_string(job.MaxLineBytes) + " byte) i " +
                      JobWhere(job.Reader.Lines()));
  throw EngineError(job.Reader.Error());
}

}  // namespace

bool IsCycleHead(int type) { return type == 50 || type == 55 || type == 80 || type == 83; }

void ThrowJobChanged() { throw EngineError("temp.pp ändrades medan den lästes"); }

bool StrToBool(std::string_view text) {
  while (!text.empty() && IsControlOrBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsControlOrBlank(text.back())) text.remove_suffix(1);
  if (text == "1") return true;
  if (text.size() != 4) return false;
  std::string u(text);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u == "TRUE";
}

void SplitCommaItems(std::string_view s, CommaItems& out, std::size_t maxItems) {
  out.Items.clear();
  out.Unquoted.clear();
  std::size_t p = 0;
  const std::size_t n = s.size();
  auto skipBlanks = [&] {
    while (p < n && IsControlOrBlank(s[p])) ++p;
  };
  skipBlanks();
  while (p < n && out.Items.size() < maxItems) {
    if (s[p] == '"') {
      const std::size_t start = ++p;
      bool doubled = false;
      while (p < n) {
        if (s[p] == '"') {
          if (p + 1 < n && s[p + 1] == '"') {
            doubled = true;
            p += 2;
            continue;
          }
          break;
        }
        ++p;
      }
      std::string_view raw = s.substr(start, p - start);
      if (p < n) ++p;  // the closing quote
      if (doubled) {
        std::string& u = out.Unquoted.emplace_back();
        for (std::size_t i = 0; i < raw.size(); ++i) {
          u += raw[i];
          if (raw[i] == '"') ++i;  // "" stands for one quote
        }
        out.Items.push_back(u);
      } else {
        out.Items.push_back(raw);
      }
    } else {
      std::size_t start = p;
      while (p < n && !IsControlOrBlank(s[p]) && s[p] != ',') ++p;
      out.Items.push_back(s.substr(start, p - start));
    }
    skipBlanks();
    if (p < n && s[p] == ',') {
      ++p;
      if (p >= n && out.Items.size() < maxItems) out.Items.emplace_back();  // a comma at the very end
      skipBlanks();
    }
  }
}

void ReadJobHeader(EngineRun& r) {
  Engine& e = r.E;
  const std::vector<std::string>& L = e.JobLines;
  if (int(L.size()) < kJobHeaderLines)
    throw EngineError("för kort jobbfil: huvudet kräver " + std::to_string(kJobHeaderLines) +
                      " rader, temp.pp har " + std::to_string(L.size()));
  using Line = jobfile::Line;
  e.Job.ProgramNo = CutChars(L[Line::ProgramNo], kElemTextLen);
  e.Job.MachinePath = CutChars(L[Line::MachinePath], kElemTextLen);
  e.Job.Plane = StrToIntChecked(L[Line::Plane], JobWhere(Line::Plane) + " (plankoden)");
  e.Job.PrgStartOn = StrToBool(L[Line::PrgStartOn]);
  e.Job.PrgEndOn = StrToBool(L[Line::PrgEndOn]);
  e.Job.ToolChangeOn = StrToBool(L[Line::ToolChangeOn]);
  e.Job.SeqNoOn = StrToBool(L[Line::SeqNoOn]);
  e.Job.DepthAxisOn = StrToBool(L[Line::DepthAxisOn]);
  e.Job.CommentsOn = StrToBool(L[Line::CommentsOn]);
  e.ElemCount = StrToIntChecked(L[Line::RecordCount], JobWhere(Line::RecordCount) + " (antalet poster)");
}

namespace {

// Reads the items of a record into an element. An item that is not a
// number of its kind ends the run naming it when `Report` is set, else it
// only sets Failed.
struct ItemReader {
  const std::string_view* It;
  int Line;
  bool Report;
  bool Failed = false;

  std::int32_t I(int k) {
    std::int32_t plain = 0;
    if (platform::ParsePlainInt32(It[k], plain)) return plain;
    std::optional<std::int32_t> v = TryStrToInt(It[k]);
    if (v) return *v;
    // The message is built only for a bad item: this runs for every item.
    if (Report) return StrToIntChecked(It[k], JobWhere(std::size_t(Line), k));
    Failed = true;
    return 0;
  }
  // Most items of a record are "0": read them without the general
  // conversion.
  Extended N(int k) {
    std::string_view v = It[k];
    if (v == "0" || v.empty()) return 0;
    std::optional<Extended> x = TryStrToNum(v);
    if (x) return *x;
    if (Report) return StrToNumChecked(v, JobWhere(std::size_t(Line), k));
    Failed = true;
    return 0;
  }
  float F(int k) { return static_cast<float>(N(k)); }
};

void FillElement(ItemReader& in, TPathElem& el) {
  using Item = jobfile::Item;
  el.Id = in.I(Item::Id);
  el.ParentId = in.I(Item::ParentId);
  el.Item2 = in.I(Item::Item2);
  el.Type = in.I(Item::Type);
  el.C1 = in.N(Item::C1);
  el.C2 = in.N(Item::C2);
  el.C3 = in.N(Item::C3);
  el.PockW = in.N(Item::PockW);
  el.PockH = in.N(Item::PockH);
  el.Item9 = in.N(Item::Item9);
  el.CenterC1 = in.N(Item::CenterC1);
  el.CenterC2 = in.N(Item::CenterC2);
  el.Item12 = in.N(Item::Item12);
  el.Radius = in.N(Item::Radius);
  el.Item14 = in.N(Item::SecondC1);
  el.Item15 = in.N(Item::SecondC2);
  el.DRefH = in.F(Item::DRefH);
  el.DInitDepth = in.F(Item::DInitDepth);
  el.DDepth = in.F(Item::DDepth);
  el.DStep = in.F(Item::DStep);
  el.Item20 = in.F(Item::Item20);
  el.DDwell = in.F(Item::DDwell);
  el.DTop = in.F(Item::DTop);
  el.Item23 = in.F(Item::Item23);
  el.Item24 = in.F(Item::Item24);
  el.Item25 = in.I(Item::Item25);
  el.F = in.F(Item::F);
  el.S = in.F(Item::S);
  el.Item28 = static_cast<float>(in.I(Item::Item28));
  el.Tool = in.I(Item::Tool);
  el.ToolDia = in.I(Item::ToolDia);
  el.ToolLen = in.I(Item::ToolLen);
  el.Item32 = in.I(Item::Item32);
  el.Txt = CutChars(in.It[Item::Txt], kElemTextLen);
  el.Comment = CutChars(in.It[Item::Comment], kElemTextLen);
}

// The usual record in one pass: items 0..32 numbers between single commas,
// then two quoted texts without doubled quotes, the second one last or
// followed by anything. Such a record splits into the same items by the
// general rules (a number item holds no quote, comma or control character,
// and its blanks stand only at its ends, where either path drops them).
// False for any other line, and for an item that does not read: the
// general path then decides and reports.
bool ParsePlainRecord(std::string_view s, TPathElem& el) {
  std::string_view it[kRecordItems];
  const char* p = s.data();
  const char* const end = p + s.size();
  // Items are a few characters long: a plain loop finds their commas faster
  // than a call per item.
  for (int k = 0; k < jobfile::Item::Txt; ++k) {
    const char* comma = p;
    while (comma != end && *comma != ',') ++comma;
    if (comma == end) return false;
    it[k] = std::string_view(p, std::size_t(comma - p));
    p = comma + 1;
  }
  for (int k = jobfile::Item::Txt; k < kRecordItems; ++k) {
    if (p == end || *p != '"') return false;
    ++p;
    const char* quote = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
    if (!quote || (quote + 1 < end && quote[1] == '"')) return false;
    it[k] = std::string_view(p, std::size_t(quote - p));
    p = quote + 1;
    if (k == jobfile::Item::Txt) {
      if (p == end || *p != ',') return false;
      ++p;
    }
  }
  ItemReader in{it, 0, false};
  FillElement(in, el);
  return !in.Failed;
}

}  // namespace

void ParseRecord(std::string_view text, int line, CommaItems& items, TPathElem& el) {
  if (ParsePlainRecord(text, el)) return;
  SplitCommaItems(text, items);
  const std::vector<std::string_view>& it = items.Items;
  if (int(it.size()) < kRecordItems)
    throw EngineError("för få fält i " + JobWhere(line) + ": " + std::to_string(it.size()) +
                      " fält, en post kräver " + std::to_string(kRecordItems));
  // An unreadable number ends the run; the message is built only then.
  ItemReader in{it.data(), line, true};
  FillElement(in, el);
}

void CheckRecordCount(const Engine& e, std::size_t recordLines) {
  if (static_cast<long long>(recordLines) < e.ElemCount)
    throw EngineError("för få poster i temp.pp: huvudet anger " + std::to_string(e.ElemCount) + ", filen har " +
                      std::to_string(recordLines));
}

bool NamesCycleHead(std::string_view record, CommaItems& items) {
  // The usual record starts with plain items between single commas up to
  // the type, which is read without splitting.
  constexpr int kType = jobfile::Item::Type;
  int commas = 0;
  std::size_t typeStart = 0, p = 0;
  for (; p < record.size(); ++p) {
    const char c = record[p];
    if (c == ',') {
      if (++commas == kType + 1) break;
      if (commas == kType) typeStart = p + 1;
    } else if (c == '"' || IsControlOrBlank(c)) {
      commas = -1;
      break;
    }
  }
  if (commas >= kType) {
    std::optional<std::int32_t> type = TryStrToInt(record.substr(typeStart, p - typeStart));
    return !type || IsCycleHead(*type);
  }
  SplitCommaItems(record, items, kType + 1);
  // Anything unreadable goes the full path, which reports it.
  std::optional<std::int32_t> type =
      items.Items.size() == std::size_t(kType + 1) ? TryStrToInt(items.Items[kType]) : std::nullopt;
  return !type || IsCycleHead(*type);
}

bool HasCycleHead(const JobFile& job, int count) { return count > 0 && job.FirstCycleHead < std::size_t(count); }

void ScanJob(JobFile& job, const std::string& path, std::vector<std::string>& header) {
  header.clear();
  job.Utf8 = true;
  job.RecordLines = 0;
  job.FirstCycleHead = SIZE_MAX;
  const platform::ReadStatus status = job.Reader.Open(path);
  if (status == platform::ReadStatus::Missing) throw EngineError("jobbfilen finns inte", path);
  if (status != platform::ReadStatus::Ok) throw EngineError(job.Reader.Error());
  // CR and LF never stand inside a UTF-8 sequence, so the file is valid
  // UTF-8 exactly when every line is; and Windows-1252 maps every byte but
  // CR and LF to other characters, so decoding line by line gives the text
  // of the whole file decoded. The record check splits at ASCII commas,
  // quotes and blanks and reads an ASCII integer, which decoding keeps.
  std::string_view line;
  for (;;) {
    const platform::LineStatus got = job.Reader.Next(line);
    if (got == platform::LineStatus::End) break;
    if (got != platform::LineStatus::Line) ThrowLineError(job, got);
    if (job.Utf8 && !platform::IsValidUtf8(line)) job.Utf8 = false;
    if (header.size() < std::size_t(kJobHeaderLines)) {
      header.emplace_back(line);
      continue;
    }
    if (job.FirstCycleHead == SIZE_MAX && NamesCycleHead(line, job.Items)) job.FirstCycleHead = job.RecordLines;
    ++job.RecordLines;
  }
  if (!header.empty()) header[0].erase(0, platform::Utf8BomLength(header[0]));
  if (!job.Utf8)
    for (std::string& h : header) h = platform::Cp1252ToUtf8(h);
}

void RewindToRecords(JobFile& job) {
  if (!job.Reader.Rewind()) throw EngineError(job.Reader.Error());
  std::string_view line;
  for (int i = 0; i < kJobHeaderLines; ++i)
    if (!NextRecord(job, line)) ThrowJobChanged();
}

bool NextRecord(JobFile& job, std::string_view& line) {
  const platform::LineStatus got = job.Reader.Next(line);
  if (got == platform::LineStatus::End) return false;
  if (got != platform::LineStatus::Line) ThrowLineError(job, got);
  if (!job.Utf8) {
    job.Decoded = platform::Cp1252ToUtf8(line);
    line = job.Decoded;
  }
  return true;
}

void CheckJobUnchanged(const JobFile& job) {
  if (job.Reader.Changed()) ThrowJobChanged();
}
}  // namespace engine
