// A machine definition saved on Windows (Windows-1252, CR LF, the plus-minus
// sign as one byte) and the same definition saved on Linux (UTF-8, LF) make
// the same NC program, in Windows-1252.
#include <gtest/gtest.h>

#include <sstream>

#include "engine_fixture.h"

namespace engine {
namespace {

const std::string kData = std::string(QD_TEST_DATA) + "/engine/machine/";

// One record line of the job file: a linear move to (x, y) with feed 100.
std::string LinearMove(const char* x, const char* y) {
  std::string s = std::string("-1,-1,0,1,") + x + "," + y;
  for (int i = 6; i <= 25; ++i) s += ",0";
  s += ",100";  // 26: feed
  for (int i = 27; i <= 32; ++i) s += ",0";
  return s + ",\"\",\"\"";
}

std::string RunWith(const std::string& machine) {
  test::ScratchDir dir;
  std::string job = "1234\n" + machine + "\n0\nFalse\nFalse\nFalse\nTrue\nFalse\nTrue\n";
  for (int i = 9; i <= 31; ++i) job += "\n";
  job += "2\n" + LinearMove("10", "2.5") + "\n" + LinearMove("-3", "2.5") + "\n";
  dir.Write("temp.pp", job);
  std::ostringstream err;
  EXPECT_EQ(EngineMain(dir.Path.string(), err), kExitOk) << err.str();
  return dir.Read("pp.nc");
}

TEST(EngineMachineEncoding, WindowsAndLinuxFilesMakeTheSameProgram) {
  std::string fromLinux = RunWith(kData + "linux_utf8.qdp");
  std::string fromWindows = RunWith(kData + "windows_1252.qdp");
  EXPECT_EQ(fromWindows, fromLinux);
  // Sequence numbers in four digits from 5 by 5, X doubled by its format,
  // the sign token writing nothing for X >= 0 and "-" below.
  EXPECT_NE(fromLinux.find("N0005 G1 X20 Y2.5 F100 \r\n"), std::string::npos) << fromLinux;
  EXPECT_NE(fromLinux.find("N0010 X-6 \r\n"), std::string::npos) << fromLinux;
  // The micro sign of the literal is its one Windows-1252 byte, from
  // either file.
  EXPECT_NE(fromLinux.find("\r\nkommentar: \xB5m \r\n"), std::string::npos) << fromLinux;
  EXPECT_NE(fromLinux.find("\r\n-kommentar: \xB5m \r\n"), std::string::npos) << fromLinux;
}

}  // namespace
}  // namespace engine
