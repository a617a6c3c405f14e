/*
 * Drives the settings dialog through a fixture that builds it over a ProgramSettings value and
 * headless colour, folder and message-box services, then checks what each tab shows, how OK,
 * Cancel and closing treat the edits, and what the colour, folder and plugin commands do. Open
 * passes the same `current` object both as the settings the dialog starts from and as its Target,
 * so a test sees the effect of OK by reading `current` again. Each headless service answers from
 * the values placed in its Script before a click and records every call in Calls. The tests that
 * expect a cancelled dialog leave the Script empty. A test that changes appPath, registerFile or
 * texts does so before Open, because the dialog is built from them there.
 */
#include "app/ui/frm_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/colordialog.h"
#include "platform/folderdialog.h"
#include "platform/msgbox.h"
#include "platform/qt/colordialog_qt.h"
#include "support/tempdir.h"

namespace {

// The fixture owns every object the dialog is given, so each lives for the whole test and outlives
// the dialog that Open returns.
struct SettingsDialog : ::testing::Test {
  CallTraceState ct;
  TextState texts;  // no language file
  ProgramSettings current;
  platform::HeadlessMsgBox box;
  platform::HeadlessColorDialog colors;
  platform::HeadlessFolderDialog folders;
  RegisterPluginFileHook registerFile;
  // RegistrationShowsTheTrueResult replaces this with a temporary folder before calling Open.
  std::string appPath = "/nonexistent";

  // Hands the dialog pointers to the fixture's own headless services, so each call the dialog
  // makes is recorded in that service's Calls. The hook is read as it stands when Services is
  // called.
  SettingsDialogServices Services() {
    SettingsDialogServices s;
    s.Colors = &colors;
    s.Folders = &folders;
    s.Box = &box;
    s.RegisterPluginFile = registerFile;
    return s;
  }

  // Target is aimed at `current`, the same object the dialog was built from, so OK writes back
  // where the test set its values. With the default two names, MaskinDefined "Fräs B" is entry 1
  // of comboMaskin.
  std::unique_ptr<frm_Settings> Open(const std::vector<std::string>& machines = {"Fräs A", "Fräs B"}) {
    auto d = std::make_unique<frm_Settings>(ct, texts, current, machines, nullptr, appPath, Services());
    d->Target = &current;
    return d;
  }
};

// The rows pack red into the low byte, green into the next and blue into the third. For example,
// 65280 = 0xFF00 is green 255, 11337728 = 0xAD0000 is blue 173, and 15153465 = 231·65536 + 57·256
// + 57. Both directions are checked, so FromQColor must give back the exact packed value.
TEST(SettingsColors, ConvertBothWays) {
  struct Row {
    platform::ColorRef ref;
    int r, g, b;
  } rows[] = {{0, 0, 0, 0},          {255, 255, 0, 0},        {65280, 0, 255, 0},         {16711680, 0, 0, 255},
              {11337728, 0, 0, 173}, {15153465, 57, 57, 231}, {0x00FFFFFF, 255, 255, 255}};
  for (const auto& r : rows) {
    const QColor c = platform::ToQColor(r.ref);
    EXPECT_EQ(c.red(), r.r);
    EXPECT_EQ(c.green(), r.g);
    EXPECT_EQ(c.blue(), r.b);
    EXPECT_EQ(platform::FromQColor(c), r.ref);
  }
}

// With MaskinAsk false and MaskinUseDefined true, the Always option is the checked one and the
// combo shows MaskinDefined. The Back colour button carries BackColor as an int in its colorRef
// property.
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
  EXPECT_EQ(d->ColorButton[static_cast<int>(SettingsColor::Back)]->property("colorRef").toInt(),
            current.BackColor);
  EXPECT_EQ(d->lvPluginList->topLevelItemCount(), 0);
}

