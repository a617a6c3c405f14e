// The expression evaluator of typed values: never throws, a failure gives 0
// and a place inside the text.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "geometry/exprparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilentBox box;
  geometry::clsExpressionParser p(&box);
  std::string text(reinterpret_cast<const char*>(data), size);
  double v = p.ParseExpression(text);
  if (p.LastFailed()) {
    FUZZ_CHECK(v == 0);
    FUZZ_CHECK(box.Shown == 1);
    FUZZ_CHECK(p.LastErrorPosition() >= 1 && p.LastErrorPosition() <= static_cast<long>(text.size()) + 1);
  } else {
    FUZZ_CHECK(std::isfinite(v));
    FUZZ_CHECK(box.Shown == 0);
  }
  return 0;
}
