#pragma once
// A fresh kernel with a headless message box, a fixed clock and error.log in
// a temporary folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "geometry/commands.h"
#include "geometry/kernel.h"
#include "platform/msgbox.h"
#include "services/calltrace.h"
#include "services/texts.h"
#include "support/tempdir.h"

// The built-in text of prompt `step` (1..4) of command `id`, as its
// starter shows it.
inline std::string PromptOf(int id, int step) {
  const CommandDef* row = FindCommand(id);
  if (!row || step < 1 || step > 4 || row->Prompts[step - 1] == 0) return {};
  return BuiltInText(std::to_string(row->Prompts[step - 1])).value_or("");
}

struct KernelFixture : ::testing::Test {
  std::filesystem::path dir;
  platform::HeadlessMsgBox box;
  CallTraceState ct;
  Kernel k{ct};
  int endRequests = 0;

  KernelFixture() {
    char tmpl[] = "/tmp/qd_kernel_XXXXXX";
    dir = mkdtemp(tmpl);
    ct.AppPath = dir.string();
    ct.Box = &box;
    ct.EndProgram = [this] { ++endRequests; };
    ct.Now = [] { return LocalTime{2026, 12, 15, 10, 30, 0}; };
  }
  ~KernelFixture() override { std::filesystem::remove_all(dir); }

  std::string ErrorLog() const { return testutil::TempDir::Read((dir / "error.log").string()); }
  // Reports shown by the error report (the store's own messages excluded).
  int ReportsShown() const {
    int n = 0;
    for (const auto& c : box.Calls)
      if (c.Text.rfind("Ett fel uppstod.", 0) == 0) ++n;
    return n;
  }
};
