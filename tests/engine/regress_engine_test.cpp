// Machine definitions, template lines and job files that once crashed or
// hung the engine (tests/data/regress/{machine,expand,driver}/): each is
// read or refused with an EngineError; a failed run keeps the old pp.nc.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/numfmt.h"
#include "engine_fixture.h"
#include "support/regress_files.h"

namespace engine::test {
namespace {

class MachineFilesThatOnceFailed : public RegressCase {};
TEST_P(MachineFilesThatOnceFailed, Read) {
  QD_REGRESS_CASE(f);
  ScratchDir dir;
  dir.Write("m.qdp", f.Bytes);
  Engine e;
  e.Job.MachinePath = dir.File("m.qdp");
  try {
    ReadMachineSettings(e);
    ReadFormats(e);
    for (const TNumFmt& fmt : e.FormatDefs) (void)FormatValue("-123.456", fmt, {}, e.EngineCfg);
  } catch (const EngineError& err) {
    EXPECT_STRNE(err.what(), "");
  }
  try {
    (void)FormatValue("1.5", ParseFormatDef(f.Bytes), {}, TCfg{});
  } catch (const EngineError& err) {
    EXPECT_STRNE(err.what(), "");
  }
}
INSTANTIATE_TEST_SUITE_P(RegressEngine, MachineFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "machine")), RegressCaseName);

// The file's first line is the template line; the rest is added to the
// machine definition.
class TemplateLinesThatOnceFailed : public RegressCase {};
TEST_P(TemplateLinesThatOnceFailed, Expand) {
  QD_REGRESS_CASE(f);
  size_t eol = f.Bytes.find_first_of("\r\n");
  std::string rest = eol == std::string::npos ? "" : f.Bytes.substr(eol);
  try {
    RunFixture run("[MACHINE]\r\nX=X\r\nY=Y\r\nN=N\r\nLF=1\r\n[FORMATS]\r\nN=1\r\n" + rest);
    (void)run.Expand(f.Bytes.substr(0, eol));
  } catch (const EngineError& err) {
    EXPECT_STRNE(err.what(), "");
  }
}
INSTANTIATE_TEST_SUITE_P(RegressEngine, TemplateLinesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "expand")), RegressCaseName);

class JobFilesThatOnceFailed : public RegressCase {};
TEST_P(JobFilesThatOnceFailed, Run) {
  QD_REGRESS_CASE(f);
  ScratchDir dir;
  dir.Write("machine.qdp", "[MACHINE]\r\nX=X\r\nY=Y\r\nLF=1\r\n[LF]\r\nR1=LF,X,Y\r\n");
  dir.Write("pp.nc", "OLD\r\n");
  dir.Write("temp.pp", f.Bytes);
  std::ostringstream err;
  int rc = EngineMain(dir.Path.string(), err);
  EXPECT_TRUE(rc == kExitOk || rc == kExitFailed || rc == kExitNewerEngine);
  if (rc == kExitFailed) {
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(dir.Read("pp.nc"), "OLD\r\n");
  }
}
INSTANTIATE_TEST_SUITE_P(RegressEngine, JobFilesThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "driver")), RegressCaseName);

}  // namespace
}  // namespace engine::test
