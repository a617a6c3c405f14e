/*
 * Checks the text services. When there is no language file, GetText takes the built-in Swedish
 * table. Otherwise it reads the id from the language file on each call and falls back to the id
 * followed by "str". GetMenuID maps control names to ids, and PlanLanguage turns a window and its
 * controls into a list of text changes, with ReportLanguagePlan showing a failed plan. LangFixture
 * writes the language file and rebuilds TextState, which records whether that file existed at
 * build time.
 */
#include "services/texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "support/report_fixture.h"

using testutil::TempDir;

namespace {

// Builds on ReportFixture, whose dir, ct and box the tests use.
struct LangFixture : ReportFixture {
  TextState ts;

  // MakeTextState is called only after writing, because LanguageFileExists is fixed when the state
  // is built. ASSERT here returns only from this helper, so the test carries on after a failure.
  void WriteLanguage(const std::string& body) {
    dir.Write("Quendal32.LNG", body);
    ts = MakeTextState(dir.Folder());
    ASSERT_TRUE(ts.LanguageFileExists);
  }
};

}  // namespace

TEST(BuiltInTexts, VerbatimWithTheirBlanksAndSpelling) {
  // A default TextState has no language file, so every lookup comes from the built-in table.
  // Entries are kept exactly as written, odd spacing and spelling included.
  const TextState none;
  struct Case {
    const char* id;
    const char* text;
  } cases[] = {
      {"1040", ""},
      {"1051", "Avsluta Quendal32 ?"},
      {"1060", "Ogiltlig storlek/koordinater på cirkeln"},
      {"1072", "Vinkel   : "},
      {"1090", " - LINJE -"},
      {"2000", " CIRKEL MED ORIGO OCH RADIE"},
      {"2025", " PUNKT(er) PÅ CIRKEL MED STARTVINKEL ,INKREMENT OCH ANTAL"},
      {"2045", " LINJE PARALLELL MED AVSTÅND OCH RIKTING"},
      {"2082", " LINJÄR FÖRFLYTTNING, ARBETSMATNING(G1)"},
      {"2099", " - Ange PUNKTEN ( Markera eller mata in värden )"},
      {"2112", " - Markera PUNKT(ER)som skall sparas"},
      {"2128", " - Markera FÖSTA hörnet"},
      {"2156", " - Cirkulär Helt varv. Välj riktning"},
      {"2300", "Okänd filtyp. Kontrollera att filen du försöker öppna är en fil som Quendal32 stödjer."},
  };
  for (const auto& c : cases) EXPECT_EQ(GetText(none, c.id), c.text) << c.id;
  // Ids match as text only; ids outside the table are empty.
  EXPECT_EQ(GetText(none, 2128), " - Markera FÖSTA hörnet");
  EXPECT_EQ(GetText(none, "02099"), "");
  EXPECT_EQ(GetText(none, "420"), "");
  EXPECT_EQ(GetText(none, "2099 "), "");
  // 1040 exists with an empty text, so has_value is what separates an empty entry from a missing
  // one.
  EXPECT_FALSE(BuiltInText("1041").has_value());
  EXPECT_TRUE(BuiltInText("1040").has_value());
}

TEST(BuiltInTexts, HoldsTheWholeTable) {
  int count = 0;
  // Tries every id from 0 to 2999 as text and expects 130 hits.
  for (int id = 0; id < 3000; ++id) count += BuiltInText(std::to_string(id)).has_value();
  EXPECT_EQ(count, 130);
}

TEST(MenuIds, TableSeparatorsAndOwnNames) {
  // Known names map to their ids. A mnuBreak name with or without a number maps to the separator
  // id 307. A name not in the table comes back unchanged.
  EXPECT_EQ(GetMenuID("mnuFile"), "300");
  EXPECT_EQ(GetMenuID("mnuOppna"), "302");
  EXPECT_EQ(GetMenuID("mnuNCIncAbs"), "396");
  EXPECT_EQ(GetMenuID("mnuNCMachine"), "457");
  EXPECT_EQ(GetMenuID("mnuBreak12"), "307");
  EXPECT_EQ(GetMenuID("mnuBreak"), "307");
  EXPECT_EQ(GetMenuID("mnuImportDxf"), "mnuImportDxf");
  EXPECT_EQ(GetMenuID("mnuoppna"), "mnuoppna");  // names match with their case
}

