// The File menu's document commands against a fake main window, a scripted
// message box and a scripted file dialog: the drawing, the files on disk,
// the caption and the document state after each answer.
#include "mainwindow/core/file_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/files/rit.h"
#include "geometry/store.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program_fixture.h"
#include "platform/filedialog.h"

namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

// A DXF entity section with two objects: a LINE from (0, 0) to (30, 40) through group codes 10/20
// and 11/21, and a CIRCLE at (5, 5) with radius 2 through group code 40. The import tests expect
// both of them back, with RitObj[1].X2 == 30 and RitObj[2].R == 2.
const char* const LineDxf =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n 10\n0\n 20\n0\n 11\n30\n 21\n40\n"
    "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n2\n"
    "  0\nENDSEC\n  0\nEOF\n";

// Builds the bytes of a .rit file from a kernel of its own, so the fixture's program is not
// touched. The point at (7, 8) is added first and comes back as object 1 with Typ 3; the line from
// (1, 1) to (2, 3) comes back as object 2 with Y2 == 3.
std::string RitOfPointAndLine() {
  CallTraceState ct;
  Kernel k(ct);
  AddRitPoint(k, 7, 8);
  AddLine(k, 1, 1, 2, 3);
  return RitFileBytes(k);
}

struct FileMenu : ProgramFixture {
  // The file dialog the commands see once Begin points the program at it. Every Show takes the
  // next entry of its Script: a FileChoice picks a path and a filter, and nullopt is a cancel.
  // Each request is logged in Calls.
  platform::HeadlessFileDialog files;

  Program& Begin() {
    // Started comes from ProgramFixture. The program it returns is changed in place, so every test
    // and every loop pass begins from here.
    Program& p = Started();
    p.FileDialogs = &files;
    // A surface the fit can work on, and a view it must leave.
    p.k.view.Width = 800;
    p.k.view.Height = 600;
    // Skala is set to a value that no fit produces, so Refitted can tell whether a command fitted
    // the drawing to the 800 × 600 view.
    p.k.view.Skala = 123.0;
    // Clears the logs and scripts left by Started or by the previous loop pass, so that index 0 of
    // each log is the first call made by the command under test.
    box.Calls.clear();
    box.Script.clear();
    files.Calls.clear();
    files.Script.clear();
    return p;
  }
  // A fit always replaces the scale. Any value other than the 123.0 from Begin therefore means the
  // view was refitted.
  bool Refitted() const { return prog->k.view.Skala != 123.0; }

  // The current drawing: one line from (1, 2) to (3, 4), changed, and the
  // file own.wge as its own (on disk holding another line) unless untitled.
  void Changed(Program& p, bool titled, const std::string& ownFile = "own.wge") {
    // With the default name, own.wge is written to disk holding the line (9, 9, 9, 9), so any save
    // of the changed line is visible as a change to that file. Any other name is used as it is,
    // for example a path inside a folder that does not exist.
    if (titled) {
      p.doc.HasFileName = true;
      p.doc.GeoFileName = ownFile == "own.wge" ? Drawing("own.wge", {{9, 9, 9, 9}}) : ownFile;
    }
    AddLine(p.k, 1, 2, 3, 4);
    // Adding the line must set the changed flag, or the save question these tests depend on would
    // never be asked.
    ASSERT_TRUE(p.k.Modified);
  }
  // Object 1 being the only object, of Typ 1 and ending at (3, 4), identifies the line that
  // Changed added.
  static bool HoldsTheChangedLine(const Program& p) {
    return p.k.RitObjCount == 1 && p.k.RitObj[1].Typ == 1 && p.k.RitObj[1].X2 == 3 && p.k.RitObj[1].Y2 == 4;
  }
  // Whether own.wge now holds the changed line.
  bool OwnFileSaved() {
    // The saved drawing must contain the record the save writes for the line (1, 2)–(3, 4). The
    // earlier content, the line (9, 9, 9, 9), does not contain it.
    const std::string text = TempDir::Read(dir.Path("own.wge"));
    return text.find("1,0,0,0,0,1,2,3,4") != std::string::npos;
  }
  // filterIndex counts from 1 through the dialog's filter list. The default of 1 is the first
  // filter, the drawing filter.
  void Choose(const std::string& path, int filterIndex = 1) {
    files.Script.push_back(platform::FileChoice{path, filterIndex});
  }
  void Cancel() { files.Script.push_back(std::nullopt); }
};

// ---- the save question of every command that replaces the drawing ----

struct CommandRow {
  const char* name;
  // The title is looked up by this text number in p.Texts, not compared with a literal.
  int title;  // text of the save question's title
  // Scripts the command's own dialog and boxes once the question let it on.
  std::function<void(FileMenu&)> script;
  std::function<void(Program&)> run;
  // What the drawing is once the command ran.
  std::function<void(FileMenu&, Program&)> expectRan;
};

