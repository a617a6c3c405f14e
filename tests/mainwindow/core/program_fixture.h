#pragma once
// A program in a fresh program folder of its own, with a fake main window
// and a scripted message box. Write the folder's files first, then Make().
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/files/drawingfile.h"
#include "mainwindow/core/program.h"
#include "platform/msgbox.h"
#include "support/fake_main_window.h"
#include "support/tempdir.h"

struct ProgramFixture : ::testing::Test {
  testutil::TempDir dir;
  platform::HeadlessMsgBox box;
  std::unique_ptr<Program> prog;
  std::unique_ptr<FakeMainWindow> win;
  int endRequests = 0;

  // Window: FakeMainWindow or a test's own kind of it. A program made
  // before ends first.
  template <class Window = FakeMainWindow>
  Program& Make() {
    End();
    prog = std::make_unique<Program>(dir.Folder());
    win = std::make_unique<Window>(*prog);
    prog->ct.EndProgram = [this] { ++endRequests; };
    AttachServices(*prog, {.Window = win.get(), .Box = &box});
    return *prog;
  }
  // Ends the program: its window first, which leaves the program's kernel
  // as it goes, then the program.
  void End() {
    win.reset();
    prog.reset();
  }
  Program& Started(const std::string& commandLine = "") {
    Program& p = Make();
    Form_Load(p, commandLine);
    return p;
  }

  // quendal32.ini with these lines (section headers included).
  void Ini(const std::string& lines) { dir.Write("quendal32.ini", lines); }

  // A drawing file of the given lines (x1, y1, x2, y2 each).
  std::string Drawing(const std::string& name, const std::vector<std::vector<double>>& lines) {
    std::vector<RitObjekt> objs(1);
    for (const auto& l : lines) {
      RitObjekt o;
      o.Typ = 1;
      o.X1 = l[0];
      o.Y1 = l[1];
      o.X2 = l[2];
      o.Y2 = l[3];
      objs.push_back(o);
    }
    std::vector<VVElement> vv(1);
    return dir.Write(name, WriteGeoText(objs, int(objs.size()) - 1, vv, 0, kGeoHeader));
  }

  // The texts of the boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& c : box.Calls) out.push_back(c.Text);
    return out;
  }
};
