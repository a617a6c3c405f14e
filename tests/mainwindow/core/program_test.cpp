#include "mainwindow/core/program.h"

#include <gtest/gtest.h>

TEST(Program, StartsWithTheModulesWiredToItsFolder) {
  Program p("/tmp/qd-program-test");
  EXPECT_EQ(p.ct.AppPath, "/tmp/qd-program-test");
  EXPECT_EQ(p.nc.AppPath, "/tmp/qd-program-test");
  EXPECT_EQ(&Port(p), &p.Silent);
  EXPECT_EQ(p.k.view.Skala, 1.0);
  EXPECT_EQ(p.Axes.AxisName1, "X");
}
