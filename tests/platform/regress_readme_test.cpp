// tests/data/regress/README.md says what each kept input once broke: every
// file of a reader's folder has its entry, and every entry names files that
// are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

// The files the entries name: "- a/b.txt, a/c.qdp: what broke" names a/b.txt
// and a/c.qdp (an entry may run over several lines; its names end at ':').
std::set<std::string> NamedFiles(const std::string& readme) {
  std::set<std::string> out;
  std::istringstream in(readme);
  std::string line, names;
  bool inNames = false;
  while (std::getline(in, line)) {
    if (line.rfind("- ", 0) == 0) {
      inNames = true;
      names.clear();
      line = line.substr(2);
    }
    if (!inNames) continue;
    size_t colon = line.find(':');
    names += line.substr(0, colon);
    if (colon == std::string::npos) continue;
    inNames = false;
    std::istringstream list(names);
    std::string name;
    while (std::getline(list, name, ',')) {
      size_t b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
      if (b != std::string::npos) out.insert(name.substr(b, e - b + 1));
    }
  }
  return out;
}

TEST(RegressFolder, EveryFileHasItsEntry) {
  const std::filesystem::path root = std::filesystem::path(QD_TEST_DATA) / "regress";
  std::ifstream in(root / "README.md", std::ios::binary);
  ASSERT_TRUE(in) << "no " << (root / "README.md");
  const std::set<std::string> named = NamedFiles(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_FALSE(named.empty());
  for (const std::string& name : named) EXPECT_TRUE(std::filesystem::is_regular_file(root / name)) << name;
  int files = 0;
  for (const auto& folder : std::filesystem::directory_iterator(root)) {
    if (!folder.is_directory()) continue;
    for (const auto& f : std::filesystem::directory_iterator(folder.path())) {
      ++files;
      std::string name = folder.path().filename().string() + "/" + f.path().filename().string();
      EXPECT_EQ(named.count(name), 1u) << name << " has no entry";
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
