#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace platform {

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Opens a regular file for reading. Gives the descriptor, or -1 with the
// status Missing (nothing at path) or Failed and a reason. The open itself
// never waits: a FIFO without a writer or a device would block a plain
// open, so the file is opened non-blocking and refused unless it is a
// regular file; only then does it read as usual.
int OpenForReading(const std::string& path, const FailureWords& w, ReadStatus& status, std::string& error,
                   struct stat& st) {
  status = ReadStatus::Missing;
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return -1;
    status = ReadStatus::Failed;
    error = FailureText(w.CannotOpen, path, err);
    return -1;
  }
  auto refuse = [&](std::string why) {
    status = ReadStatus::Failed;
    error = std::move(why);
    ::close(fd);
    return -1;
  };
  if (::fstat(fd, &st) != 0) return refuse(FailureText(w.CannotRead, path, errno));
  if (!S_ISREG(st.st_mode)) return refuse(std::string(w.NotARegularFile) + ": " + path);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return refuse(FailureText(w.CannotRead, path, errno));
  status = ReadStatus::Ok;
  return fd;
}

// read() that retries when interrupted; -1 with errno on failure.
ssize_t ReadSome(int fd, char* to, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, to, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::int64_t MtimeNs(const struct stat& st) {
  return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

}  // namespace

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

ReadStatus FileReader::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  error_.clear();
  size_ = 0;
  ReadStatus status;
  struct stat st {};
  fd_ = OpenForReading(path, *words_, status, error_, st);
  if (fd_ >= 0) size_ = static_cast<std::size_t>(st.st_size);
  return status;
}

long FileReader::Read(char* to, std::size_t n) {
  if (fd_ < 0) {
    error_ = words_->NoFileOpen;
    return -1;
  }
  const ssize_t got = ReadSome(fd_, to, n);
  if (got < 0) error_ = FailureText(words_->CannotRead, path_, errno);
  return static_cast<long>(got);
}

ReadResult ReadFileBytes(const std::string& path, std::size_t maxBytes, const FailureWords& words) {
  ReadResult r;
  FileReader f(words);
  r.status = f.Open(path);
  auto fail = [&](std::string why) {
    r.status = ReadStatus::Failed;
    r.error = std::move(why);
    return r;
  };
  if (r.status != ReadStatus::Ok) {
    r.error = f.Error();
    return r;
  }
  if (f.Size() > maxBytes) return fail(std::string(words.FileTooLarge) + ": " + path);
  // Straight into the text, one piece of the expected size; a file that
  // grew since it was opened takes further pieces.
  std::string data(f.Size(), '\0');
  std::size_t have = 0;
  for (;;) {
    if (have == data.size()) {
      if (data.size() >= maxBytes) {
        char probe;
        const long n = f.Read(&probe, 1);
        if (n < 0) return fail(f.Error());
        if (n == 0) break;
        return fail(std::string(words.FileTooLarge) + ": " + path);
      }
      data.resize(std::min(maxBytes, std::max<std::size_t>(data.size() * 2, 65536)));
    }
    const long n = f.Read(data.data() + have, data.size() - have);
    if (n < 0) return fail(f.Error());
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  data.resize(have);
  r.bytes = std::move(data);
  return r;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error,
                     const FailureWords& words) {
  AtomicFileWriter w(words);
  return w.Open(path, error) && w.Append(bytes, error) && w.Commit(error);
}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Fail(const std::string& message, std::string* error) {
  Abort();
  if (error) *error = message;
  return false;
}

void AtomicFileWriter::Abort() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
  fd_ = -1;
  tmp_.clear();
}

namespace {

constexpr std::string_view kTempInfix = ".tmp";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh temporary name beside the target: <target>.tmpNNNNNN.
std::string TempName(const std::string& target, std::random_device& rd) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06u", unsigned(rd() % 1000000u));
  return target + std::string(kTempInfix) + digits;
}

// Whether `name` is a temporary name of the file `base`.
bool IsTempNameOf(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() + kTempInfix.size() || name.substr(0, base.size()) != base) return false;
  name.remove_prefix(base.size());
  if (name.substr(0, kTempInfix.size()) != kTempInfix) return false;
  name.remove_prefix(kTempInfix.size());
  return name.size() <= 6 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Calls visit(folder's descriptor, entry) for each entry of `folder` but
// "." and "..", through the C library's reading of folders, which tells a
// failure (a folder that cannot be opened is skipped) and throws nothing;
// what `visit` throws passes on, the folder closed.
template <class Visit>
void ForEachEntry(const char* folder, Visit&& visit) {
  DIR* const d = ::opendir(folder);
  if (!d) return;
  struct Closer {
    DIR* D;
    ~Closer() { ::closedir(D); }
  } closer{d};
  const int fd = ::dirfd(d);
  while (const dirent* entry = ::readdir(d)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    visit(fd, *entry);
  }
}

}  // namespace

