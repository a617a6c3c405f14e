/*
 * Tests the call-trace and error-report service. AddCallTrace records procedure names with their
 * time in a newest-first list held at indexes 1 to 8 of a CallTraceState, and SetError stores an
 * error number and description there. BuildErrorReport turns both into a sixteen-line CRLF text.
 * ShowError appends that text to error.log under AppPath, shows it in the message box, and then
 * either asks for a paint abort (OK) or an end of program (Cancel), clearing the error. TrapErrors
 * runs a body and turns anything it throws into such a report.
 */
#include "services/calltrace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/msgbox.h"
#include "support/tempdir.h"

namespace {

// Each test gets a fresh temporary folder as AppPath, a headless box that records every call, and
// end-program and paint-abort hooks that only count how often they were asked for.
struct CallTraceTest : ::testing::Test {
  testutil::TempDir dir;
  platform::HeadlessMsgBox box;
  CallTraceState ct;
  // Seconds value of the fake clock; it starts at 0 and rises by one each time Now is read, so the
  // first traced entry has Second 0.
  int clock = 0;
  int endRequests = 0;
  int paintAborts = 0;

  CallTraceTest() {
    // Written with a trailing '/', while another test sets the folder without one; error.log lands
    // in the same file either way.
    ct.AppPath = dir.Folder() + "/";
    ct.Box = &box;
    ct.EndProgram = [this] { ++endRequests; };
    ct.SetPaintAbort = [this] { ++paintAborts; };
    // Each reading of the clock is one second later.
    ct.Now = [this] { return LocalTime{2026, 3, 7, 9, 5, clock++}; };
  }

  // Reads the whole error.log that ShowError appends to.
  std::string Log() const { return testutil::TempDir::Read(dir.Path("error.log")); }
};

// Only a name equal to the newest entry is collapsed, so A, B, A gives three entries, with the
// newest at index 1.
TEST_F(CallTraceTest, RepeatedNameKeepsOneEntryWithTheFirstTime) {
  AddCallTrace(ct, "A()");
  AddCallTrace(ct, "A()");
  ASSERT_EQ(ct.CallTraceCount, 1);
  // The surviving entry keeps the time of the first call, Second 0, and not that of the repeat.
  EXPECT_EQ(ct.CallTrace[1].Time.Second, 0);
  AddCallTrace(ct, "B()");
  AddCallTrace(ct, "A()");
  ASSERT_EQ(ct.CallTraceCount, 3);
  EXPECT_EQ(ct.CallTrace[1].Name, "A()");
  EXPECT_EQ(ct.CallTrace[2].Name, "B()");
  EXPECT_EQ(ct.CallTrace[3].Name, "A()");
  // Case matters.
  AddCallTrace(ct, "a()");
  EXPECT_EQ(ct.CallTraceCount, 4);
}

TEST_F(CallTraceTest, NineNamesDropTheFirst) {
  for (int i = 1; i <= 9; ++i) AddCallTrace(ct, "P" + std::to_string(i) + "()", i % 2 == 0);
  // Nine distinct names leave eight entries: the oldest, P1, is dropped, and every other entry
  // moves down one place.
  EXPECT_EQ(ct.CallTraceCount, 8);
  EXPECT_EQ(ct.CallTrace[1].Name, "P9()");
  EXPECT_EQ(ct.CallTrace[8].Name, "P2()");
  // P2 came from the second call, so its clock reading is 1, and it keeps that time as it moves to
  // the last slot.
  EXPECT_EQ(ct.CallTrace[8].Time.Second, 1);
  // Index 0 is never filled.
  EXPECT_EQ(ct.CallTrace[0].Name, "");
}

// All eight slots are listed, newest first; the five unused ones print a zero time as "00:00:00"
// with an empty name.
TEST_F(CallTraceTest, ReportTextIsSixteenLines) {
  AddCallTrace(ct, "NewGEO()");
  AddCallTrace(ct, "AddLine()");
  AddCallTrace(ct, "UpdatePoints()");
  SetError(ct, -2147024809, "Felaktig parameter");
  const std::string expected =
      "Ett fel uppstod.\r\n"
      "Beskrivning: Felaktig parameter\r\n"
      "Felnummer: -2147024809\r\n"
      "\r\n"
      "Information:\r\n"
      "2026-03-07 09:05:02 - UpdatePoints()\r\n"
      "2026-03-07 09:05:01 - AddLine()\r\n"
      "2026-03-07 09:05:00 - NewGEO()\r\n"
      "00:00:00 - \r\n"
      "00:00:00 - \r\n"
      "00:00:00 - \r\n"
      "00:00:00 - \r\n"
      "00:00:00 - \r\n"
      "\r\n"
      "Om detta fel är återkommande, var god kontakta Revozededi AB och uppge informationen i detta "
      "fönster samt hur du fick fram detta fel.\r\n"
      "(Klicka på Avbryt för att tving programmet att stängas av).";
  EXPECT_EQ(BuildErrorReport(ct), expected);
  // The headless box answers OK when no answer is scripted, so this call logs, asks for one paint
  // abort and clears the error.
  ShowError(ct);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, expected);
  EXPECT_EQ(box.Calls[0].Title, "Fel");
  EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::OKCancel);
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Critical);
  EXPECT_EQ(box.Calls[0].DefaultButton, 1);
  EXPECT_EQ(box.Calls[0].Closed, platform::MsgResult::OK);  // closing the box counts as OK
  // The report has no final line end, so the log holds it followed by one CRLF.
  EXPECT_EQ(Log(), expected + "\r\n");
  EXPECT_EQ(paintAborts, 1);
  EXPECT_EQ(endRequests, 0);
  EXPECT_EQ(ct.Err.Number, 0);
  EXPECT_EQ(ct.Err.Description, "");
}

