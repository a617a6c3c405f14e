#pragma once
// A fresh call trace whose error reports go to a headless message box and
// whose error.log lands in a temporary program folder; ReportFixture is the
// same as a test fixture.

#include <gtest/gtest.h>

#include <string>

#include "platform/msgbox.h"
#include "services/calltrace.h"
#include "support/tempdir.h"

struct ReportEnv {
  testutil::TempDir dir;
  platform::HeadlessMsgBox box;
  CallTraceState ct;
  int endRequests = 0;  // the report's requests to end the program

  ReportEnv() {
    ct.AppPath = dir.Folder();
    ct.Box = &box;
    ct.EndProgram = [this] { ++endRequests; };
  }
  ReportEnv(const ReportEnv&) = delete;
  ReportEnv& operator=(const ReportEnv&) = delete;

  std::string ErrorLog() const { return testutil::TempDir::Read(dir.Path("error.log")); }
};

struct ReportFixture : ::testing::Test, ReportEnv {};
