/*
 * Default Engine state: arc words at zero, last point at -1e8.
 */
#include "engine/records.h"

#include <gtest/gtest.h>

TEST(EngineRecords, FreshStateStartsAsARunDoes) {
  engine::Engine e;
  EXPECT_EQ(e.CurVals.I, "0");
  EXPECT_EQ(e.LastWritten.K, "0");
  EXPECT_EQ(e.LastPointC1, -1e8L);
}
