// Profile lookups on a file the size of a large machine definition: one
// parse, then many reads, as the engine and the settings reader do.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ini.h"
#include "platform/textcodec.h"

namespace {

std::string MachineLikeText() {
  std::string t;
  for (int s = 0; s < 40; ++s) {
    t += "[SECTION" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 100; ++k) t += "Key" + std::to_string(k) + " = value number " + std::to_string(k) + "\r\n";
    t += "\r\n";
  }
  return t;
}

void BM_ParseProfile(benchmark::State& state) {
  const std::string text = MachineLikeText();
  for (auto _ : state) {
    platform::IniDoc doc = platform::IniDoc::Parse(platform::DecodeText(text));
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseProfile);

void BM_LookupProfile(benchmark::State& state) {
  const platform::IniDoc doc = platform::IniDoc::Parse(MachineLikeText());
  int k = 0;
  for (auto _ : state) {
    auto v = doc.Get("section17", "KEY" + std::to_string(k++ % 100));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_LookupProfile);

}  // namespace

BENCHMARK_MAIN();
