#pragma once
// File access shared by the readers and writers of the programs.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/words.h"

namespace platform {

// Files larger than this are refused by ReadFileBytes (a settings, language
// or definition file is never near it; a huge file is not one of them).
inline constexpr std::size_t kMaxReadBytes = 256u * 1024u * 1024u;

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when Ok
  std::string error;  // a readable reason when Failed
};

// Reads a whole regular file. A path that names nothing is Missing;
// anything else that is not a regular file (a folder, a FIFO, a device),
// an unreadable or an oversized file is Failed. Opening never waits, also
// not for a FIFO without a writer. The reason is told in `words`.
ReadResult ReadFileBytes(const std::string& path, std::size_t maxBytes = kMaxReadBytes,
                         const FailureWords& words = kEnglishFailureWords);

// A regular file read from its start to its end in pieces of the caller's
// choosing, for readers that never hold the whole file.
class FileReader {
 public:
  // Reasons are told in `words`, which must outlive the reader.
  explicit FileReader(const FailureWords& words = kEnglishFailureWords) : words_(&words) {}
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Missing when the path names nothing; Failed with Error() for a folder
  // or a file that cannot be opened.
  ReadStatus Open(const std::string& path);
  // Reads up to n bytes into `to`: the number read, 0 at the end of the
  // file, -1 with Error() when the file cannot be read.
  long Read(char* to, std::size_t n);
  // The size the file had when it was opened.
  std::size_t Size() const { return size_; }
  const std::string& Error() const { return error_; }

 private:
  const FailureWords* words_;
  int fd_ = -1;
  std::size_t size_ = 0;
  std::string path_, error_;
};

// Writes `bytes` to a temporary file beside `path`, flushes it and renames
// it over `path`, so the old file stays whole until the new one is
// complete. When `path` is a symbolic link its target is replaced. False
// with a reason (in `words`) in *error when anything fails (the target is
// untouched).
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                     const FailureWords& words = kEnglishFailureWords);

// A file written piece by piece that replaces its target only when it is
// complete: Open makes a temporary file beside the target (beside the
// target of a symbolic link), Append adds bytes to it, Commit flushes it to
// the disk and renames it over the target, keeping the permissions of an
// existing target. Until Commit succeeds the target is untouched; a writer
// destroyed or aborted before that removes its temporary file. Every
// failure gives false with a reason in *error, and the writer then accepts
// nothing more.
//
// Where the file system allows it the temporary file has no name until
// Commit links it in place, so a process killed while writing (or a power
// cut) leaves nothing behind. Otherwise it is named <target>.tmpNNNNNN and
// locked while its writer lives; Open removes the temporaries of the same
// target that no living writer holds, left by an earlier writer that was
// killed.
class AtomicFileWriter {
 public:
  // `allowUnnamed` false: always a named temporary file (for tests of the
  // fallback). Reasons are told in `words`, which must outlive the writer.
  explicit AtomicFileWriter(bool allowUnnamed = true) : AtomicFileWriter(kEnglishFailureWords, allowUnnamed) {}
  explicit AtomicFileWriter(const FailureWords& words, bool allowUnnamed = true)
      : words_(&words), allowUnnamed_(allowUnnamed) {}
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Open(const std::string& path, std::string* error = nullptr);
  bool Append(std::string_view bytes, std::string* error = nullptr);
  // Starts writing what was appended to the disk without waiting for it,
  // so that Commit, which waits until it is there, waits less.
  void StartWriteback();
  // Flushes the file to the disk and renames it over the target. True once
  // the rename has happened: the new file is in place and the write has
  // succeeded, whatever follows. False with a reason in *error while the
  // target is still untouched. Nothing is allocated after the rename, so
  // no failure can follow it.
  bool Commit(std::string* error = nullptr);
  // After a Commit that succeeded: 0, or the system's error number of the
  // flush of the target's folder after the rename, which failed: the new
  // name may not be on the disk yet, so a power cut could still bring back
  // the old file.
  int FolderSyncError() const { return folderSyncError_; }
  // That failure as a reason in the writer's words; "" when there is none.
  std::string FolderSyncFailure() const;
  // Removes the temporary file; the target stays as it was.
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  // The named temporary file while open; "" when it has no name.
  const std::string& TempPath() const { return tmp_; }

