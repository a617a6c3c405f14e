// The machine definition that ships in POST/, run through the real qdengine
// for a toolpath of every element type the editor makes.
#include <gtest/gtest.h>

#include "geometry/store.h"
#include "nc_env.h"
#include "platform/process.h"

namespace {

struct ShippedMachine : NcFolder {
  void SetUp() override {
    NcFolder::SetUp();
    InstallEngine();
    InstallShippedMachine();
    LoadMaskiner(nc);
    FillMachineList(nc);
    ASSERT_EQ(nc.Window.ComboText(), "ISO-fräs");

    // Every element type: rapid, feed, NC point, both arcs, then the same
    // incremental, back to absolute, and a free NC text.
    AddVV(k, 0, 10, 0);
    AddVV(k, 1, 10, 10);
    AddVV(k, -1, 20, 10);
    AddVV(k, 2, 30, 0, 0, 0, 20, 0, 10);
    AddVV(k, 3, 40, 10, 0, 0, 40, 0, 10);
    AddVV(k, 0, 45, 10, 0, 0, 0, 0, 0, true);
    AddVV(k, 1, 45, 20, 0, 0, 0, 0, 0, true);
    AddVV(k, -1, 50, 20, 0, 0, 0, 0, 0, true);
    AddVV(k, 2, 60, 10, 0, 0, 50, 10, 10, true);
    AddVV(k, 3, 70, 20, 0, 0, 70, 10, 10, true);
    AddVV(k, 1, 0, 0);
    AddVV(k, 255, 0, 0);
    k.VVList[12].Text = "M8";
  }
};

TEST_F(ShippedMachine, IsInstalledBesideTheEngineAndMakesTheWholeProgram) {
  s.BlockNumbers = true;
  s.Comments = true;
  GenNCCode(nc, k);
  ASSERT_EQ(nc.Window.Failure, "");
  EXPECT_EQ(nc.Window.Text,
            "N10 G90 G0 X10. Y0. (P1)\r\n"
            "N20 G1 Y10. F200 (P2)\r\n"
            "N30 G1 X20. (P3)\r\n"
            "N40 G2 X30. Y0. I0. J-10. (P4)\r\n"
            "N50 G3 X40. Y10. I10. J0. (P5)\r\n"
            "N60 (INKREMENT)\r\n"
            "N70 G91 G0 X5. Y0. (P6)\r\n"
            "N80 G1 X0. Y10. (P7)\r\n"
            "N90 G1 X5. Y0. (P8)\r\n"
            "N100 G2 X10. Y-10. I0. J-10. (P9)\r\n"
            "N110 G3 X10. Y10. I10. J0. (P10)\r\n"
            "N120 (ABSOLUT)\r\n"
            "N130 G90 G1 X0. Y0. (P11)\r\n"
            "N140 M8\r\n");
  EXPECT_EQ(nc.Window.Status, "14 rader");
  EXPECT_TRUE(box.Calls.empty());

  // Without sequence numbers and comments every word ends in its blank.
  s.BlockNumbers = false;
  s.Comments = false;
  GenNCCode(nc, k);
  ASSERT_EQ(nc.Window.Failure, "");
  EXPECT_EQ(nc.Window.Text,
            "G90 G0 X10. Y0. \r\n"
            "G1 Y10. F200 \r\n"
            "G1 X20. \r\n"
            "G2 X30. Y0. I0. J-10. \r\n"
            "G3 X40. Y10. I10. J0. \r\n"
            "(INKREMENT)\r\n"
            "G91 G0 X5. Y0. \r\n"
            "G1 X0. Y10. \r\n"
            "G1 X5. Y0. \r\n"
            "G2 X10. Y-10. I0. J-10. \r\n"
            "G3 X10. Y10. I10. J0. \r\n"
            "(ABSOLUT)\r\n"
            "G90 G1 X0. Y0. \r\n"
            "M8\r\n");
}

// Other job writers switch on the program start, program end and tool
// change blocks, which the editor leaves off.
TEST_F(ShippedMachine, StartEndAndToolChangeBlocks) {
  JobHeader h;
  h.MachineFile = s.Postpath + "iso_fras.qdp";
  h.BlockNumbers = true;
  h.Comments = false;
  std::string job = WriteJobText(k.VVList, 4, h);
  const std::string off = "0\r\nFalse\r\nFalse\r\nFalse\r\n";
  const std::size_t at = job.find(off);
  ASSERT_NE(at, std::string::npos);
  job.replace(at, off.size(), "0\r\nTrue\r\nTrue\r\nTrue\r\n");
  dir.Write("temp.pp", job);

  platform::ProcessOptions opt;
  opt.timeoutMs = 30000;
  opt.captureStderr = true;
  const platform::ProcessResult r = platform::RunProcess(dir.Path("qdengine"), {}, opt);
  ASSERT_TRUE(r.exited) << r.error;
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(testutil::TempDir::Read(dir.Path("pp.nc")),
            "% \r\n"
            "O1234 \r\n"
            "N10 G17 G21 G40 G90 G94 \r\n"
            "N20 T0 M6 \r\n"
            "N30 S1000 M3 M8 \r\n"
            "N40 G0 X10. Y0. \r\n"
            "N50 G1 Y10. F200 \r\n"
            "N60 G1 X20. \r\n"
            "N70 G2 X30. Y0. I0. J-10. \r\n"
            "N80 M5 M9 \r\n"
            "N90 M30 \r\n"
            "% \r\n");
}

}  // namespace