// Each swatch shows its colour exactly, over all of its face inside the
// button's frame, as it is drawn on the screen: never the style's shading
// of it, also while the pointer is over it, with the focus on it and after
// a colour is chosen.
TEST_F(SettingsDialog, EverySwatchShowsItsExactColour) {
  // Each field gets its own colour, so a swatch showing another field's colour, or a shaded
  // version of its own, fails the exact-pixel count.
  current.BackColor = platform::FromQColor(QColor(0, 0, 173));
  current.DrawColor = platform::FromQColor(QColor(57, 57, 231));
  current.HighLightColor = platform::FromQColor(QColor(0, 255, 255));
  current.OrigoColor = platform::FromQColor(QColor(128, 64, 0));
  auto d = Open();
  // Tab 1 holds the colour buttons. It is made current and the window is shown, so grab() renders
  // the buttons as they appear on the screen.
  d->SSTabSettings->setCurrentIndex(1);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  auto expectExact = [&](int i, const char* when) {
    QPushButton* b = d->ColorButton[i];
    const QColor want = platform::ToQColor(ColorField(current, static_cast<SettingsColor>(i)));
    const QImage face = b->grab().toImage();
    // The middle of the face, a margin of 5 pixels for the frame.
    int wrong = 0;
    // Counts each pixel inside the 5-pixel margin whose RGB differs from the wanted colour; on a
    // 30×20 face this is the 20×10 middle. The failure message gives the centre pixel's colour to
    // show what was drawn instead.
    for (int y = 5; y < face.height() - 5; ++y)
      for (int x = 5; x < face.width() - 5; ++x)
        if (face.pixelColor(x, y).rgb() != want.rgb()) ++wrong;
    EXPECT_EQ(wrong, 0) << when << ", button " << i << ": "
                        << face.pixelColor(face.rect().center()).name().toStdString() << " for "
                        << want.name().toStdString();
  };
  for (int i = 0; i < kSettingsColorCount; ++i) expectExact(i, "shown");
  const int back = static_cast<int>(SettingsColor::Back);
  // Focus and hover are put on the same button before it is checked again, since a style can draw
  // those states differently.
  d->ColorButton[back]->setFocus();
  QTest::mouseMove(d->ColorButton[back]);
  expectExact(back, "hovered with the focus");
  // The scripted colour is what the headless dialog returns on this click. `current` then takes
  // the dialog's working copy, so expectExact looks for the chosen colour rather than the starting
  // one.
  colors.Script = {platform::FromQColor(QColor(200, 10, 90))};
  QTest::mouseClick(d->ColorButton[back], Qt::LeftButton);
  current = d->Edit().Copy;
  expectExact(back, "chosen");
}

// A colour button shows only its colour; a screen reader names each by
// what it colours, from the label beside it, also with a language file.
TEST_F(SettingsDialog, EveryColourButtonIsNamedByItsLabel) {
  struct Row {
    SettingsColor color;
    const char* name;
  } rows[] = {
      {SettingsColor::Back, "Bakgrundssfärg"}, {SettingsColor::Selected, "Vald"},
      {SettingsColor::HighLight, "Märkt"},     {SettingsColor::Intersec, "Skärningspunkter"},
      {SettingsColor::NCI, "V-väg Inkr"},
  };
  // The loop checks that every button has a non-empty name, that no two names match and that each
  // label's buddy is its button. The rows then check a sample of the exact names.
  auto d = Open();
  QSet<QString> names;
  for (int i = 0; i < kSettingsColorCount; ++i) {
    EXPECT_FALSE(d->ColorButton[i]->accessibleName().isEmpty()) << i;
    names << d->ColorButton[i]->accessibleName();
    EXPECT_EQ(d->ColorLabel[i]->buddy(), d->ColorButton[i]);
  }
  EXPECT_EQ(names.size(), kSettingsColorCount);  // no two alike
  for (const Row& r : rows)
    EXPECT_EQ(d->ColorButton[static_cast<int>(r.color)]->accessibleName(), QString::fromUtf8(r.name));

  testutil::TempDir dir;
  // This file's only entry is expected to reach the Back button. The button's name is the label
  // text without the '&' and the trailing colon.
  dir.Write("Quendal32.LNG", "[LANGUAGE]\n487=&Background colour:\n");
  // texts is replaced before the second Open, because the dialog reads the texts when it is built.
  texts = MakeTextState(dir.Folder());
  auto translated = Open();
  EXPECT_EQ(translated->ColorButton[static_cast<int>(SettingsColor::Back)]->accessibleName(), "Background colour");
}

