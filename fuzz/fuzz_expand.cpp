// The template expander: the input's first line is a template line, the
// rest is added to a machine definition (so it may hold block sections and
// formats). Every line expands or ends with an EngineError.
#include "engine/driver.h"
#include "engine/expand.h"
#include "engine/machine.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr std::string_view kMachine =
    "[MACHINE]\r\nG=G\r\nX=X\r\nY=Y\r\nZ=Z\r\nI=I\r\nJ=J\r\nF=F\r\nS=S\r\nN=N\r\nLF=1\r\nLR=0\r\n"
    "CFCW=2\r\nCFCCW=3\r\nM1=100\r\nM2=Q\r\nSPACES=1\r\nCSTART=(\r\nCSLUT=)\r\n"
    "[FORMATDEFS]\r\n0=3,1,0,0,0,1,0,0\r\n1=0,1,0,4,0,0,0,0\r\n"
    "[FORMATS]\r\nN=1\r\n"
    "[A]\r\nR1=X,Y,@B\r\n[B]\r\nR1=n,LF,X,Y\r\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t eol = text.find_first_of("\r\n");
  std::string_view line = text.substr(0, eol);
  std::string machine(kMachine);
  if (eol != std::string_view::npos) machine += text.substr(eol);

  engine::EngineRun r;
  r.E.Job.MachinePath = scratch.Write("m.qdp", reinterpret_cast<const uint8_t*>(machine.data()), machine.size());
  r.E.Job.ProgramNo = "1234";
  try {
    engine::ReadMachineSettings(r.E);
    engine::ReadFormats(r.E);
  } catch (const engine::EngineError&) {
    return 0;
  }
  engine::ResetOutput(r);
  r.E.CurVals.X = "1.5";
  r.E.CurVals.Y = "-2";
  for (int i = 0; i < 2; ++i) {
    try {
      std::string out = engine::ExpandTemplateLine(r, line);
      FUZZ_CHECK(r.BlockDepth == 0 && r.Budget.Depth == 0);
      (void)out;
    } catch (const engine::EngineError&) {
    }
  }
  return 0;
}
