// qdengine: the NC post-processor engine. Takes no arguments; works on
// temp.pp and pp.nc in the folder of its own executable.
#include <iostream>
#include <new>

#include "engine/run.h"
#include "platform/files.h"

int main() {
  try {
    return engine::EngineMain(platform::ExecutableFolder(), std::cerr);
  } catch (const std::bad_alloc&) {
    // The folder's name could not be had.
    std::cerr << "qdengine: out of memory\n";
    return engine::kExitFailed;
  }
}
