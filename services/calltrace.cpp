#include "services/calltrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/msgbox.h"

namespace {

// The standard description of a number, as static text.
const char* StandardDescription(int32_t number) {
  switch (number) {
    case ErrInvalidCall: return "Invalid procedure call or argument";
    case ErrOverflow: return "Overflow";
    case ErrOutOfMemory: return "Out of memory";
    case ErrSubscript: return "Subscript out of range";
    case ErrDivByZero: return "Division by zero";
    default: return "";
  }
}

}  // namespace

std::string ErrorDescription(int32_t number) { return StandardDescription(number); }

namespace {

LocalTime SystemNow(CallTraceState& ct) {
  const std::time_t t = std::time(nullptr);
  if (static_cast<std::int64_t>(t) != ct.ClockSecond) {
    std::tm tm{};
    localtime_r(&t, &tm);
    ct.ClockLocal = LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    ct.ClockSecond = static_cast<std::int64_t>(t);
  }
  return ct.ClockLocal;
}

// The default general form of a time into `out` (room for 32 characters):
// "YYYY-MM-DD HH:MM:SS", the zero date left out.
std::string_view DefaultFormat(const LocalTime& t, char (&out)[32]) {
  int n = 0;
  if (t.Year == 0 && t.Month == 0 && t.Day == 0)
    n = std::snprintf(out, sizeof out, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
  else
    n = std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                      t.Second);
  return {out, std::size_t(std::clamp(n, 0, int(sizeof out) - 1))};
}

std::string LogPath(const std::string& appPath) {
  if (appPath.empty()) return "error.log";
  char last = appPath.back();
  if (last == '/' || last == '\\') return appPath + "error.log";
  return appPath + "/error.log";
}

// write() of all of `n` bytes, retried when interrupted.
bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

// Appends text and CR LF to the file at path; false when it cannot be
// written. Asks for no memory.
bool AppendLog(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size()) && WriteAll(fd, "\r\n", 2);
  if (::close(fd) != 0) ok = false;
  return ok;
}

// Appends as much of `piece` as the text's room holds: a report made in the
// room ReadyReport made never asks for memory.
void Put(std::string& out, std::string_view piece) {
  out.append(piece.data(), std::min(piece.size(), out.capacity() - out.size()));
}

// The report's room: enough for the fixed lines and a few long names.
constexpr std::size_t kReportRoom = 4096;
constexpr std::size_t kDescriptionRoom = 256;

// The report for the pending error, made in `out` (cleared first). Where
// the room is too small it is made larger when memory allows, else the
// text ends where the room does.
void MakeReport(const CallTraceState& ct, std::string& out) {
  out.clear();
  std::size_t need = 400 + ct.Err.Description.size();
  for (int i = 1; i <= 8; ++i) need += ct.CallTrace[i].Name.size() + 40;
  try {
    if (out.capacity() < need) out.reserve(need);
  } catch (const std::bad_alloc&) {
  }
  const std::string_view nl = "\r\n";
  char number[16];
  const int digits = std::snprintf(number, sizeof number, "%d", int(ct.Err.Number));
  Put(out, "Ett fel uppstod.");
  Put(out, nl);
  Put(out, "Beskrivning: ");
  Put(out, ct.Err.Description);
  Put(out, nl);
  Put(out, "Felnummer: ");
  Put(out, std::string_view(number, std::size_t(std::max(digits, 0))));
  Put(out, nl);
  Put(out, nl);
  Put(out, "Information:");
  Put(out, nl);
  for (int i = 1; i <= 8; ++i) {
    const CallTraceEntry& e = ct.CallTrace[i];
    char time[32];
    std::string_view shown = DefaultFormat(e.Time, time);
    std::string locale;
    if (ct.FormatTime) {
      // The locale's form where there is memory for it.
      try {
        locale = ct.FormatTime(e.Time);
        shown = locale;
      } catch (const std::exception&) {
      }
    }
    Put(out, shown);
    Put(out, " - ");
    Put(out, e.Name);
    Put(out, nl);
  }
  Put(out, nl);
  Put(out,
      "Om detta fel är återkommande, var god kontakta Revozededi AB och uppge informationen i detta "
      "fönster samt hur du fick fram detta fel.");
  Put(out, nl);
  Put(out, "(Klicka på Avbryt för att tving programmet att stängas av).");
}

}  // namespace

