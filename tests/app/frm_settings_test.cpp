/*
 * Tests the settings dialog by opening it on a ProgramSettings with injected colour and folder
 * pickers that answer from queues, then driving its controls with clicks and checking what is
 * written back. The dialog edits a copy, and only OK writes it to Target. Cancel, or closing the
 * window, leaves the settings as they were, and each way of ending gives its own ModalResult. A
 * separate test checks that ColorRef and QColor convert both ways.
 */
#include "app/ui/frm_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/msgbox.h"
#include "platform/tempdir.h"

namespace {

// Holds the settings the dialog edits, a headless message box, and the queued answers and recorded
// titles of the colour and folder pickers.
struct SettingsDialog : ::testing::Test {
  CallTraceState ct;
  TextState texts;  // no language file
  ProgramSettings current;
  HeadlessMsgBox box;
  std::vector<ColorRef> pickAnswers;
  std::vector<std::string> browseAnswers;
  std::vector<std::string> browseTitles;

  SettingsDialogServices Services() {
    SettingsDialogServices s;
    // Each pick takes the oldest queued colour; an empty queue answers nullopt, as a cancelled
    // colour dialog does.
    s.PickColor = [this](ColorRef, QWidget*) -> std::optional<ColorRef> {
      if (pickAnswers.empty()) return std::nullopt;
      ColorRef c = pickAnswers.front();
      pickAnswers.erase(pickAnswers.begin());
      return c;
    };
    // Every browse records its title before answering, so a cancelled browse (empty queue) still
    // shows which folder button was clicked.
    s.BrowseFolder = [this](const std::string& title, const std::string&,
                            QWidget*) -> std::optional<std::string> {
      browseTitles.push_back(title);
      if (browseAnswers.empty()) return std::nullopt;
      std::string f = browseAnswers.front();
      browseAnswers.erase(browseAnswers.begin());
      return f;
    };
    s.Box = &box;
    return s;
  }

