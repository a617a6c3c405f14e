// Plug-ins in the real main window: the entries in the menus, and a pick
// whose wait runs the window's events until a click, a cancel or the
// window's closing ends it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "geometry/command.h"
#include "geometry/store.h"
#include "mainwindow/core/plugins.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(QD_BIN_DIR) + "/plugins/sample.so";

struct PluginWindow : WindowFixture {
  void Install(const std::string& from, const std::string& name) {
    fs::create_directories(dir.Path("plugins"));
    // Writable by their owner only, or the loader refuses what they hold.
    fs::permissions(dir.Folder(), fs::perms(0755));
    fs::permissions(dir.Path("plugins"), fs::perms(0755));
    fs::copy_file(from, dir.Path("plugins/" + name));
    fs::permissions(dir.Path("plugins/" + name), fs::perms(0755));
  }
  frm_main& Shown() {
    Open("");
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return *w;
  }
  // The actions of menu `menu` in their order, as "name:text" ("-" for a
  // separator's text), visible ones only.
  QStringList VisibleItems(const char* menu) const {
    QStringList out;
    for (QAction* a : w->findChild<QMenu*>(menu)->actions())
      if (a->isVisible()) out << a->objectName() + ":" + (a->isSeparator() ? "-" : a->text());
    return out;
  }
  QAction* Entry(const char* menu, const QString& text) const {
    for (QAction* a : w->findChild<QMenu*>(menu)->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  // Runs `step` from inside the window's event handling, soon.
  void Soon(std::function<void()> step) { QTimer::singleShot(0, w.get(), std::move(step)); }
  // A wait that never ends fails the test here instead of hanging it.
  void Deadline(bool& passed) {
    QTimer::singleShot(10000, w.get(), [this, &passed] {
      passed = true;
      p->Closing = true;
    });
  }
};

TEST_F(PluginWindow, EntriesFollowTheirSeparatorAndTheOthersStayHidden) {
  Install(kSample, "sample.so");
  Shown();
  EXPECT_TRUE(box.Calls.empty());
  const QStringList line = VisibleItems("mnuLinje");
  const qsizetype at = line.indexOf("mnuLinePlugins:-");
  ASSERT_GE(at, 0) << line.join(", ").toStdString();
  ASSERT_LT(at + 1, line.size());
  EXPECT_EQ(line[at + 1], QString::fromUtf8("mnuLinePlugins:Linje mellan två punkter*"));
  EXPECT_EQ(Entry("mnuLinje", QString::fromUtf8("Linje mellan två punkter*"))->property("PluginTag").toString(),
            "0.1");
  // The hidden "Plugins" menu holds the other entry.
  EXPECT_EQ(VisibleItems("mnuPlugins"), QStringList({"mnuPluginsPlugins:-", "mnuPluginsPlugins:Om exemplet*"}));
  EXPECT_FALSE(w->findChild<QMenu*>("mnuPlugins")->menuAction()->isVisible());
  for (const char* menu : {"mnuFile", "mnuCirkel", "mnuPunkt", "mnuModifiera", "mnuNCData", "mnuZoom"})
    for (const QString& item : VisibleItems(menu)) EXPECT_FALSE(item.contains("Plugins")) << menu;
}

TEST_F(PluginWindow, APickIsAnsweredByClicksWhileTheEntriesAreDisabled) {
  Install(kSample, "sample.so");
  Shown();
  AddRitPoint(p->k, 10, 20);
  AddRitPoint(p->k, 30, 40);
  QAction* entry = Entry("mnuLinje", QString::fromUtf8("Linje mellan två punkter*"));
  ASSERT_TRUE(entry);
  bool disabledWhileWaiting = false;
  // The left clicks reach the command engine as the surface's clicks do.
  Soon([&] {
    disabledWhileWaiting = !entry->isEnabled();
    CheckInput(p->k, 10, 20, 0, 0, 0, "");
    Soon([&] { CheckInput(p->k, 30, 40, 0, 0, 0, ""); });
  });
  bool timedOut = false;
  Deadline(timedOut);
  entry->trigger();
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(disabledWhileWaiting);
  EXPECT_TRUE(entry->isEnabled());
  ASSERT_EQ(p->k.RitObjCount, 3);
  EXPECT_EQ(p->k.RitObj[3].Typ, 1);
  EXPECT_DOUBLE_EQ(p->k.RitObj[3].X2, 30);
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
}

TEST_F(PluginWindow, CancelsAndClosingEndTheWaitWithoutALine) {
  struct Case {
    const char* name;
    std::function<void(PluginWindow&)> user;
    bool closes;
  };
  const Case cases[] = {
      {"right click", [](PluginWindow& t) { ResetAction(t.p->k); }, false},
      {"Esc", [](PluginWindow& t) { QTest::keyClick(t.w.get(), Qt::Key_Escape); }, false},
      {"window closed",
       [](PluginWindow& t) {
         t.box.Script = {platform::MsgResult::Yes};  // "Avsluta?"
         t.w->close();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    fs::remove_all(dir.Path("plugins"));
    Install(kSample, "sample.so");
    Shown();
    AddRitPoint(p->k, 10, 20);
    p->k.Modified = false;
    QAction* entry = Entry("mnuLinje", QString::fromUtf8("Linje mellan två punkter*"));
    ASSERT_TRUE(entry);
    bool waited = false;
    Soon([&] {
      waited = p->k.cmd.Action == ActionPickPoint;
      c.user(*this);
    });
    bool timedOut = false;
    Deadline(timedOut);
    entry->trigger();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(p->k.RitObjCount, 1);
    EXPECT_EQ(p->k.cmd.Action, ActionIdle);
    EXPECT_EQ(p->Closing, c.closes);
    EXPECT_EQ(w->isVisible(), !c.closes);
    EXPECT_TRUE(entry->isEnabled());
  }
}

}  // namespace
