#pragma once
// A program folder for the NC generation: call trace (reports to a headless
// box), kernel, settings with POST/ as the machine folder, and the NCJob.

#include <filesystem>
#include <string>

#include "app/files/ncjob.h"
#include "services/settings.h"
#include "support/report_fixture.h"

struct NcFolder : ReportFixture {
  Kernel k{ct};
  ProgramSettings s;
  NCJob nc{ct, s};
  void SetUp() override {
    ReportFixture::SetUp();
    nc.AppPath = dir.Folder();
    s.Postpath = dir.Folder() + "/POST/";
    std::filesystem::create_directories(s.Postpath);
  }
  // The built qdengine in the program folder.
  void InstallEngine() { std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/qdengine", dir.Path("qdengine")); }
  // The machine definition that ships, as the build installs it.
  void InstallShippedMachine() {
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/POST/iso_fras.qdp", s.Postpath + "iso_fras.qdp");
  }
};
