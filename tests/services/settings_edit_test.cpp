/*
 * Tests the settings dialog model. LoadSettingsEdit copies ProgramSettings into an edit copy
 * together with the machine list and plugin rows. The dialog's handlers change only that copy,
 * SettingsOk copies it back, and SettingsCancel leaves the original as it was. Colour buttons
 * reach their fields through the ColorField and ColorInfo tables, which are checked against the
 * snap kinds and the settings-file keys. Folder choices, machine options, plugin setup and plugin
 * registration are checked too, with their failure paths.
 */
#include "services/settings_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <variant>

#include "support/tempdir.h"

using testutil::TempDir;

namespace {

// Plugin host for these tests. The first row cannot be set up and the second can, and two flags
// make Rows or Setup throw so the dialog's handling of failures shows.
struct FakePlugins : SettingsPlugins {
  std::vector<SettingsPluginRow> List = {{"Rita", "1.0", "ritar"}, {"Mät", "2.1", "mäter"}};
  std::vector<bool> Can = {false, true};
  int SetupCalls = 0;
  bool ThrowRows = false;
  bool ThrowSetup = false;
  std::vector<SettingsPluginRow> Rows() override {
    if (ThrowRows) throw std::runtime_error("broken");
    return List;
  }
  // at() throws for an index past the list.
  bool CanSetup(int i) override { return Can.at(i); }
  void Setup(int) override {
    if (ThrowSetup) throw std::runtime_error("setup failed");
    ++SetupCalls;
  }
};

TEST(SettingsEdit, OkCopiesBackEveryFieldAndCancelChangesNothing) {
  ProgramSettings current;
  SettingsEdit e;
  LoadSettingsEdit(e, current, {}, nullptr);
  ColorField(e.Copy, SettingsColor::Back) = 0x123456;
  e.Copy.LoadLastDrawing = 2;
  SettingsCancel(e);
  // Cancel sets ModalResult 2, while OK sets 1.
  EXPECT_EQ(e.ModalResult, 2);
  EXPECT_EQ(current.BackColor, ProgramSettings().BackColor);
  EXPECT_EQ(current.LoadLastDrawing, 1);

  LoadSettingsEdit(e, current, {}, nullptr);
  ColorField(e.Copy, SettingsColor::Back) = 0x123456;
  SettingsOk(e, current);
  EXPECT_EQ(e.ModalResult, 1);
  EXPECT_EQ(current.BackColor, 0x123456);
}

TEST(SettingsEdit, EveryColourButtonEditsItsOwnField) {
  // Each button reaches a different field: setting one leaves the other
  // thirteen at a value none of the defaults has.
  for (int i = 0; i < kSettingsColorCount; ++i) {
    ProgramSettings s;
    // Every colour field starts at 1, so the one field the button changes can be counted.
    for (int j = 0; j < kSettingsColorCount; ++j) ColorField(s, static_cast<SettingsColor>(j)) = 1;
    ColorField(s, static_cast<SettingsColor>(i)) = 0x0A0B0C;
    int changed = 0;
    for (int j = 0; j < kSettingsColorCount; ++j)
      if (ColorField(s, static_cast<SettingsColor>(j)) == 0x0A0B0C) ++changed;
    EXPECT_EQ(changed, 1) << ColorInfo(static_cast<SettingsColor>(i)).Button;
  }
  ProgramSettings s;
  // ColorField returns a reference into the settings object, so its address equals the member's.
  EXPECT_EQ(&ColorField(s, SettingsColor::NCI), &s.NCIColor);
  EXPECT_EQ(&ColorField(s, SettingsColor::Back), &s.BackColor);
  EXPECT_STREQ(ColorInfo(SettingsColor::NCI).Button, "cmdVVi");
  EXPECT_EQ(ColorInfo(SettingsColor::NCI).Tag, 495);
}

// Each snap kind's colour has its button (the three crossing kinds share
// one), and the colour of every button is a key the settings file keeps.
TEST(SettingsEdit, EverySnapColourHasItsButtonAndEveryButtonAWrittenKey) {
  // Snap kinds and buttons are matched by comparing the addresses their member pointers reach in
  // one settings object.
  ProgramSettings s;
  for (const SnapKindDef& kind : kSnapKinds) {
    if (!kind.Color) continue;
    int buttons = 0;
    for (const SettingsColorInfo& c : SettingsColors()) buttons += &(s.*c.Field) == &(s.*kind.Color);
    EXPECT_EQ(buttons, 1) << kind.MenuItem;
  }
  for (const SettingsColorInfo& c : SettingsColors()) {
    int keys = 0;
    for (const SettingKey& key : SettingKeys()) {
      // Keys can point at fields of other types; get_if yields null for those and they are not
      // counted.
      const auto* field = std::get_if<int32_t ProgramSettings::*>(&key.Field);
      keys += field && key.Written && &(s.**field) == &(s.*c.Field);
    }
    EXPECT_EQ(keys, 1) << c.Button;
  }
}

TEST(SettingsEdit, MachineOptionsAreExclusiveAndTheComboKeepsAnUnknownMachine) {
  SettingsEdit e;
  ProgramSettings s;
  s.MaskinDefined = "Okänd";
  LoadSettingsEdit(e, s, {"Fräs A", "Fräs B"}, nullptr);
  // A name not in the machine list selects no item (-1), and the copy keeps the unknown name.
  EXPECT_EQ(e.MachineIndex, -1);
  EXPECT_EQ(e.Copy.MaskinDefined, "Okänd");

  // Choosing one start option clears the other two.
  SelectMachineOption(e, MachineAtStart::Always);
  EXPECT_TRUE(e.Copy.MaskinUseDefined);
  EXPECT_FALSE(e.Copy.MaskinAsk || e.Copy.MaskinLast);
  EXPECT_EQ(SelectedMachineOption(e.Copy), MachineAtStart::Always);
  SelectMachineOption(e, MachineAtStart::Last);
  EXPECT_TRUE(e.Copy.MaskinLast);
  EXPECT_FALSE(e.Copy.MaskinAsk || e.Copy.MaskinUseDefined);
  SelectMachineOption(e, MachineAtStart::Ask);
  EXPECT_EQ(SelectedMachineOption(e.Copy), MachineAtStart::Ask);

  SelectComboMachine(e, 1);
  EXPECT_EQ(e.Copy.MaskinDefined, "Fräs B");
  SelectComboMachine(e, 7);  // out of range: nothing
  EXPECT_EQ(e.Copy.MaskinDefined, "Fräs B");

  s.MaskinDefined = "Fräs B";
  LoadSettingsEdit(e, s, {"Fräs A", "Fräs B", "Fräs B"}, nullptr);
  // With the name listed twice, the first match (index 1) is selected.
  EXPECT_EQ(e.MachineIndex, 1);
}

TEST(SettingsEdit, MachineOptionOfTheSettingsFileFollowsTheButtonOrder) {
  // Ask, Always and Last are set in that order: a later one clears the
  // earlier; a file with none of them selects no button.
  struct Row {
    bool ask, last, always;
    std::optional<MachineAtStart> shown;
  } rows[] = {
      {true, false, false, MachineAtStart::Ask},    {false, true, false, MachineAtStart::Last},
      {false, false, true, MachineAtStart::Always}, {false, true, true, MachineAtStart::Last},
      {true, false, true, MachineAtStart::Always},  {true, true, false, MachineAtStart::Last},
      {true, true, true, MachineAtStart::Last},     {false, false, false, std::nullopt},
  };
  for (const Row& r : rows) {
    ProgramSettings s;
    s.MaskinAsk = r.ask;
    s.MaskinLast = r.last;
    s.MaskinUseDefined = r.always;
    // SelectedMachineOption returns an optional that is empty when no flag is set.
    EXPECT_EQ(SelectedMachineOption(s), r.shown) << r.ask << r.last << r.always;
  }
}

// A '/' is added only when the text ends in neither '/' nor '\', so "C:\Data" gets '/'. The string
// is changed in place and also returned, and an empty string stays empty.
TEST(SettingsEdit, FoldersChosenGetASeparatorAndTypedOnesAreKept) {
  struct Row {
    std::string in, out;
  } rows[] = {{"/data", "/data/"}, {"/data/", "/data/"}, {"C:\\Data", "C:\\Data/"}, {"C:\\Data\\", "C:\\Data\\"}};
  for (const auto& r : rows) {
    std::string p = r.in;
    EXPECT_EQ(AddBackslash(p), r.out);
    EXPECT_EQ(p, r.out);
  }
  std::string empty;
  EXPECT_EQ(AddBackslash(empty), "");

  SettingsEdit e;
  LoadSettingsEdit(e, ProgramSettings(), {}, nullptr);
  SetChosenFolder(e, SettingsFolder::Post, "/srv/post");
  EXPECT_EQ(e.Copy.Postpath, "/srv/post/");
  // A cancelled choice arrives as an empty folder and changes nothing.
  SetChosenFolder(e, SettingsFolder::Post, "");  // cancelled: unchanged
  EXPECT_EQ(e.Copy.Postpath, "/srv/post/");
  SetTypedFolder(e, SettingsFolder::GEO, "  /home/user/ritningar ");
  // A typed folder is trimmed, and no separator is added.
  EXPECT_EQ(e.Copy.GEOpath, "/home/user/ritningar");
  EXPECT_STREQ(FolderBrowserTitle(SettingsFolder::NC), "Ange sökväg för NC Program");
}

TEST(SettingsEdit, PluginRowsSetupAndFailures) {
  FakePlugins p;
  SettingsEdit e;
  LoadSettingsEdit(e, ProgramSettings(), {}, &p);
  ASSERT_EQ(e.Plugins.size(), 2u);
  EXPECT_EQ(e.Plugins[1].Version, "2.1");

  std::string error;
  // Setup needs a selected row whose CanSetup is true.
  EXPECT_FALSE(RunPluginSetup(e, &p, error));  // nothing selected
  SelectPluginRow(e, &p, 0);
  EXPECT_FALSE(e.SetupEnabled);
  EXPECT_FALSE(RunPluginSetup(e, &p, error));
  SelectPluginRow(e, &p, 1);
  EXPECT_TRUE(e.SetupEnabled);
  EXPECT_TRUE(RunPluginSetup(e, &p, error));
  EXPECT_EQ(p.SetupCalls, 1);
  p.ThrowSetup = true;
  // An exception from Setup becomes false, with its message stored in error.
  EXPECT_FALSE(RunPluginSetup(e, &p, error));
  EXPECT_EQ(error, "setup failed");

  p.ThrowRows = true;
  LoadSettingsEdit(e, ProgramSettings(), {}, &p);
  // When Rows throws, the plugin list is left empty.
  EXPECT_TRUE(e.Plugins.empty());
}

TEST(SettingsEdit, RegistrationReportsWhatWasRefused) {
  CallTraceState ct;
  TempDir dir;
  std::vector<std::string> registered;
  // a file named "bad..." is refused with a reason, "throw..." throws, the
  // others register.
  const RegisterPluginFileHook hook = [&](const std::string& path, std::string& message) {
    registered.push_back(path);
    if (path.find("throw") != std::string::npos) throw std::runtime_error("kraschade");
    if (path.find("bad") == std::string::npos) return true;
    message = "skrivbar för andra";
    return false;
  };
  std::string message;
  // Without a plugins folder the call returns false and leaves the message empty.
  EXPECT_FALSE(RegisterPlugins(ct, hook, dir.Folder(), message));  // no plugins folder: nothing
  EXPECT_TRUE(message.empty());

  std::filesystem::create_directories(dir.Path("plugins"));
  // An empty plugins folder still succeeds, with the done message, and the hook is never called.
  EXPECT_TRUE(RegisterPlugins(ct, hook, dir.Folder(), message));
  EXPECT_EQ(message,
            "Registrering av plugin:er klar. Omstartning av Quendal32 krävs för att plugin:erna skall fungera.");
  EXPECT_TRUE(registered.empty());

  dir.Write("plugins/b.so", "x");
  dir.Write("plugins/a.SO", "x");
  EXPECT_TRUE(RegisterPlugins(ct, hook, dir.Folder(), message));
  EXPECT_EQ(message,
            "Registrering av plugin:er klar. Omstartning av Quendal32 krävs för att plugin:erna skall fungera.");
  ASSERT_EQ(registered.size(), 2u);
  // Only files ending in .so, in any case, go to the hook, in name order, so a.SO comes first.
  EXPECT_EQ(registered[0], dir.Folder() + "/plugins/a.SO");

  dir.Write("plugins/bad.so", "x");
  dir.Write("plugins/throw.so", "x");
  dir.Write("plugins/readme.txt", "x");
  registered.clear();
  EXPECT_TRUE(RegisterPlugins(ct, hook, dir.Folder(), message));
  EXPECT_EQ(registered.size(), 4u);
  // The message counts registered files against those tried (2 of 4). Each refusal is listed with
  // its file name and the hook's reason, or the text of the exception it threw.
  EXPECT_NE(message.find("(2 av 4)"), std::string::npos) << message;
  EXPECT_NE(message.find("bad.so: skrivbar för andra"), std::string::npos);
  EXPECT_NE(message.find("throw.so: kraschade"), std::string::npos);

  // Without a plug-in host nothing registers, and the box says so.
  EXPECT_TRUE(RegisterPlugins(ct, nullptr, dir.Folder(), message));
  EXPECT_NE(message.find("(0 av 4)"), std::string::npos) << message;
  EXPECT_NE(message.find("a.SO: Ingen plugin-värd"), std::string::npos);
}

}  // namespace
