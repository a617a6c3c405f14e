// qdengine: the NC post-processor engine. Takes no arguments; works on
// temp.pp and pp.nc in the folder of its own executable.
#include <clocale>
#include <new>
#include <ostream>
#include <string_view>

#include "engine/run.h"
#include "platform/files.h"

int main() {
  // The system's reasons in failure lines in the user's language, as the
  // editor gives its own (its characters in the user's character set).
  // Numbers never go through the locale.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  // Standard error without a buffer of its own: each line the run gives
  // reaches it whole in one write, memory or none.
  engine::FdStreamBuf stderrBuf(2);
  std::ostream err(&stderrBuf);
  try {
    return engine::EngineMain(platform::ExecutableFolder(), err);
  } catch (const std::bad_alloc&) {
    // The folder's name could not be had.
    char line[engine::kOutOfMemory.size() + 1];
    engine::kOutOfMemory.copy(line, engine::kOutOfMemory.size());
    line[engine::kOutOfMemory.size()] = '\n';
    err.write(line, std::streamsize(sizeof line));
    return engine::kExitFailed;
  }
}
