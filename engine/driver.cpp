#include "engine/driver.h"

#include <unordered_map>

#include "engine/machine.h"
#include "engine/output.h"
#include "platform/textcodec.h"

namespace engine {
namespace {

// The elements from a feed, which is stopped on every way out.
struct FedRecords {
  RecordFeed Feed;
  FedRecords(JobFile& job, std::size_t count, RunSeams* seams) { StartFeed(Feed, job, count, seams); }
  TPathElem& operator()() { return NextElement(Feed); }
};

// `next()` gives the elements in file order, throwing for a bad record.
template <class NextElem>
void ReadElementsFrom(EngineRun& r, NextElem& next) {
  Engine& e = r.E;
  e.ElemList.reserve(std::size_t(e.ElemCount));
  for (int i = 0; i < e.ElemCount; ++i) e.ElemList.push_back(std::move(next()));
}

// The elements the feed gives, each given to `check` first when it is
// set, expanded as they come.
void GenerateFed(EngineRun& r, FedRecords& records, ProgramFile* out, const ElementCheck* check) {
  Engine& e = r.E;
  auto next = [&]() -> TPathElem& {
    TPathElem& el = records();
    if (check) (*check)(el);
    return el;
  };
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
    if (el.ParentId == -1) OutputElement(r, el.Type, el);
    if (out) MoveProgramText(r, *out);
  }
  if (e.Job.PrgEndOn) OutputBlock(r, 1);
}

}  // namespace

void ReadElements(EngineRun& r, JobFile& job) {
  Engine& e = r.E;
  e.ElemList.clear();
  if (e.ElemCount <= 0) return;
  CheckRecordCount(e, job.RecordLines);
  FedRecords records(job, std::size_t(e.ElemCount), r.Seams);
  ReadElementsFrom(r, records);
}

void GenerateStreaming(EngineRun& r, JobFile& job, ProgramFile* out) {
  if (r.E.ElemCount <= 0) return;
  CheckRecordCount(r.E, job.RecordLines);
  FedRecords records(job, std::size_t(r.E.ElemCount), r.Seams);
  GenerateFed(r, records, out, nullptr);
}

void GenerateUncounted(EngineRun& r, JobFile& job, ProgramFile* out, const ElementCheck& check) {
  if (r.E.ElemCount <= 0) return;
  FedRecords records(job, std::size_t(r.E.ElemCount), r.Seams);
  GenerateFed(r, records, out, check ? &check : nullptr);
}

void MoveProgramText(EngineRun& r, ProgramFile& out, bool all) {
  std::string* text = r.ProgramSink;
  if (!text || text->empty() || (!all && text->size() < out.ChunkBytes)) return;
  if (out.Hold) {
    if (out.Hold(*text)) return;
    out.Hold = nullptr;
  }
  // The program is 8-bit text for the control: what is not ASCII (texts of
  // the job and the machine, '#' codes above 127) goes to the file in
  // Windows-1252, a character that code page lacks as '?'. The text moves
  // between elements, so no character is ever split.
  if (platform::FindNonAscii(*text) != text->size()) {
    std::size_t replaced = 0;
    *text = platform::Utf8ToCp1252(*text, '?', &replaced);
    r.ReplacedChars += replaced;
  }
  std::string error;
  if (!out.Writer.IsOpen() && !out.Writer.Open(out.Path, &error)) throw EngineError(error);
  if (!out.Writer.Append(*text, &error)) throw EngineError(error.empty() ? "programmet kan inte skrivas" : error);
  // The disk starts on each chunk at once, so that the commit at the end
  // has little left to wait for.
  out.Writer.StartWriteback();
  text->clear();
}

void CommitProgram(EngineRun& r, ProgramFile& out) {
  MoveProgramText(r, out, true);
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

}  // namespace engine
