// The machine definition reader and the number formats: any file is read
// or refused with an EngineError; every format writes every value.
#include "engine/machine.h"
#include "engine/numfmt.h"
#include "fuzz/fuzz_support.h"

namespace {
void WriteValues(const engine::TNumFmt& fmt, const engine::TCfg& cfg) {
  for (const char* v :
       {"0", "-0", "1.5", "-123456.789", "1E300", "-99999", "abc", "", "1,5", "99999999999999999999", "1e-300"}) {
    for (int s = 0; s < 3; ++s) {
      engine::SignFlags f;
      f.Positive = s == 1;
      f.Negative = s == 2;
      (void)engine::FormatValue(v, fmt, f, cfg);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // One FORMATDEFS value on its own.
  try {
    engine::TNumFmt fmt = engine::ParseFormatDef(text);
    WriteValues(fmt, engine::TCfg{});
  } catch (const engine::EngineError&) {
  }

  // The whole file, as a run reads it.
  engine::Engine e;
  e.Job.MachinePath = scratch.Write("m.qdp", data, size);
  try {
    engine::ReadMachineSettings(e);
    engine::ReadFormats(e);
  } catch (const engine::EngineError&) {
    return 0;
  }
  for (const engine::TNumFmt& fmt : e.FormatDefs) WriteValues(fmt, e.EngineCfg);
  return 0;
}
