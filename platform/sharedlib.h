#pragma once
// Shared libraries loaded at run time (the plug-ins): the checks that a
// file may be run as code, and an owned handle that looks up one symbol.
#include <string>

#include "platform/words.h"

namespace platform {

// Opens the file at `path` for loading as code, when nobody but this user
// and root can have put or changed it:
// - it is a regular file owned by this user or by root, writable by
//   neither its group nor others;
// - its folder and each folder above it, up to and including
//   `programFolder` (up to "/" for a folder outside it), are owned by this
//   user or by root and writable by neither group nor others.
// A symbolic link is followed only when the folder holding it passes the
// folder check and its target passes both checks. The target's real path
// is opened without following a link at the last step and the open
// descriptor is what is checked, so the file checked is the file open.
// Gives the descriptor (the caller closes it), or -1 with the reason in
// `why`, in `words`: a text to follow the file's name ("does not exist",
// "the folder /a/b is writable by its group or others").
int OpenCodeFile(const std::string& path, const std::string& programFolder, std::string& why,
                 const FailureWords& words = kEnglishFailureWords);

// One loaded library. Its code stays mapped until Close or the end of the
// handle; close it only when nothing of it is used any more.
class SharedLib {
 public:
  SharedLib() = default;
  ~SharedLib();
  SharedLib(const SharedLib&) = delete;
  SharedLib& operator=(const SharedLib&) = delete;
  SharedLib(SharedLib&& other) noexcept;
  SharedLib& operator=(SharedLib&& other) noexcept;

  // Opens the file with OpenCodeFile and loads that very descriptor, with
  // every symbol resolved now and its own symbols kept out of the global
  // scope. False with the reason in `error`, in `words` (the refusal, or
  // CannotLoad, ": " and the loader's reason); a handle open before is
  // closed first.
  bool Open(const std::string& path, const std::string& programFolder, std::string& error,
            const FailureWords& words = kEnglishFailureWords);
  // The address of symbol `name`; nullptr with the reason in `error`.
  void* Symbol(const char* name, std::string& error, const FailureWords& words = kEnglishFailureWords) const;
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
  // The descriptor the library was loaded through; the loader knows the
  // library by its name (/proc/self/fd/N).
  int fd_ = -1;
};

}  // namespace platform