// The FormatTime hook formats both the real entries and the zero ones. SetError with only a number
// fills in the standard description, here "Division by zero" for number 11.
TEST_F(CallTraceTest, LocaleFormIsTheHooksAndStandardDescriptions) {
  ct.FormatTime = [](const LocalTime& t) { return t.IsZero() ? std::string("0:00:00") : std::string("T"); };
  AddCallTrace(ct, "X()");
  SetError(ct, ErrDivByZero);
  std::string r = BuildErrorReport(ct);
  EXPECT_NE(r.find("Beskrivning: Division by zero\r\nFelnummer: 11\r\n"), std::string::npos);
  EXPECT_NE(r.find("\r\nT - X()\r\n0:00:00 - \r\n"), std::string::npos);
}

// DuringShow runs while the box is up. The log read there already holds the report, so the file is
// written before the answer is known.
TEST_F(CallTraceTest, LoggedBeforeTheUserAnswers) {
  SetError(ct, ErrOverflow);
  std::string seenDuringShow;
  box.DuringShow = [&] { seenDuringShow = Log(); };
  // The box answers Cancel to this call.
  box.Script.push_back(platform::MsgResult::Cancel);
  ShowError(ct);
  const std::string report = box.Calls.at(0).Text;
  EXPECT_EQ(seenDuringShow, report + "\r\n");
  // Cancel asks to end the program; no paint abort, nothing more logged.
  EXPECT_EQ(endRequests, 1);
  EXPECT_EQ(paintAborts, 0);
  EXPECT_EQ(Log(), report + "\r\n");
}

