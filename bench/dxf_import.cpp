// DXF reading speed: a generated ASCII DXF of 500,000 entities (about
// 50 MB) parsed into working records.
#include "app/files/dxf_parse.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void Num(std::string& s, int code, double v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, code);
    s.append(3 - (r.ptr - buf), ' ');
    s.append(buf, r.ptr);
    s += '\n';
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    s.append(buf, r.ptr);
    s += '\n';
}

void Text(std::string& s, int code, const char* v)
{
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, code);
    s.append(3 - (r.ptr - buf), ' ');
    s.append(buf, r.ptr);
    s += '\n';
    s += v;
    s += '\n';
}

// A file as a CAD program writes it: header, then lines, circles, arcs,
// points and polylines on a layer, each with a colour and a Z.
std::string MakeDxf(int entities)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(entities) * 110);
    s += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n";
    s += "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < entities; ++i) {
        double x = (i % 1000) * 1.25, y = (i / 1000) * 0.75;
        switch (i % 10) {
        case 0: case 1: case 2: case 3: case 4:
            Text(s, 0, "LINE");
            Text(s, 8, "KONTUR");
            Num(s, 10, x); Num(s, 20, y); Num(s, 30, 0);
            Num(s, 11, x + 10.5); Num(s, 21, y - 3.25); Num(s, 31, 0);
            break;
        case 5: case 6:
            Text(s, 0, "CIRCLE");
            Text(s, 8, "HAL");
            Num(s, 10, x); Num(s, 20, y); Num(s, 30, 0); Num(s, 40, 2.5);
            break;
        case 7: case 8:
            Text(s, 0, "ARC");
            Text(s, 8, "KONTUR");
            Num(s, 10, x); Num(s, 20, y); Num(s, 30, 0); Num(s, 40, 12.125);
            Num(s, 50, 15); Num(s, 51, 270);
            break;
        default:
            Text(s, 0, "POINT");
            Text(s, 8, "0");
            Num(s, 10, x); Num(s, 20, y); Num(s, 30, 0);
            break;
        }
    }
    s += "  0\nENDSEC\n  0\nEOF\n";
    return s;
}

void BM_ParseDXF(benchmark::State& state)
{
    const std::string text = MakeDxf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DxfParseResult r = ParseDXF(text, INT_MAX);
        if (r.status != DxfStatus::Ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r.batch.items.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// The store holds at most 32767 objects: a file of that size, as an import
// meets it.
BENCHMARK(BM_ParseDXF)->Arg(500000)->Arg(32767)->Unit(benchmark::kMillisecond);

// The same with the file read first, as LoadDXF reads it.
void BM_ReadAndParseDXF(benchmark::State& state)
{
    const std::string text = MakeDxf(static_cast<int>(state.range(0)));
    const std::string path =
        (std::filesystem::temp_directory_path() / "bench_dxf_import.dxf").string();
    if (!platform::WriteFileAtomic(path, text)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state) {
        platform::ReadResult f = platform::ReadFileBytes(path);
        DxfParseResult r = ParseDXF(f.bytes, INT_MAX);
        if (r.status != DxfStatus::Ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r.batch.items.data());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndParseDXF)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
