// qdengine: the NC post-processor engine. Takes no arguments; works on
// temp.pp and pp.nc in the folder of its own executable.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/driver.h"

int main() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::cerr << "qdengine: cannot find its own folder: " << ec.message() << '\n';
    return engine::kExitFailed;
  }
  return engine::EngineMain(exe.parent_path().string(), std::cerr);
}