int RemoveStaleTemporaries(const std::string& target) noexcept {
  // Nothing here allocates: under exhausted memory the scan still runs, and
  // a folder it cannot read keeps its stale files for the next time.
  const std::size_t slash = target.rfind('/');
  const std::string_view base =
      slash == std::string::npos ? std::string_view(target) : std::string_view(target).substr(slash + 1);
  char folder[PATH_MAX];
  if (slash == std::string::npos) {
    std::strcpy(folder, ".");
  } else {
    const std::size_t n = std::max<std::size_t>(slash, 1);
    if (n >= sizeof folder) return 0;
    std::memcpy(folder, target.data(), n);
    folder[n] = '\0';
  }
  int removed = 0;
  ForEachEntry(folder, [&](int dir, const dirent& entry) {
    if (!IsTempNameOf(entry.d_name, base)) return;
    // A living writer holds its file locked; a killed one no longer does.
    int fd = ::openat(dir, entry.d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES)
      fd = ::openat(dir, entry.d_name, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dir, entry.d_name, 0) == 0)
      ++removed;
    ::close(fd);
  });
  return removed;
}

bool AtomicFileWriter::Open(const std::string& path, std::string* error) {
  Abort();
  if (path.empty()) return Fail(words_->NoFileName, error);
  target_ = path;
  folderSyncError_ = 0;
  std::error_code ec;
  if (fs::is_symlink(fs::path(path), ec)) {
    const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (!ec) target_ = resolved.string();
  }
  // Permissions of an existing target are kept.
  struct stat st {};
  keepMode_ = false;
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(std::string(words_->IsAFolder) + ": " + target_, error);
    mode_ = st.st_mode & 07777;
    keepMode_ = true;
  }
  folder_ = FolderOf(target_);
  RemoveStaleTemporaries(target_);
  // An unnamed file is linked in place through /proc/self/fd at Commit.
  if (allowUnnamed_ && IsDirectory("/proc/self/fd")) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      (void)::flock(fd_, LOCK_EX | LOCK_NB);  // keeps its name, once linked, from the stale cleanup
      return true;
    }
  }
  return OpenNamed(error);
}

bool AtomicFileWriter::OpenNamed(std::string* error) {
  std::random_device rd;
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    std::string tmp = TempName(target_, rd);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return Fail(FailureText(words_->CannotCreate, tmp, errno), error);
      continue;
    }
    // Locked for as long as the writer lives. Another writer's stale
    // cleanup may have taken the file between its creation and the lock:
    // then it has no name any more, and another one is made.
    struct stat st {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    tmp_ = std::move(tmp);
  }
  if (fd_ < 0) return Fail(std::string(words_->CannotCreateTemporaryBeside) + " " + target_, error);
  return true;
}

bool AtomicFileWriter::LinkUnnamed(std::string* error) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string tmp = TempName(target_, rd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tmp_ = std::move(tmp);
      return true;
    }
    if (errno != EEXIST) return Fail(FailureText(words_->CannotCreate, tmp, errno), error);
  }
  return Fail(std::string(words_->CannotCreateTemporaryBeside) + " " + target_, error);
}

bool AtomicFileWriter::Append(std::string_view bytes, std::string* error) {
  if (fd_ < 0) return Fail(std::string(words_->NotOpenForWriting) + ": " + target_, error);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(FailureText(words_->CannotWrite, WrittenPath(), errno), error);
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void AtomicFileWriter::StartWriteback() {
  if (fd_ >= 0) (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFileWriter::Commit(std::string* error) {
  if (fd_ < 0) return Fail(std::string(words_->NotOpenForWriting) + ": " + target_, error);
  if (keepMode_) (void)::fchmod(fd_, mode_);
  if (::fsync(fd_) != 0) return Fail(FailureText(words_->CannotWrite, WrittenPath(), errno), error);
  if (tmp_.empty() && !LinkUnnamed(error)) return false;
  // The lock stays on a second descriptor until the rename: the temporary
  // file is never taken for a stale one meanwhile.
  const int lock = ::dup(fd_);
  const int fd = fd_;
  fd_ = -1;
  auto failAfterClose = [&](const std::string& why) {
    ::unlink(tmp_.c_str());
    tmp_.clear();
    if (lock >= 0) ::close(lock);
    return Fail(why, error);
  };
  if (::close(fd) != 0) return failAfterClose(FailureText(words_->CannotWrite, tmp_, errno));
  if (::rename(tmp_.c_str(), target_.c_str()) != 0)
    return failAfterClose(FailureText(words_->CannotReplace, target_, errno));
  // From here on the write has succeeded, and nothing allocates.
  tmp_.clear();
  if (lock >= 0) ::close(lock);
  // The new name itself reaches the disk with its folder.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) folderSyncError_ = errno;
  if (dir >= 0) ::close(dir);
  return true;
}

std::string AtomicFileWriter::FolderSyncFailure() const {
  return folderSyncError_ == 0 ? std::string() : FailureText(words_->CannotWrite, folder_, folderSyncError_);
}

LineReader::LineReader(std::size_t bufferBytes, std::size_t maxLineBytes, const FailureWords& words)
    : words_(&words), buf_(std::max<std::size_t>(bufferBytes, 1)), maxLine_(maxLineBytes) {}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

ReadStatus LineReader::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  error_.clear();
  ReadStatus status;
  struct stat st {};
  fd_ = OpenForReading(path, *words_, status, error_, st);
  if (fd_ < 0) return status;
  size_ = st.st_size;
  mtimeNs_ = MtimeNs(st);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  StartOver();
  return ReadStatus::Ok;
}

bool LineReader::Rewind() {
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
    error_ = FailureText(words_->CannotRead, path_, fd_ < 0 ? EBADF : errno);
    return false;
  }
  StartOver();
  return true;
}

void LineReader::StartOver() {
  begin_ = end_ = scan_ = 0;
  lf_ = kNone;
  eof_ = skipLf_ = stopped_ = false;
  lines_ = 0;
}

bool LineReader::Changed() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return true;
  return st.st_size != size_ || MtimeNs(st) != mtimeNs_;
}

