/*
 * Owns one uniquely named folder in the system temp folder for a test's lifetime. The constructor
 * creates it and the destructor deletes it recursively. The helpers build paths inside it, write
 * files or executable scripts there and read files back as bytes.
 */
#pragma once
// A fresh folder under the system temp folder, removed with its contents.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/files.h"

namespace testutil {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // Two random_device draws in the name make it unlikely that two tests pick the same folder.
    path_ =
        std::filesystem::temp_directory_path() / ("qdtest_" + std::to_string(rd()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Folder() const { return path_.string(); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = Path(name);
    WriteFile(p, bytes);
    return p;
  }
  // An executable script, renamed over any program of that name.
  std::string WriteProgram(const std::string& name, const std::string& script) const {
    const std::string p = Path(name);
    InstallProgram(p, script);
    return p;
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testutil
