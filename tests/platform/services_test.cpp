// The headless twins of the platform services and their window-free helpers.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/colordialog.h"
#include "platform/filedialog.h"
#include "platform/folderdialog.h"
#include "platform/shellopen.h"

// The expected lists show the rule: each text|pattern pair gives one filter, a parenthesised list
// already in the text is replaced by the pattern, and "*.*" becomes "*", so "DXF fil
// (*.dxf*)|*.dxf" ends as "DXF fil (*.dxf)".
TEST(FiltersFromPipes, PairsBecomeQtFilters) {
  EXPECT_EQ(platform::FiltersFromPipes("Quendal32 Geometri (*.wge)|*.wge|Quendal Geometri (*.geo)|*.geo|"
                                       "DXF fil (*.dxf*)|*.dxf|Alla filer (*.*)|*.*"),
            (std::vector<std::string>{"Quendal32 Geometri (*.wge)", "Quendal Geometri (*.geo)", "DXF fil (*.dxf)",
                                      "Alla filer (*)"}));
  // With no list in the text, one is added after a space, its ';' turned into spaces: "*.nc;*.h"
  // gives "(*.nc *.h)".
  EXPECT_EQ(platform::FiltersFromPipes("NC program|*.nc;*.h"),
            (std::vector<std::string>{"NC program (*.nc *.h)"}));
  // A text without its pattern, and nothing at all, give no filter.
  EXPECT_EQ(platform::FiltersFromPipes("Alla filer (*.*)|*.*|Trasig"),
            (std::vector<std::string>{"Alla filer (*)"}));
  EXPECT_TRUE(platform::FiltersFromPipes("").empty());
  // An empty text still makes a filter: the bare list, with no space before it.
  EXPECT_EQ(platform::FiltersFromPipes("|*.rit"), (std::vector<std::string>{"(*.rit)"}));
}

// Each Show records its request in Calls, runs DuringShow and answers with the next scripted
// choice; once the script is used up it answers as a cancel.
TEST(HeadlessFileDialog, RecordsTheRequestAndAnswersFromTheScript) {
  platform::HeadlessFileDialog dlg;
  // The scripted path has another suffix than the request's default and file name; the dialog
  // returns it and filter index 2 unchanged.
  dlg.Script = {platform::FileChoice{"/data/a.qdm", 2}};
  int during = 0;
  // Runs on every Show, the cancelled one too, hence the count of 2 at the end.
  dlg.DuringShow = [&] { ++during; };
  platform::FileDialogRequest save;
  save.Mode = platform::FileDialogMode::Save;
  save.Title = "Spara geometri";
  save.Filters = {"Quendal32 Geometri (*.wge)", "Quendal32 Mall (*.qdm)"};
  save.DefaultSuffix = "wge";
  save.StartFolder = "/data";
  save.FileName = "/data/a.wge";
  save.ConfirmOverwrite = true;
  // Called through the FileDialog base, as program code holds it.
  platform::FileDialog& d = dlg;
  const auto chosen = d.Show(save);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Path, "/data/a.qdm");
  EXPECT_EQ(chosen->FilterIndex, 2);
  // Script used up: cancelled.
  EXPECT_FALSE(d.Show(platform::FileDialogRequest{}));
  ASSERT_EQ(dlg.Calls.size(), 2u);
  EXPECT_EQ(dlg.Calls[0].Mode, platform::FileDialogMode::Save);
  EXPECT_EQ(dlg.Calls[0].Title, "Spara geometri");
  EXPECT_EQ(dlg.Calls[0].Filters.size(), 2u);
  EXPECT_EQ(dlg.Calls[0].DefaultSuffix, "wge");
  EXPECT_EQ(dlg.Calls[0].StartFolder, "/data");
  EXPECT_EQ(dlg.Calls[0].FileName, "/data/a.wge");
  EXPECT_TRUE(dlg.Calls[0].ConfirmOverwrite);
  // A default-built request is an Open request.
  EXPECT_EQ(dlg.Calls[1].Mode, platform::FileDialogMode::Open);
  EXPECT_EQ(during, 2);
}