  // Target points at the fixture's own settings, so a test can read what OK wrote by looking at
  // current.
  std::unique_ptr<frm_Settings> Open(const std::vector<std::string>& machines = {"Fräs A", "Fräs B"}) {
    auto d = std::make_unique<frm_Settings>(ct, texts, current, machines, nullptr, "/nonexistent", Services());
    d->Target = &current;
    return d;
  }
};

// ColorRef keeps red in the low byte, then green, then blue: 11337728 is 0xAD0000, so blue is 173
// and red and green are 0; 15153465 is 0xE73939, giving 57, 57, 231.
TEST(SettingsColors, ConvertBothWays) {
  struct Row {
    ColorRef ref;
    int r, g, b;
  } rows[] = {{0, 0, 0, 0}, {255, 255, 0, 0}, {65280, 0, 255, 0}, {16711680, 0, 0, 255},
              {11337728, 0, 0, 173}, {15153465, 57, 57, 231}, {0x00FFFFFF, 255, 255, 255}};
  for (const auto& r : rows) {
    const QColor c = ColorRefToQColor(r.ref);
    EXPECT_EQ(c.red(), r.r);
    EXPECT_EQ(c.green(), r.g);
    EXPECT_EQ(c.blue(), r.b);
    EXPECT_EQ(QColorToColorRef(c), r.ref);
  }
}

// LoadLastDrawing 2 is shown as the optAutoMall choice, and MaskinDefined "Fräs B" selects index 1
// of the two machines that Open passes.
TEST_F(SettingsDialog, ShowsTheSettingsInEveryTab) {
  current.GEOpath = "/g/";
  current.LoadLastDrawing = 2;
  current.PPUseMult = false;
  current.MaskinAsk = false;
  current.MaskinUseDefined = true;
  current.MaskinDefined = "Fräs B";
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Inställningar"));
  EXPECT_EQ(d->SSTabSettings->count(), 4);
  EXPECT_EQ(d->txtGEO->text(), "/g/");
  EXPECT_TRUE(d->optAutoMall->isChecked());
  EXPECT_FALSE(d->chkUsePPMult->isChecked());
  EXPECT_TRUE(d->optMaskinAlways->isChecked());
  EXPECT_EQ(d->comboMaskin->currentIndex(), 1);
  EXPECT_EQ(d->ColorButton[static_cast<int>(SettingsColor::Back)]->property("colorRef").toInt(), current.BackColor);
  EXPECT_EQ(d->lvPluginList->topLevelItemCount(), 0);
}

// Each row is run with Cancel first and then OK; exactly OK must make changed true, and both must
// hide the dialog.
TEST_F(SettingsDialog, OkAndCancelOfEveryTab) {
  // Each row edits one tab's controls; Cancel keeps the settings, OK takes them.
  struct Row {
    const char* name;
    std::function<void(SettingsDialog&, frm_Settings&)> edit;
    std::function<bool(const ProgramSettings&)> changed;
  };
  const Row rows[] = {
      {"folder typed",
       [](SettingsDialog&, frm_Settings& d) {
         d.txtNC->setText("/nc/typed");
         // setText alone does not emit editingFinished, so it is sent here so that the typed path
         // reaches the dialog's copy.
         emit d.txtNC->editingFinished();
       },
       [](const ProgramSettings& s) { return s.NCpath == "/nc/typed"; }},
      {"folder browsed",
       [](SettingsDialog& f, frm_Settings& d) {
         f.browseAnswers = {"/post"};
         QTest::mouseClick(d.Command3, Qt::LeftButton);
       },
       [](const ProgramSettings& s) { return s.Postpath == "/post/"; }},
      {"load at start",
       [](SettingsDialog&, frm_Settings& d) { d.optAutoNone->click(); },
       [](const ProgramSettings& s) { return s.LoadLastDrawing == 0; }},
      {"colour",
       [](SettingsDialog& f, frm_Settings& d) {
         f.pickAnswers = {0x00112233};
         // The tab holding the button is made current before it is clicked.
         d.SSTabSettings->setCurrentIndex(1);
         QTest::mouseClick(d.ColorButton[static_cast<int>(SettingsColor::Selected)], Qt::LeftButton);
       },
       [](const ProgramSettings& s) { return s.SelectedColor == 0x00112233; }},
      {"diameter values",
       [](SettingsDialog&, frm_Settings& d) {
         d.SSTabSettings->setCurrentIndex(2);
         d.chkUsePPMult->click();
       },
       [](const ProgramSettings& s) { return !s.PPUseMult; }},
      {"machine at start",
       [](SettingsDialog&, frm_Settings& d) {
         d.SSTabSettings->setCurrentIndex(2);
         d.optMaskinLast->click();
       },
       [](const ProgramSettings& s) { return s.MaskinLast && !s.MaskinAsk; }},
  };
  for (const auto& r : rows) {
    for (bool ok : {false, true}) {
      // Settings and dialog are new on every pass, so an OK in one pass cannot make the next
      // Cancel look as if it had changed something.
      current = ProgramSettings();
      auto d = Open();
      d->show();
      r.edit(*this, *d);
      QTest::mouseClick(ok ? d->OKButton : d->CancelButton, Qt::LeftButton);
      // OK gives 1 and Cancel gives 2; closing the window gives 0.
      EXPECT_EQ(d->ModalResult(), ok ? 1 : 2) << r.name;
      EXPECT_EQ(r.changed(current), ok) << r.name << (ok ? " OK" : " Cancel");
      EXPECT_FALSE(d->isVisible()) << r.name;
    }
  }
}

// Both queues are empty here, so the colour and folder dialogs answer as if cancelled.
TEST_F(SettingsDialog, ACancelledColourOrFolderDialogKeepsTheField) {
  auto d = Open();
  const ColorRef before = current.TempColor;
  QTest::mouseClick(d->ColorButton[static_cast<int>(SettingsColor::Temp)], Qt::LeftButton);
  // Edit().Copy is the dialog's working copy; it keeps the old colour.
  EXPECT_EQ(d->Edit().Copy.TempColor, before);
  QTest::mouseClick(d->Command2, Qt::LeftButton);
  ASSERT_EQ(browseTitles.size(), 1u);
  EXPECT_EQ(browseTitles[0], "Ange sökväg för ritningsfiler (GEO)");
  EXPECT_EQ(d->txtGEO->text().toStdString(), current.GEOpath);
}

TEST_F(SettingsDialog, ClosingTheWindowLeavesTheResultAndTheSettings) {
  auto d = Open();
  d->show();
  // The change is made straight in the working copy, so that closing the window is the only thing
  // that could carry it over.
  d->Edit().Copy.DrawColor = 1;
  d->close();
  EXPECT_EQ(d->ModalResult(), 0);
  EXPECT_EQ(current.DrawColor, ProgramSettings().DrawColor);
}

}  // namespace