TEST_F(LangFixture, TextsComeFromTheLanguageFile) {
  // Unquoted values are trimmed, while quoted ones lose only their quotes. An empty value stays
  // empty, an id missing from the file gives the id followed by "str", and a 300-character value
  // is cut to 254.
  WriteLanguage(
      "[LANGUAGE]\r\n"
      "1050 = Quit \r\n"
      "1051=\"  Quit Quendal32 ?\"\r\n"
      "1052=\r\n"
      "2000=" +
      std::string(300, 'x') + "\r\n");
  EXPECT_EQ(GetText(ts, "1050"), "Quit");
  EXPECT_EQ(GetText(ts, "1051"), "  Quit Quendal32 ?");
  EXPECT_EQ(GetText(ts, "1052"), "");
  EXPECT_EQ(GetText(ts, "2099"), "2099str");
  EXPECT_EQ(GetText(ts, "2000"), std::string(254, 'x'));
  // Read afresh at every call.
  dir.Write("Quendal32.LNG", "[language]\r\n2099=Give the point\r\n");
  EXPECT_EQ(GetText(ts, "2099"), "Give the point");
  // Another file by name; a name shorter than 2 characters means ours.
  const std::string other = dir.Write("other.lng", "[LANGUAGE]\r\n2099=Other\r\n");
  EXPECT_EQ(GetText(ts, "2099", other), "Other");
  EXPECT_EQ(GetLangString(ts, "2099", "x"), "Give the point");
}

TEST_F(LangFixture, DamagedLanguageFileGivesMarkersNotACrash) {
  std::string junk;
  for (int i = 0; i < 70000; ++i) junk.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  // Binary junk before the section and a 500000-byte line do not stop the lookup. A key at the
  // very end with no line break reads as empty.
  WriteLanguage(junk + "\n[LANGUAGE]\n1050=Avsluta\n" + std::string(500000, 'z') + "\n1051=");
  EXPECT_EQ(GetText(ts, "1050"), "Avsluta");
  EXPECT_EQ(GetText(ts, "1051"), "");
  EXPECT_EQ(GetText(ts, "1054"), "1054str");
  // The file vanished after start: every text shows its marker.
  std::filesystem::remove(dir.Path("Quendal32.LNG"));
  EXPECT_EQ(GetText(ts, "1050"), "1050str");
  // Windows-1252 text is read as such.
  dir.Write("Quendal32.LNG", "[LANGUAGE]\r\n1054=\xD6ppna\r\n");
  EXPECT_EQ(GetText(ts, "1054"), "Öppna");
}