LineStatus LineReader::Stop(LineStatus status) {
  stopped_ = true;
  stopStatus_ = status;
  return status;
}

bool LineReader::Fill() {
  // Only called when the buffer holds no line end: the part line moves to
  // the front, and the buffer grows when that part fills it.
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buf_.size()) {
    std::size_t grown = buf_.size() * 2;
    if (maxLine_ < grown - 1) grown = maxLine_ + 1;
    buf_.resize(std::max(grown, buf_.size() + 1));
  }
  scan_ = end_;
  lf_ = kNone;
  const ssize_t n = ReadSome(fd_, buf_.data() + end_, buf_.size() - end_);
  if (n < 0) {
    error_ = FailureText(words_->CannotRead, path_, errno);
    return false;
  }
  if (n == 0) eof_ = true;
  end_ += static_cast<std::size_t>(n);
  return true;
}

LineStatus LineReader::Next(std::string_view& line) {
  if (stopped_) return stopStatus_;
  if (fd_ < 0) {
    error_ = words_->NoFileOpen;
    return Stop(LineStatus::Failed);
  }
  for (;;) {
    const char* b = buf_.data();
    if (skipLf_) {
      if (begin_ == end_ && !eof_) {
        if (!Fill()) return Stop(LineStatus::Failed);
        continue;
      }
      if (begin_ < end_ && b[begin_] == '\n') ++begin_;
      skipLf_ = false;
    }
    // The first LF is searched once per buffer's worth of lines; a CR
    // before it ends the line first.
    if (lf_ == kNone || lf_ < begin_) {
      const std::size_t from = lf_ == kNone ? std::max(scan_, begin_) : begin_;
      const void* at = from < end_ ? std::memchr(b + from, '\n', end_ - from) : nullptr;
      lf_ = at ? std::size_t(static_cast<const char*>(at) - b) : kNone;
      scan_ = end_;
    }
    const std::size_t limit = lf_ == kNone ? end_ : lf_;
    const void* cr = std::memchr(b + begin_, '\r', limit - begin_);
    const std::size_t stop = cr ? std::size_t(static_cast<const char*>(cr) - b) : lf_;
    if (stop != kNone) {
      if (stop - begin_ > maxLine_) return Stop(LineStatus::TooLong);
      line = std::string_view(b + begin_, stop - begin_);
      begin_ = stop + 1;
      if (b[stop] == '\r') {
        if (begin_ < end_)
          begin_ += b[begin_] == '\n';
        else
          skipLf_ = true;
      }
      ++lines_;
      return LineStatus::Line;
    }
    if (end_ - begin_ > maxLine_) return Stop(LineStatus::TooLong);
    if (eof_) {
      if (begin_ == end_) return Stop(LineStatus::End);
      line = std::string_view(b + begin_, end_ - begin_);
      begin_ = end_;
      ++lines_;
      return LineStatus::Line;
    }
    if (!Fill()) return Stop(LineStatus::Failed);
  }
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
  ForEachEntry(folder.c_str(), [&](int dir, const dirent& entry) {
    const std::string_view name = entry.d_name;
    // A link counts as what it points to.
    struct stat st {};
    const bool regular =
        entry.d_type == DT_REG || ((entry.d_type == DT_UNKNOWN || entry.d_type == DT_LNK) &&
                                   ::fstatat(dir, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode));
    if (!regular) return;
    if (!extension.empty()) {
      const auto dot = name.rfind('.');
      if (dot == std::string_view::npos || !EqualNoCase(name.substr(dot + 1), extension)) return;
    }
    names.emplace_back(name);
  });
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
