#include "app/files/ncjob.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "platform/process.h"
#include "platform/textcodec.h"
#include "services/helpers.h"
#include "services/settings.h"
#include "services/texts.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kEngineTextChars = 255;  // the engine cuts header and text items here
// The program folder's file whose lock one generation holds.
constexpr const char* kLockName = "ncjob.lock";

std::string InFolder(const std::string& folder, const std::string& name) {
  std::string p = NativePath(folder);
  if (!p.empty() && p.back() != '/') p += '/';
  return p + name;
}

bool HoldsLineBreak(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

void AppendText(std::string& out, const std::string& text, const std::string& what) {
  if (HoldsLineBreak(text))
    throw RunError(ErrInvalidCall, what + " har en radbrytning och kan inte skickas till NC-motorn.");
  out += '"';
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
}

void AppendRecord(std::string& out, const VVElement& e, int i) {
  out += "-1,-1,0,";
  out += std::to_string(e.Typ);
  out += ',';
  out += FormatJobReal(e.X1);
  out += ',';
  out += FormatJobReal(e.Y1);
  out += ",0,0,0,0,";
  out += FormatJobReal(e.CX);
  out += ',';
  out += FormatJobReal(e.CY);
  out += ",0,";
  out += FormatJobReal(e.R);
  out += ',';
  out += FormatJobReal(e.X2);
  out += ',';
  out += FormatJobReal(e.Y2);
  for (int item = 16; item <= 32; ++item) out += ",0";
  out += ',';
  const std::string what = "Element " + std::to_string(i);
  AppendText(out, e.Text, what);
  out += ',';
  AppendText(out, e.Name, what);
  out += kCrLf;
}

void AppendMarker(std::string& out, bool incremental) {
  out += "-1,-1,0,255";
  for (int item = 4; item <= 32; ++item) out += ",0";
  out += incremental ? ",\"(INKREMENT)\",\"\"" : ",\"(ABSOLUT)\",\"\"";
  out += kCrLf;
}

bool MarkerBefore(const std::vector<VVElement>& L, int i) {
  return i >= 2 && IsIncrementalType(L[std::size_t(i)].Typ) != IsIncrementalType(L[std::size_t(i - 1)].Typ);
}

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : s) {
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

// The first line of the engine's message, trimmed.
std::string FirstLine(const std::string& s) {
  for (const std::string& line : SplitLines(s)) {
    std::string t = TrimAll(line);
    if (!t.empty()) return t;
  }
  return {};
}

// The message's lines joined with CR LF; the count of characters written
// as '?' is the status line's.
std::string AsMessage(const std::string& s) {
  std::string out;
  for (const std::string& line : SplitLines(s)) {
    std::string t = TrimAll(line);
    if (t.empty() || ReplacedCharsLine(t)) continue;
    if (!out.empty()) out += kCrLf;
    out += t;
  }
  return out;
}

// The characters the engine wrote as '?', by its line among its messages.
std::size_t ReplacedChars(const std::string& s) {
  for (const std::string& line : SplitLines(s))
    if (const std::optional<std::size_t> n = ReplacedCharsLine(TrimAll(line))) return *n;
  return 0;
}

constexpr std::string_view kNoProgram = "Inget NC-program kunde skapas: ";
// The reason while a generation runs, until it knows better.
constexpr std::string_view kUnfinished = "NC-genereringen avbröts.";
constexpr std::string_view kNoMemory = "minnet räckte inte.";
// Short enough for the room every string has of its own.
constexpr std::string_view kShortReason = "okänt fel";

// Writes `text` into s without allocating: into the room s has, else the
// short reason.
void WriteInRoom(std::string& s, std::string_view text) noexcept {
  if (s.capacity() < text.size()) text = kShortReason;
  if (s.capacity() < text.size()) text = {};
  s.assign(text.data(), text.size());
}

// The state holds no program and says why, allocating nothing (the texts
// go into the room NCCodeState keeps for them).
void MarkNoProgram(NCCodeState& w, std::string_view reason) noexcept {
  w.Text.clear();
  w.Replaced = 0;
  WriteInRoom(w.Failure, reason);
  if (w.Status.capacity() >= kNoProgram.size() + w.Failure.size()) {
    w.Status.assign(kNoProgram.data(), kNoProgram.size());
    w.Status.append(w.Failure);
  } else {
    WriteInRoom(w.Status, w.Failure);
  }
}

// Each step leaves the state whole: the program, or no program and why.
// The status line counts the lines and, where the engine wrote characters
// as '?', those.
void SetProgram(NCCodeState& w, std::string text, std::size_t replaced = 0) {
  int lines = 0;
  for (std::size_t p = text.find(kCrLf); p != std::string::npos; p = text.find(kCrLf, p + 2)) ++lines;
  std::string status = std::to_string(lines) + " rader";
  if (replaced != 0) status += ". " + ReplacedCharsNote(replaced);
  w.Status.assign(status);
  w.Text = std::move(text);
  w.Replaced = replaced;
  w.Failure.clear();
}

// The view shows the wait from the engine's start to its end, however the
// run ends.
struct EngineWait {
  MachineListView* View;
  explicit EngineWait(MachineListView* view) : View(view) {
    if (View) View->EngineRunning(true);
  }
  ~EngineWait() {
    if (View) View->EngineRunning(false);
  }
  EngineWait(const EngineWait&) = delete;
  EngineWait& operator=(const EngineWait&) = delete;
};

void SetFailure(NCCodeState& w, const std::string& reason) {
  if (reason.size() <= w.Failure.capacity() && kNoProgram.size() + reason.size() <= w.Status.capacity()) {
    MarkNoProgram(w, reason);
    return;
  }
  const std::string status = std::string(kNoProgram) + reason;
  w.Text.clear();
  // Assigned, not moved in: the strings keep their room.
  w.Failure.assign(reason);
  w.Status.assign(status);
}

// In a handler: the state holds no program, with the reason of the
// exception where there is memory for it.
void TakeFailure(NCCodeState& w) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    MarkNoProgram(w, kNoMemory);
  } catch (const std::exception& e) {
    MarkNoProgram(w, kShortReason);
    try {
      SetFailure(w, e.what());
    } catch (...) {
      MarkNoProgram(w, kNoMemory);
    }
  } catch (...) {
    MarkNoProgram(w, kShortReason);
  }
}

