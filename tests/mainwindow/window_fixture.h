#pragma once
// The real main window on a program folder of its own, with scripted
// message boxes and file dialogs, under the offscreen platform. The folder
// can be given the built qdengine and the machine definition that ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/core/program.h"
#include "mainwindow/frm_main.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/tempdir.h"

struct WindowFixture : ::testing::Test {
  testutil::TempDir dir;
  HeadlessMsgBox box;
  HeadlessFileDialog files;
  std::unique_ptr<Program> p;
  std::unique_ptr<frm_main> w;

  // qdengine and POST/iso_fras.qdp from the build, into the folder.
  void CopyEngine() {
    std::filesystem::create_directories(dir.Path("POST"));
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/qdengine", dir.Path("qdengine"));
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/POST/iso_fras.qdp", dir.Path("POST/iso_fras.qdp"));
  }
  // The window on a quendal32.ini of these lines, loaded (not shown).
  frm_main& Open(const std::string& ini) {
    dir.Write("quendal32.ini", ini);
    p = std::make_unique<Program>(dir.Folder());
    p->ct.EndProgram = [] {};
    w = std::make_unique<frm_main>(*p);
    p->Box = &box;
    p->FileDialogs = &files;
    ConnectModules(*p);
    w->Load("");
    return *w;
  }
  void TearDown() override {
    if (w) {
      p->Closing = true;  // no questions while the test ends
      w->close();
    }
    w.reset();
  }
  // The texts of the boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& c : box.Calls) out.push_back(c.Text);
    return out;
  }
};
