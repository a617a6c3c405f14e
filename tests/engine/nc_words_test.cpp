// The word catalogue's own rules, which a wrong row would otherwise break
// without a sound: a name another row shadows, a key read into no field, a
// letter no key reads, the order of section FORMATS.
#include "engine/nc_words.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Every name a row is found by, in each of the name spaces rows are looked
// up in, is that row's alone.
TEST(EngineNcWords, NamesAndKeysAreUnique) {
  struct Space {
    const char* what;
    std::function<std::string(const NcWordDef&)> name;  // empty: the row has none here
  };
  const Space spaces[] = {
      {"row name", [](const NcWordDef& w) { return std::string(w.Name); }},
      {"variable (case-blind)", [](const NcWordDef& w) { return w.Var == WordVar::None ? "" : Upper(w.Name); }},
      {"assignment", [](const NcWordDef& w) { return std::string(w.AssignAs); }},
      {"MACHINE key (case-blind)", [](const NcWordDef& w) { return Upper(w.LetterKey); }},
      {"FORMATS key (case-blind)", [](const NcWordDef& w) { return Upper(w.FormatKey); }},
  };
  for (const Space& space : spaces) {
    std::map<std::string, int> seen;
    for (const NcWordDef& w : kNcWords) {
      const std::string n = space.name(w);
      if (n.empty()) continue;
      EXPECT_EQ(++seen[n], 1) << space.what << " " << n;
    }
    EXPECT_FALSE(seen.empty()) << space.what;
  }
}

// A token, a sign and an assignment written in a template line find their
// row: nothing in the line's syntax eats a name, and no row shadows another.
TEST(EngineNcWords, EveryNameCompilesToItsRow) {
  int tokens = 0;
  for (const NcWordDef& w : kNcWords) {
    const std::string name(w.Name);
    if (w.Kind != TokKind::None) {
      const TemplateToken t = CompileTemplateLine("!" + name).Tokens.at(0);
      EXPECT_EQ(t.Word, &w) << name;
      EXPECT_EQ(t.Kind, w.Kind) << name;
      ++tokens;
    }
    if (w.Sign) {
      const TemplateToken t = CompileTemplateLine(std::string(kPlusMinus) + name).Tokens.at(0);
      EXPECT_EQ(t.Word, &w) << kPlusMinus << name;
      EXPECT_EQ(t.Kind, TokKind::SignOf) << kPlusMinus << name;
    }
    if (!w.AssignAs.empty()) {
      Engine e;
      AssignVariable(e, w.AssignAs, "12.5");
      EXPECT_EQ(*ValueOf(e.CurVals, w), "12.5") << w.AssignAs;
    }
  }
  EXPECT_GT(tokens, 0);
  EXPECT_EQ(CompileTemplateLine("N").Tokens.at(0).Kind, TokKind::None);  // the sequence number is "n"
}

// Section FORMATS is read in this order, so a file with several bad keys is
// told about the first of them.
TEST(EngineNcWords, FormatKeysAreReadInTheirOrder) {
  const std::vector<std::string> order = {"X",      "Y",      "Z",          "I",     "J",     "K",      "F",
                                          "S",      "N",      "G",          "T",     "D",     "H",      "RAD",
                                          "PROGNO", "DDEPTH", "DINITDEPTH", "DSTEP", "DLEAD", "DDWELL", "DSAFEH",
                                          "DREFH",  "REFH",   "POCKW",      "POCKH", "M1",    "M2",     "M3",
                                          "M4",     "M5",     "M6",         "M7",    "M8",    "M9"};
  std::vector<std::string> read;
  for (const NcWordDef& w : kNcWords)
    if (!w.FormatKey.empty()) read.emplace_back(w.FormatKey);
  EXPECT_EQ(read, order);

  // The keys from the i-th on are bad: the error names the i-th.
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string text = "[FORMATS]\n";
    for (std::size_t j = i; j < order.size(); ++j) text += order[j] + "=100\n";
    test::ScratchDir dir;
    dir.Write("m.qdp", text);
    Engine e;
    e.Job.MachinePath = dir.File("m.qdp");
    ReadMachineSettings(e);
    try {
      ReadFormats(e);
      ADD_FAILURE() << order[i] << ": no error";
    } catch (const EngineError& err) {
      EXPECT_NE(std::string(err.what()).find("[FORMATS] " + order[i] + ")"), std::string::npos) << err.what();
    }
  }
}

// A key is read into a field, and every letter and format a row writes is
// read by some row's key; the one format no key reads is the all-zero one
// of DTOP and SAFEH.
TEST(EngineNcWords, LettersAndFormatsAreRead) {
  auto sameLetter = [](const NcWordDef& a, const NcWordDef& b) {
    return a.Letter == b.Letter && a.Misc == b.Misc;
  };
  auto sameFormat = [](const NcWordDef& a, const NcWordDef& b) {
    return a.Format == b.Format && a.Misc == b.Misc;
  };
  std::vector<std::string> unread;
  for (const NcWordDef& w : kNcWords) {
    const std::string name(w.Name);
    EXPECT_TRUE(w.LetterKey.empty() || w.Letter || w.Misc) << name << ": a MACHINE key without a field";
    EXPECT_TRUE(w.FormatKey.empty() || w.Format || w.Misc) << name << ": a FORMATS key without a field";
    if (w.Letter || w.Misc) {
      bool read = false;
      for (const NcWordDef& v : kNcWords) read = read || (!v.LetterKey.empty() && sameLetter(v, w));
      EXPECT_TRUE(read) << name << ": no key reads its letter";
    }
    if (w.Format || w.Misc) {
      bool read = false;
      for (const NcWordDef& v : kNcWords) read = read || (!v.FormatKey.empty() && sameFormat(v, w));
      if (!read) unread.push_back(name);
    }
  }
  EXPECT_EQ(unread, (std::vector<std::string>{"DTOP", "SAFEH"}));
}

// Each key of section MACHINE set to a text of its own: every token that
// writes a letter or code starts with the text of the key its row names.
TEST(EngineNcWords, LetterReadReachesTheToken) {
  std::map<const NcWordDef*, std::string> marks;  // the text of each row's key
  std::string machine = "[MACHINE]\n";
  for (const NcWordDef& w : kNcWords) {
    if (w.LetterKey.empty()) continue;
    char mark[8];
    std::snprintf(mark, sizeof mark, "k%03d_", int(&w - kNcWords));
    marks[&w] = mark;
    machine += std::string(w.LetterKey) + "=" + mark + "\n";
  }
  auto markOf = [&](const NcWordDef& w) {
    for (const auto& [row, mark] : marks)
      if (row->Letter == w.Letter && row->Misc == w.Misc) return mark;
    return std::string("(no key)");
  };

  test::RunFixture f(machine, 0, /*seqNo=*/true, /*depthAxis=*/true);
  int checked = 0;
  for (const NcWordDef& w : kNcWords) {
    if (w.Kind == TokKind::None || !(w.Letter || w.Misc)) continue;
    std::string want = markOf(w);
    if (w.Kind == TokKind::GCode || w.Kind == TokKind::Motion) want = markOf(NcWord("G")) + want;
    if (w.Kind == TokKind::AuxCode) want = markOf(NcWord("AUX")) + want;
    const std::string out = f.Expand("!" + std::string(w.Name));
    EXPECT_EQ(out.substr(0, want.size()), want) << w.Name << " wrote " << out;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace engine