// Each ShowError appends one block. Two sixteen-line blocks, each followed by a CRLF, give 32 line
// ends in the log.
TEST_F(CallTraceTest, TwoReportsGiveTwoBlocks) {
  AddCallTrace(ct, "First()");
  SetError(ct, 5);
  ShowError(ct);
  AddCallTrace(ct, "Second()");
  SetError(ct, 9);
  ShowError(ct);
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_EQ(Log(), box.Calls[0].Text + "\r\n" + box.Calls[1].Text + "\r\n");
  int lines = 0;
  for (size_t p = 0; (p = Log().find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 32);
  EXPECT_NE(box.Calls[1].Text.find("Felnummer: 9\r\n"), std::string::npos);
}

// A report raised while another box is up is appended to the log but not shown as a second box.
// The outer report is logged before its box opens, so number 6 comes before 11. Afterwards
// ReportShown is false and the error is cleared.
TEST_F(CallTraceTest, ReportDuringAReportIsLoggedNotStacked) {
  SetError(ct, 6);
  bool nested = false;
  box.DuringShow = [&] {
    // Keeps the hook from running its body a second time if it is called again.
    if (nested) return;
    nested = true;
    // A paint runs while the box is up and fails.
    AddCallTrace(ct, "RitYta_Paint()");
    SetError(ct, 11);
    ShowError(ct);
  };
  ShowError(ct);
  ASSERT_EQ(box.Calls.size(), 1u);
  std::string log = Log();
  EXPECT_NE(log.find("Felnummer: 6\r\n"), std::string::npos);
  EXPECT_NE(log.find("Felnummer: 11\r\n"), std::string::npos);
  EXPECT_LT(log.find("Felnummer: 6"), log.find("Felnummer: 11"));
  EXPECT_FALSE(ct.ReportShown);
  EXPECT_EQ(ct.Err.Number, 0);
}

// A failed log write sets LogFailed, yet the box is still shown and the OK answer still asks for
// the paint abort.
TEST_F(CallTraceTest, UnwritableLogDoesNotHideTheReport) {
  ct.AppPath = dir.Path("missing/folder");
  SetError(ct, 6);
  ShowError(ct);
  EXPECT_EQ(box.Calls.size(), 1u);
  EXPECT_TRUE(ct.LogFailed);
  EXPECT_EQ(paintAborts, 1);
  EXPECT_EQ(endRequests, 0);
  // The next report, with the folder back, is logged again.
  ct.AppPath = dir.Folder();
  SetError(ct, 6);
  ShowError(ct);
  // LogFailed clears after the next successful write.
  EXPECT_FALSE(ct.LogFailed);
  // Only the second report is in the log, because the first write failed.
  EXPECT_EQ(Log(), box.Calls[1].Text + "\r\n");
}

// TrapErrors returns true and shows nothing when the body returns normally. Each throw gives false
// and one report: a RunError with only a number gets its standard description, one with text uses
// that text, std::out_of_range reports number 9, and std::bad_alloc reports "Out of memory",
// number 7.
TEST_F(CallTraceTest, TrapErrorsTurnsExceptionsIntoReports) {
  EXPECT_TRUE(TrapErrors(ct, [] {}));
  EXPECT_TRUE(box.Calls.empty());
  EXPECT_FALSE(TrapErrors(ct, [] { throw RunError(ErrOverflow); }));
  EXPECT_FALSE(TrapErrors(ct, [] { throw RunError(1234, "Egen"); }));
  EXPECT_FALSE(TrapErrors(ct, [] { throw std::out_of_range("x"); }));
  EXPECT_FALSE(TrapErrors(ct, [] { throw std::bad_alloc(); }));
  ASSERT_EQ(box.Calls.size(), 4u);
  EXPECT_NE(box.Calls[0].Text.find("Beskrivning: Overflow\r\nFelnummer: 6"), std::string::npos);
  EXPECT_NE(box.Calls[1].Text.find("Beskrivning: Egen\r\nFelnummer: 1234"), std::string::npos);
  EXPECT_NE(box.Calls[2].Text.find("Felnummer: 9\r\n"), std::string::npos);
  EXPECT_NE(box.Calls[3].Text.find("Beskrivning: Out of memory\r\nFelnummer: 7"), std::string::npos);
}

// What is thrown need not be an exception of the library's: it is reported
// all the same, as an invalid call with the standard description.
TEST_F(CallTraceTest, TrapErrorsReportsAThrowOfAnyKind) {
  // A class derived from nothing, to show that a throw of any type is caught.
  struct NoException {};
  const std::function<void()> throws[] = {
      [] { throw 42; },
      [] { throw "text"; },
      [] { throw NoException{}; },
  };
  for (const auto& body : throws) EXPECT_FALSE(TrapErrors(ct, body));
  ASSERT_EQ(box.Calls.size(), std::size(throws));
  for (const auto& call : box.Calls)
    EXPECT_NE(call.Text.find("Beskrivning: Invalid procedure call or argument\r\nFelnummer: 5\r\n"),
              std::string::npos)
        << call.Text;
}

// Without hooks, Now reads the system clock. The default formatting prints a zero time as
// "00:00:00" and any other time as date and time, and with no Box set ShowError only writes the
// log.
TEST(CallTraceDefaults, SystemClockAndNoBox) {
  CallTraceState ct;
  testutil::TempDir dir;
  ct.AppPath = dir.Folder();
  AddCallTrace(ct, "Main()");
  // The lower bound on Year only shows that the system clock was read.
  EXPECT_GE(ct.CallTrace[1].Time.Year, 2020);
  EXPECT_EQ(FormatTraceTime(ct, LocalTime{}), "00:00:00");
  EXPECT_EQ(FormatTraceTime(ct, LocalTime{2026, 1, 2, 3, 4, 5}), "2026-01-02 03:04:05");
  // Without a box the report is only logged.
  SetError(ct, 6);
  ShowError(ct);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("error.log")));
}

}  // namespace
