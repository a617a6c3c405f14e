// The inputs that once crashed, hung or half-loaded a reader, kept in
// tests/data/regress/<reader>/ and fed to it again by the normal tests, one
// test case per file (named after it, so a listing of the tests shows every
// input). A folder with no file gives one case that reports itself skipped:
// a misspelt or emptied folder never passes as checked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

struct RegressFile {
  std::string Reader;  // folder under regress/
  std::string Name;    // file name, for the failure message; empty: the folder holds no file
  std::string Path;
  std::string Bytes;
};

// Every file of the reader's folder, in name order (none when the folder
// does not exist).
inline std::vector<RegressFile> RegressFiles(const std::string& dataRoot, const std::string& reader) {
  std::vector<RegressFile> out;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(dataRoot) / "regress" / reader;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out.push_back({reader, entry.path().filename().string(), entry.path().string(),
                   std::string(std::istreambuf_iterator<char>(in), {})});
  }
  std::sort(out.begin(), out.end(), [](const RegressFile& a, const RegressFile& b) { return a.Name < b.Name; });
  return out;
}

// The cases of a value-parameterised test: the folder's files, or one empty
// case (Name "") when it holds none.
inline std::vector<RegressFile> RegressCases(const std::string& dataRoot, const std::string& reader) {
  std::vector<RegressFile> out = RegressFiles(dataRoot, reader);
  if (out.empty()) out.push_back({reader, "", "", ""});
  return out;
}

// A case's name: the file name with every character but letters and digits
// made '_' ("bom.pp" → "bom_pp"); "NoInput" for the empty case.
inline std::string RegressCaseName(const testing::TestParamInfo<RegressFile>& info) {
  if (info.param.Name.empty()) return "NoInput";
  std::string name = info.param.Name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

inline void PrintTo(const RegressFile& f, std::ostream* os) { *os << f.Reader << "/" << f.Name; }

class RegressCase : public testing::TestWithParam<RegressFile> {};

// Opens a case's body: skips the empty case, and names the file in every
// failure.
#define QD_REGRESS_CASE(f)                                                           \
  const RegressFile& f = GetParam();                                                 \
  if (f.Name.empty()) GTEST_SKIP() << "no input in tests/data/regress/" << f.Reader; \
  SCOPED_TRACE(f.Reader + "/" + f.Name)