// Runs every command that replaces the drawing against every answer to the save question. A
// command should go on only when the changes were saved or the user said No; otherwise the
// document stays exactly as it was.
TEST_F(FileMenu, EachCommandAfterEachAnswerOfTheSaveQuestion) {
  const CommandRow commands[] = {
      {"new", 1055, [](FileMenu& f) { f.box.Script.push_back(platform::MsgResult::Yes); }, mnuNy_Click,
       [](FileMenu& f, Program& p) {
         EXPECT_EQ(p.k.RitObjCount, 0);
         EXPECT_FALSE(p.doc.HasFileName);
         EXPECT_FALSE(p.k.Modified);
         EXPECT_FALSE(f.Refitted());
       }},
      {"open", 1054,
       [](FileMenu& f) {
         f.Choose(f.Drawing("other.wge", {{0, 0, 5, 5}, {5, 5, 6, 6}}));
       },
       mnuOppna_Click,
       [](FileMenu& f, Program& p) {
         EXPECT_EQ(p.k.RitObjCount, 2);
         EXPECT_TRUE(p.doc.HasFileName);
         EXPECT_EQ(p.doc.GeoFileName, f.dir.Path("other.wge"));
         EXPECT_FALSE(p.k.Modified);
         EXPECT_TRUE(f.Refitted());
       }},
      {"import DXF", 1054, [](FileMenu& f) { f.Choose(f.dir.Write("part.dxf", LineDxf)); }, mnuImportDxf_Click,
       [](FileMenu& f, Program& p) {
         EXPECT_EQ(p.k.RitObjCount, 2);
         EXPECT_FALSE(p.doc.HasFileName);
         EXPECT_FALSE(p.k.Modified);
         EXPECT_TRUE(f.Refitted());
       }},
      {"import .rit", 1054, [](FileMenu& f) { f.Choose(f.dir.Write("part.rit", RitOfPointAndLine())); },
       mnuImportRit_Click,
       [](FileMenu& f, Program& p) {
         EXPECT_EQ(p.k.RitObjCount, 2);
         EXPECT_FALSE(p.doc.HasFileName);
         EXPECT_FALSE(p.k.Modified);
         EXPECT_TRUE(f.Refitted());
       }},
      {"export .rit", 1054, [](FileMenu& f) { f.Choose(f.dir.Path("out.rit")); }, mnuExportRit_Click,
       [](FileMenu& f, Program& p) {
         EXPECT_TRUE(HoldsTheChangedLine(p));
         EXPECT_TRUE(fs::exists(f.dir.Path("out.rit")));
         EXPECT_FALSE(p.doc.HasFileName);
         EXPECT_EQ(p.doc.GeoFileName, "");
         EXPECT_FALSE(f.Refitted());
       }},
  };
  // YesDialogCancelled applies to an untitled drawing, so Yes opens the save dialog. YesSaveFails
  // applies to a titled drawing whose file lies in a folder that does not exist.
  enum class Answer { YesSaved, YesDialogCancelled, YesSaveFails, No, Cancel };
  const struct {
    const char* name;
    Answer answer;
  } answers[] = {
      {"Yes, saved to its own file", Answer::YesSaved},
      {"Yes, untitled, save dialog cancelled", Answer::YesDialogCancelled},
      {"Yes, the save fails", Answer::YesSaveFails},
      {"No", Answer::No},
      {"Cancel", Answer::Cancel},
  };
  for (const CommandRow& c : commands) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(c.name) + " / " + a.name);
      Program& p = Begin();
      // Only the cancelled-dialog case starts untitled; every other answer has a file of its own.
      const bool titled = a.answer != Answer::YesDialogCancelled;
      Changed(p, titled, a.answer == Answer::YesSaveFails ? dir.Path("no/such/folder/own.wge") : "own.wge");
      // A snapshot of own.wge, so that answers which must not save can be checked byte for byte.
      const std::string ownBefore = titled ? TempDir::Read(dir.Path("own.wge")) : "";
      SetMainCaption(p);
      const std::string captionBefore = win->Caption;
      // Clearing here makes Calls[0] the save question itself, even if SetMainCaption or Changed
      // logged boxes earlier.
      box.Calls.clear();

      switch (a.answer) {
        case Answer::YesSaved: box.Script = {platform::MsgResult::Yes}; break;
        case Answer::YesDialogCancelled:
          box.Script = {platform::MsgResult::Yes};
          Cancel();
          break;
        // The second OK answers the error box that reports the failed save.
        case Answer::YesSaveFails: box.Script = {platform::MsgResult::Yes, platform::MsgResult::OK}; break;
        case Answer::No: box.Script = {platform::MsgResult::No}; break;
        case Answer::Cancel: box.Script = {platform::MsgResult::Cancel}; break;
      }
      // A cancelled save dialog, a failed save and Cancel all stop the command. Only a successful
      // save or No let it run on.
      const bool goesOn = a.answer == Answer::YesSaved || a.answer == Answer::No;
      // A command's own dialog and boxes are scripted only when it goes on. In the untitled case
      // the save dialog's cancel is already first in the file script.
      if (goesOn) c.script(*this);
      c.run(p);

      ASSERT_GE(box.Calls.size(), 1u);
      EXPECT_EQ(box.Calls[0].Text, "Spara ändringarna innan du avslutar ?");
      EXPECT_EQ(box.Calls[0].Title, GetText(p.Texts, c.title));
      EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::YesNoCancel);
      EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Question);
      // Only Yes with a working file writes own.wge. Every other titled answer leaves the file
      // exactly as the snapshot.
      if (a.answer == Answer::YesSaved) {
        EXPECT_TRUE(OwnFileSaved());
      } else if (titled) {
        EXPECT_EQ(TempDir::Read(dir.Path("own.wge")), ownBefore);
      }
      if (a.answer == Answer::YesSaveFails) {
        // Calls[1] is the error report that follows a failed save.
        EXPECT_EQ(box.Calls[1].Title, "Fel");
      }

      if (goesOn) {
        c.expectRan(*this, p);
        // The export saves nothing of the drawing's own. After Yes-saved the flag was already
        // cleared by the save, and after No it is still set.
        if (std::string(c.name) == "export .rit") {
          // The export saves nothing of the drawing's own: a changed
          // drawing stays changed.
          EXPECT_EQ(p.k.Modified, a.answer == Answer::No);
        }
      } else {
        // The command ended where it was: the drawing, its file name, its
        // changed flag, the caption and the view all stay.
        EXPECT_TRUE(HoldsTheChangedLine(p));
        EXPECT_TRUE(p.k.Modified);
        EXPECT_EQ(p.doc.HasFileName, titled);
        EXPECT_EQ(win->Caption, captionBefore);
        EXPECT_FALSE(Refitted());
        // Only the save dialog of an untitled drawing was shown.
        EXPECT_EQ(files.Calls.size(), a.answer == Answer::YesDialogCancelled ? 1u : 0u);
        if (!files.Calls.empty()) {
          EXPECT_EQ(files.Calls[0].Title, "Spara geometri");
        }
        if (std::string(c.name) == "new") {
          // A stopped new never reaches its confirmation box. Only the error report of a failed
          // save adds a second box.
          EXPECT_EQ(box.Calls.size(), a.answer == Answer::YesSaveFails ? 2u : 1u);
        }
      }
    }
  }
}

