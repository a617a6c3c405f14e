// The language file Quendal32.LNG: any file gives texts of bounded length
// and a relabelling plan that either completes or stops with an error.
#include "fuzz/fuzz_support.h"
#include "services/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;  // the process's folder, not state of the reader
  scratch.Write("Quendal32.LNG", data, size);
  TextState ts = MakeTextState(scratch.Dir.string());
  FUZZ_CHECK(ts.LanguageFileExists);
  for (const char* id : {"1", "307", "1060", "1065", "999999", ""}) {
    std::string t = GetLangString(ts, id, "");
    FUZZ_CHECK(t.size() <= 254 * 4);  // 254 characters, each at most 4 bytes in UTF-8
    (void)GetText(ts, id);
  }
  LangWindow w;
  w.Tag = "1";
  w.Controls = {
      {LangControlKind::MenuItem, "mnuFile", "", {}, 0},
      {LangControlKind::Label, "lbl", "2", {}, 0},
      {LangControlKind::Toolbar, "tb", "", {"3", "4"}, 0},
      {LangControlKind::TabControl, "tabs", "5", {}, 3},
  };
  LangPlan plan = PlanLanguage(ts, w);
  if (!plan.Failed) FUZZ_CHECK(plan.ErrNumber == 0);
  return 0;
}
