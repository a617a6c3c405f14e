// The plug-in host without a window: discovery of the plugins folder with
// the sample and the test plug-ins, the menu arrays, entry clicks, the
// picks' wait driven by scripted window events, and the host members.
#include "mainwindow/core/plugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <new>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "geometry/valueinput_fake.h"
#include "mainwindow/core/program_fixture.h"
#include "mainwindow/core/view_menu.h"
#include "platform/shellopen.h"

namespace {

namespace fs = std::filesystem;

// Path of the built sample plug-in; the tests never load it in place but install copies of it into
// the program folder's plugins/ under other names and modes.
const std::string kSample = std::string(QD_BIN_DIR) + "/plugins/sample.so";
// Appends ".so" to the name, so TestPlugin("probe") gives the probe library inside the
// QD_TEST_PLUGINS folder.
std::string TestPlugin(const std::string& name) { return std::string(QD_TEST_PLUGINS) + "/" + name + ".so"; }

// A window whose events are the test's script: each wait of a pick runs
// the next one; with none left nobody can answer.
struct ScriptedWindow : FakeMainWindow {
  using FakeMainWindow::FakeMainWindow;
  // Scripted events, consumed front first, one for each wait a pick makes.
  std::deque<std::function<void()>> Events;
  // Counts only waits that ran an event; a wait on an empty queue returns false without counting,
  // which is why the "nobody can answer" case expects 0.
  int Waits = 0;
  std::vector<int> MenuChanges;
  // Returning false tells the pick that no answer can come, and the shown tests then end the pick
  // without adding anything.
  bool WaitForEvents() override {
    if (Events.empty()) return false;
    ++Waits;
    // The front event is moved out and popped before it runs, so an event may itself change Events
    // without destroying the function that is executing.
    auto next = std::move(Events.front());
    Events.pop_front();
    next();
    return true;
  }
  // While set, a changed menu cannot be shown (no memory for it).
  bool MenuChangesFail = false;
  // Records each menu whose entries changed; with MenuChangesFail set it throws bad_alloc instead,
  // which is how a pick's wait is kept from beginning.
  void PluginMenuChanged(int menu) override {
    if (MenuChangesFail) throw std::bad_alloc();
    MenuChanges.push_back(menu);
  }
};

// Builds on ProgramFixture for the temporary program folder (dir), the message box log (box), the
// window, Make and End; each test or case loads its own program.
struct PluginHostTest : ProgramFixture {
  // Fake value dialog; Load hands it the program's value input state, so tests answer pInput and
  // pTextInput by setting dialog.User.
  geometry::test::FakeDialog dialog;