 private:
  bool Fail(const std::string& message, std::string* error);
  bool OpenNamed(std::string* error);
  bool LinkUnnamed(std::string* error);
  // The file being written, as a message names it.
  std::string WrittenPath() const { return tmp_.empty() ? target_ + " " + words_->TemporaryFile : tmp_; }

  const FailureWords* words_;
  bool allowUnnamed_;
  int fd_ = -1;
  std::string target_, tmp_;
  std::string folder_;  // the target's, made by Open for Commit's last step
  int folderSyncError_ = 0;
  mode_t mode_ = 0;
  bool keepMode_ = false;
};

// Removes the temporary files of AtomicFileWriter for `target` (the name
// <target>.tmp followed by one to six digits) that are regular files of
// this user and that no living writer holds. Gives the number removed; a
// folder that cannot be read (or a path too long to name it) removes none.
// Allocates nothing, so it runs even when memory is exhausted.
int RemoveStaleTemporaries(const std::string& target) noexcept;

// Buffer and line limits of LineReader.
inline constexpr std::size_t kLineBufferBytes = 1u << 20;
inline constexpr std::size_t kMaxLineBytes = 1u << 20;

enum class LineStatus { Line, End, TooLong, Failed };

// Reads a regular file line by line through one buffer, never holding the
// whole file: CR LF, LF or CR ends a line (also when a CR ends one buffer
// and its LF starts the next), and a last line without an end counts. A
// line longer than `maxLineBytes` stops the reading with TooLong; the buffer
// grows past `bufferBytes` only to hold one such line.
class LineReader {
 public:
  // Reasons are told in `words`, which must outlive the reader.
  explicit LineReader(std::size_t bufferBytes = kLineBufferBytes, std::size_t maxLineBytes = kMaxLineBytes,
                      const FailureWords& words = kEnglishFailureWords);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Missing when the path names nothing; Failed with Error() for anything
  // that is not a regular file or cannot be opened (without waiting, as
  // ReadFileBytes).
  ReadStatus Open(const std::string& path);
  // Line: the next line without its end in `line`, valid until the next
  // call. End after the last line. TooLong and Failed (with Error()) end
  // the reading.
  LineStatus Next(std::string_view& line);
  // Back to the first line; false with Error() when the file cannot be
  // read again.
  bool Rewind();
  // Lines given since Open or Rewind; the number of a TooLong line is
  // Lines() + 1.
  std::size_t Lines() const { return lines_; }
  // True when the file's size or modification time is no longer what it
  // was at Open.
  bool Changed() const;
  // True when both readers opened the same file in the same state (file,
  // size and modification time).
  bool SameVersion(const LineReader& other) const {
    return fd_ >= 0 && other.fd_ >= 0 && dev_ == other.dev_ && ino_ == other.ino_ && size_ == other.size_ &&
           mtimeNs_ == other.mtimeNs_;
  }
  const std::string& Error() const { return error_; }

 private:
  bool Fill();
  LineStatus Stop(LineStatus status);
  // Back to the state before the first line.
  void StartOver();

  const FailureWords* words_;
  int fd_ = -1;
  std::string path_, error_;
  std::vector<char> buf_;
  std::size_t maxLine_;
  std::size_t begin_ = 0, end_ = 0;  // the bytes not yet given, in buf_
  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t lf_ = kNone;  // the first LF at or after begin_; kNone: none before scan_
  std::size_t scan_ = 0;
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended with a CR: a following LF belongs to it
  bool stopped_ = false;
  LineStatus stopStatus_ = LineStatus::End;
  std::size_t lines_ = 0;
  std::int64_t size_ = 0, mtimeNs_ = 0;
  std::uint64_t dev_ = 0, ino_ = 0;
};

// True when something (file or folder) exists at path.
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

// Names of the regular files directly in `folder` whose extension (the
// text after the last '.') equals `extension` without regard to ASCII case,
// sorted by byte value. `extension` without the dot; empty matches every
// file. Hidden files count. A missing or unreadable folder gives an empty
// list.
std::vector<std::string> ListFolderFiles(const std::string& folder, const std::string& extension);

// The folder of the running program, with a trailing '/' (from
// /proc/self/exe); "./" when it cannot be found.
std::string ExecutableFolder();

}  // namespace platform
