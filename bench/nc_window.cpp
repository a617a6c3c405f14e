// The NC code window showing a program of 100,000 lines: the text box gets
// the whole text in one call. Runs on the offscreen platform unless another
// is asked for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QPlainTextEdit>

#include "app/files/silent_views.h"
#include "app/ui/frm_nccode.h"
#include "services/settings.h"

namespace {

constexpr int kLines = 100000;

std::string MakeProgram(int variant) {
  std::string s;
  s.reserve(std::size_t(kLines) * 40);
  for (int i = 1; i <= kLines; ++i) {
    s += 'N';
    s += std::to_string(i * 10);
    s += " G1 X";
    s += std::to_string((i * 7 + variant) % 1000);
    s += ".125 Y";
    s += std::to_string((i * 13) % 1000);
    s += ". F200 (P";
    s += std::to_string(i);
    s += ")\r\n";
  }
  return s;
}

void BM_ShowProgram(benchmark::State& state) {
  CallTraceState ct;
  Kernel k(ct);
  ProgramSettings s;
  NCJob nc(ct, s);
  TextState texts;
  SilentNCCodeCommands commands;
  platform::HeadlessClipboard clip;
  frm_nccode f(nc, k, texts, commands, clip, nullptr);
  f.ShowWindow();
  const std::string programs[2] = {MakeProgram(0), MakeProgram(1)};
  int n = 0;
  for (auto _ : state) {
    nc.Window.Text = programs[n++ % 2];
    nc.Window.Status = std::to_string(kLines) + " rader";
    f.ShowState();
    QApplication::processEvents();  // the text box lays out and paints what it shows
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_ShowProgram)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