  // Copies `from` into the program folder's plugins/ as `name` (the
  // folders writable by their owner only, as the loader wants them).
  void Install(const std::string& from, const std::string& name, fs::perms mode = fs::perms(0755)) {
    // Installing is a Copy into plugins/, so the folder rules in Copy apply to it too.
    Copy(from, "plugins/" + name, mode);
  }
  // Copies `from` to `name` under the program folder.
  void Copy(const std::string& from, const std::string& name, fs::perms mode = fs::perms(0755)) {
    // dir.Path resolves the name inside the program folder, e.g. "plugins/a.so" under it.
    const fs::path to = dir.Path(name);
    fs::create_directories(to.parent_path());
    // Sets 0755 on every folder from the target's parent up to and including the program folder
    // itself, stopping at its parent; a folder a previous case left open to others would otherwise
    // make the loader refuse files that should load.
    for (fs::path f = to.parent_path(); f != fs::path(dir.Folder()).parent_path(); f = f.parent_path())
      fs::permissions(f, fs::perms(0755));
    // Overwrites, so looping cases can install the same name again.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The mode is set after copying; the default 0755 loads, while 0775, 0757 and 0777 are used to
    // provoke refusals.
    fs::permissions(to, mode);
  }
  // Make creates the program with a ScriptedWindow, which Win() relies on; the dialog and modules
  // are connected before Form_Load, whose last window call is plug-in discovery.
  Program& Load() {
    Program& p = Make<ScriptedWindow>();
    dialog.St = &p.k.vi;
    p.ValueDialog = &dialog;
    ConnectModules(p);
    Form_Load(p, "");
    return p;
  }
  // Valid only after Load, because only Make<ScriptedWindow> gives win that dynamic type.
  ScriptedWindow& Win() { return static_cast<ScriptedWindow&>(*win); }
  // Goes through PluginMenuIndex, so any number outside 1..7 reads the hidden Plugins menu;
  // element 0 of each array is its separator.
  const std::vector<PluginMenuEntry>& Menu(int intMenu) { return prog->Plug.Menus[PluginMenuIndex(intMenu)]; }
  // A left click at world (x, y) as the mouse handling passes it on.
  std::function<void()> ClickAt(double x, double y) {
    // x and y are captured by value and the lambda runs later inside a pick's wait, reading prog
    // as it is then.
    return [this, x, y] { CheckInput(prog->k, x, y, 0, 0, 0, ""); };
  }
  std::function<void()> RightClick() {
    // A right click reaches the engine as ResetAction, which ends a waiting pick as cancelled.
    return [this] { ResetAction(prog->k); };
  }
};

// Without a plugins folder nothing is loaded and nothing is reported, yet every menu array still
// gets its separator.
TEST_F(PluginHostTest, NoFolderGivesNoMessageNoEntriesAndNoPlugins) {
  Program& p = Load();
  EXPECT_TRUE(p.Plug.Plugins.empty());
  EXPECT_TRUE(box.Calls.empty());
  for (int m = 0; m < kPluginMenuCount; ++m) {
    // Each of the kPluginMenuCount arrays starts with exactly one element captioned "-".
    ASSERT_EQ(p.Plug.Menus[m].size(), 1u) << kPluginMenuNames[m];
    EXPECT_EQ(p.Plug.Menus[m][0].Caption, "-");
    // Only the hidden Plugins menu shows its separator from the start.
    EXPECT_EQ(p.Plug.Menus[m][0].Visible, m == kPluginMenuCount - 1) << kPluginMenuNames[m];
  }
  // Discovery is the last thing loading asks of the window.
  EXPECT_EQ(win->WindowCalls.back(), "LookForPlugins");
}

// A folder holding no library still yields one Plugins element, with a null Object, and adds no
// entry and no message.
TEST_F(PluginHostTest, AFolderWithoutLibrariesGivesOneEmptyElement) {
  fs::create_directories(dir.Path("plugins"));
  dir.Write("plugins/readme.txt", "not a plug-in");
  Program& p = Load();
  ASSERT_EQ(p.Plug.Plugins.size(), 1u);
  EXPECT_EQ(p.Plug.Plugins[0].Object, nullptr);
  EXPECT_TRUE(box.Calls.empty());
  EXPECT_EQ(Menu(1).size(), 1u);
}

// Files load in name order, hence the a_ and b_ prefixes: the probe gets number 0 and the sample
// number 1, and the part of each tag before the dot is that number.
TEST_F(PluginHostTest, EntriesGoIntoTheirMenuArraysWithTagAndCaption) {
  Install(TestPlugin("probe"), "a_probe.so");
  Install(kSample, "b_sample.so");
  Program& p = Load();
  EXPECT_TRUE(box.Calls.empty()) << box.Calls.front().Text;
  ASSERT_EQ(p.Plug.Plugins.size(), 2u);

  struct Row {
    int intMenu;
    std::size_t element;
    const char* caption;
    const char* tag;
  };
  // Menu number 9 is outside 1..7, so those two entries land in the hidden Plugins menu.
  const Row rows[] = {
      {1, 1, "Fel med text*", "0.5"},     {1, 2, "Fel utan text*", "0.6"},
      {2, 1, "Cirkelns centrum*", "0.8"}, {3, 1, "Linje mellan två punkter*", "1.1"},
      {9, 1, "Linjens start*", "0.7"},    {9, 2, "Om exemplet*", "1.2"},
  };
  for (const Row& r : rows) {
    const auto& menu = Menu(r.intMenu);
    ASSERT_GT(menu.size(), r.element) << r.caption;
    // A menu's separator becomes visible once some entry is registered into it.
    EXPECT_TRUE(menu[0].Visible) << r.caption;
    EXPECT_EQ(menu[r.element].Caption, r.caption);
    EXPECT_EQ(menu[r.element].Tag, r.tag);
    EXPECT_TRUE(menu[r.element].Visible);
  }
  // Menus nobody registered into keep their hidden separator alone.
  for (int intMenu : {4, 5, 6, 7}) {
    EXPECT_EQ(Menu(intMenu).size(), 1u) << intMenu;
    EXPECT_FALSE(Menu(intMenu)[0].Visible) << intMenu;
  }
  // Any menu number outside 1..7 is the hidden menu.
  for (int intMenu : {0, 8, 9, -3, 32767}) EXPECT_EQ(PluginMenuIndex(intMenu), kPluginMenuCount - 1);
}

// Seven files with different faults; the load must go on past each failure and collect every fault
// into one critical box.
TEST_F(PluginHostTest, BrokenPluginsAreNamedOnceInOneBoxAndTheOthersLoad) {
  Install(TestPlugin("probe"), "a_probe.so");
  Install(TestPlugin("sethost_throws"), "b_sethost.so");
  Install(TestPlugin("wrong_version"), "c_version.so");
  dir.Write("plugins/d_text.so", "no library");
  // Made 0644 so that it fails as an unloadable library and is not refused for its permissions.
  fs::permissions(dir.Path("plugins/d_text.so"), fs::perms(0644));
  Install(kSample, "e_sample.so");
  // 0775 is writable by the group and 0757 by others; both copies of the otherwise good sample are
  // refused for that.
  Install(kSample, "f_groupwritable.so", fs::perms(0775));
  Install(kSample, "g_worldwritable.so", fs::perms(0757));
  Program& p = Load();

  ASSERT_EQ(box.Calls.size(), 1u);
  const std::string& text = box.Calls[0].Text;
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Critical);
  // rfind with start position 0 tests only whether the text begins with kPluginInitFailedText.
  EXPECT_EQ(text.rfind(kPluginInitFailedText, 0), 0u) << text;
  const char* named[] = {"b_sethost.so: sethost misslyckades: sethost gick sönder",
                         "c_version.so: är byggd för gränssnittsversion 2, Quendal32 har version 1",
                         "d_text.so: kunde inte laddas", "f_groupwritable.so: är skrivbar för gruppen eller andra",
                         "g_worldwritable.so: är skrivbar för gruppen eller andra"};
  // Each fault must appear exactly once: a second search starting after the first hit must find
  // nothing.
  for (const char* n : named) {
    const std::size_t at = text.find(n);
    EXPECT_NE(at, std::string::npos) << n << "\n" << text;
    EXPECT_EQ(text.find(n, at + 1), std::string::npos) << n;
  }
  // Files that loaded are not named, even the probe, whose PluginDesc fails.
  EXPECT_EQ(text.find("a_probe.so"), std::string::npos);
  EXPECT_EQ(text.find("e_sample.so"), std::string::npos);

