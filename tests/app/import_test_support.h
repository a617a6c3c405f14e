// Shared pieces of the DXF and .rit file tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"

inline std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A fresh folder for the running test, removed at its end.
struct TestFolder {
  std::filesystem::path dir;
  explicit TestFolder(const std::string& prefix) {
    dir =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~TestFolder() { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    testutil::WriteFile(Path(name), bytes);
    return Path(name);
  }
};
