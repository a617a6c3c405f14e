// The NC code window and the machine choice dialog on the offscreen
// platform, with the real qdengine and the machine definition that ships.
#include "app/ui/frm_nccode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "app/files/silent_views.h"
#include "app/nc_env.h"
#include "app/ui/frm_choosemachine.h"
#include "app/ui/nctextbox.h"
#include "geometry/store.h"

namespace {

// The main window's side: a machine click regenerates, as the program does.
struct Host : SilentMachineListView<>, NCCodeCommands {
  NCJob* nc = nullptr;
  Kernel* k = nullptr;
  frm_nccode* window = nullptr;
  int Clicks = 0, Saves = 0, Prints = 0;
  void MachineClick() override {
    ++Clicks;
    nc->Settings.DefaultMachine = nc->Window.ComboText();
    GenNCCode(*nc, *k);
  }
  void NCCodeChanged() override {
    if (window) window->ShowState();
  }
  void SaveNCCode() override { ++Saves; }
  void PrintNCCode() override { ++Prints; }
};

struct NcWindowEnv : NcFolder {
  TextState texts;
  Host host;
  platform::HeadlessClipboard clip;
  void SetUp() override {
    NcFolder::SetUp();
    s.BlockNumbers = false;
    s.Comments = false;
    InstallEngine();
    InstallShippedMachine();
    dir.Write("POST/annan.qdp", "[MACHINE]\r\nNamn=Annan\r\nX=X\r\n[LF]\r\nR1=<L>,X\r\n");
    texts = MakeTextState(dir.Folder());
    host.nc = &nc;
    host.k = &k;
    nc.Window.View = &host;
    AddVV(k, 0, 10, 0);
    AddVV(k, 1, 10, 10);
  }
  void TearDown() override { nc.Window.View = nullptr; }
  std::string Shown(const frm_nccode& f) const { return f.txtNCCode->text().toStdString(); }
  // The window on the machine list, the shipped machine chosen in it.
  std::unique_ptr<frm_nccode> OnTheShippedMachine() {
    LoadMaskiner(nc);
    auto f = std::make_unique<frm_nccode>(nc, k, texts, host, clip, nullptr);
    host.window = f.get();
    FillMachineList(nc);
    f->combo_Maskin->activated(1);
    return f;
  }
};

TEST_F(NcWindowEnv, ShowsTheProgramOfTheChosenMachineAndFollowsTheToolpath) {
  LoadMaskiner(nc);
  frm_nccode f(nc, k, texts, host, clip, nullptr);
  host.window = &f;
  FillMachineList(nc);  // annan.qdp comes first and is selected
  f.ShowState();
  ASSERT_EQ(f.combo_Maskin->count(), 2);
  EXPECT_EQ(f.combo_Maskin->itemText(1).toStdString(), "ISO-fräs");
  EXPECT_EQ(host.Clicks, 1);

  // The user chooses the shipped machine: one engine run, its program shown.
  f.combo_Maskin->activated(1);
  EXPECT_EQ(host.Clicks, 2);
  EXPECT_EQ(nc.Window.ListIndex, 1);
  EXPECT_EQ(Shown(f), "G90 G0 X10. Y0. \nG1 Y10. F200 ");
  EXPECT_EQ(f.StatusBar->text().toStdString(), "2 rader");
  EXPECT_TRUE(QFontInfo(f.txtNCCode->font()).fixedPitch());

  f.ShowWindow();
  EXPECT_TRUE(k.NCCodeShown);
  ASSERT_EQ(f.lvOps->topLevelItemCount(), 2);
  EXPECT_EQ(f.lvOps->topLevelItem(1)->text(1).toStdString(), "G01");

  // Copy: the NC text as generated, CR LF and all.
  f.cmdClipboard->click();
  EXPECT_EQ(clip.Sets, std::vector<std::string>{nc.Window.Text});
  f.cmdSaveNC->click();
  f.cmdPrintNC->click();
  EXPECT_EQ(host.Saves, 1);
  EXPECT_EQ(host.Prints, 1);

  // The switches take effect at the next generation; the first tab
  // regenerates.
  f.cbBlockNummer->setChecked(true);
  EXPECT_TRUE(s.BlockNumbers);
  AddVV(k, 1, 20, 10);
  f.SSTabNC->setCurrentIndex(1);
  f.SSTabNC->setCurrentIndex(0);
  EXPECT_EQ(Shown(f), "N10 G90 G0 X10. Y0. \nN20 G1 Y10. F200 \nN30 X20. ");

  f.HideWindow();
  EXPECT_FALSE(k.NCCodeShown);
  EXPECT_EQ(host.Clicks, 2);
}

// The engine's program is 8-bit Windows-1252 text; the window and the
// clipboard show its letters as the user typed them, also where the
// program's bytes would read as UTF-8 too ("\xD8\xB1" is one letter there).
TEST_F(NcWindowEnv, ShowsTheLettersOfTheEightBitProgram) {
  AddVV(k, 255, 0, 0);
  k.VVList[3].Text = "(BORRA Ø±0.05)";
  LoadMaskiner(nc);
  frm_nccode f(nc, k, texts, host, clip, nullptr);
  host.window = &f;
  FillMachineList(nc);
  f.combo_Maskin->activated(1);
  ASSERT_TRUE(testutil::TempDir::Read(dir.Path("pp.nc"))
                  .ends_with(" \r\n(BORRA \xD8\xB1"
                             "0.05)\r\n"));
  EXPECT_EQ(Shown(f), "G90 G0 X10. Y0. \nG1 Y10. F200 \n(BORRA Ø±0.05)");
  f.cmdClipboard->click();
  EXPECT_EQ(clip.Sets, std::vector<std::string>{"G90 G0 X10. Y0. \r\nG1 Y10. F200 \r\n(BORRA Ø±0.05)\r\n"});
}

// A manual text with characters the program's code page lacks: the program
// holds them as '?', and the status line says how many; the next program
// without them says nothing of it.
TEST_F(NcWindowEnv, TheStatusLineCountsTheCharactersWrittenAsQuestionMarks) {
  AddVV(k, 255, 0, 0);
  k.VVList[3].Text = "(\u03A9 \u2192 OK?)";
  const std::unique_ptr<frm_nccode> window = OnTheShippedMachine();
  frm_nccode& f = *window;
  EXPECT_EQ(Shown(f), "G90 G0 X10. Y0. \nG1 Y10. F200 \n(? ? OK?)");
  EXPECT_EQ(nc.Window.Replaced, 2u);
  EXPECT_EQ(f.StatusBar->text().toStdString(),
            "3 rader. 2 tecken som maskinens teckentabell saknar skrevs som \"?\".");
  k.VVList[3].Text = "(\u00C5T OK?)";
  GenNCCode(nc, k);
  EXPECT_EQ(Shown(f), "G90 G0 X10. Y0. \nG1 Y10. F200 \n(\u00C5T OK?)");
  EXPECT_EQ(f.StatusBar->text().toStdString(), "3 rader");

  // A machine that asks for a newer engine: its notice is the box's, the
  // count the status line's.
  box.Calls.clear();
  dir.Write("POST/annan.qdp", "[MACHINE]\r\nNamn=Annan\r\nREQVERSION=1000002116\r\n[LF]\r\nR1=<\u2126>\r\n");
  f.combo_Maskin->activated(0);
  EXPECT_EQ(nc.Window.Replaced, 1u);
  EXPECT_EQ(f.StatusBar->text().toStdString(),
            "2 rader. 1 tecken som maskinens teckentabell saknar skrevs som \"?\".");
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(
      box.Calls[0].Text,
      "Postprocessorn kräver en högre version av motorn.\r\nKontakta din leverantör för att få en uppdatering.");
}

// Copying without a program empties the clipboard, so that no older
// program can be pasted at the control, and says so after the status
// line's own text, once however often it is clicked; the next program
// takes the note away.
TEST_F(NcWindowEnv, CopyWithoutAProgramEmptiesTheClipboardAndSaysSo) {
  const std::unique_ptr<frm_nccode> window = OnTheShippedMachine();
  frm_nccode& f = *window;
  const std::string note = "Det finns inget NC-program att kopiera. Urklippet har tömts.";
  struct Case {
    const char* name;
    std::function<void()> make;  // leaves the state without a program
    std::string status;          // the status line before the copy
  };
  const Case cases[] = {
      {"a failed run",
       [&] {
         dir.WriteProgram("qdengine", "#!/bin/sh\necho 'qdengine: fel i blocket' >&2\nexit 1\n");
         GenNCCode(nc, k);
       },
       "Inget NC-program kunde skapas: qdengine: fel i blocket"},
      {"an empty toolpath",
       [&] {
         std::filesystem::remove(dir.Path("qdengine"));
         InstallEngine();
         k.VVCount = 0;
         k.VVList.resize(1);
         GenNCCode(nc, k);
       },
       "0 rader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    ASSERT_EQ(f.StatusBar->text().toStdString(), c.status);
    clip.Text = "G0 X99 (ett äldre program)";
    f.cmdClipboard->click();
    EXPECT_EQ(clip.Text, "");
    EXPECT_EQ(f.StatusBar->text().toStdString(), c.status + ". " + note);
    f.cmdClipboard->click();
    EXPECT_EQ(f.StatusBar->text().toStdString(), c.status + ". " + note);
  }
  AddVV(k, 0, 10, 0);
  GenNCCode(nc, k);
  EXPECT_EQ(f.StatusBar->text().toStdString(), "1 rader");
  f.cmdClipboard->click();
  EXPECT_EQ(clip.Text, nc.Window.Text);
  EXPECT_EQ(f.StatusBar->text().toStdString(), "1 rader");
}

TEST_F(NcWindowEnv, FailedRunShowsTheReasonAndNoOldProgram) {
  const std::unique_ptr<frm_nccode> window = OnTheShippedMachine();
  frm_nccode& f = *window;
  ASSERT_FALSE(Shown(f).empty());

  dir.WriteProgram("qdengine",
                   "#!/bin/sh\necho 'qdengine: okänd funktion ZER på position 7 i tilldelningen: F=F+200*ZER(F)' "
                   ">&2\nexit 1\n");
  GenNCCode(nc, k);
  EXPECT_EQ(Shown(f), "");
  EXPECT_NE(f.StatusBar->text().toStdString().find(
                "qdengine: okänd funktion ZER på position 7 i tilldelningen: F=F+200*ZER(F)"),
            std::string::npos);
  EXPECT_EQ(f.txtNCCode->placeholderText(), f.StatusBar->text());
}

// The chosen machine's file removed while the editor runs: no program,
// and the window names the file; the clipboard gets no program either.
TEST_F(NcWindowEnv, AVanishedMachineFileIsAFailedRunNamingTheFile) {
  const std::unique_ptr<frm_nccode> window = OnTheShippedMachine();
  frm_nccode& f = *window;
  ASSERT_EQ(f.combo_Maskin->currentText().toStdString(), "ISO-fräs");
  ASSERT_FALSE(Shown(f).empty());

  const std::string file = nc.Machines.Slot[2].File;
  ASSERT_TRUE(std::filesystem::remove(file));
  AddVV(k, 1, 20, 10);
  GenNCCode(nc, k);
  EXPECT_EQ(Shown(f), "");
  EXPECT_EQ(f.StatusBar->text().toStdString(), "Inget NC-program kunde skapas: maskinfilen " + file + " saknas.");
  EXPECT_EQ(f.txtNCCode->placeholderText(), f.StatusBar->text());
  clip.Text = "något annat";
  f.cmdClipboard->click();
  EXPECT_EQ(clip.Text, "");
}

// A status text wider than the window leaves the window's size as it is;
// the whole text is in the tooltip.
TEST_F(NcWindowEnv, ALongStatusTextKeepsTheWindowsSize) {
  const std::unique_ptr<frm_nccode> window = OnTheShippedMachine();
  frm_nccode& f = *window;
  f.resize(480, 400);
  f.show();
  QApplication::processEvents();
  const QSize before = f.size();
  const std::string reason = "qdengine: " + std::string(600, 'x') + " slut";
  dir.WriteProgram("qdengine", "#!/bin/sh\necho '" + reason + "' >&2\nexit 1\n");
  GenNCCode(nc, k);
  QApplication::processEvents();
  EXPECT_EQ(f.size(), before);
  EXPECT_LE(f.minimumSizeHint().width(), before.width());
  EXPECT_LE(f.StatusBar->width(), f.width());
  EXPECT_NE(f.StatusBar->toolTip().toStdString().find(reason), std::string::npos);
  // Shown again, it keeps its size too.
  f.hide();
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(f.size(), before);
}

TEST_F(NcWindowEnv, ChooseMachineDialogChangesTheMachineAtOnce) {
  LoadMaskiner(nc);
  FillMachineList(nc);
  ASSERT_EQ(nc.Window.ListIndex, 0);
  host.Clicks = 0;

  frm_ChooseMachine d(nc, texts, nullptr);
  QTimer::singleShot(0, &d, [&] {
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.comboMaskin->count(), 2);
    EXPECT_EQ(d.comboMaskin->currentIndex(), 0);
    EXPECT_TRUE(d.cmdOk->isEnabled());
    d.comboMaskin->activated(1);
    d.cmdCancel->click();  // "Avbryt" keeps the machine just chosen
  });
  d.Run();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(nc.Window.ListIndex, 1);
  EXPECT_EQ(host.Clicks, 1);
}

}  // namespace
