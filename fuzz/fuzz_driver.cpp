// The engine's job-file reader: any temp.pp ends with one of the exit
// codes; a failed run leaves the old pp.nc as it was.
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/run.h"
#include "fuzz/fuzz_support.h"

namespace {
// The machine definition is written into the program folder as machine.qdp, where a job that names
// it without a folder finds it, since PrepareRun joins such a name to that folder.
constexpr std::string_view kMachine =
    "[MACHINE]\r\nG=G\r\nX=X\r\nY=Y\r\nZ=Z\r\nI=I\r\nJ=J\r\nF=F\r\nN=N\r\nLF=1\r\nLR=0\r\n"
    "CFCW=2\r\nCFCCW=3\r\n[FORMATS]\r\nN=1\r\n[FORMATDEFS]\r\n1=0,1,0,0,0,0,0,0\r\n"
    "[LF]\r\nR1=n,LF,X,Y\r\n[LR]\r\nR1=n,LR,X,Y\r\n[CFCW]\r\nR1=n,CFCW,X,Y,I,J\r\n"
    "[START]\r\nR1=%\r\n[END]\r\nR1=M30\r\n";
// The pp.nc present before each run; after a failed run the file must still hold exactly this.
constexpr std::string_view kOld = "OLD PROGRAM\r\n";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode keeps the CRLF line ends, so the comparison is byte for byte.
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  // All three files are rewritten for every input, so a pp.nc replaced by one run does not carry
  // into the next.
  scratch.Write("machine.qdp", reinterpret_cast<const uint8_t*>(kMachine.data()), kMachine.size());
  scratch.Write("pp.nc", reinterpret_cast<const uint8_t*>(kOld.data()), kOld.size());
  scratch.Write("temp.pp", data, size);
  std::ostringstream err;
  int rc = engine::EngineMain(scratch.Dir.string(), err);
  FUZZ_CHECK(rc == engine::kExitOk || rc == engine::kExitFailed || rc == engine::kExitNewerEngine);
  // A failed run must explain itself on err and leave the old program untouched.
  if (rc == engine::kExitFailed) {
    FUZZ_CHECK(!err.str().empty());
    FUZZ_CHECK(Read(scratch.File("pp.nc")) == kOld);
  }
  return 0;
}