TEST_F(SettingsDialog, MachineOptionOfBothOrNoneOfTheSettings) {
  // "Senste maskin" is set after "Alltid denna:", so it is the one shown.
  current.MaskinAsk = false;
  current.MaskinLast = true;
  current.MaskinUseDefined = true;
  auto both = Open();
  EXPECT_TRUE(both->optMaskinLast->isChecked());
  EXPECT_FALSE(both->optMaskinAlways->isChecked());
  EXPECT_FALSE(both->optMaskinAsk->isChecked());

  // None of the three: no button shows selected, and a click still makes
  // its button the only one.
  current.MaskinLast = current.MaskinUseDefined = false;
  auto none = Open();
  EXPECT_FALSE(none->optMaskinAsk->isChecked());
  EXPECT_FALSE(none->optMaskinLast->isChecked());
  EXPECT_FALSE(none->optMaskinAlways->isChecked());
  // Clicking Always and then Ask shows that the three buttons act as one group even when none of
  // them started checked.
  none->optMaskinAlways->click();
  none->optMaskinAsk->click();
  EXPECT_TRUE(none->optMaskinAsk->isChecked());
  EXPECT_FALSE(none->optMaskinAlways->isChecked());
  // OK leaves Ask as the only one of the three flags that is true.
  none->OKButton->click();
  EXPECT_TRUE(current.MaskinAsk);
  EXPECT_FALSE(current.MaskinLast || current.MaskinUseDefined);
}

TEST_F(SettingsDialog, OkAndCancelOfEveryTab) {
  // Each row edits one tab's controls; Cancel keeps the settings, OK takes them.
  struct Row {
    const char* name;
    // edit receives the fixture as well as the dialog, so a row can script a headless service
    // before it clicks.
    std::function<void(SettingsDialog&, frm_Settings&)> edit;
    std::function<bool(const ProgramSettings&)> changed;
  };
  const Row rows[] = {
      {"folder typed",
       [](SettingsDialog&, frm_Settings& d) {
         d.txtNC->setText("/nc/typed");
         // setText does not emit editingFinished, so the signal is emitted by hand to stand for
         // leaving the box.
         emit d.txtNC->editingFinished();
       },
       [](const ProgramSettings& s) { return s.NCpath == "/nc/typed"; }},
      {"folder browsed",
       [](SettingsDialog& f, frm_Settings& d) {
         // The browser returns "/post" without a trailing slash, and the setting is expected to
         // hold it with one.
         f.folders.Script = {std::string("/post")};
         QTest::mouseClick(d.Command3, Qt::LeftButton);
       },
       [](const ProgramSettings& s) { return s.Postpath == "/post/"; }},
      {"load at start", [](SettingsDialog&, frm_Settings& d) { d.optAutoNone->click(); },
       [](const ProgramSettings& s) { return s.LoadLastDrawing == 0; }},
      {"colour",
       [](SettingsDialog& f, frm_Settings& d) {
         f.colors.Script = {platform::ColorRef(0x00112233)};
         d.SSTabSettings->setCurrentIndex(1);
         QTest::mouseClick(d.ColorButton[static_cast<int>(SettingsColor::Selected)], Qt::LeftButton);
       },
       [](const ProgramSettings& s) { return s.SelectedColor == 0x00112233; }},
      {"diameter values",
       [](SettingsDialog&, frm_Settings& d) {
         // Tab 2 holds the diameter and machine controls; it is made current before they are
         // clicked.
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
      // Each pass starts from default settings and a new dialog, so an OK in one pass cannot carry
      // into the next.
      current = ProgramSettings();
      auto d = Open();
      d->show();
      r.edit(*this, *d);
      QTest::mouseClick(ok ? d->OKButton : d->CancelButton, Qt::LeftButton);
      // ModalResult is 1 after OK and 2 after Cancel;
      // ClosingTheWindowLeavesTheResultAndTheSettings shows it stays 0 otherwise.
      EXPECT_EQ(d->ModalResult(), ok ? 1 : 2) << r.name;
      // After Cancel the field must still be at its default; after OK it must hold the edit.
      EXPECT_EQ(r.changed(current), ok) << r.name << (ok ? " OK" : " Cancel");
      EXPECT_FALSE(d->isVisible()) << r.name;
    }
  }
}

TEST_F(SettingsDialog, ACancelledColourOrFolderDialogKeepsTheField) {
  auto d = Open();
  // Neither headless dialog has a Script, so both return as cancelled. The field must stay as it
  // was, and each call is checked for the value it opened with.
  const platform::ColorRef before = current.TempColor;
  QTest::mouseClick(d->ColorButton[static_cast<int>(SettingsColor::Temp)], Qt::LeftButton);
  EXPECT_EQ(d->Edit().Copy.TempColor, before);
  ASSERT_EQ(colors.Calls.size(), 1u);
  EXPECT_EQ(colors.Calls[0].Start, before);
  QTest::mouseClick(d->Command2, Qt::LeftButton);
  ASSERT_EQ(folders.Calls.size(), 1u);
  EXPECT_EQ(folders.Calls[0].Title, "Ange sökväg för ritningsfiler (GEO)");
  EXPECT_EQ(folders.Calls[0].StartFolder, current.GEOpath);
  EXPECT_EQ(d->txtGEO->text().toStdString(), current.GEOpath);
}

TEST_F(SettingsDialog, ClosingTheWindowLeavesTheResultAndTheSettings) {
  // The title bar's close and Esc: neither is OK nor Cancel.
  for (bool esc : {false, true}) {
    current = ProgramSettings();
    auto d = Open();
    d->show();
    // The working copy is changed directly, so an unchanged `current` shows that closing does not
    // copy it into Target.
    d->Edit().Copy.DrawColor = 1;
    if (esc)
      QTest::keyClick(d.get(), Qt::Key_Escape);
    else
      d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->ModalResult(), 0);
    EXPECT_EQ(current.DrawColor, ProgramSettings().DrawColor);
  }
}

