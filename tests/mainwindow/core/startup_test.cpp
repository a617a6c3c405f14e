// Start-up without windows: the splash fade, the about box's texts and the
// sequence of Main with a clock the test runs.
#include "mainwindow/core/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/settings.h"
#include "support/report_fixture.h"
#include "support/tempdir.h"

namespace {

TEST(SplashFade, RunsSixteenToTwoFortyThenStops) {
  SplashFade f;
  SplashLoad(f, true);
  EXPECT_TRUE(f.Running);
  EXPECT_EQ(f.Opacity, 0);  // invisible until the first tick
  std::vector<int> seen;
  while (Timer1_Timer(f)) seen.push_back(f.Opacity);
  std::vector<int> expected;
  for (int a = 16; a <= 240; a += 16) expected.push_back(a);
  EXPECT_EQ(seen, expected);  // fifteen ticks
  EXPECT_FALSE(f.Running);    // the sixteenth (256) stopped the timer
  EXPECT_EQ(f.Level, 256);
  EXPECT_EQ(f.Opacity, 240);  // and kept the last opacity
  EXPECT_FALSE(Timer1_Timer(f));
  EXPECT_EQ(f.Opacity, 240);
}

TEST(SplashFade, WithoutTranslucencyFullyOpaqueAndNoTimer) {
  SplashFade f;
  SplashLoad(f, false);
  EXPECT_FALSE(f.Running);
  EXPECT_EQ(f.Opacity, 255);
  EXPECT_FALSE(Timer1_Timer(f));
  EXPECT_EQ(f.Opacity, 255);
}

TEST(AboutBox, VersionText) {
  EXPECT_EQ(AboutVersionText(6, 2, 16), "Version 6.2.16");  // file version 6.02.0016
  EXPECT_EQ(AboutVersionText(1, 0, 0), "Version 1.0.0");
  EXPECT_EQ(AboutVersionText().rfind("Version ", 0), 0u);
}

TEST(AboutBox, TitleFallsBackWithoutALanguageFile) {
  testutil::TempDir dir;
  EXPECT_EQ(AboutTitle(MakeTextState(dir.Folder())), "Om Quendal32");
  dir.Write("Quendal32.LNG", "[LANGUAGE]\r\n420=About Quendal32\r\n");
  EXPECT_EQ(AboutTitle(MakeTextState(dir.Folder())), "About Quendal32");
  // A language file without the key shows what the file lookup gives.
  dir.Write("Quendal32.LNG", "[LANGUAGE]\r\n421=x\r\n");
  EXPECT_EQ(AboutTitle(MakeTextState(dir.Folder())), "420str");
}

// Windows that record what Main does and when, on a clock that only the
// test moves: loading takes LoadSeconds, each event round 50 ms at most.
struct FakeWindows : StartupWindows {
  double Clock = 0;
  double LoadSeconds = 0.2;
  bool FailLoad = false;
  std::vector<std::string> Steps;
  std::string CommandLine;
  double ShownAt = -1;
  int EventRounds = 0;

  void ShowSplash() override { Steps.push_back("splash"); }
  void LoadMainWindow(const std::string& commandLine) override {
    Steps.push_back("load");
    CommandLine = commandLine;
    Clock += LoadSeconds;
    if (FailLoad) throw std::runtime_error("Filen kunde inte läsas");
  }
  void ShowMainWindow() override {
    Steps.push_back("show");
    ShownAt = Clock;
  }
  void UnloadSplash() override { Steps.push_back("unload"); }
  void RunEvents(double seconds) override {
    ++EventRounds;
    EXPECT_GT(seconds, 0);
    Clock += seconds < 0.05 ? seconds : 0.05;
  }
};

struct MainFixture : ReportFixture {
  FakeWindows w;
  StartupClock clock = [this] { return w.Clock; };
};

TEST_F(MainFixture, ShowsTheMainWindowThreeSecondsAfterTheRoundedStart) {
  struct {
    double start;  // the clock when Main reads it
    double shown;  // when the main window is shown
  } cases[] = {
      {100.0, 103.0},
      {100.4, 103.0},  // rounded down: 2.6 s after the start was read
      {100.5, 104.0},  // rounded up: 3.5 s after
      {86399.7, 86403.0},
  };
  for (const auto& c : cases) {
    w = FakeWindows{};
    w.Clock = c.start;
    EXPECT_TRUE(Main(ct, w, clock, ""));
    EXPECT_NEAR(w.ShownAt, c.shown, 1e-9) << c.start;
    EXPECT_EQ(w.Steps, (std::vector<std::string>{"splash", "load", "show", "unload"}));
  }
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(MainFixture, ASlowLoadDoesNotWait) {
  w.Clock = 50;
  w.LoadSeconds = 4;
  EXPECT_TRUE(Main(ct, w, clock, ""));
  EXPECT_EQ(w.EventRounds, 0);
  EXPECT_DOUBLE_EQ(w.ShownAt, 54);
}

TEST_F(MainFixture, EventsRunDuringTheWait) {
  EXPECT_TRUE(Main(ct, w, clock, ""));
  // 0.2 s of loading, then 2.8 s in rounds of at most 50 ms.
  EXPECT_NEAR(w.EventRounds, 56, 1);
}

TEST_F(MainFixture, TheCommandLineReachesTheMainWindow) {
  EXPECT_TRUE(Main(ct, w, clock, "\"/home/a/del 1.wge\""));
  EXPECT_EQ(w.CommandLine, "\"/home/a/del 1.wge\"");
}

TEST_F(MainFixture, AFailedLoadIsReportedAndNothingIsShown) {
  w.FailLoad = true;
  EXPECT_FALSE(Main(ct, w, clock, ""));
  EXPECT_EQ(w.Steps, (std::vector<std::string>{"splash", "load", "unload"}));
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_NE(box.Calls[0].Text.find("Filen kunde inte läsas"), std::string::npos);
  EXPECT_NE(box.Calls[0].Text.find("Main()"), std::string::npos);
}

// The build makes the program folder as it ships: the folders the default
// settings name for NC programs, drawings and machine definitions exist,
// so the file dialogs start in them.
TEST(ProgramFolder, HoldsTheDefaultFoldersOfTheSettings) {
  const ProgramSettings s = DefaultSettings(QD_BIN_DIR);
  for (const std::string& folder : {s.NCpath, s.GEOpath, s.Postpath})
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

}  // namespace
