#pragma once
// Call trace and error report.
//
// Every working procedure records its own name ("Name()") with AddCallTrace
// when it is entered. A procedure whose work fails hands the failure to
// ShowError, which shows the report (description, number, the last eight
// names), appends it to error.log in the program folder and lets the user
// end the program at once.
//
// How a failure reaches the report: the failing code throws RunError (or
// calls SetError) and the procedure's handler calls ShowError, usually
// through TrapErrors:
//
//     void DoWork(CallTraceState& ct) {
//       AddCallTrace(ct, "DoWork()");
//       TrapErrors(ct, [&] { ... throw RunError(ErrOverflow); ... });
//     }
//
// The state is one instance the program creates at start and passes down;
// tests create a fresh one and set its hooks.
#include <cstdint>
#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
struct MsgBox;
}  // namespace platform

// A local date and time; all zero is the never-set ("zero") time.
struct LocalTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool IsZero() const { return Year == 0 && Month == 0 && Day == 0 && Hour == 0 && Minute == 0 && Second == 0; }
};

struct CallTraceEntry {
  std::string Name;
  LocalTime Time;
};

// Run-time error numbers used by the kernel and services.
constexpr int32_t ErrInvalidCall = 5;  // "Invalid procedure call or argument"
constexpr int32_t ErrOverflow = 6;     // "Overflow"
constexpr int32_t ErrOutOfMemory = 7;  // "Out of memory"
constexpr int32_t ErrSubscript = 9;    // "Subscript out of range"
constexpr int32_t ErrDivByZero = 11;   // "Division by zero"

// The standard description of a run-time error number ("" when unknown).
std::string ErrorDescription(int32_t number);

// A run-time error on its way to the procedure's handler.
struct RunError : std::runtime_error {
  int32_t Number;
  explicit RunError(int32_t number) : std::runtime_error(ErrorDescription(number)), Number(number) {}
  RunError(int32_t number, const std::string& description) : std::runtime_error(description), Number(number) {}
};

// The error being handled: number 0 means none pending.
struct ErrorState {
  int32_t Number = 0;
  std::string Description;
};

struct CallTraceState;
void ReadyReport(CallTraceState& ct) noexcept;

struct CallTraceState {
  // Makes the report ready (ReadyReport).
  CallTraceState() { ReadyReport(*this); }

  // Slots 1 (newest) to 8 (oldest); entry 0 unused.
  CallTraceEntry CallTrace[9];
  int CallTraceCount = 0;

  ErrorState Err;

  // The program folder (ends with or without '/'); error.log goes there.
  std::string AppPath;
  // Where the report is shown; none: the report is only logged.
  platform::MsgBox* Box = nullptr;
  // Ends the program at once (Cancel in the report). Nothing is saved.
  // Unset: the process exits. Tests set it to observe the request.
  std::function<void()> EndProgram;
  // Raises the painting's PaintAbort flag (the report sets it after OK).
  std::function<void()> SetPaintAbort;
  // The current local time (unset: the system clock).
  std::function<LocalTime()> Now;
  // The system clock's last second and its local time, so that many
  // entries within one second convert it once.
  std::int64_t ClockSecond = -1;
  LocalTime ClockLocal;
  // The locale's general date/time form (unset: "YYYY-MM-DD HH:MM:SS",
  // the zero time as "00:00:00").
  std::function<std::string(const LocalTime&)> FormatTime;

  // True while a report is on the screen (a second one is only logged).
  bool ReportShown = false;
  // Set when the last append to error.log failed (the report was still shown).
  bool LogFailed = false;

  // What a report needs, made before any failure (ReadyReport), so that a
  // report asks for no memory of its own: room for its text and for the
  // error's description, and error.log's path (LogFile, made for the
  // program folder LogFileFor).
  std::string ReportText;
  std::string LogFile;
  std::string LogFileFor;
};

// Makes the memory a report needs ready: room for the report's text and
// the error's description, and error.log's path in the program folder
// (AppPath). Run when the state is made, when its AppPath is set and after
// each report; what it cannot have now it tries again at the next. Never
// throws.
void ReadyReport(CallTraceState& ct) noexcept;

// Records ProcName as the newest entry, unless it equals the newest entry.
// bSingle has no effect. Never fails.
// Allocates nothing when ProcName is already the newest entry.
void AddCallTrace(CallTraceState& ct, std::string_view ProcName, bool bSingle = false) noexcept;

// Makes (number, description) the error being handled; an empty description
// takes the standard one.
void SetError(CallTraceState& ct, int32_t number, const std::string& description = {});

// The sixteen-line report for the pending error, lines joined with CR LF,
// no line end after the last.
std::string BuildErrorReport(const CallTraceState& ct);

// Reports the pending error: appends the report to error.log, shows it with
// OK and Cancel, ends the program on Cancel; otherwise raises PaintAbort.
// Clears the pending error before it returns. The text is made in the room
// ReadyReport made and written to error.log without new memory; a box that
// runs out of memory while it shows is shown again, so a report whose
// memory comes back is shown. Only when no memory at all is left for the
// text is the report dropped (PaintAbort is still raised): running out of
// memory never throws out of a report.
void ShowError(CallTraceState& ct);

// `description`, or the standard one of `number` when it is empty or there
// is no memory for it; empty when neither can be had. Never throws.
void SetDescription(std::string& to, int32_t number, const char* description) noexcept;

// SetError and ShowError in one, the description as SetDescription takes
// it. Never throws.
void ReportFailure(CallTraceState& ct, int32_t number, const char* description) noexcept;

// The general form of a time as FormatTime or its default gives it.
std::string FormatTraceTime(const CallTraceState& ct, const LocalTime& t);

// Runs body; any exception it throws becomes the pending error and is
// reported with ShowError: a RunError with its number and description,
// running out of memory and a subscript out of range with theirs, any
// other std::exception with its text and anything else without one as an
// invalid call. Only a thread's cancellation passes on, as it must.
// Returns false when an error was reported (or dropped for want of
// memory); the report itself never throws.
template <class F>
bool TrapErrors(CallTraceState& ct, F&& body) {
  try {
    body();
    return true;
  } catch (const RunError& e) {
    ReportFailure(ct, e.Number, e.what());
  } catch (const std::bad_alloc&) {
    ReportFailure(ct, ErrOutOfMemory, "");
  } catch (const std::out_of_range&) {
    ReportFailure(ct, ErrSubscript, "");
  } catch (const std::exception& e) {
    ReportFailure(ct, ErrInvalidCall, e.what());
#if defined(__GLIBCXX__)
  } catch (abi::__forced_unwind&) {
    throw;
#endif
  } catch (...) {
    ReportFailure(ct, ErrInvalidCall, "");
  }
  return false;
}
