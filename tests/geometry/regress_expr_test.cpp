// Typed expressions that once crashed or hung the evaluator
// (tests/data/regress/expr/): a failure gives 0 and one message.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/exprparser.h"
#include "platform/msgbox.h"
#include "support/regress_files.h"

namespace {

class ExpressionsThatOnceFailed : public RegressCase {};
TEST_P(ExpressionsThatOnceFailed, Parse) {
  QD_REGRESS_CASE(f);
  platform::HeadlessMsgBox box;
  geometry::clsExpressionParser p(&box);
  std::string text = f.Bytes;
  double v = p.ParseExpression(text);
  if (p.LastFailed()) {
    EXPECT_EQ(v, 0);
    EXPECT_EQ(box.Calls.size(), 1u);
  } else {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(box.Calls.empty());
  }
}
INSTANTIATE_TEST_SUITE_P(RegressExpr, ExpressionsThatOnceFailed,
                         testing::ValuesIn(RegressCases(QD_TEST_DATA, "expr")), RegressCaseName);

}  // namespace
