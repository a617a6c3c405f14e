#include "services/calltrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/msgbox.h"

std::string ErrorDescription(int32_t number) {
  switch (number) {
    case ErrInvalidCall: return "Invalid procedure call or argument";
    case ErrOverflow: return "Overflow";
    case ErrOutOfMemory: return "Out of memory";
    case ErrSubscript: return "Subscript out of range";
    case ErrDivByZero: return "Division by zero";
    default: return {};
  }
}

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

std::string Two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string DefaultFormat(const LocalTime& t) {
  std::string time = Two(t.Hour) + ":" + Two(t.Minute) + ":" + Two(t.Second);
  if (t.Year == 0 && t.Month == 0 && t.Day == 0) return time;
  std::string y = std::to_string(t.Year);
  while (y.size() < 4) y = "0" + y;
  return y + "-" + Two(t.Month) + "-" + Two(t.Day) + " " + time;
}

// Appends text and CR LF to path; false when the file cannot be written.
bool AppendLog(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  if (!f) return false;
  f << text << "\r\n";
  f.flush();
  return bool(f);
}

std::string LogPath(const std::string& appPath) {
  if (appPath.empty()) return "error.log";
  char last = appPath.back();
  if (last == '/' || last == '\\') return appPath + "error.log";
  return appPath + "/error.log";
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

void SetError(CallTraceState& ct, int32_t number, const std::string& description) {
  ct.Err.Number = number;
  ct.Err.Description = description.empty() ? ErrorDescription(number) : description;
}

void SetDescription(std::string& to, int32_t number, const char* description) noexcept {
  try {
    if (*description) {
      to = description;
      return;
    }
  } catch (const std::bad_alloc&) {
  }
  try {
    to = ErrorDescription(number);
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
  return ct.FormatTime ? ct.FormatTime(t) : DefaultFormat(t);
}

std::string BuildErrorReport(const CallTraceState& ct) {
  const char* nl = "\r\n";
  std::string s;
  s += "Ett fel uppstod.";
  s += nl;
  s += "Beskrivning: " + ct.Err.Description + nl;
  s += "Felnummer: " + std::to_string(ct.Err.Number) + nl;
  s += nl;
  s += "Information:";
  s += nl;
  for (int i = 1; i <= 8; ++i) s += FormatTraceTime(ct, ct.CallTrace[i].Time) + " - " + ct.CallTrace[i].Name + nl;
  s += nl;
  s += "Om detta fel är återkommande, var god kontakta Revozededi AB och uppge informationen i detta "
       "fönster samt hur du fick fram detta fel.";
  s += nl;
  s += "(Klicka på Avbryt för att tving programmet att stängas av).";
  return s;
}

void ShowError(CallTraceState& ct) {
  std::string report;
  try {
    report = BuildErrorReport(ct);
  } catch (const std::bad_alloc&) {
    // No memory left for the report: it is dropped, and the paint stops
    // as after one.
  }
  ct.Err = ErrorState{};
  if (report.empty()) {
    if (ct.SetPaintAbort) ct.SetPaintAbort();
    return;
  }
  // Logged first, so the report is on disk whatever the user answers; a
  // log that cannot be written does not keep the report from the screen.
  try {
    ct.LogFailed = !AppendLog(LogPath(ct.AppPath), report);
  } catch (const std::exception&) {
    ct.LogFailed = true;
  }
  // A report asked for while one is on the screen is logged only.
  if (ct.ReportShown || !ct.Box) {
    if (ct.SetPaintAbort) ct.SetPaintAbort();
    return;
  }
  ct.ReportShown = true;
  platform::MsgResult r = platform::MsgResult::OK;
  try {
    // Closing the box without a button goes on as OK does.
    r = ct.Box->ShowClosedAs(report, "Fel", platform::MsgButtons::OKCancel, platform::MsgIcon::Critical, 1,
                             platform::MsgResult::OK);
  } catch (...) {
    r = platform::MsgResult::OK;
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
}