// The window follows the state. A window that cannot show what the state
// holds shows that there is no program.
void TellView(NCCodeState& w) noexcept {
  if (!w.View) return;
  try {
    w.View->NCCodeChanged();
    return;
  } catch (...) {
    TakeFailure(w);
  }
  try {
    w.View->NCCodeChanged();
  } catch (...) {
    // The window emptied its text box before it gave up; the state says
    // why to the next reader.
  }
}

}  // namespace

int CountMarkers(const std::vector<VVElement>& VVList, int count) {
  int n = 0;
  for (int i = 2; i <= count; ++i) n += MarkerBefore(VVList, i) ? 1 : 0;
  return n;
}

std::string FormatJobReal(double v) {
  if (!std::isfinite(v)) return "0";
  std::string s = platform::FormatFixed(v, 10, '.');
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string WriteJobText(const std::vector<VVElement>& VVList, int count, const JobHeader& h) {
  if (HoldsLineBreak(h.MachineFile) || platform::Utf8Length(h.MachineFile) > kEngineTextChars)
    throw RunError(ErrPathAccess,
                   "Sökvägen till maskinfilen kan inte skickas till NC-motorn "
                   "(längre än 255 tecken eller med radbrytning): " +
                       h.MachineFile);
  std::string out;
  out.reserve(400 + std::size_t(count) * 120);
  out += "1234";
  out += kCrLf;
  out += h.MachineFile;
  out += kCrLf;
  out += "0\r\nFalse\r\nFalse\r\nFalse\r\n";
  out += h.BlockNumbers ? "True" : "False";
  out += "\r\nFalse\r\n";
  out += h.Comments ? "True" : "False";
  out += kCrLf;
  for (int line = 9; line <= 31; ++line) out += kCrLf;
  out += std::to_string(count + CountMarkers(VVList, count));
  out += kCrLf;
  for (int i = 1; i <= count; ++i) {
    if (MarkerBefore(VVList, i)) AppendMarker(out, IsIncrementalType(VVList[std::size_t(i)].Typ));
    AppendRecord(out, VVList[std::size_t(i)], i);
  }
  return out;
}

namespace {

std::string Seconds(int ms) { return platform::FormatSignificant(ms / 1000.0, 6); }

// Writes the job file, runs the engine and reads its program into the
// state, one generation of the program folder at a time.
void Generate(NCJob& nc, const Kernel& k) {
  NCCodeState& w = nc.Window;
  const std::string machine = w.ComboText();
  if (machine.empty()) {
    // Without a machine no job is written, and the engine is not started:
    // it would only repeat the last job left in the folder.
    SetProgram(w, {});
    return;
  }
  const MachineEntry& entry = nc.Machines.Slot[std::size_t(w.ListIndex + 1)];
  // A machine file gone since the list was made: the engine would make a
  // program without the machine's blocks, which is no program for it.
  if (!platform::IsRegularFile(NativePath(entry.File))) {
    SetFailure(w, "maskinfilen " + NativePath(entry.File) + " saknas.");
    return;
  }
  std::string text;
  const bool made = TrapErrors(nc.ct, [&] {
    JobHeader h;
    h.MachineFile = NativePath(entry.File);
    h.BlockNumbers = nc.Settings.BlockNumbers;
    h.Comments = nc.Settings.Comments;
    text = WriteJobText(k.VVList, k.VVCount, h);
  });
  if (!made) {
    SetFailure(w, "jobbfilen temp.pp kunde inte skrivas.");
    return;
  }

  // Another window or editor of this program folder writes the same
  // temp.pp and reads the same pp.nc: one generation at a time, from the
  // job file to the program read back. The wait and the engine's run
  // share the engine's time.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  platform::FileLock lock;
  std::string lockError;
  switch (platform::LockFileExclusive(InFolder(nc.AppPath, kLockName), nc.EngineTimeoutMs, lock, &lockError,
                                      PlatformWords())) {
    case platform::LockStatus::Locked: break;
    case platform::LockStatus::TimedOut:
      SetFailure(w, "NC-motorn var upptagen av en annan NC-generering i programmappen i " +
                        Seconds(nc.EngineTimeoutMs) + " sekunder och startades inte.");
      return;
    case platform::LockStatus::Failed: SetFailure(w, "NC-genereringen kunde inte låsas: " + lockError); return;
  }
  std::string error;
  if (!platform::WriteFileAtomic(InFolder(nc.AppPath, "temp.pp"), text, &error, PlatformWords())) {
    // The report waits for the user: the folder is free meanwhile.
    lock.Unlock();
    SetFailure(w, "jobbfilen temp.pp kunde inte skrivas.");
    ReportFailure(nc.ct, ErrPathAccess, ("temp.pp kunde inte skrivas: " + error).c_str());
    return;
  }

  const std::string engine = InFolder(nc.AppPath, nc.EngineName);
  if (!platform::IsRegularFile(engine)) {
    SetFailure(w, "NC-motorn " + engine + " saknas.");
    return;
  }
  platform::ProcessOptions opt;
  opt.timeoutMs = nc.EngineTimeoutMs;
  if (opt.timeoutMs >= 0) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    opt.timeoutMs = int(std::max<long long>(0, nc.EngineTimeoutMs - waited));
  }
  opt.killOnTimeout = true;
  opt.captureStderr = true;
  opt.captureLimit = 64 * 1024;
  opt.workingDir = NativePath(nc.AppPath);
  opt.words = &PlatformWords();
  const platform::ProcessResult r = [&] {
    EngineWait wait(w.View);
    return platform::RunProcess(engine, {}, opt);
  }();

  std::string reason;
  if (!r.started) {
    reason = "NC-motorn kunde inte startas: " + r.error;
  } else if (r.timedOut) {
    reason = "NC-motorn blev inte klar inom " + Seconds(nc.EngineTimeoutMs) + " sekunder och avbröts.";
  } else if (!r.error.empty()) {
    reason = "NC-motorn avbröts: " + r.error;
  } else if (!r.exited) {
    reason = FirstLine(r.stderrText);
    if (reason.empty()) reason = "NC-motorn avbröts (signal " + std::to_string(r.signal) + ").";
  } else if (r.exitStatus != 0 && r.exitStatus != 2) {
    reason = FirstLine(r.stderrText);
    if (reason.empty()) reason = "NC-motorn avslutades med felkod " + std::to_string(r.exitStatus) + ".";
  }
  if (!reason.empty()) {
    SetFailure(w, reason);
    return;
  }
  // The engine writes the program as 8-bit Windows-1252 text.
  std::string program = ReadTextFile(nc.ct, InFolder(nc.AppPath, "pp.nc"), TextCoding::Cp1252);
  // The program is this generation's: the folder is free for the next one
  // while the user reads the engine's message.
  lock.Unlock();
  if (r.exitStatus == 2) {
    if (platform::MsgBox* box = nc.Box ? nc.Box : nc.ct.Box)
      box->Show(AsMessage(r.stderrText), "Fel", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  }
  SetProgram(w, std::move(program), ReplacedChars(r.stderrText));
}

}  // namespace

void ClearNCCode(NCCodeState& w) {
  MarkNoProgram(w, kUnfinished);
  try {
    SetProgram(w, {});
  } catch (...) {
    TakeFailure(w);
  }
  TellView(w);
}

void GenNCCode(NCJob& nc, const Kernel& k) {
  NCCodeState& w = nc.Window;
  // From here on the program shown belongs to an earlier toolpath: the
  // state drops it before anything can fail.
  MarkNoProgram(w, kUnfinished);
  AddCallTrace(nc.ct, "GenNCCode()");
  try {
    Generate(nc, k);
  } catch (...) {
    TakeFailure(w);
  }
  TellView(w);
}