TEST_F(LangFixture, PlanFollowsTheControlRules) {
  // The window caption comes from the window's Tag and is upper-cased, including Ä. A menu item's
  // id comes from GetMenuID on its name, so its Tag 999 is ignored. An unmapped name is looked up
  // by the name itself.
  WriteLanguage(
      "[LANGUAGE]\r\n460=inställningar\r\n302=&Open\r\n307=-\r\nmnuImportDxf=Import DXF\r\n"
      "470=Label text\r\n471=Box text\r\n479=T0\r\n480=T1\r\n481=T2\r\n482=T3\r\n"
      "2310=New\r\n");
  LangWindow w;
  w.Tag = "460";
  auto ctl = [](LangControlKind k, std::string name, std::string tag) {
    LangControl c;
    c.Kind = k;
    c.Name = std::move(name);
    c.Tag = std::move(tag);
    return c;
  };
  w.Controls.push_back(ctl(LangControlKind::MenuItem, "mnuOppna", "999"));
  w.Controls.push_back(ctl(LangControlKind::MenuItem, "mnuBreak3", ""));
  w.Controls.push_back(ctl(LangControlKind::MenuItem, "mnuImportDxf", ""));
  w.Controls.push_back(ctl(LangControlKind::Label, "lbl", "470"));
  w.Controls.push_back(ctl(LangControlKind::Label, "lblNoTag", ""));
  w.Controls.push_back(ctl(LangControlKind::TextBox, "txt", "471"));
  auto tabs = ctl(LangControlKind::TabControl, "tabs", "479");
  tabs.TabCount = 4;
  w.Controls.push_back(tabs);
  auto bar = ctl(LangControlKind::Toolbar, "tb", "");
  bar.ButtonTags = {"2310", "2311"};
  w.Controls.push_back(bar);
  w.Controls.push_back(ctl(LangControlKind::Other, "pic", "470"));

  // No change appears for the label with an empty Tag (index 4) or for the Other control (index
  // 8). A tab control reads TabCount ids starting at its Tag. A toolbar reads each ButtonTag, and
  // a missing one gets the "str" marker.
  const LangPlan plan = PlanLanguage(ts, w);
  ASSERT_FALSE(plan.Failed);
  // The plan is flattened to tuples so the whole list, order included, compares in one check.
  std::vector<std::tuple<LangTarget, int, int, std::string>> got;
  for (const auto& c : plan.Changes) got.emplace_back(c.Target, c.Control, c.Item, c.NewText);
  const std::vector<std::tuple<LangTarget, int, int, std::string>> want = {
      {LangTarget::WindowCaption, -1, 0, "INSTÄLLNINGAR"},
      {LangTarget::Caption, 0, 0, "&Open"},
      {LangTarget::Caption, 1, 0, "-"},
      {LangTarget::Caption, 2, 0, "Import DXF"},
      {LangTarget::Caption, 3, 0, "Label text"},
      {LangTarget::Text, 5, 0, "Box text"},
      {LangTarget::TabCaption, 6, 0, "T0"},
      {LangTarget::TabCaption, 6, 1, "T1"},
      {LangTarget::TabCaption, 6, 2, "T2"},
      {LangTarget::TabCaption, 6, 3, "T3"},
      {LangTarget::ButtonToolTip, 7, 0, "New"},
      {LangTarget::ButtonToolTip, 7, 1, "2311str"},
  };
  EXPECT_EQ(got, want);
}

TEST_F(LangFixture, NonNumericTagStopsThePlanAndIsReported) {
  WriteLanguage("[LANGUAGE]\r\n460=Title\r\n470=Label\r\n");
  LangWindow w;
  w.Tag = "frm";
  LangControl label;
  label.Kind = LangControlKind::Label;
  label.Tag = "470";
  w.Controls.push_back(label);
  // A non-numeric window Tag fails before any change is made, and the message shown contains 13.
  LangPlan plan = PlanLanguage(ts, w);
  EXPECT_TRUE(plan.Failed);
  EXPECT_TRUE(plan.Changes.empty());
  ReportLanguagePlan(ct, plan);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_NE(box.Calls[0].Text.find("13"), std::string::npos);

  // A bad tab Tag stops at that control; earlier changes stand.
  w.Tag = "460";
  LangControl tabs;
  tabs.Kind = LangControlKind::TabControl;
  tabs.Tag = "x";
  tabs.TabCount = 2;
  w.Controls.push_back(tabs);
  w.Controls.push_back(label);
  // The window caption and the first label come before the bad tab control, so those two changes
  // stay and nothing after the failure is added.
  plan = PlanLanguage(ts, w);
  EXPECT_TRUE(plan.Failed);
  ASSERT_EQ(plan.Changes.size(), 2u);
  EXPECT_EQ(plan.Changes[1].NewText, "Label");

  // A window Tag beyond the 16-bit range overflows.
  w.Tag = "40000";
  // 40000 is above 32767, so the window Tag gives ErrOverflow.
  EXPECT_EQ(PlanLanguage(ts, w).ErrNumber, ErrOverflow);
}