void AddCallTrace(CallTraceState& ct, std::string_view ProcName, bool) noexcept {
  try {
    if (ct.CallTraceCount > 0 && ct.CallTrace[1].Name == ProcName) return;
    if (ct.CallTraceCount < 8) ++ct.CallTraceCount;
    for (int i = ct.CallTraceCount; i >= 2; --i) ct.CallTrace[i] = ct.CallTrace[i - 1];
    ct.CallTrace[1].Name.assign(ProcName);
    ct.CallTrace[1].Time = ct.Now ? ct.Now() : SystemNow(ct);
  } catch (...) {
    // The trace never reports a failure of its own.
  }
}

void ReadyReport(CallTraceState& ct) noexcept {
  try {
    if (ct.LogFile.empty() || ct.LogFileFor != ct.AppPath) {
      ct.LogFile = LogPath(ct.AppPath);
      ct.LogFileFor = ct.AppPath;
    }
    ct.ReportText.reserve(kReportRoom);
    ct.Err.Description.reserve(kDescriptionRoom);
  } catch (const std::bad_alloc&) {
    // Tried again at the next report.
  }
}

void SetError(CallTraceState& ct, int32_t number, const std::string& description) {
  ct.Err.Number = number;
  if (description.empty())
    ct.Err.Description.assign(StandardDescription(number));
  else
    ct.Err.Description.assign(description);
}

void SetDescription(std::string& to, int32_t number, const char* description) noexcept {
  // Within the room ReadyReport made these ask for no memory.
  try {
    if (*description) {
      to.assign(description);
      return;
    }
  } catch (const std::bad_alloc&) {
  }
  try {
    to.assign(StandardDescription(number));
  } catch (const std::bad_alloc&) {
    to.clear();
  }
}

void ReportFailure(CallTraceState& ct, int32_t number, const char* description) noexcept {
  ct.Err.Number = number;
  SetDescription(ct.Err.Description, number, description);
  ShowError(ct);
}

std::string FormatTraceTime(const CallTraceState& ct, const LocalTime& t) {
  if (ct.FormatTime) return ct.FormatTime(t);
  char time[32];
  return std::string(DefaultFormat(t, time));
}

std::string BuildErrorReport(const CallTraceState& ct) {
  std::string s;
  MakeReport(ct, s);
  return s;
}

void ShowError(CallTraceState& ct) {
  // A report asked for while one is on the screen is only logged: it is
  // made apart, so the one shown keeps its text.
  std::string nested;
  std::string& report = ct.ReportShown ? nested : ct.ReportText;
  try {
    MakeReport(ct, report);
  } catch (const std::exception&) {
    report.clear();
  }
  ct.Err.Number = 0;
  ct.Err.Description.clear();
  if (report.empty()) {
    // No memory left for the report: it is dropped, and the paint stops
    // as after one.
    if (ct.SetPaintAbort) ct.SetPaintAbort();
    return;
  }
  // Logged first, so the report is on disk whatever the user answers; a
  // log that cannot be written does not keep the report from the screen.
  ReadyReport(ct);
  ct.LogFailed = ct.LogFileFor != ct.AppPath || !AppendLog(ct.LogFile.c_str(), report);
  if (ct.ReportShown || !ct.Box) {
    if (ct.SetPaintAbort) ct.SetPaintAbort();
    return;
  }
  ct.ReportShown = true;
  platform::MsgResult r = platform::MsgResult::OK;
  // A box that runs out of memory is shown again: memory that a moment's
  // failure took is back by then. Any other failure of the box goes on as
  // OK does.
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      // Closing the box without a button goes on as OK does.
      r = ct.Box->ShowClosedAs(report, "Fel", platform::MsgButtons::OKCancel, platform::MsgIcon::Critical, 1,
                               platform::MsgResult::OK);
      break;
    } catch (const std::bad_alloc&) {
      r = platform::MsgResult::OK;
    } catch (...) {
      r = platform::MsgResult::OK;
      break;
    }
  }
  ct.ReportShown = false;
  if (r == platform::MsgResult::Cancel) {
    if (ct.EndProgram) {
      ct.EndProgram();
      return;
    }
    std::_Exit(1);
  }
  if (ct.SetPaintAbort) ct.SetPaintAbort();
  ReadyReport(ct);
}