TEST_F(SettingsDialog, ATypedFolderIsKeptThroughACancelledBrowserAndOk) {
  auto d = Open();
  d->show();
  d->txtNC->setText("/home/verkstad/nc");          // typed, the box still has the focus
  QTest::mouseClick(d->Command1, Qt::LeftButton);  // the browser is cancelled
  ASSERT_EQ(folders.Calls.size(), 1u);
  // The browser opens at the text typed in the box, not at the stored NCpath, so the dialog reads
  // the box at the moment of the click.
  EXPECT_EQ(folders.Calls[0].StartFolder, "/home/verkstad/nc");
  EXPECT_EQ(d->txtNC->text(), "/home/verkstad/nc");
  d->txtGEO->setText(" /home/verkstad/geo ");  // typed and straight to OK
  QTest::mouseClick(d->OKButton, Qt::LeftButton);
  EXPECT_EQ(current.NCpath, "/home/verkstad/nc");
  // The spaces around the typed GEO folder are expected to be trimmed on OK. Unlike a browsed
  // folder, a typed one gets no trailing slash.
  EXPECT_EQ(current.GEOpath, "/home/verkstad/geo");
}

TEST_F(SettingsDialog, RegistrationShowsTheTrueResult) {
  testutil::TempDir dir;
  appPath = dir.Folder();
  std::vector<std::string> asked;
  // The hook records every path it is asked about. It fails only the path containing b.so, and
  // fills in the message for it.
  registerFile = [&](const std::string& path, std::string& message) {
    asked.push_back(path);
    if (path.find("b.so") == std::string::npos) return true;
    message = "fel gränssnittsversion";
    return false;
  };
  auto d = Open();
  QTest::mouseClick(d->cmdRegPlugins, Qt::LeftButton);  // no plugins folder: nothing at all
  EXPECT_TRUE(box.Calls.empty());
  EXPECT_TRUE(asked.empty());

  // Two files are placed under appPath's plugins folder, and the hook is expected to be asked
  // about them in name order.
  std::filesystem::create_directories(dir.Path("plugins"));
  dir.Write("plugins/a.so", "x");
  dir.Write("plugins/b.so", "x");
  QTest::mouseClick(d->cmdRegPlugins, Qt::LeftButton);
  EXPECT_EQ(asked, (std::vector<std::string>{dir.Folder() + "/plugins/a.so", dir.Folder() + "/plugins/b.so"}));
  // One summary box is shown for the whole run, not one box per file. It carries the count of
  // successes out of the files tried and the failing file with its message.
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Title, "Plugin:er");
  EXPECT_NE(box.Calls[0].Text.find("(1 av 2)"), std::string::npos) << box.Calls[0].Text;
  EXPECT_NE(box.Calls[0].Text.find("b.so: fel gränssnittsversion"), std::string::npos);
}

}  // namespace
