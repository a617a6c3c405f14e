// qdengine: the NC post-processor engine. Takes no arguments; works on
// temp.pp and pp.nc in the folder of its own executable.
#include <new>
#include <ostream>
#include <string_view>

#include "engine/run.h"
#include "platform/files.h"

int main() {
  // Standard error without a buffer of its own: each line the run gives
  // reaches it whole in one write, memory or none.
  engine::FdStreamBuf stderrBuf(2);
  std::ostream err(&stderrBuf);
  try {
    return engine::EngineMain(platform::ExecutableFolder(), err);
  } catch (const std::bad_alloc&) {
    // The folder's name could not be had.
    constexpr std::string_view line = "qdengine: out of memory\n";
    err.write(line.data(), std::streamsize(line.size()));
    return engine::kExitFailed;
  }
}
