#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

ReadResult ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  ReadResult r;
  if (path.empty()) return r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return r;
    r.status = ReadStatus::Failed;
    r.error = ErrnoText("Cannot open", path, err);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.status = ReadStatus::Failed;
    r.error = "Not a file: " + path;
    ::close(fd);
    return r;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    r.status = ReadStatus::Failed;
    r.error = "File too large: " + path;
    ::close(fd);
    return r;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = ReadStatus::Failed;
      r.error = ErrnoText("Cannot read", path, errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      r.status = ReadStatus::Failed;
      r.error = "File too large: " + path;
      ::close(fd);
      return r;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  r.status = ReadStatus::Ok;
  r.bytes = std::move(data);
  return r;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  if (path.empty()) return fail("No file name");
  std::string target = path;
  std::error_code ec;
  if (fs::is_symlink(fs::path(path), ec)) {
    const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (!ec) target = resolved.string();
  }
  // Permissions of an existing target are kept.
  mode_t mode = 0666;
  struct stat st {};
  bool keepMode = false;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail("Is a folder: " + target);
    mode = st.st_mode & 07777;
    keepMode = true;
  }

  std::random_device rd;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = target + ".tmp" + std::to_string(rd() % 1000000u);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(ErrnoText("Cannot create", tmp, errno));
  }
  if (fd < 0) return fail("Cannot create a temporary file beside " + target);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(ErrnoText("Cannot write", tmp, err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (keepMode) (void)::fchmod(fd, mode);
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(ErrnoText("Cannot write", tmp, err));
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail(ErrnoText("Cannot write", tmp, err));
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail(ErrnoText("Cannot replace", target, err));
  }
  return true;
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (!it->is_regular_file(sec)) continue;
    const std::string name = it->path().filename().string();
    if (!extension.empty()) {
      const auto dot = name.rfind('.');
      if (dot == std::string::npos || !EqualNoCase(name.substr(dot + 1), extension)) continue;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "./";
  std::string dir = exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

}  // namespace platform
