#pragma once
// What every allocation sweep of the editor's tests asks of a child's run
// (support/alloc_failure.h).

#include <gtest/gtest.h>

#include <string>

#include "support/alloc_failure.h"

namespace testutil {

// The work returned within its time limit, with no exception left, and its
// child ended normally and told its counts; `what` names it in the
// messages ("the save").
inline void ExpectEndedInTime(const ChildRun& run, const std::string& what) {
  EXPECT_FALSE(run.TimedOut) << what << " hung";
  EXPECT_EQ(run.Code, 0) << what << " ended the program (exit code or 128 + signal; " << kWorkThrew
                         << ": an exception left it)";
  EXPECT_TRUE(run.Reported) << what << " did not tell its counts";
}

}  // namespace testutil
