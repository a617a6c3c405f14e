// Shared pieces of the fuzz targets: a scratch folder made once per
// process, a kernel with a silent message box, and store snapshots.
#pragma once

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "geometry/kernel.h"
#include "platform/msgbox.h"

namespace fuzz {

// Stops the run with a message libFuzzer keeps beside the crashing input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
#define FUZZ_CHECK(cond)              \
  do {                                \
    if (!(cond)) ::fuzz::Fail(#cond); \
  } while (0)

// A folder of this process, removed at exit.
struct Scratch {
  std::filesystem::path Dir;
  Scratch() {
    std::string t = (std::filesystem::temp_directory_path() / "qdfuzz_XXXXXX").string();
    Dir = ::mkdtemp(t.data());
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  std::string File(const std::string& name) const { return (Dir / name).string(); }
  std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return File(name);
  }
};

// A message box that answers every box with its default button and
// forgets it (the headless twin records every call).
struct SilentBox final : platform::MsgBox {
  int Shown = 0;
  platform::MsgResult Show(const std::string&, const std::string&, platform::MsgButtons buttons, platform::MsgIcon,
                           int defaultButton) override {
    ++Shown;
    return platform::MsgButtonResult(buttons, defaultButton);
  }
  // Nobody closes it: the default button answers here too.
  platform::MsgResult ShowClosedAs(const std::string& text, const std::string& title, platform::MsgButtons buttons,
                                   platform::MsgIcon icon, int defaultButton, platform::MsgResult) override {
    return Show(text, title, buttons, icon, defaultButton);
  }
};

// A fresh kernel whose error report writes its log into the scratch folder
// and never ends the program.
struct KernelEnv {
  CallTraceState ct;
  SilentBox box;
  Kernel k{ct};
  explicit KernelEnv(const Scratch& s) {
    ct.AppPath = s.Dir.string() + "/";
    ct.Box = &box;
    ct.EndProgram = [] {};
  }
};

// A drawing to load over: a point, a line and a circle, and one toolpath
// element, so a refused load can be seen to leave it alone.
void FillDrawing(Kernel& k);

// The records of the store, compared field by field.
struct StoreSnapshot {
  std::string Objects;
  std::string Elements;
  int ObjCount = 0;
  int VVCount = 0;
  bool operator==(const StoreSnapshot&) const = default;
};
StoreSnapshot Snapshot(const Kernel& k);

// The store's own promises: arrays sized count + 1, counts in range,
// every object of type 1..3 with finite values, an arc's R >= 0.
void CheckStoreSound(const Kernel& k);

// Writes the input to a file named `name` and imports it over FillDrawing's
// drawing with `import` (true: imported). A refused file must leave the
// store as it was; any import leaves it sound.
void CheckImport(const Scratch& s, const std::string& name, const uint8_t* data, size_t size,
                 bool (*import)(Kernel&, const std::string&));

}  // namespace fuzz
