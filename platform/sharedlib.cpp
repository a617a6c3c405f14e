#include "platform/sharedlib.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool TrustedOwner(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

// Why a file could not be looked at or opened (errno `e`).
std::string OpenFailure(int e, const FailureWords& w) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return w.CodeMissing;
    case EACCES:
    case EPERM: return w.CodeNotReadable;
    case ELOOP:
      // Not a link when it was looked at: it was replaced meanwhile.
      return w.CodeReplaced;
    default: return std::string(w.CodeCannotOpen) + " (" + w.ErrorCode + " " + std::to_string(e) + ")";
  }
}

// Why `folder` (a real path) or a folder above it cannot be trusted: every
// folder up to and including `top` when `folder` lies in it, else every
// folder up to "/". Empty when all of them can.
std::string UnsafeFolders(std::string folder, const std::string& top, const FailureWords& w) {
  const bool inside = top == "/" || folder == top || folder.rfind(top + "/", 0) == 0;
  for (;;) {
    struct stat st {};
    const char* why = nullptr;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      why = w.CodeMissing;
    else if (!TrustedOwner(st.st_uid))
      why = w.CodeOwnedByAnother;
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
      why = w.CodeWritableByOthers;
    if (why) return std::string(w.Folder) + " " + folder + " " + why;
    if (folder == "/" || (inside && folder == top)) return {};
    const std::size_t slash = folder.rfind('/');
    folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
  }
}

// Why the open file `fd` cannot be trusted; empty when it can.
std::string UnsafeFile(int fd, const FailureWords& w) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return OpenFailure(errno, w);
  if (!S_ISREG(st.st_mode)) return w.CodeNotARegularFile;
  if (!TrustedOwner(st.st_uid)) return w.CodeOwnedByAnother;
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return w.CodeWritableByOthers;
  return {};
}

std::string LoaderName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int OpenCodeFile(const std::string& path, const std::string& programFolder, std::string& why,
                 const FailureWords& words) {
  why.clear();
  std::error_code ec;
  const fs::path top = fs::canonical(programFolder.empty() ? "." : programFolder, ec);
  if (ec) {
    why = std::string(words.ProgramFolder) + " " + programFolder + " " + words.CodeMissing;
    return -1;
  }
  struct stat entry {};
  if (path.empty() || ::lstat(path.c_str(), &entry) != 0) {
    why = OpenFailure(path.empty() ? ENOENT : errno, words);
    return -1;
  }
  const fs::path given = fs::absolute(path, ec);
  const fs::path holder = ec ? fs::path() : fs::canonical(given.parent_path(), ec);
  if (ec) {
    why = OpenFailure(ec.value(), words);
    return -1;
  }
  why = UnsafeFolders(holder.string(), top.string(), words);
  if (!why.empty()) return -1;

  fs::path real = holder / given.filename();
  std::string note;  // where a link leads, after the reason
  if (S_ISLNK(entry.st_mode)) {
    real = fs::canonical(given, ec);
    if (ec) {
      why = words.CodeLinkToNothing;
      return -1;
    }
    note = std::string(" (") + words.LinkLeadsTo + " " + real.string() + ")";
    why = UnsafeFolders(real.parent_path().string(), top.string(), words);
    if (!why.empty()) {
      why += note;
      return -1;
    }
  }
  // Not blocking: a FIFO opens at once and is then refused.
  const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = OpenFailure(errno, words) + note;
    return -1;
  }
  why = UnsafeFile(fd, words);
  if (why.empty()) return fd;
  ::close(fd);
  why += note;
  return -1;
}

SharedLib::~SharedLib() { Close(); }

SharedLib::SharedLib(SharedLib&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}

SharedLib& SharedLib::operator=(SharedLib&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool SharedLib::Open(const std::string& path, const std::string& programFolder, std::string& error,
                     const FailureWords& words) {
  Close();
  const int fd = OpenCodeFile(path, programFolder, error, words);
  if (fd < 0) return false;
  const std::string name = LoaderName(fd);
  ::dlerror();
  handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) {
    fd_ = fd;
    return true;
  }
  const char* why = ::dlerror();
  std::string reason = why ? why : words.UnknownReason;
  if (reason.rfind(name + ": ", 0) == 0) reason.erase(0, name.size() + 2);
  error = std::string(words.CannotLoad) + ": " + reason;
  ::close(fd);
  return false;
}

void* SharedLib::Symbol(const char* name, std::string& error, const FailureWords& words) const {
  if (!handle_) {
    error = words.NoLibraryLoaded;
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (const char* why = ::dlerror()) {
    error = why;
    return nullptr;
  }
  if (!address) error = std::string(words.Symbol) + " " + name + " " + words.IsMissing;
  return address;
}

void SharedLib::Close() {
  if (!handle_) return;
  ::dlclose(std::exchange(handle_, nullptr));
  // The loader finds a library by its name before it looks at the file: a
  // library it keeps after this close (one it cannot unload, or one that
  // is open through another handle too) keeps the name /proc/self/fd/N. The
  // descriptor is then left open for good, so that the name never comes
  // to stand for another file.
  const int fd = std::exchange(fd_, -1);
  const std::string name = LoaderName(fd);
  if (void* kept = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    ::dlclose(kept);
    return;
  }
  ::dlerror();
  ::close(fd);
}

}  // namespace platform