TEST_F(FileMenu, NewAsksBeforeEmptyingAndNoKeepsTheDrawing) {
  Program& p = Begin();
  AddLine(p.k, 1, 2, 3, 4);
  // With the flag cleared no save question is asked, so the one box is the confirmation.
  p.k.Modified = false;  // nothing to save: only the confirmation
  box.Script = {platform::MsgResult::No};
  mnuNy_Click(p);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Är du säker på att du vill radera ritningen?");
  EXPECT_EQ(box.Calls[0].Title, "Ny");
  EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::YesNo);
  EXPECT_TRUE(HoldsTheChangedLine(p));
}

TEST_F(FileMenu, ClosingAfterYesAndACancelledSaveDialogStaysOpen) {
  Program& p = Begin();
  Changed(p, false);
  box.Script = {platform::MsgResult::Yes};
  Cancel();
  // Yes on an untitled drawing opens the save dialog, and cancelling that dialog keeps the window
  // open with the changes still unsaved.
  EXPECT_FALSE(ConfirmClose(p));
  EXPECT_EQ(files.Calls.size(), 1u);
  EXPECT_TRUE(p.k.Modified);

  // Saved through the dialog, the window closes after the exit question.
  box.Calls.clear();
  // The first Yes answers the save question and the second answers the exit question that follows
  // a successful save.
  box.Script = {platform::MsgResult::Yes, platform::MsgResult::Yes};
  Choose(dir.Path("named.wge"));
  EXPECT_TRUE(ConfirmClose(p));
  EXPECT_TRUE(fs::exists(dir.Path("named.wge")));
  EXPECT_FALSE(p.k.Modified);
}

// ---- save and save as ----