  // Every file keeps its number; the good ones work.
  ASSERT_EQ(p.Plug.Plugins.size(), 7u);
  // Indexes follow the file order, a_ through g_, so 1 is b_sethost and 4 is e_sample.
  EXPECT_FALSE(p.Plug.Plugins[0].Failed);
  EXPECT_TRUE(p.Plug.Plugins[1].Failed);
  EXPECT_FALSE(p.Plug.Plugins[4].Failed);
  ASSERT_EQ(Menu(3).size(), 2u);
  // Tag "4.1" shows the sample at index 4 was numbered by its file position, failed files before
  // it included.
  EXPECT_EQ(Menu(3)[1].Tag, "4.1");
  // The entry the failing sethost made is gone again, and so is its
  // separator.
  EXPECT_EQ(Menu(4).size(), 1u);
  // Removing the failed plug-in's entry also hides the separator of the menu it left empty.
  EXPECT_FALSE(Menu(4)[0].Visible);

  // The list holds only the two plug-ins that loaded, out of seven files.
  ProgramPlugins rows(p);
  const auto list = rows.Rows();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "a_probe.so");  // its PluginDesc fails: named by its file
  EXPECT_EQ(list[0].Desc, "ingen beskrivning");
  EXPECT_EQ(list[1].Name, "Exempel");
  EXPECT_EQ(list[1].Version, "1.0");
  // Index 0 offers setup but its Setup throws runtime_error, which reaches the caller; index 2 is
  // past the two rows.
  EXPECT_TRUE(rows.CanSetup(0));
  EXPECT_FALSE(rows.CanSetup(1));
  EXPECT_FALSE(rows.CanSetup(2));
  EXPECT_THROW(rows.Setup(0), std::runtime_error);
}

