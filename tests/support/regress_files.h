// The inputs that once crashed or hung a reader, kept in
// tests/data/regress/<reader>/ and fed to it again by the normal tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct RegressFile {
  std::string Name;  // file name, for the failure message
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
    out.push_back({entry.path().filename().string(), entry.path().string(),
                   std::string(std::istreambuf_iterator<char>(in), {})});
  }
  std::sort(out.begin(), out.end(), [](const RegressFile& a, const RegressFile& b) { return a.Name < b.Name; });
  return out;
}