TEST_F(FileMenu, SaveAndSaveAs) {
  struct Row {
    const char* name;
    bool titled;
    // A mnuSparasom_Click row; otherwise the row uses mnuSpara_Click.
    bool saveAs;                                 // mnuSparasom_Click, else mnuSpara_Click
    // An empty Path in the choice stands for new.wge in the temporary folder; any other path is
    // made relative to that folder.
    std::optional<platform::FileChoice> choice;  // the dialog's answer, if it is shown
    SaveResult result;
    bool titledAfter;
    const char* fileAfter;  // "" : none; else the name in the folder
    bool modifiedAfter;
    const char* written;  // the file written, "" for none
  };
  // Filter 2 is the template filter. Saving through it writes the file but keeps own.wge as the
  // document's file with the changes unsaved. Filter 3, "Alla filer", saves as a drawing.
  const Row rows[] = {
      {"save to its own file", true, false, {}, SaveResult::Saved, true, "own.wge", false, "own.wge"},
      {"save, untitled: save as", false, false, platform::FileChoice{"", 1}, SaveResult::Saved, true, "new.wge",
       false, "new.wge"},
      {"save, untitled, dialog cancelled", false, false, std::nullopt, SaveResult::Cancelled, false, "", true, ""},
      {"save as drawing", true, true, platform::FileChoice{"", 1}, SaveResult::Saved, true, "new.wge", false,
       "new.wge"},
      {"save as through Alla filer", true, true, platform::FileChoice{"", 3}, SaveResult::Saved, true, "new.wge",
       false, "new.wge"},
      {"save as template named .wge", true, true, platform::FileChoice{"", 2}, SaveResult::Saved, true, "own.wge",
       true, "new.wge"},
      {"save as cancelled", true, true, std::nullopt, SaveResult::Cancelled, true, "own.wge", true, ""},
      {"save as into a missing folder", true, true, platform::FileChoice{"no/such/folder/x.wge", 1},
       SaveResult::Failed, true, "own.wge", true, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Program& p = Begin();
    Changed(p, r.titled);
    // Removing new.wge first means its existence afterwards can only come from this row's save.
    fs::remove(dir.Path("new.wge"));
    const std::string ownBefore = r.titled ? TempDir::Read(dir.Path("own.wge")) : "";
    // The dialog opens for save as, and for a plain save of an untitled drawing, which then works
    // as save as.
    const bool dialog = r.saveAs || !r.titled;
    if (dialog) {
      if (r.choice) {
        platform::FileChoice c = *r.choice;
        // For example "no/such/folder/x.wge" becomes a path under a folder that was never created,
        // so that save fails.
        c.Path = dir.Path(c.Path.empty() ? "new.wge" : c.Path);
        files.Script.push_back(c);
      } else {
        Cancel();
      }
    }
    win->WindowCalls.clear();
    // The OK is taken only by the error report of a failed save; other rows leave it unused.
    box.Script = {platform::MsgResult::OK};  // the error report of a failed save
    EXPECT_EQ(r.saveAs ? mnuSparasom_Click(p) : mnuSpara_Click(p), r.result);

    ASSERT_EQ(files.Calls.size(), dialog ? 1u : 0u);
    if (dialog) {
      const platform::FileDialogRequest& q = files.Calls[0];
      EXPECT_EQ(q.Mode, platform::FileDialogMode::Save);
      EXPECT_EQ(q.Title, "Spara geometri");
      EXPECT_EQ(q.Filters, (std::vector<std::string>{"Quendal32 Geometri (*.wge)", "Quendal32 Mall (*.qdm)",
                                                     "Alla filer (*)"}));
      EXPECT_EQ(q.DefaultSuffix, "wge");
      EXPECT_EQ(q.StartFolder, p.Settings.GEOpath);
      // A titled drawing offers its own file as the starting name. An untitled one offers no name.
      EXPECT_EQ(q.FileName, r.titled ? dir.Path("own.wge") : "");
      EXPECT_TRUE(q.ConfirmOverwrite);
      EXPECT_FALSE(q.FileMustExist);
    }
    EXPECT_EQ(p.doc.HasFileName, r.titledAfter);
    EXPECT_EQ(p.doc.GeoFileName, *r.fileAfter ? dir.Path(r.fileAfter) : "");
    EXPECT_EQ(p.k.Modified, r.modifiedAfter);
    // own.wge has changed exactly when the row says it was written. Untitled rows have no own.wge
    // to compare against.
    EXPECT_EQ(std::string(r.written) == "own.wge", r.titled && TempDir::Read(dir.Path("own.wge")) != ownBefore);
    EXPECT_EQ(fs::exists(dir.Path("new.wge")), std::string(r.written) == "new.wge");
    if (r.result == SaveResult::Failed) {
      EXPECT_EQ(box.Calls.back().Title, "Fel");
    }
    // The caption follows save as (shown once a file was chosen), never save.
    if (r.result != SaveResult::Cancelled && dialog) {
      EXPECT_EQ(win->Caption, MainCaption(p));
    }
    if (!dialog || r.result == SaveResult::Cancelled) {
      EXPECT_EQ(win->Count("SetCaptionText"), 0);
    }
    // Loads the written file into a fresh kernel, so even a template given a .wge name is checked
    // as a drawing that holds the one changed line.
    if (*r.written) {
      // Whatever its name, the file is a drawing that loads back.
      CallTraceState ct;
      Kernel k(ct);
      DocumentState doc;
      std::string path = dir.Path(r.written);
      ASSERT_EQ(LoadGEO(k, doc, path), GeoLoad::Loaded);
      ASSERT_EQ(k.RitObjCount, 1);
      EXPECT_EQ(k.RitObj[1].X2, 3);
      EXPECT_EQ(k.RitObj[1].Y2, 4);
    }
  }
}

// ---- open through each filter ----

TEST_F(FileMenu, OpenThroughEachFilter) {
  // A drawing in the old text format with three records, which loads as three objects through the
  // .geo filter.
  const std::string geo = dir.Write("old.geo", "P,1,2\r\nL,0,0,0\r\nC,5,5,2\r\n");
  const std::string wge = Drawing("a.wge", {{0, 0, 5, 5}, {5, 5, 6, 6}});
  const std::string qdm = Drawing("t.qdm", {{0, 0, 1, 1}});
  const std::string dxf = dir.Write("x.dxf", LineDxf);
  const std::string txt = dir.Write("part.txt", "hello\r\n");
  // A .wge whose header names another program. The open must refuse it.
  const std::string foreign = dir.Write("foreign.wge", "\"Some other program\",1\r\n0\r\n");
  std::string cut = TempDir::Read(wge);
  // rfind finds the start of the second line's record, and resize drops that record and everything
  // after it. The file then holds only the first line and reads as cut short.
  cut.resize(cut.rfind("1,0,0,0,0,5,5,6,6"));
  const std::string truncated = dir.Write("cut.wge", cut);

  struct Row {
    const char* name;
    std::string path;
    int filter;
    // The drawing filter reads a cut-short file as one object, untitled and not modified, and
    // reports it. "Alla filer" chooses the reader by the file: a template opens untitled and
    // changed, and a .geo opens titled and changed.
    int objects;  // -1: the drawing before stays
    bool titled;
    bool modified;
    const char* says;  // a box that must be shown, "" for none
  };
  const Row rows[] = {
      {"drawing filter", wge, 1, 2, true, false, ""},
      {"old drawing filter", geo, 2, 3, true, false, ""},
      {"DXF filter", dxf, 3, 2, false, false, "Importerade ritbojekt: 2"},
      {"Alla filer, .wge", wge, 4, 2, true, false, ""},
      {"Alla filer, template", qdm, 4, 1, false, true, ""},
      {"Alla filer, .geo", geo, 4, 3, true, true, ""},
      {"Alla filer, .dxf", dxf, 4, 2, false, false, "Importerade ritbojekt: 2"},
      {"Alla filer, unknown type", txt, 4, -1, true, false, "Okänd filtyp"},
      {"Alla filer, foreign header", foreign, 4, -1, true, false, "öppnades inte"},
      {"drawing filter, foreign header", geo, 1, -1, true, false, "öppnades inte"},
      {"drawing filter, drawing cut short", truncated, 1, 1, false, false, "kunde inte läsas helt"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Program& p = Begin();
    // A titled previous drawing, so that a refused open can be seen to keep the file name, the
    // caption and the line.
    const std::string prev = Drawing("prev.wge", {{1, 2, 3, 4}});
    p.doc.HasFileName = true;
    p.doc.GeoFileName = prev;
    AddLine(p.k, 1, 2, 3, 4);
    // With the flag cleared no save question is asked, and box.Calls holds only what the open
    // itself shows.
    p.k.Modified = false;  // no save question
    SetMainCaption(p);
    const std::string captionBefore = win->Caption;
    Choose(r.path, r.filter);
    mnuOppna_Click(p);

    ASSERT_EQ(files.Calls.size(), 1u);
    const platform::FileDialogRequest& q = files.Calls[0];
    EXPECT_EQ(q.Mode, platform::FileDialogMode::Open);
    EXPECT_EQ(q.Title, "Öppna ritning");
    EXPECT_EQ(q.Filters, (std::vector<std::string>{"Quendal32 Geometri (*.wge)", "Quendal Geometri (*.geo)",
                                                   "DXF fil (*.dxf)", "Alla filer (*)"}));
    EXPECT_EQ(q.DefaultSuffix, "wge");
    EXPECT_EQ(q.StartFolder, p.Settings.GEOpath);
    // Unlike save as, the open dialog starts with no file name.
    EXPECT_EQ(q.FileName, "");
    EXPECT_TRUE(q.FileMustExist);

    // A refused file leaves everything from the previous drawing in place.
    if (r.objects < 0) {
      // Refused: the drawing, its file, the caption and the view stay.
      EXPECT_TRUE(HoldsTheChangedLine(p));
      EXPECT_EQ(p.doc.GeoFileName, prev);
      EXPECT_TRUE(p.doc.HasFileName);
      EXPECT_FALSE(p.k.Modified);
      EXPECT_EQ(win->Caption, captionBefore);
      EXPECT_FALSE(Refitted());
    } else {
      EXPECT_EQ(p.k.RitObjCount, r.objects);
      EXPECT_EQ(p.doc.HasFileName, r.titled);
      EXPECT_EQ(p.doc.GeoFileName, r.titled ? r.path : "");
      EXPECT_EQ(p.k.Modified, r.modified);
      EXPECT_EQ(win->Caption, MainCaption(p));
      // The caption names the path only when the opened file became the document's file.
      EXPECT_EQ(win->Caption.find(r.path) != std::string::npos, r.titled);
      EXPECT_TRUE(Refitted());
    }
    if (*r.says) {
      ASSERT_FALSE(box.Calls.empty());
      // The message is matched by the text it contains, and the full text is printed if it is
      // missing.
      EXPECT_NE(box.Calls.back().Text.find(r.says), std::string::npos) << box.Calls.back().Text;
      if (std::string(r.says) == "Okänd filtyp") {
        EXPECT_EQ(box.Calls.back().Title, "Okänd fil");
        EXPECT_EQ(box.Calls.back().Icon, platform::MsgIcon::Exclamation);
      }
    } else {
      // Rows without a message must show no box at all, not even an informational one.
      EXPECT_TRUE(box.Calls.empty());
    }
  }
}

TEST_F(FileMenu, CancelledOpenDialogChangesNothing) {
  Program& p = Begin();
  Changed(p, true);
  box.Script = {platform::MsgResult::No};
  Cancel();
  mnuOppna_Click(p);
  EXPECT_TRUE(HoldsTheChangedLine(p));
  EXPECT_TRUE(p.k.Modified);
  EXPECT_TRUE(p.doc.HasFileName);
  EXPECT_FALSE(Refitted());
}

// ---- imports and the export ----

TEST_F(FileMenu, ImportsReplaceADrawingThatHasObjects) {
  struct Row {
    const char* name;
    void (*run)(Program&);
    std::string path;
    const char* suffix;
    const char* filter;
    bool hourglass;
  };
  const Row rows[] = {
      {"DXF", mnuImportDxf_Click, dir.Write("in.dxf", LineDxf), "dxf", "DXF fil (*.dxf)", true},
      {".rit", mnuImportRit_Click, dir.Write("in.rit", RitOfPointAndLine()), "rit", "Brimsoll fil (*.rit)", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Program& p = Begin();
    Changed(p, true);
    // An extra point puts two objects into the drawing. The import must still leave exactly the
    // file's two objects, which shows the drawing was emptied before reading.
    AddRitPoint(p.k, 50, 50);
    box.Script = {platform::MsgResult::No};
    Choose(r.path);
    // Clearing the window logs while the dialog is open makes the pointer and caption checks below
    // see only what happened after the dialog.
    files.DuringShow = [this] {
      win->WindowCalls.clear();
      win->MainPointers.clear();
    };
    r.run(p);
    files.DuringShow = nullptr;

    ASSERT_EQ(files.Calls.size(), 1u);
    EXPECT_EQ(files.Calls[0].Title, "Öppna ritning");
    EXPECT_EQ(files.Calls[0].DefaultSuffix, r.suffix);
    EXPECT_EQ(files.Calls[0].Filters, (std::vector<std::string>{r.filter, "Alla filer (*)"}));
    EXPECT_TRUE(files.Calls[0].FileMustExist);
    // Only the file's objects: the drawing was emptied first.
    ASSERT_EQ(p.k.RitObjCount, 2);
    if (r.run == mnuImportDxf_Click) {
      EXPECT_EQ(p.k.RitObj[1].Typ, 1);
      EXPECT_EQ(p.k.RitObj[1].X2, 30);
      EXPECT_EQ(p.k.RitObj[2].Typ, 2);
      EXPECT_EQ(p.k.RitObj[2].R, 2);
    } else {
      EXPECT_EQ(p.k.RitObj[1].Typ, 3);
      EXPECT_EQ(p.k.RitObj[1].X1, 7);
      EXPECT_EQ(p.k.RitObj[2].Typ, 1);
      EXPECT_EQ(p.k.RitObj[2].Y2, 3);
    }
    EXPECT_FALSE(p.doc.HasFileName);
    EXPECT_EQ(p.doc.GeoFileName, "");
    EXPECT_FALSE(p.k.Modified);
    EXPECT_EQ(win->Caption, MainCaption(p));
    EXPECT_EQ(win->Caption.find("own.wge"), std::string::npos);
    EXPECT_TRUE(Refitted());
    // The DXF import shows the hourglass before anything else happens
    // after the dialog; either ends with the default pointer.
    ASSERT_FALSE(win->MainPointers.empty());
    // The DXF import records the hourglass as its first pointer change after the dialog; the .rit
    // import does not.
    EXPECT_EQ(win->MainPointers.front() == std::make_pair(PointerHourglass, std::size_t(0)), r.hourglass);
    EXPECT_EQ(win->MainPointers.back().first, PointerDefault);
  }
}

TEST_F(FileMenu, RefusedImportKeepsTheDrawingAndItsFile) {
  // The LINE carries a group code that is not a number, "1x", so the DXF reader refuses the file.
  const std::string badDxf = dir.Write("bad.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 1x\n0\n  0\nEOF\n");
  const std::string badRit = dir.Write("bad.rit", "not a rit file at all");
  for (auto run : {mnuImportDxf_Click, mnuImportRit_Click}) {
    Program& p = Begin();
    Changed(p, true);
    box.Script = {platform::MsgResult::No};
    Choose(run == mnuImportDxf_Click ? badDxf : badRit);
    run(p);
    EXPECT_TRUE(HoldsTheChangedLine(p));
    EXPECT_TRUE(p.doc.HasFileName);
    EXPECT_TRUE(p.k.Modified);
    EXPECT_FALSE(Refitted());
    // The two boxes are the save question, answered No, and the refusal report.
    ASSERT_EQ(box.Calls.size(), 2u);
    EXPECT_NE(box.Calls[1].Text.find("Inget har importerats."), std::string::npos);
  }
}

TEST_F(FileMenu, ExportToANewFileAndImportGiveTheSameObjects) {
  Program& p = Begin();
  AddRitPoint(p.k, 1, 2);
  AddLine(p.k, -5, 6.25, 7, 8);
  // An arc, which the round trip below returns as a full circle.
  AddArc(p.k, 10, 20, 0, 1.570796326794895, 4.5);
  p.doc.HasFileName = true;
  p.doc.GeoFileName = dir.Path("own.wge");
  SetMainCaption(p);
  const std::string captionBefore = win->Caption;
  box.Script = {platform::MsgResult::No};
  const std::string out = dir.Path("new.rit");
  ASSERT_FALSE(fs::exists(out));
  Choose(out);
  // A titled, unchanged drawing is exported. The test expects the file name cleared while the
  // caption stays as it was.
  mnuExportRit_Click(p);

  ASSERT_EQ(files.Calls.size(), 1u);
  const platform::FileDialogRequest& q = files.Calls[0];
  EXPECT_EQ(q.Mode, platform::FileDialogMode::Save);
  // The export's save dialog keeps the title of the open dialogs.
  EXPECT_EQ(q.Title, "Öppna ritning");
  EXPECT_EQ(q.DefaultSuffix, "rit");
  EXPECT_FALSE(q.FileMustExist);  // a new file can be named
  EXPECT_TRUE(q.ConfirmOverwrite);
  ASSERT_TRUE(fs::exists(out));
  EXPECT_TRUE(p.k.Modified);  // the export is no save of the drawing
  EXPECT_FALSE(p.doc.HasFileName);
  EXPECT_EQ(p.doc.GeoFileName, "");
  EXPECT_EQ(win->Caption, captionBefore);  // the caption is not renewed
  EXPECT_FALSE(Refitted());
  // A copy of the objects before the import replaces them. Objects are counted from 1, so the loop
  // reads indices 1 to 3.
  const std::vector<RitObjekt> exported(p.k.RitObj.begin(), p.k.RitObj.end());

  box.Script = {platform::MsgResult::No};
  Choose(out);
  mnuImportRit_Click(p);
  ASSERT_EQ(p.k.RitObjCount, 3);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const RitObjekt& a = exported[std::size_t(i)];
    const RitObjekt& b = p.k.RitObj[std::size_t(i)];
    EXPECT_EQ(b.Typ, a.Typ);
    // X1 and Y1 are compared except for Typ 2 objects, and X2 and Y2 only for lines (Typ 1). The
    // centre and radius are compared for every type.
    EXPECT_EQ(b.X1, a.Typ == 2 ? b.X1 : a.X1);
    EXPECT_EQ(b.Y1, a.Typ == 2 ? b.Y1 : a.Y1);
    EXPECT_EQ(b.X2, a.Typ == 1 ? a.X2 : b.X2);
    EXPECT_EQ(b.Y2, a.Typ == 1 ? a.Y2 : b.Y2);
    EXPECT_EQ(b.CX, a.CX);
    EXPECT_EQ(b.CY, a.CY);
    EXPECT_EQ(b.R, a.R);
  }
  // Arcs come back as full circles.
  EXPECT_EQ(p.k.RitObj[3].V1, 0);
  EXPECT_EQ(p.k.RitObj[3].V2, 0);
}

TEST_F(FileMenu, FailedExportChangesNothing) {
  Program& p = Begin();
  Changed(p, true);
  box.Script = {platform::MsgResult::No};
  // The folder does not exist, so writing fails. The document's file and its changed flag must
  // survive that.
  Choose(dir.Path("no/such/folder/x.rit"));
  mnuExportRit_Click(p);
  EXPECT_TRUE(p.doc.HasFileName);
  EXPECT_EQ(p.doc.GeoFileName, dir.Path("own.wge"));
  EXPECT_TRUE(p.k.Modified);
  EXPECT_NE(box.Calls.back().Text.find("kunde inte sparas"), std::string::npos);
}

// ---- the NC program goes with the drawing ----

// The NC code window holds the program of the drawing's toolpath: a
// command that empties or replaces the drawing empties the window's text
// ("0 rader"); while the window is shown, a drawing that came with a
// toolpath has its program made at once. A refused file leaves both.
TEST_F(FileMenu, TheNCProgramGoesWithTheDrawing) {
  // A POST folder with one machine file and an engine script in the temporary folder, which is the
  // setup that lets a program be made.
  fs::create_directories(dir.Path("POST"));
  dir.Write("POST/m.qdp", "[MACHINE]\r\nNamn=M\r\n");
  // An engine that notes each run and writes a program of one line.
  dir.WriteProgram("qdengine", "#!/bin/sh\necho run >> runs.log\nprintf 'G1\\r\\n' > pp.nc\n");
  // Element 1 of the toolpath list is set, which makes the drawing one that came with a toolpath.
  std::vector<VVElement> vv(2);
  vv[1].X1 = 30;
  const std::string withToolpath =
      dir.Write("toolpath.wge", WriteGeoText(std::vector<RitObjekt>(1), 0, vv, 1, kGeoHeader));
  const std::string lines = Drawing("lines.wge", {{0, 0, 5, 5}});
  const std::string dxf = dir.Write("lines.dxf", LineDxf);
  struct Case {
    const char* name;
    void (*run)(Program&);
    std::optional<std::string> file;  // the file chosen, if any
    bool shown;                       // the NC code window is shown
    const char* text;                 // the window's text afterwards
    const char* status;
    int engineRuns;
  } cases[] = {
      {"new", mnuNy_Click, std::nullopt, true, "", "0 rader", 0},
      {"open a drawing with a toolpath, shown", mnuOppna_Click, withToolpath, true, "G1\r\n", "1 rader", 1},
      {"open a drawing with a toolpath, hidden", mnuOppna_Click, withToolpath, false, "", "0 rader", 0},
      {"open a drawing without one", mnuOppna_Click, lines, true, "", "0 rader", 0},
      {"import DXF", mnuImportDxf_Click, dxf, true, "", "0 rader", 0},
      {"open a file that is not there", mnuOppna_Click, dir.Path("missing.wge"), true, "OLD\r\n", "1 rader", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program& p = Begin();
    p.k.NCCodeShown = c.shown;
    // The window starts with text, so emptying it is visible. The status "1 rader" matches its one
    // line.
    p.nc.Window.Text = "OLD\r\n";
    p.nc.Window.Status = "1 rader";
    // Removes the log so the count covers only this case's runs.
    fs::remove(dir.Path("runs.log"));
    // This Yes answers only new's confirmation; the other cases leave it unused.
    box.Script = {platform::MsgResult::Yes};  // "Är du säker...?" of new
    if (c.file) Choose(*c.file);
    c.run(p);
    EXPECT_EQ(p.nc.Window.Text, c.text);
    EXPECT_EQ(p.nc.Window.Status, c.status);
    const std::string runs = TempDir::Read(dir.Path("runs.log"));
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), c.engineRuns);
  }
}

// ---- the menu items and the file toolbar reach the commands ----

TEST_F(FileMenu, MenuItemsAndToolbarButtonsRunTheCommands) {
  Program& p = Begin();
  for (const char* item :
       {"mnuNy", "mnuOppna", "mnuSpara", "mnuSparasom", "mnuImportDxf", "mnuImportRit", "mnuExportRit"}) {
    SCOPED_TRACE(item);
    // No dialog is scripted, so each command that opens one sees it cancelled. MenuCommand only
    // has to report that the item ran something.
    EXPECT_TRUE(MenuCommand(p, item));
  }
  // Every dialog was cancelled; new was confirmed by the default answer.
  EXPECT_EQ(files.Calls.size(), 6u);

  Changed(p, true);
  box.Script = {platform::MsgResult::Yes};
  // Button 3 of tbr_File saves a titled drawing straight to its own file.
  EXPECT_TRUE(ToolbarCommand(p, "tbr_File", 3));  // save
  EXPECT_TRUE(OwnFileSaved());
  EXPECT_FALSE(p.k.Modified);

  files.Calls.clear();
  // The save just cleared the changed flag, so the open asks no question and goes straight to its
  // dialog.
  EXPECT_TRUE(ToolbarCommand(p, "tbr_File", 2));  // open: no question, a dialog
  EXPECT_EQ(files.Calls.size(), 1u);
  box.Script = {platform::MsgResult::Yes};
  EXPECT_TRUE(ToolbarCommand(p, "tbr_File", 1));  // new
  EXPECT_EQ(p.k.RitObjCount, 0);
}

}  // namespace
