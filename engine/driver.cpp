#include "engine/driver.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/machine.h"
#include "engine/output.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/textcodec.h"

namespace engine {
namespace {

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string JobWhere(std::size_t line, int item = -1) {
  std::string w = "temp.pp line " + std::to_string(line + 1);
  if (item >= 0) w += ", item " + std::to_string(item);
  return w;
}

bool IsCycleHead(int type) { return type == 50 || type == 55 || type == 80 || type == 83; }

[[noreturn]] void ThrowLineError(const JobFile& job, platform::LineStatus status) {
  if (status == platform::LineStatus::TooLong)
    throw EngineError(JobWhere(job.Reader.Lines()) + ": longer than " + std::to_string(job.MaxLineBytes) +
                      " bytes");
  throw EngineError(job.Reader.Error());
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string p = folder;
  if (p.back() != '/') p += '/';
  p += name;
  return p;
}

}  // namespace

void ThrowJobChanged() { throw EngineError("temp.pp changed while it was read"); }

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

std::vector<std::string> SplitCommaText(std::string_view s) {
  CommaItems items;
  SplitCommaItems(s, items);
  return std::vector<std::string>(items.Items.begin(), items.Items.end());
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string_view> views = SplitLineViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

void ReadJobHeader(EngineRun& r) {
  Engine& e = r.E;
  const std::vector<std::string>& L = e.JobLines;
  if (int(L.size()) < kJobHeaderLines)
    throw EngineError("temp.pp has " + std::to_string(L.size()) + " lines; its header needs " +
                      std::to_string(kJobHeaderLines));
  e.Job.ProgramNo = CutChars(L[0], kElemTextLen);
  e.Job.MachinePath = CutChars(L[1], kElemTextLen);
  e.Job.Plane = StrToIntChecked(L[2], JobWhere(2) + " (plane code)");
  e.Job.PrgStartOn = StrToBool(L[3]);
  e.Job.PrgEndOn = StrToBool(L[4]);
  e.Job.ToolChangeOn = StrToBool(L[5]);
  e.Job.SeqNoOn = StrToBool(L[6]);
  e.Job.DepthAxisOn = StrToBool(L[7]);
  e.Job.CommentsOn = StrToBool(L[8]);
  e.ElemCount = StrToIntChecked(L[32], JobWhere(32) + " (record count)");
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
  el.Id = in.I(0);
  el.ParentId = in.I(1);
  el.Item2 = in.I(2);
  el.Type = in.I(3);
  el.C1 = in.N(4);
  el.C2 = in.N(5);
  el.C3 = in.N(6);
  el.PockW = in.N(7);
  el.PockH = in.N(8);
  el.Item9 = in.N(9);
  el.CenterC1 = in.N(10);
  el.CenterC2 = in.N(11);
  el.Item12 = in.N(12);
  el.Radius = in.N(13);
  el.Item14 = in.N(14);
  el.Item15 = in.N(15);
  el.DRefH = in.F(16);
  el.DInitDepth = in.F(17);
  el.DDepth = in.F(18);
  el.DStep = in.F(19);
  el.Item20 = in.F(20);
  el.DDwell = in.F(21);
  el.DTop = in.F(22);
  el.Item23 = in.F(23);
  el.Item24 = in.F(24);
  el.Item25 = in.I(25);
  el.F = in.F(26);
  el.S = in.F(27);
  el.Item28 = static_cast<float>(in.I(28));
  el.Tool = in.I(29);
  el.ToolDia = in.I(30);
  el.ToolLen = in.I(31);
  el.Item32 = in.I(32);
  el.Txt = CutChars(in.It[33], kElemTextLen);
  el.Comment = CutChars(in.It[34], kElemTextLen);
}

// The usual record in one pass: items 0..32 numbers between single commas,
// then two quoted texts without doubled quotes, the second one last or
// followed by anything. Such a record splits into the same items by the
// general rules (a number item holds no quote, comma or control character,
// and its blanks stand only at its ends, where either road drops them).
// False for any other line, and for an item that does not read: the
// general road then decides and reports.
void KeepCoordItems(const std::string_view* it, CoordItems* coords) {
  if (coords) *coords = CoordItems{it[4], it[5], it[6], it[10], it[11]};
}

bool ParsePlainRecord(std::string_view s, TPathElem& el, CoordItems* coords) {
  std::string_view it[kRecordItems];
  const char* p = s.data();
  const char* const end = p + s.size();
  // Items are a few characters long: a plain loop finds their commas faster
  // than a call per item.
  for (int k = 0; k < kRecordItems - 2; ++k) {
    const char* comma = p;
    while (comma != end && *comma != ',') ++comma;
    if (comma == end) return false;
    it[k] = std::string_view(p, std::size_t(comma - p));
    p = comma + 1;
  }
  for (int k = kRecordItems - 2; k < kRecordItems; ++k) {
    if (p == end || *p != '"') return false;
    ++p;
    const char* quote = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
    if (!quote || (quote + 1 < end && quote[1] == '"')) return false;
    it[k] = std::string_view(p, std::size_t(quote - p));
    p = quote + 1;
    if (k == kRecordItems - 2) {
      if (p == end || *p != ',') return false;
      ++p;
    }
  }
  ItemReader in{it, 0, false};
  FillElement(in, el);
  KeepCoordItems(it, coords);
  return !in.Failed;
}

}  // namespace

void ParseRecord(std::string_view text, int line, CommaItems& items, TPathElem& el, CoordItems* coords) {
  if (ParsePlainRecord(text, el, coords)) return;
  SplitCommaItems(text, items);
  const std::vector<std::string_view>& it = items.Items;
  if (int(it.size()) < kRecordItems)
    throw EngineError(JobWhere(line) + ": " + std::to_string(it.size()) + " items, a record needs " +
                      std::to_string(kRecordItems));
  // An unreadable number ends the run; the message is built only then.
  ItemReader in{it.data(), line, true};
  FillElement(in, el);
  KeepCoordItems(it.data(), coords);
}

void CheckRecordCount(const Engine& e, std::size_t recordLines) {
  if (static_cast<long long>(recordLines) < e.ElemCount)
    throw EngineError("temp.pp holds " + std::to_string(recordLines) + " record lines; its header announces " +
                      std::to_string(e.ElemCount));
}

namespace {

// The elements of the records from a source of text lines, parsed in turn
// into one element.
struct ParsedRecords {
  explicit ParsedRecords(const RecordSource& next) : Next(next) {}
  const RecordSource& Next;
  CommaItems Items;
  std::string_view Text;
  TPathElem Elem;
  int Line = kJobHeaderLines;
  TPathElem& operator()() {
    if (!Next(Text)) ThrowJobChanged();
    ParseRecord(Text, Line++, Items, Elem);
    return Elem;
  }
};

// The elements from a feed, which is stopped on every way out.
struct FedRecords {
  RecordFeed Feed;
  // `withTexts`: each element with its texts made ahead for the run.
  FedRecords(JobFile& job, std::size_t count, const EngineRun& r, bool withTexts) {
    const WordStyle style = StyleOf(r.E);
    StartFeed(Feed, job, count, withTexts, r.E.Job.Plane, &style, r.FeedParsers);
  }
  TPathElem& operator()() { return NextElement(Feed); }
};

// `next()` gives the elements in file order, throwing for a bad record.
template <class NextElem>
void ReadElementsFrom(EngineRun& r, NextElem& next) {
  Engine& e = r.E;
  e.ElemList.reserve(std::size_t(e.ElemCount));
  for (int i = 0; i < e.ElemCount; ++i) e.ElemList.push_back(std::move(next()));
}

// With `feed`, the elements after the first (a copy, loaded plainly) are
// those it gave last, untouched, each output through its texts.
template <class NextElem>
void GenerateStreamingFrom(EngineRun& r, NextElem& next, ProgramFile* out, const RecordFeed* feed = nullptr) {
  Engine& e = r.E;
  TPathElem first = next();
  // The preload may change the element it loads; the first element is
  // output from its record as read.
  {
    TPathElem el = first;
    LoadElement(r, 1, el);
  }
  if (e.Job.PrgStartOn) OutputBlock(r, 0);
  for (int i = 0; i < e.ElemCount; ++i) {
    TPathElem& el = i == 0 ? first : next();
    if (el.ParentId == -1) {
      if (feed && i > 0)
        OutputElement(r, el.Type, el, GivenTexts(*feed));
      else
        OutputElement(r, el.Type, el);
    }
    if (out) MoveProgramText(r, *out);
  }
  if (e.Job.PrgEndOn) OutputBlock(r, 1);
}

}  // namespace

void ReadElements(EngineRun& r, std::size_t recordLines, const RecordSource& next) {
  Engine& e = r.E;
  e.ElemList.clear();
  if (e.ElemCount <= 0) return;
  CheckRecordCount(e, recordLines);
  ParsedRecords records(next);
  ReadElementsFrom(r, records);
}

void ReadElements(EngineRun& r, JobFile& job) {
  Engine& e = r.E;
  e.ElemList.clear();
  if (e.ElemCount <= 0) return;
  CheckRecordCount(e, job.RecordLines);
  FedRecords records(job, std::size_t(e.ElemCount), r, false);
  ReadElementsFrom(r, records);
}

bool NamesCycleHead(std::string_view record, CommaItems& items) {
  // The usual record starts with four plain items between single commas:
  // the type is the text after the third comma, read without splitting.
  int commas = 0;
  std::size_t typeStart = 0, p = 0;
  for (; p < record.size(); ++p) {
    const char c = record[p];
    if (c == ',') {
      if (++commas == 4) break;
      if (commas == 3) typeStart = p + 1;
    } else if (c == '"' || IsControlOrBlank(c)) {
      commas = -1;
      break;
    }
  }
  if (commas >= 3) {
    std::optional<std::int32_t> type = TryStrToInt(record.substr(typeStart, p - typeStart));
    return !type || IsCycleHead(*type);
  }
  SplitCommaItems(record, items, 4);
  // Anything unreadable goes the full road, which reports it.
  std::optional<std::int32_t> type = items.Items.size() == 4 ? TryStrToInt(items.Items[3]) : std::nullopt;
  return !type || IsCycleHead(*type);
}

bool HasCycleHead(const std::vector<std::string_view>& records, int count) {
  CommaItems items;
  for (int i = 0; i < count && std::size_t(i) < records.size(); ++i)
    if (NamesCycleHead(records[std::size_t(i)], items)) return true;
  return false;
}

bool HasCycleHead(const JobFile& job, int count) { return count > 0 && job.FirstCycleHead < std::size_t(count); }

void GenerateStreaming(EngineRun& r, std::size_t recordLines, const RecordSource& next, ProgramFile* out) {
  if (r.E.ElemCount <= 0) return;
  CheckRecordCount(r.E, recordLines);
  ParsedRecords records(next);
  GenerateStreamingFrom(r, records, out);
}

void GenerateStreaming(EngineRun& r, JobFile& job, ProgramFile* out) {
  if (r.E.ElemCount <= 0) return;
  CheckRecordCount(r.E, job.RecordLines);
  FedRecords records(job, std::size_t(r.E.ElemCount), r, true);
  GenerateStreamingFrom(r, records, out, &records.Feed);
}

void ScanJob(JobFile& job, const std::string& path, std::vector<std::string>& header) {
  header.clear();
  job.Utf8 = true;
  job.RecordLines = 0;
  job.FirstCycleHead = SIZE_MAX;
  const platform::ReadStatus status = job.Reader.Open(path);
  if (status == platform::ReadStatus::Missing) throw EngineError("no job file " + path);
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
  if (!header.empty() && header[0].starts_with("\xEF\xBB\xBF")) header[0].erase(0, 3);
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

void MoveProgramText(EngineRun& r, ProgramFile& out, bool all) {
  std::string* text = r.ProgramSink;
  if (!text || text->empty() || (!all && text->size() < out.ChunkBytes)) return;
  if (out.Hold) {
    if (out.Hold(*text)) return;
    out.Hold = nullptr;
  }
  // Once the writing thread runs the file is its own: it was opened before.
  if (!WriterStarted(out.Background) && !out.Writer.IsOpen()) {
    std::string error;
    if (!out.Writer.Open(out.Path, &error)) throw EngineError(error);
  }
  HandOver(out.Background, out.Writer, *text);
}

void CommitProgram(EngineRun& r, ProgramFile& out) {
  MoveProgramText(r, out, true);
  FinishWriting(out.Background);
  std::string error;
  if (!out.Writer.IsOpen() && !out.Writer.Open(out.Path, &error)) throw EngineError(error);
  if (!out.Writer.Commit(&error)) throw EngineError(error);
}

void ResetOutput(EngineRun& r) {
  Engine& e = r.E;
  e.NcLines.clear();
  e.LastPointC1 = -1e8L;
  e.LastPointC2 = -1e8L;
  e.EngineCfg.SEQNO = ReadMachineInt(e, "MACHINE", "SEQNO", 10);
  e.EngineCfg.SEQINC = ReadMachineInt(e, "MACHINE", "SEQINC", 10);
  e.EngineCfg.SeqNo = e.EngineCfg.SEQNO;
}

void GenerateProgram(EngineRun& r, ProgramFile* out) {
  Engine& e = r.E;
  if (e.ElemCount <= 0 || e.ElemList.empty()) return;
  std::vector<TPathElem>& list = e.ElemList;
  LoadElement(r, 1, list.front());
  if (e.Job.PrgStartOn) OutputBlock(r, 0);

  // The children of every cycle head id, in list order (built only when the
  // job has cycles).
  std::unordered_map<std::int32_t, std::vector<std::size_t>> children;
  bool anyHead = false;
  for (const TPathElem& el : list) anyHead = anyHead || IsCycleHead(el.Type);
  if (anyHead)
    for (std::size_t j = 0; j < list.size(); ++j) children[list[j].ParentId].push_back(j);

  for (std::size_t i = 0; i < list.size(); ++i) {
    TPathElem& el = list[i];
    if (IsCycleHead(el.Type)) {
      auto found = children.find(el.Id);
      if (found == children.end() || found->second.empty()) {
        OutputElement(r, el.Type + 2, el);
        if (out) MoveProgramText(r, *out);
        continue;
      }
      const std::vector<std::size_t>& kids = found->second;
      for (std::size_t k : kids) list[k].Tool = el.Tool;
      const TPathElem& first = list[kids.front()];
      el.C1 = first.C1;
      el.C2 = first.C2;
      el.C3 = first.C3;
      OutputElement(r, el.Type, el);
      for (std::size_t n = 1; n < kids.size(); ++n) {
        TPathElem& child = list[kids[n]];
        child.S = el.S;
        child.DDwell = el.DDwell;
        OutputElement(r, child.Type, child);
        if (out) MoveProgramText(r, *out);
      }
      OutputElement(r, el.Type + 2, el);
    } else if (el.ParentId == -1) {
      OutputElement(r, el.Type, el);
    }
    if (out) MoveProgramText(r, *out);
  }
  if (e.Job.PrgEndOn) OutputBlock(r, 1);
}

namespace {

// Pass 1 on a thread of its own.
struct Pass1 {
  explicit Pass1(const StreamSizes& sizes) : Job(sizes.ReadBuffer, sizes.MaxLine) {}
  Pass1(const Pass1&) = delete;
  Pass1& operator=(const Pass1&) = delete;
  ~Pass1() {
    if (Thread.joinable()) Thread.join();
  }
  JobFile Job;
  std::vector<std::string> Header;
  std::exception_ptr Error;  // what ScanJob threw
  std::atomic<bool> Done{false};
  std::thread Thread;
};

void RunPass1(Pass1& p, const std::string& path) {
  try {
    ScanJob(p.Job, path, p.Header);
  } catch (...) {
    p.Error = std::current_exception();
  }
  p.Done.store(true, std::memory_order_release);
}

void StartPass1(Pass1& p, const std::string& path) {
  try {
    p.Thread = std::thread(RunPass1, std::ref(p), path);
  } catch (const std::system_error&) {
    RunPass1(p, path);
  }
}

void WaitPass1(Pass1& p) {
  if (p.Thread.joinable()) p.Thread.join();
}

// The run's settings from the header and the machine file, and the
// program's way to pp.nc through `program` and `out`. Gives the exit code
// of a successful run.
int PrepareRun(EngineRun& r, const std::string& folder, std::ostream& err, const StreamSizes& sizes,
               std::string& program, ProgramFile& out) {
  Engine& e = r.E;
  r.ProgramSink = &program;
  out.Path = JoinPath(folder, "pp.nc");
  out.ChunkBytes = sizes.ProgramChunk;
  r.FeedParsers = sizes.Parsers;
  ReadJobHeader(r);
  // A machine file named without a folder lies in the program folder.
  if (!e.Job.MachinePath.empty() && e.Job.MachinePath.front() != '/')
    e.Job.MachinePath = JoinPath(folder, e.Job.MachinePath);
  ReadMachineSettings(r.E);
  ReadFormats(r.E);
  ResetOutput(r);
  if (kEngineVersion < e.EngineCfg.REQVERSION) {
    err << "Postprocessorn kräver en högre version av motorn.\n"
           "Kontakta din leverantör för att få en uppdatering.\n";
    return kExitNewerEngine;
  }
  return kExitOk;
}

// The run as it always goes: pass 1 (done by `p`), then pass 2.
int RunInTwoPasses(const std::string& folder, Pass1& p, std::ostream& err, const StreamSizes& sizes) {
  WaitPass1(p);
  if (p.Error) std::rethrow_exception(p.Error);
  EngineRun r;
  Engine& e = r.E;
  JobFile& job = p.Job;
  e.JobLines = std::move(p.Header);
  std::string program;
  ProgramFile out;
  const int code = PrepareRun(r, folder, err, sizes, program, out);
  // A job without cycles is expanded record by record as it is read; one
  // with cycle heads is read whole first, as a head collects its children
  // from anywhere in the list.
  if (e.ElemCount > 0) {
    RewindToRecords(job);
    try {
      if (HasCycleHead(job, e.ElemCount)) {
        ReadElements(r, job);
        GenerateProgram(r, &out);
      } else {
        GenerateStreaming(r, job, &out);
      }
    } catch (...) {
      // Text moved before the failure was due to be written first: a
      // write that failed meanwhile is the run's first error.
      FinishWriting(out.Background);
      throw;
    }
    CheckJobUnchanged(job);
  }
  CommitProgram(r, out);
  return code;
}

// Thrown when pass 1 finds the job unlike what the overlapped run assumed.
struct Pass1Disagrees {};

// The program text an overlapped run keeps before pass 1 has ended; past
// it the run waits for pass 1.
inline constexpr std::size_t kMaxHeldBytes = 64u << 20;

// True when pass 1 (waited for) found what the overlapped run assumed: a
// readable UTF-8 file (decoding changes nothing) that is the one it reads,
// with the header it read, enough records and no cycle head among them.
bool Pass1Agrees(Pass1& p, const EngineRun& r, const JobFile& job) {
  WaitPass1(p);
  const Engine& e = r.E;
  return !p.Error && p.Job.Utf8 && p.Header == e.JobLines && p.Job.Reader.SameVersion(job.Reader) &&
         (e.ElemCount <= 0 ||
          (static_cast<long long>(p.Job.RecordLines) >= e.ElemCount && !HasCycleHead(p.Job, e.ElemCount)));
}

// The run of a job as nearly every job is, while pass 1 runs beside it:
// the header and records read in one pass of their own as UTF-8, the
// records expanded as they come. No program text leaves the sink before
// pass 1 agrees. `trusted` tells whether the outcome (the code returned or
// the error thrown) is the run's; else the run must go the usual way.
int RunOverlapped(const std::string& folder, const std::string& jobPath, Pass1& p, std::ostream& err,
                  const StreamSizes& sizes, bool& trusted) {
  trusted = false;
  EngineRun r;
  Engine& e = r.E;
  JobFile job(sizes.ReadBuffer, sizes.MaxLine);
  bool agreed = false;
  try {
    if (job.Reader.Open(jobPath) != platform::ReadStatus::Ok) throw Pass1Disagrees{};
    std::string_view line;
    while (e.JobLines.size() < std::size_t(kJobHeaderLines) && NextRecord(job, line))
      e.JobLines.emplace_back(line);
    if (!e.JobLines.empty() && e.JobLines[0].starts_with("\xEF\xBB\xBF")) e.JobLines[0].erase(0, 3);
    std::string program;
    ProgramFile out;
    const int code = PrepareRun(r, folder, err, sizes, program, out);
    auto agree = [&] {
      if (!Pass1Agrees(p, r, job)) throw Pass1Disagrees{};
      agreed = true;
    };
    out.Hold = [&](const std::string& text) {
      if (text.size() < kMaxHeldBytes && !p.Done.load(std::memory_order_acquire)) return true;
      agree();
      return false;
    };
    if (e.ElemCount > 0) {
      try {
        FedRecords records(job, std::size_t(e.ElemCount), r, true);
        auto next = [&]() -> TPathElem& {
          TPathElem& el = records();
          if (!agreed && IsCycleHead(el.Type)) throw Pass1Disagrees{};
          return el;
        };
        GenerateStreamingFrom(r, next, &out, &records.Feed);
      } catch (...) {
        FinishWriting(out.Background);
        throw;
      }
    }
    if (!agreed) agree();
    CheckJobUnchanged(job);
    CommitProgram(r, out);
    trusted = true;
    return code;
  } catch (const Pass1Disagrees&) {
    return kExitFailed;
  } catch (...) {
    trusted = agreed || Pass1Agrees(p, r, job);
    throw;
  }
}

// Runs `run`, reporting what it throws to `err`.
template <class Run>
int ReportFailure(std::ostream& err, Run&& run) {
  try {
    return run();
  } catch (const EngineError& ex) {
    err << "qdengine: " << ex.what() << '\n';
  } catch (const std::bad_alloc&) {
    err << "qdengine: out of memory\n";
  } catch (const std::exception& ex) {
    err << "qdengine: " << ex.what() << '\n';
  }
  return kExitFailed;
}

}  // namespace

int EngineMain(const std::string& folder, std::ostream& err, const StreamSizes& sizes) {
  const std::string jobPath = JoinPath(folder, "temp.pp");
  // Pass 1 runs beside a run that assumes its findings; when it finds
  // otherwise, the run starts again from pass 1's results.
  Pass1 p(sizes);
  StartPass1(p, jobPath);
  std::ostringstream early;
  bool trusted = false;
  const int code = ReportFailure(early, [&] { return RunOverlapped(folder, jobPath, p, early, sizes, trusted); });
  if (trusted) {
    err << early.str();
    return code;
  }
  return ReportFailure(err, [&] { return RunInTwoPasses(folder, p, err, sizes); });
}

}  // namespace engine