TEST_F(LangFixture, NoLanguageFileChangesNothing) {
  LangWindow w;
  w.Tag = "not a number";
  LangControl m;
  m.Kind = LangControlKind::MenuItem;
  m.Name = "mnuOppna";
  w.Controls.push_back(m);
  // Without a language file the plan is empty and does not fail, even though the window Tag is not
  // a number.
  const LangPlan plan = PlanLanguage(ts, w);
  EXPECT_FALSE(plan.Failed);
  EXPECT_TRUE(plan.Changes.empty());
}

TEST(PlatformWords, EveryWordOfThePlatformLayerIsSwedish) {
  // Each Swedish phrase must be set, non-empty, and different from its English counterpart.
  const platform::FailureWords& sv = PlatformWords();
  const platform::FailureWords& en = platform::kEnglishFailureWords;
  // Every phrase of the platform layer is listed here: a phrase added there
  // and not here fails the size check.
  const std::pair<const char*, const char*> phrases[] = {
      {sv.CannotOpen, en.CannotOpen},
      {sv.CannotRead, en.CannotRead},
      {sv.CannotCreate, en.CannotCreate},
      {sv.CannotWrite, en.CannotWrite},
      {sv.CannotReplace, en.CannotReplace},
      {sv.CannotStart, en.CannotStart},
      {sv.CannotWaitFor, en.CannotWaitFor},
      {sv.CannotLock, en.CannotLock},
      {sv.CannotCreateTemporaryBeside, en.CannotCreateTemporaryBeside},
      {sv.NotARegularFile, en.NotARegularFile},
      {sv.FileTooLarge, en.FileTooLarge},
      {sv.IsAFolder, en.IsAFolder},
      {sv.IsALink, en.IsALink},
      {sv.NotOpenForWriting, en.NotOpenForWriting},
      {sv.ProgramNotFound, en.ProgramNotFound},
      {sv.CannotCreatePipe, en.CannotCreatePipe},
      {sv.NoFileName, en.NoFileName},
      {sv.EmptyProfileName, en.EmptyProfileName},
      {sv.ProfileNameWithBlanks, en.ProfileNameWithBlanks},
      {sv.ProfileLineBreak, en.ProfileLineBreak},
      {sv.ProfileKeyUnreadable, en.ProfileKeyUnreadable},
      {sv.ProfileSectionBracket, en.ProfileSectionBracket},
      {sv.NoFileOpen, en.NoFileOpen},
      {sv.TemporaryFile, en.TemporaryFile},
      {sv.CodeMissing, en.CodeMissing},
      {sv.CodeNotReadable, en.CodeNotReadable},
      {sv.CodeReplaced, en.CodeReplaced},
      {sv.CodeCannotOpen, en.CodeCannotOpen},
      {sv.ErrorCode, en.ErrorCode},
      {sv.CodeNotARegularFile, en.CodeNotARegularFile},
      {sv.CodeOwnedByAnother, en.CodeOwnedByAnother},
      {sv.CodeWritableByOthers, en.CodeWritableByOthers},
      {sv.CodeLinkToNothing, en.CodeLinkToNothing},
      {sv.Folder, en.Folder},
      {sv.ProgramFolder, en.ProgramFolder},
      {sv.LinkLeadsTo, en.LinkLeadsTo},
      {sv.CannotLoad, en.CannotLoad},
      {sv.UnknownReason, en.UnknownReason},
      {sv.NoLibraryLoaded, en.NoLibraryLoaded},
      {sv.Symbol, en.Symbol},
      {sv.IsMissing, en.IsMissing},
  };
  // This holds only while FailureWords has nothing but const char* members, so a new member
  // without a row here stops the build.
  static_assert(sizeof(platform::FailureWords) == std::size(phrases) * sizeof(const char*));
  for (const auto& [swedish, english] : phrases) {
    ASSERT_NE(swedish, nullptr);
    EXPECT_STRNE(swedish, english);
    EXPECT_NE(std::string(swedish), "");
  }
  // Two phrases are pinned word for word.
  EXPECT_STREQ(sv.CannotCreate, "Kan inte skapa");
  EXPECT_STREQ(sv.NotARegularFile, "Inte en vanlig fil");
}
