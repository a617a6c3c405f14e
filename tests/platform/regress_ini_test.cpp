// Profile files that once crashed or hung the reader
// (tests/data/regress/ini/): they parse, and read back the same once written.
#include <gtest/gtest.h>

#include "platform/ini.h"
#include "support/regress_files.h"

namespace {

class ProfilesThatOnceFailed : public RegressCase {};
TEST_P(ProfilesThatOnceFailed, Parse) {
  QD_REGRESS_CASE(f);
  platform::IniDoc doc = platform::IniDoc::Parse(f.Bytes);
  platform::IniDoc again = platform::IniDoc::Parse(doc.ToText());
  ASSERT_EQ(again.SectionNames(), doc.SectionNames());
  for (const std::string& s : doc.SectionNames()) EXPECT_EQ(again.Entries(s), doc.Entries(s));
}
INSTANTIATE_TEST_SUITE_P(RegressIni, ProfilesThatOnceFailed, testing::ValuesIn(RegressCases(QD_TEST_DATA, "ini")),
                         RegressCaseName);

}  // namespace
