#pragma once
// A fresh call trace whose error reports go to a headless message box and
// whose error.log lands in a temporary program folder.

#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "services/calltrace.h"
#include "support/tempdir.h"

struct ReportFixture : ::testing::Test {
  testutil::TempDir dir;
  platform::HeadlessMsgBox box;
  CallTraceState ct;
  void SetUp() override {
    ct.AppPath = dir.Folder();
    ct.Box = &box;
    ct.EndProgram = [] {};
  }
};
