// Damaged copies of good files: every reader ends with a status, in
// bounded time, and keeps nothing from a file it refuses (a file cut short
// keeps what was whole before the cut).
#include "app/files/dxf_parse.h"
#include "app/files/rit_format.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

std::string Damaged(const std::string& good, std::mt19937& rng) {
  std::string s = good;
  std::uniform_int_distribution<int> kind(0, 3), byte(0, 255);
  int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    std::size_t at = rng() % s.size();
    switch (kind(rng)) {
      case 0: s[at] = static_cast<char>(byte(rng)); break;
      case 1: s.erase(at, 1 + rng() % 8); break;
      case 2: s.insert(at, 1, static_cast<char>(byte(rng))); break;
      default: s.resize(at); break;
    }
  }
  return s;
}

TEST(ImportMutation, DxfReaderSurvivesDamage) {
  const std::string good = Slurp(std::string(QD_TEST_DATA) + "/dxf/all_lf.dxf");
  ASSERT_FALSE(good.empty());
  std::mt19937 rng(20261215);
  for (int i = 0; i < 3000; ++i) {
    std::string bad = Damaged(good, rng);
    DxfParseResult r = ParseDXF(bad, 32767);
    if (r.status != DxfStatus::Ok && r.status != DxfStatus::Truncated) {
      ASSERT_TRUE(r.batch.items.empty()) << i;
    }
    ASSERT_LE(r.batch.records, 32767);
  }
}

TEST(ImportMutation, RitReaderSurvivesDamage) {
  RitWriter w;
  w.Header();
  w.Begin(1);
  w.Byte(2, 0);
  w.End();
  w.Begin(4);
  for (int i = 0; i < 4; ++i) {
    w.Begin(static_cast<std::int16_t>(5 + i % 3));
    w.Integer(9, 9);
    w.Point(13, i, i);
    w.Point(14, i + 1, i);
    w.Point(15, i, 0);
    w.Double(18, 2);
    w.End();
  }
  w.End();
  const std::string good = w.Bytes();
  std::mt19937 rng(1215);
  for (int i = 0; i < 3000; ++i) {
    std::string bad = Damaged(good, rng);
    RitParseResult r = ParseRit(bad, 32767);
    if (r.status != RitStatus::Ok && r.status != RitStatus::Truncated) {
      ASSERT_TRUE(r.batch.items.empty()) << i;
    }
    // A point or line comes only with finite coordinates; a circle is
    // for the store's bounds to take or leave.
    for (const ImportItem& it : r.batch.items) {
      if (it.kind == ImportItem::Kind::Arc) continue;
      ASSERT_TRUE(std::isfinite(it.a) && std::isfinite(it.b) && std::isfinite(it.c) && std::isfinite(it.d)) << i;
    }
  }
}

}  // namespace
