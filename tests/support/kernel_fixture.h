#pragma once
// A fresh kernel over a fresh call trace (support/report_fixture.h) with a
// fixed clock; KernelFixture is the same as a test fixture.
#include <gtest/gtest.h>

#include <string>

#include "geometry/commands.h"
#include "geometry/kernel.h"
#include "services/texts.h"
#include "support/report_fixture.h"

// The built-in text of prompt `step` (1..4) of command `id`, as its
// starter shows it.
inline std::string PromptOf(int id, int step) {
  const CommandDef* row = FindCommand(id);
  if (!row || step < 1 || step > 4 || row->Prompts[step - 1] == 0) return {};
  return BuiltInText(std::to_string(row->Prompts[step - 1])).value_or("");
}

struct KernelEnv : ReportEnv {
  Kernel k{ct};

  KernelEnv() {
    ct.Now = [] { return LocalTime{2026, 12, 15, 10, 30, 0}; };
  }

  // Reports shown by the error report (the store's own messages excluded).
  int ReportsShown() const {
    int n = 0;
    for (const auto& c : box.Calls)
      if (c.Text.rfind("Ett fel uppstod.", 0) == 0) ++n;
    return n;
  }
};

struct KernelFixture : ::testing::Test, KernelEnv {};