// Choose writes a scripted colour into c and returns true; a nullopt entry or a used-up script
// returns false and leaves c alone.
TEST(HeadlessColorDialog, OkChangesTheColourAndCancelKeepsIt) {
  platform::HeadlessColorDialog dlg;
  dlg.Script = {platform::ColorRef(255), std::nullopt};
  platform::ColorDialog& d = dlg;
  platform::ColorRef c = 15153465;
  EXPECT_TRUE(d.Choose(c, "Färg"));
  EXPECT_EQ(c, 255);
  EXPECT_FALSE(d.Choose(c));
  EXPECT_EQ(c, 255);
  EXPECT_FALSE(d.Choose(c));  // script used up: cancelled
  EXPECT_EQ(c, 255);
  ASSERT_EQ(dlg.Calls.size(), 3u);
  // The second call's Start is 255, the colour the first call wrote, so each call records c as it
  // was passed in.
  EXPECT_EQ(dlg.Calls[0].Start, 15153465);
  EXPECT_EQ(dlg.Calls[0].Title, "Färg");
  EXPECT_EQ(dlg.Calls[1].Start, 255);
}

// Red is the low byte, green the next, blue the third: 0x39 + 0x3A·256 + 0xE7·65536 = 57 + 14848 +
// 15138816 = 15153721.
TEST(ColorRef, ChannelsRoundTrip) {
  constexpr platform::ColorRef c = platform::MakeColorRef(0x39, 0x3A, 0xE7);
  static_assert(c == 15153721);
  EXPECT_EQ(platform::ColorRed(c), 0x39);
  EXPECT_EQ(platform::ColorGreen(c), 0x3A);
  EXPECT_EQ(platform::ColorBlue(c), 0xE7);
  EXPECT_EQ(platform::MakeColorRef(255, 0, 0), 255);
  // Blue alone: 255·65536 = 16711680.
  EXPECT_EQ(platform::MakeColorRef(0, 0, 255), 16711680);
}

// Each Browse records its title and start folder; with the one scripted answer used, the second
// gets nullopt.
TEST(HeadlessFolderDialog, AnswersFromTheScriptThenCancels) {
  platform::HeadlessFolderDialog dlg;
  dlg.Script = {std::string("/data/nc")};
  platform::FolderDialog& d = dlg;
  EXPECT_EQ(d.Browse("Ange sökväg för NC Program", "/data"), std::optional<std::string>("/data/nc"));
  EXPECT_EQ(d.Browse("Ange sökväg för postprocessorer", "/post"), std::nullopt);
  ASSERT_EQ(dlg.Calls.size(), 2u);
  EXPECT_EQ(dlg.Calls[0].Title, "Ange sökväg för NC Program");
  EXPECT_EQ(dlg.Calls[1].StartFolder, "/post");
}

// Starts empty; GetText gives the last text set, while Sets keeps every one in order.
TEST(HeadlessClipboard, KeepsTheLastTextAndRecordsEach) {
  platform::HeadlessClipboard cb;
  platform::Clipboard& c = cb;
  EXPECT_EQ(c.GetText(), "");
  c.SetText("N10 G0 X0 Y0");
  c.SetText("N20 G1 X10");
  EXPECT_EQ(c.GetText(), "N20 G1 X10");
  EXPECT_EQ(cb.Sets, (std::vector<std::string>{"N10 G0 X0 Y0", "N20 G1 X10"}));
}

// Unlike the dialogs, a used-up script answers true here; each target is recorded, the failed one
// too.
TEST(HeadlessShellOpen, RecordsTargetsAndAnswersFromTheScript) {
  platform::HeadlessShellOpen sh;
  sh.Script = {false};
  platform::ShellOpen& s = sh;
  EXPECT_FALSE(s.Open("/opt/q/Quendal32.pdf"));
  EXPECT_TRUE(s.Open("https://example.org/"));
  EXPECT_EQ(sh.Calls, (std::vector<std::string>{"/opt/q/Quendal32.pdf", "https://example.org/"}));
}

// The cases show the rule: a scheme that starts with a letter, may hold '+', and ends at ':' with
// no '/' before it; a one-letter drive such as C: counts as a path.
TEST(IsUrl, SchemesAgainstPaths) {
  struct {
    const char* target;
    bool url;
  } cases[] = {
      {"https://example.org/", true},
      {"mailto:info@example.org", true},
      {"file:///tmp/a.txt", true},
      {"svn+ssh://host/x", true},
      {"/tmp/a.txt", false},
      {"a.txt", false},
      {"C:\\Quendal\\hjalp.chm", false},
      {"1http://x", false},
      {"", false},
      {"dir/with:colon", false},
      {":x", false},
  };
  // The target is streamed so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(platform::IsUrl(c.target), c.url) << c.target;
}
