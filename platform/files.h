#pragma once
// File access shared by the readers and writers of the programs.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Files larger than this are refused by ReadFileBytes (a settings, language
// or definition file is never near it; a huge file is not one of them).
inline constexpr std::size_t kMaxReadBytes = 256u * 1024u * 1024u;

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;   // the whole file when Ok
  std::string error;   // a readable reason when Failed
};

// Reads a whole regular file. A path that names nothing is Missing; a
// folder, an unreadable or oversized file is Failed.
ReadResult ReadFileBytes(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

// Writes `bytes` to a temporary file beside `path`, flushes it and renames
// it over `path`, so the old file stays whole until the new one is
// complete. When `path` is a symbolic link its target is replaced. False
// with a reason in *error when anything fails (the target is untouched).
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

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
