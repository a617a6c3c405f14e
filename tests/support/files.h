#pragma once
// Writing the files a test sets up, with every failure reported: a test
// that goes on after a write it could not make checks the wrong thing.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testutil {

// Writes bytes to path, replacing what was there; throws when the file
// cannot be opened, written or closed.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int err = errno;
  if (std::fclose(f) != 0 || !written)
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(written ? errno : err));
}

// Puts an executable at path as a program is installed: written beside it,
// made executable, then renamed over it. A program that has just run may
// still be held busy by the kernel, so writing into it can fail (ETXTBSY);
// a rename never does.
inline void InstallProgram(const std::string& path, const std::string& bytes) {
  const std::string fresh = path + ".new";
  WriteFile(fresh, bytes);
  if (::chmod(fresh.c_str(), 0755) != 0)
    throw std::runtime_error("cannot make " + fresh + " executable: " + std::strerror(errno));
  if (std::rename(fresh.c_str(), path.c_str()) != 0)
    throw std::runtime_error("cannot rename " + fresh + " to " + path + ": " + std::strerror(errno));
}

}  // namespace testutil