// What someone else could have put or changed is not loaded: each such
// file is named with its reason in the one box, and the others load.
TEST_F(PluginHostTest, FilesOthersCouldHaveChangedAreRefusedAndNamed) {
  struct Case {
    const char* name;
    // Installs the case's sample.so; false when only root could (skipped).
    std::function<bool(PluginHostTest&)> setup;
    // {root} stands for the canonical program folder and is replaced before comparing; an empty
    // why means the file must load.
    std::string why;  // after "sample.so: "; "" when it loads. {root}: the program folder
  };
  // Shared reason text, also ending the folder messages of the first two cases.
  const std::string writable = "är skrivbar för gruppen eller andra";
  const Case cases[] = {
      {"plugins/ mode 0777, the file 0644",
       [](PluginHostTest& t) {
         t.Install(kSample, "sample.so", fs::perms(0644));
         // Install has reset plugins/ to 0755, so it is opened to 0777 afterwards; the file itself
         // is 0644 and only the folder is at fault.
         fs::permissions(t.dir.Path("plugins"), fs::perms(0777));
         return true;
       },
       "mappen {root}/plugins " + writable},
      {"a link to a copy in a folder everyone may write",
       [](PluginHostTest& t) {
         // The link's target lies in a folder everyone may write, so the message names the
         // target's folder and where the link leads.
         t.Copy(kSample, "open/sample.so");
         fs::permissions(t.dir.Path("open"), fs::perms(0777));
         fs::create_directories(t.dir.Path("plugins"));
         fs::create_symlink(t.dir.Path("open/sample.so"), t.dir.Path("plugins/sample.so"));
         return true;
       },
       "mappen {root}/open " + writable + " (länken leder till {root}/open/sample.so)"},
      {"the file owned by another user",
       [](PluginHostTest& t) {
         t.Install(kSample, "sample.so");
         // Giving a file to another user succeeds only for root; otherwise chown fails, setup
         // returns false and the case is skipped.
         return ::chown(t.dir.Path("plugins/sample.so").c_str(), 65534, 65534) == 0;
       },
       "ägs av en annan användare"},
      {"a link to a copy in a safe folder",
       [](PluginHostTest& t) {
         t.Copy(kSample, "lib/sample.so");
         fs::create_directories(t.dir.Path("plugins"));
         // The relative target resolves from plugins/ to lib/, which Copy left at 0755, so this
         // link loads.
         fs::create_symlink("../lib/sample.so", t.dir.Path("plugins/sample.so"));
         return true;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the previous case's program before its files are removed, so that program's loaded
    // plug-in goes first.
    End();
    box.Calls.clear();
    // Clears what any earlier case created, so each case sees only its own files.
    fs::remove_all(dir.Path("plugins"));
    fs::remove_all(dir.Path("open"));
    fs::remove_all(dir.Path("lib"));
    if (!c.setup(*this)) {
      std::cout << "skipped (only root can give a file away): " << c.name << "\n";
      continue;
    }
    Program& p = Load();
    ASSERT_EQ(p.Plug.Plugins.size(), 1u);
    if (c.why.empty()) {
      EXPECT_TRUE(box.Calls.empty()) << box.Calls.front().Text;
      EXPECT_FALSE(p.Plug.Plugins[0].Failed);
      EXPECT_EQ(Menu(3).size(), 2u);
      continue;
    }
    std::string why = c.why;
    // Canonical because the messages name resolved paths, which differ from dir.Folder() when the
    // temporary folder sits behind a link.
    const std::string root = fs::canonical(dir.Folder()).string();
    // 6 is the length of "{root}"; the loop repeats because the link case names the folder twice.
    for (std::size_t at; (at = why.find("{root}")) != std::string::npos;) why.replace(at, 6, root);
    ASSERT_EQ(box.Calls.size(), 1u);
    // The expected text is exact: the fixed heading, two CRLF line breaks, then "sample.so: " and
    // the reason.
    EXPECT_EQ(box.Calls[0].Text, std::string(kPluginInitFailedText) + "\r\n\r\nsample.so: " + why);
    EXPECT_TRUE(p.Plug.Plugins[0].Failed);
    // The refused file never registered, so menu 3 holds only its separator.
    EXPECT_EQ(Menu(3).size(), 1u);  // its entry was never made
  }
}

// Discovery works once per program: neither the host a plug-in holds nor a second call from the
// program adds plug-ins or entries.
TEST_F(PluginHostTest, DiscoveryRunsOnceAndAPluginCannotRescan) {
  Install(kSample, "sample.so");
  Program& p = Load();
  // Plug-in 0's own host, as the plug-in would call it.
  PluginHost& host = *p.Plug.Plugins[0].Host;
  host.LookForPlugins();
  LookForPlugins(p);
  EXPECT_EQ(p.Plug.Plugins.size(), 1u);
  EXPECT_EQ(Menu(3).size(), 2u);
}

// The probe's first two entries in menu 1 fail; the first shows the plug-in's own description, the
// second the generic text.
TEST_F(PluginHostTest, AFailingEntryShowsItsDescriptionAndChangesNothing) {
  Install(TestPlugin("probe"), "probe.so");
  Program& p = Load();
  // Object count before the clicks, to show failing entries add nothing.
  const int objects = p.k.RitObjCount;
  mnuFilePlugins_Click(p, 1);
  mnuFilePlugins_Click(p, 2);
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_EQ(box.Calls[0].Text, "Proben gick sönder");
  EXPECT_EQ(box.Calls[0].Title, "Quendal32");
  EXPECT_EQ(box.Calls[1].Text, "Okänt fel");
  EXPECT_EQ(p.k.RitObjCount, objects);
  // The entry nesting count is back to 0 after each failure, so later entries are not blocked.
  EXPECT_EQ(p.Plug.EntryDepth, 0);
  // Elements that are not there do nothing.
  mnuFilePlugins_Click(p, 0);
  mnuFilePlugins_Click(p, 3);
  // Here the menu is the first argument; with 8 the click reaches no entry and shows no box.
  PluginEntry_Click(p, 8, 1);
  EXPECT_EQ(box.Calls.size(), 2u);
}

// The sample's entry: two point picks, then the line between them.
struct SamplePick : PluginHostTest {
  // Installs the sample and adds the two points its entry will pick; Modified is cleared so a test
  // can see whether the pick sets it.
  Program& Ready() {
    Install(kSample, "sample.so");
    Program& p = Load();
    AddRitPoint(p.k, 10, 20);
    AddRitPoint(p.k, 30, 40);
    // AddRitPoint marks the drawing changed, so this reset is what makes a later true Modified
    // meaningful.
    p.k.Modified = false;
    return p;
  }
};

TEST_F(SamplePick, ClicksAnswerThePicksAndTheLineIsAdded) {
  Program& p = Ready();
  std::vector<bool> enabledWhileWaiting;
  // The first click hits nothing, so the first pick keeps waiting; the second event only inspects
  // the state mid-wait; (10.5, 19.5) is near enough to pick the point (10, 20).
  Win().Events = {ClickAt(500, 500),  // beside everything: the wait goes on
                  [&] {
                    // Records whether the entry was enabled during the wait; it must be disabled
                    // then and enabled again afterwards.
                    enabledWhileWaiting.push_back(Menu(3)[1].Enabled);
                    EXPECT_EQ(p.k.cmd.Action, ActionPickPoint);
                    EXPECT_TRUE(p.k.cmd.LookForPoints);
                    EXPECT_EQ(Win().InfoText, GetText(p.Texts, 2107));
                  },
                  ClickAt(10.5, 19.5), ClickAt(30, 40)};
  // The click returns only after the scripted events are used up, because each pick waits inside
  // it.
  mnuLinePlugins_Click(p, 1);
  EXPECT_TRUE(Win().Events.empty());
  ASSERT_EQ(p.k.RitObjCount, 3);
  // Objects are numbered from 1, so with three objects the new line is RitObj[3].
  const RitObjekt& line = p.k.RitObj[3];
  // Typ 1 is also what AddLine makes, as ObjectIndexesAreChecked shows.
  EXPECT_EQ(line.Typ, 1);
  EXPECT_DOUBLE_EQ(line.X1, 10);
  EXPECT_DOUBLE_EQ(line.Y1, 20);
  EXPECT_DOUBLE_EQ(line.X2, 30);
  EXPECT_DOUBLE_EQ(line.Y2, 40);
  EXPECT_TRUE(p.k.Modified);
  EXPECT_EQ(p.k.cmd.Action, ActionIdle);
  EXPECT_EQ(enabledWhileWaiting, std::vector<bool>{false});
  EXPECT_TRUE(Menu(3)[1].Enabled);
}

TEST_F(SamplePick, EndsOfTheWaitWithoutAPick) {
  struct Case {
    const char* name;
    std::function<void(SamplePick&)> script;
    // How many scripted events the wait consumes before it ends.
    int waits;
  };
  const Case cases[] = {
      {"right click",
       [](SamplePick& t) {
         // The right click ends the first wait; the click after it is left unused.
         t.Win().Events = {t.RightClick(), t.ClickAt(10, 20)};
       },
       1},
      {"window closed",
       [](SamplePick& t) {
         // Setting Closing from inside a wait ends the pick as well.
         t.Win().Events = {[&t] { t.prog->Closing = true; }, t.ClickAt(10, 20)};
       },
       1},
      {"another command", [](SamplePick& t) { t.Win().Events = {[&t] { StartCommand(t.prog->k, 16); }}; }, 1},
      {"nobody can answer", [](SamplePick& t) { t.Win().Events.clear(); }, 0},
      {"second pick cancelled",
       [](SamplePick& t) {
         // The first pick is answered, the second cancelled: two waits, and still nothing is
         // added.
         t.Win().Events = {t.ClickAt(10, 20), t.RightClick(), t.ClickAt(30, 40)};
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // End and Ready give each case a fresh program with the two points.
    End();
    Program& p = Ready();
    c.script(*this);
    mnuLinePlugins_Click(p, 1);
    EXPECT_EQ(p.k.RitObjCount, 2);
    EXPECT_FALSE(p.k.Modified);
    EXPECT_EQ(p.k.cmd.Action, ActionIdle);
    EXPECT_EQ(Win().Waits, c.waits);
    EXPECT_TRUE(Menu(3)[1].Enabled);
    // The waiting flag is cleared however the wait ended.
    EXPECT_FALSE(p.Plug.PickWaiting);
  }
}

// However a pick's wait ends, the entries are enabled again and nothing
// waits any more: here the menus cannot be shown changed when the wait
// begins. The pick ends as cancelled, and the entry runs again afterwards.
TEST_F(SamplePick, AWaitThatCannotBeginLeavesTheEntriesEnabled) {
  Program& p = Ready();
  // Changing the menus when the wait begins throws, so the pick cannot start and ends as
  // cancelled.
  Win().MenuChangesFail = true;
  Win().Events = {ClickAt(10, 20), ClickAt(30, 40)};
  mnuLinePlugins_Click(p, 1);
  // Turned off before the checks, so the run below can change the menus.
  Win().MenuChangesFail = false;
  EXPECT_EQ(p.k.RitObjCount, 2);
  EXPECT_FALSE(p.Plug.PickWaiting);
  EXPECT_EQ(p.k.cmd.Action, ActionIdle);
  EXPECT_TRUE(Menu(3)[1].Enabled);

  // The scripted events are set anew for the second click, which now adds the line.
  Win().Events = {ClickAt(10, 20), ClickAt(30, 40)};
  mnuLinePlugins_Click(p, 1);
  EXPECT_EQ(p.k.RitObjCount, 3);
}

// The probe's entries pick a line and a circle and write back points of them: the click at (50, 2)
// lies on the line from (1, 2) to (101, 2), and (60, 60) lies on the circle of radius 10 around
// (50, 60).
TEST_F(PluginHostTest, LineAndCirclePicksWriteTheObjectBack) {
  Install(TestPlugin("probe"), "probe.so");
  Program& p = Load();
  AddLine(p.k, 1, 2, 101, 2);
  AddArc(p.k, 50, 60, 0, 0, 10.0);
  Win().Events = {ClickAt(50, 2)};
  mnuPluginsPlugins_Click(p, 1);  // the line's start point
  Win().Events = {ClickAt(60, 60)};
  mnuArcPlugins_Click(p, 1);  // the circle's centre
  // Each entry adds an object: 3 at the line's start (1, 2) and 4 at the circle's centre (50, 60).
  ASSERT_EQ(p.k.RitObjCount, 4);
  EXPECT_DOUBLE_EQ(p.k.RitObj[3].X1, 1);
  EXPECT_DOUBLE_EQ(p.k.RitObj[3].Y1, 2);
  EXPECT_DOUBLE_EQ(p.k.RitObj[4].X1, 50);
  EXPECT_DOUBLE_EQ(p.k.RitObj[4].Y1, 60);
  // The picked line is left selected.
  EXPECT_TRUE(p.k.RitObj[1].Selected);
  EXPECT_FALSE(Win().LogoFrame);  // a line pick hides the logo
}

// A host made directly runs no entry, so a pick returns false at once, leaves x and y, and
// consumes no event.
TEST_F(PluginHostTest, PicksOutsideAnEntryClickDoNotWait) {
  Program& p = Load();
  PluginHost host(p, 0);
  Win().Events = {ClickAt(0, 0)};
  double x = 7, y = 8;
  EXPECT_FALSE(host.pGetPointInput(x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(Win().Events.size(), 1u);
  EXPECT_EQ(p.k.cmd.Action, ActionIdle);
}

// Only 1..RitObjCount are valid: 0, -1, 2 (one past the single line) and 40000 are all refused.
TEST_F(PluginHostTest, ObjectIndexesAreChecked) {
  Program& p = Load();
  AddLine(p.k, 1, 2, 3, 4);
  p.k.Modified = false;
  PluginHost host(p, 0);
  int16_t typ = -9;
  // Every output starts at -9, so any write by a refused call would show.
  double x1 = -9, y1 = -9, x2 = -9, y2 = -9, cx = -9, cy = -9, r = -9, v = -9, v1 = -9, v2 = -9;
  bool tmp = true, del = true, sel = true, hi = true;
  int32_t c = -9;
  for (int32_t index : {0, -1, 2, 40000}) {
    EXPECT_FALSE(host.pRitObjekt(index, typ, x1, y1, x2, y2, cx, cy, r, v, v1, v2, tmp, del, sel, hi, c)) << index;
    EXPECT_FALSE(host.pUpdateRitObjekt(index, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, false, false, 0));
  }
  // Refused reads left the outputs untouched.
  EXPECT_EQ(typ, -9);
  EXPECT_EQ(x1, -9);
  int16_t action = 80, bad = 2;
  // Index 2 names no object, so no undo step is stored.
  host.AddUndo(action, bad);
  EXPECT_EQ(p.k.UndoCount, 0);
  int32_t colour = 255;
  int16_t none = 0, beyond = 5;
  double px = 1, py = 1;
  // The argument 5 is refused with false; no error box appears and the drawing stays unmodified.
  EXPECT_FALSE(host.AddPoint(px, py, colour, beyond, none));
  EXPECT_TRUE(box.Calls.empty());  // refused, not reported as a crash
  EXPECT_FALSE(p.k.Modified);

  ASSERT_TRUE(host.pRitObjekt(1, typ, x1, y1, x2, y2, cx, cy, r, v, v1, v2, tmp, del, sel, hi, c));
  EXPECT_EQ(typ, 1);
  EXPECT_EQ(x2, 3);
  // A line's read leaves v alone, so -9 remains.
  EXPECT_EQ(v, -9);  // not written
  EXPECT_FALSE(tmp);
  int16_t one = 1;
  host.AddUndo(action, one);
  EXPECT_EQ(p.k.UndoCount, 1);
}

// Records with type 0 or 4, a NaN or infinite coordinate, or a negative radius are refused without
// touching the object or Modified.
TEST_F(PluginHostTest, AnUpdateMarksTheDrawingChangedAndRefusesBadRecords) {
  Program& p = Load();
  AddLine(p.k, 1, 2, 3, 4);
  p.k.Modified = false;
  PluginHost host(p, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int16_t typ;
    double x1, r;
  };
  for (const Case& bad : {Case{0, 0, 0}, Case{4, 0, 0}, Case{1, nan, 0}, Case{2, 0, -1},
                          Case{1, std::numeric_limits<double>::infinity(), 0}}) {
    EXPECT_FALSE(
        host.pUpdateRitObjekt(1, bad.typ, bad.x1, 0, 0, 0, 0, 0, bad.r, 0, 0, 0, false, false, false, false, 0));
  }
  EXPECT_EQ(p.k.RitObj[1].X1, 1);
  EXPECT_FALSE(p.k.Modified);
  // Writes the line back as type 2 with centre (5, 6) and radius 7, selected; the test below shows
  // the v of 99 and the colour of 123 are not taken.
  EXPECT_TRUE(host.pUpdateRitObjekt(1, 2, 0, 0, 0, 0, 5, 6, 7, 99, 0.5, 1.5, false, false, true, false, 123));
  const RitObjekt& o = p.k.RitObj[1];
  EXPECT_EQ(o.Typ, 2);
  EXPECT_EQ(o.CX, 5);
  EXPECT_EQ(o.R, 7);
  EXPECT_EQ(o.V, 0);      // v ignored
  EXPECT_EQ(o.Color, 0);  // c ignored
  EXPECT_TRUE(o.Selected);
  EXPECT_TRUE(p.k.Modified);
}

// A refused add reports false and changes neither the list nor Modified.
TEST_F(PluginHostTest, ToolpathAddsReportFailureInsteadOfThrowing) {
  Program& p = Load();
  p.k.Modified = false;
  PluginHost host(p, 0);
  double x = 1, y = 2;
  uint8_t bad = 4, feed = 1, text = 255;
  EXPECT_FALSE(host.AddVV(bad, x, y));
  EXPECT_EQ(p.k.VVCount, 0);
  EXPECT_FALSE(p.k.Modified);
  // An add regenerates the NC code while its window is shown, as the
  // program's own NC commands do; hidden, or when nothing was added, not.
  int generated = 0;
  // Counts regenerations instead of running the real generator.
  p.k.GenNCCode = [&] { ++generated; };
  // While NCCodeShown is false a successful add does not regenerate.
  EXPECT_TRUE(host.AddVV(feed, x, y, 0, 0, 0, 0, 0, true));
  EXPECT_EQ(generated, 0);
  p.k.NCCodeShown = true;
  EXPECT_TRUE(host.AddVV(text, x, y));
  EXPECT_EQ(generated, 1);
  // Shown but refused: the count stays 1.
  EXPECT_FALSE(host.AddVV(bad, x, y));
  EXPECT_EQ(generated, 1);
  ASSERT_EQ(p.k.VVCount, 2);
  EXPECT_EQ(p.k.VVList[1].Typ, 7);
  EXPECT_TRUE(p.k.Modified);
}

// pSelectSave starts only the three picks (176, 177, 178, each with its own look flag), the reset
// state 255, and command 16; any other value leaves the reset state, action 255.
TEST_F(PluginHostTest, SelectSaveStartsPicksAndCommandsOnly) {
  Program& p = Load();
  PluginHost host(p, 0);
  struct Case {
    int32_t what;
    int action;  // afterwards
    bool lookLines, lookArcs, lookPoints;
  };
  const Case cases[] = {
      {176, 176, false, true, false},
      {177, 177, true, false, false},
      {178, 178, false, false, true},
      {255, 255, false, false, false},
      {16, 16, false, false, true},
      // Not a pick and not a command: refused, the idle state stays.
      {254, 255, false, false, false},
      {144, 255, false, false, false},
      {40000, 255, false, false, false},
      {-1, 255, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Action and look flags are both reset, so each case starts from the same state.
    ResetAction(p.k);
    LookFor(p.k, LookNothing);
    int32_t what = c.what;
    host.pSelectSave(what);
    EXPECT_EQ(p.k.cmd.Action, c.action);
    EXPECT_EQ(p.k.cmd.LookForLines, c.lookLines);
    EXPECT_EQ(p.k.cmd.LookForArcs, c.lookArcs);
    EXPECT_EQ(p.k.cmd.LookForPoints, c.lookPoints);
  }
}

TEST_F(PluginHostTest, ValueAndTextInput) {
  Program& p = Load();
  PluginHost host(p, 0);
  std::string v1 = "a", v2 = "b", v3 = "c";
  // The user's answer fills rows 1 and 3; row 3 is answered with an empty text.
  dialog.User = [](geometry::ValueInputState& st) {
    st.Form.Row[1].Text = "12";
    st.Form.Row[3].Text = "";
    st.Form.ModalResult = 1;  // OK
  };
  // The empty second prompt hides row 2 and leaves v2 unchanged; the empty answer in row 3 leaves
  // v3 too.
  EXPECT_TRUE(host.pInput("Längd", v1, "", v2, "Vinkel", v3));
  EXPECT_TRUE(dialog.Seen.Row[1].FieldVisible);
  EXPECT_FALSE(dialog.Seen.Row[2].FieldVisible);
  EXPECT_TRUE(dialog.Seen.Row[3].FieldVisible);
  EXPECT_EQ(v1, "12");
  EXPECT_EQ(v2, "b");
  EXPECT_EQ(v3, "c");  // an empty answer leaves it

  // Cancelling returns false and keeps the values from before.
  dialog.User = [](geometry::ValueInputState& st) { geometry::InputCancel(st); };
  EXPECT_FALSE(host.pInput("Längd", v1));
  EXPECT_EQ(v1, "12");

  std::string c1 = "förslag";
  dialog.User = [](geometry::ValueInputState& st) {
    st.Form.Row[1].Text = "annat";
    geometry::InputOk(st);
  };
  // The suggestion c1 is what the dialog shows in row 1.
  EXPECT_TRUE(host.pTextInput(c1));
  EXPECT_EQ(dialog.Seen.Row[1].Text, "förslag");
  EXPECT_EQ(c1, "förslag");
}

TEST_F(PluginHostTest, VariablesFoldersAndNames) {
  Program& p = Load();
  AddLine(p.k, 0, 0, 1, 1);
  PluginHost host(p, 0);
  struct VarCase {
    int16_t which;
    QuendalVariant::Kind kind;
    int32_t number;
    std::string text;
  };
  // Variable 1 reads snap.PointCount, 2 the single object's count, 16 and 17 the texts "X" and
  // "Y", 3 a false boolean.
  const VarCase vars[] = {{1, QuendalVariant::Kind::Integer, p.k.snap.PointCount, ""},
                          {2, QuendalVariant::Kind::Integer, 1, ""},
                          {16, QuendalVariant::Kind::String, 0, "X"},
                          {17, QuendalVariant::Kind::String, 0, "Y"},
                          {3, QuendalVariant::Kind::Boolean, 0, ""}};
  for (const VarCase& c : vars) {
    int16_t which = c.which;
    const QuendalVariant v = host.pVar(which);
    EXPECT_EQ(v.Type, c.kind) << c.which;
    EXPECT_EQ(v.Int, c.number) << c.which;
    EXPECT_EQ(v.Text, c.text) << c.which;
    EXPECT_FALSE(v.Bool);
  }

  // Either separator ends the folder and only the last extension goes: "b.c.dll" gives "b.c"; a
  // path ending in a separator gives "".
  const std::pair<std::string, std::string> names[] = {
      {"C:\\a\\b.c.dll", "b.c"}, {"abc", "abc"}, {"C:\\x\\", ""}, {"/usr/lib/x.so", "x"}};
  for (const auto& [path, base] : names) {
    std::string in = path;
    EXPECT_EQ(host.GetBaseName(in), base) << path;
  }

  fs::create_directories(dir.Path("sub"));
  dir.Write("sub/b.SO", "");
  dir.Write("sub/a.so", "");
  dir.Write("sub/c.txt", "");
  std::string folder = dir.Path("sub"), filter = "*so";
  // The filter "*so" becomes ".so", matching ignores case (b.SO is kept), names come sorted and
  // c.txt is left out; both strings are rewritten in place.
  const auto files = host.GetFolderFiles(folder, filter, false);
  EXPECT_EQ(files, (std::vector<std::string>{"a.so", "b.SO"}));
  EXPECT_EQ(folder, dir.Path("sub") + "/");
  EXPECT_EQ(filter, ".so");
  // Full paths name files that are there, however the folder was written.
  for (const std::string& given : {dir.Path("sub"), dir.Path("sub") + "/", dir.Folder() + "\\sub\\"}) {
    std::string f = given, so = "so";
    const auto full = host.GetFolderFiles(f, so, true);
    EXPECT_EQ(full, (std::vector<std::string>{dir.Path("sub/a.so"), dir.Path("sub/b.SO")})) << given;
    for (const std::string& path : full) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  }
  // The filter is optional: without one, every file.
  std::string all = dir.Path("sub");
  EXPECT_EQ(host.GetFolderFiles(all), (std::vector<std::string>{"a.so", "b.SO", "c.txt"}));
  EXPECT_EQ(all, dir.Path("sub") + "/");
  std::string missing = dir.Path("none"), any = "so";
  // A missing folder gives an empty list rather than a failure.
  EXPECT_TRUE(host.GetFolderFiles(missing, any).empty());
  std::vector<std::string> ary;
  EXPECT_TRUE(host.AryIsEmpty(ary));
  std::string value = "x";
  host.push(ary, value);
  EXPECT_FALSE(host.AryIsEmpty(ary));
}

// A program folder a plug-in writes is the one every use reads from then
// on: the engine, the help file, error.log, the settings file, last.dat.
TEST_F(PluginHostTest, TheProgramFolderAPluginWritesIsReadByEveryUse) {
  // A machine file and settings that choose it and load the last drawing, so unloading later has
  // settings and last.dat to write.
  fs::create_directories(dir.Path("POST"));
  dir.Write("POST/annan.qdp", "[MACHINE]\r\nNamn=Annan\r\n[LF]\r\nR1=<L>,X,Y\r\n");
  Ini("[Program]\nDefaultMachine=Annan\nMaskinLast=True\nMaskinAsk=False\nLoadLastDrawing=1\n");
  // Kept to prove the old settings file is left as it was.
  const std::string oldIni = testutil::TempDir::Read(dir.Path("quendal32.ini"));
  Program& p = Load();
  platform::HeadlessShellOpen shell;
  p.Shell = &shell;
  PluginHost host(p, 0);

  // Only an existing folder is taken.
  std::string nowhere = dir.Path("nowhere");
  // A folder that does not exist is ignored and the old one stays.
  host.gsQuendal32Path(nowhere);
  EXPECT_EQ(host.gsQuendal32Path(), dir.Folder());

  const std::string moved = dir.Path("moved");
  fs::create_directories(moved);
  // The engine is a shell script that writes G1 into pp.nc, which shows it ran from the moved
  // folder.
  dir.WriteProgram("moved/qdengine", "#!/bin/sh\nprintf 'G1\\r\\n' > pp.nc\n");
  dir.Write("moved/Quendal32.chm", "ITSF");
  // Backslashes and the trailing separator are normalised: the stored path is moved plus "/".
  std::string written = dir.Folder() + "\\moved\\";  // as a plug-in may write it
  host.gsQuendal32Path(written);
  EXPECT_EQ(host.gsQuendal32Path(), moved + "/");

  // Generating NC code now writes temp.pp in the moved folder and reads the engine's output from
  // there.
  p.k.GenNCCode();
  EXPECT_TRUE(fs::exists(moved + "/temp.pp"));
  EXPECT_EQ(p.nc.Window.Text, "G1\r\n") << p.nc.Window.Failure;
  // Help opens the help file from the moved folder through the shell.
  EXPECT_TRUE(mnuHelpIndex_Click(p));
  EXPECT_EQ(shell.Calls, std::vector<std::string>{moved + "/Quendal32.chm"});
  // The error log goes to the moved folder, not the original.
  SetError(p.ct, ErrInvalidCall);
  ShowError(p.ct);
  EXPECT_TRUE(fs::exists(moved + "/error.log"));
  EXPECT_FALSE(fs::exists(dir.Path("error.log")));
  // Unloading writes the settings and last.dat into the moved folder and leaves the original
  // settings file unchanged.
  Form_Unload(p);
  EXPECT_TRUE(fs::exists(moved + "/quendal32.ini"));
  EXPECT_TRUE(fs::exists(moved + "/last.dat"));
  EXPECT_FALSE(fs::exists(dir.Path("last.dat")));
  EXPECT_EQ(testutil::TempDir::Read(dir.Path("quendal32.ini")), oldIni);
}

// A plug-in whose object throws when it is destroyed ends without taking
// the program with it: after a registration and at the program's end.
TEST_F(PluginHostTest, APluginThatThrowsOnDestructionDoesNotEndTheProgram) {
  // This plug-in's object throws from its destructor; loading it must still give no box and one
  // entry in menu 4.
  Install(TestPlugin("throws_on_exit"), "exit.so");
  Program& p = Load();
  EXPECT_TRUE(box.Calls.empty()) << box.Calls.front().Text;
  ASSERT_EQ(Menu(4).size(), 2u);
  std::string message;
  // Registering the file already loaded succeeds and adds no entry; the object made for the check
  // is destroyed and its throw goes no further.
  EXPECT_TRUE(RegisterPluginFile(p, dir.Path("plugins/exit.so"), message)) << message;
  EXPECT_EQ(Menu(4).size(), 2u);
  // The loaded plug-in's throwing destructor runs here, inside End.
  End();  // the plug-in's object ends here
}

TEST_F(PluginHostTest, RegisteringAFileReportsTheTrueResult) {
  Program& p = Load();
  Install(kSample, "good.so");
  // 0777 makes the file writable by others.
  Install(kSample, "open.so", fs::perms(0777));
  Install(TestPlugin("wrong_version"), "old.so");
  Copy(kSample, "open/real.so");
  fs::permissions(dir.Path("open"), fs::perms(0777));
  // The link's target lies in a folder open to everyone, so the check names that folder.
  fs::create_symlink("../open/real.so", dir.Path("plugins/linked.so"));
  struct Case {
    const char* file;
    bool ok;
    const char* says;
  };
  const Case cases[] = {{"good.so", true, "good.so: OK"},
                        {"open.so", false, "open.so: är skrivbar för gruppen eller andra"},
                        {"linked.so", false, "linked.so: mappen "},
                        {"old.so", false, "old.so: är byggd för gränssnittsversion"},
                        // The loader keeps old.so after its release: the next
                        // file must still be itself, not taken for old.so.
                        {"good.so", true, "good.so: OK"},
                        {"missing.so", false, "missing.so: finns inte"}};
  for (const Case& c : cases) {
    std::string message;
    // Each result is checked along with its message: "OK" on success, otherwise the file name and
    // the reason.
    EXPECT_EQ(RegisterPluginFile(p, dir.Path(std::string("plugins/") + c.file), message), c.ok) << c.file;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
  // Registering makes no entries and hands out no host.
  EXPECT_EQ(Menu(3).size(), 1u);

  // The settings dialog reaches the same check through the program.
  std::string message;
  // The program exposes the same check as a callable, which must be set after Load.
  ASSERT_TRUE(p.RegisterPluginFile);
  EXPECT_FALSE(p.RegisterPluginFile(dir.Path("plugins/open.so"), message));
  EXPECT_NE(message.find("open.so: är skrivbar"), std::string::npos) << message;
  // No registration ever showed up as a loaded plug-in in the list.
  EXPECT_EQ(p.PluginList->Rows().size(), 0u);
}

}  // namespace
