// The kernel's texts: the GetText hook's answer, or the built-in text when
// there is no hook or it answers "".
#include <gtest/gtest.h>

#include <string>

#include "geometry/commands.h"
#include "geometry/kernel.h"
#include "services/texts.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"

namespace {

struct KernelTexts : KernelFixture {
  FakeSurface surface{k};
};

TEST_F(KernelTexts, EveryBuiltInTextComesBackWithoutALanguageFile) {
  const TextState none;
  ASSERT_FALSE(BuiltInTexts().empty());
  for (const BuiltInTextEntry& e : BuiltInTexts()) {
    SCOPED_TRACE(e.Id);
    const int id = std::stoi(e.Id);
    ASSERT_EQ(std::to_string(id), e.Id) << "an id the kernel cannot ask for";
    k.GetText = nullptr;
    EXPECT_EQ(KernelText(k, id), e.Text) << "without a hook";
    k.GetText = [&none](int i) { return GetText(none, i); };
    EXPECT_EQ(KernelText(k, id), e.Text) << "through the texts module";
  }
}

// With a language file: its text, also "id" + "str" for a key it lacks; a
// key it holds with no text gives the built-in text.
TEST_F(KernelTexts, LanguageFileTextsAndItsEmptyKeys) {
  dir.Write("Quendal32.LNG", "[LANGUAGE]\n2000=\n2001=Circle through three points\n");
  const TextState ts = MakeTextState(dir.Folder());
  ASSERT_TRUE(ts.LanguageFileExists);
  k.GetText = [&ts](int i) { return GetText(ts, i); };
  const struct {
    int command;
    std::string title;
  } cases[] = {
      {Cmd::CircleCentreRadius, " CIRKEL MED ORIGO OCH RADIE"},
      {Cmd::CircleThreePoints, "Circle through three points"},
      {Cmd::CircleDiameter, "2002str"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(KernelText(k, FindCommand(c.command)->Title), c.title);
    StartCommand(k, c.command);
    EXPECT_EQ(k.cmd.FunctionTitle, c.title);
  }
}

}  // namespace
