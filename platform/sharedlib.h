#pragma once
// Shared libraries loaded at run time (the plug-ins): the check that a file
// may be run as code, and an owned handle that looks up one symbol.
#include <string>

namespace platform {

// Why the file at `path` must not be loaded as code: it names nothing, is
// not a regular file (after symbolic links), or can be written by the
// file's group or by others. Empty when it may be loaded.
std::string UnsafeCodeFileReason(const std::string& path);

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

  // Loads the library at `path` with every symbol resolved now, its own
  // symbols kept out of the global scope. False with the loader's reason
  // in `error`; a handle open before is closed first.
  bool Open(const std::string& path, std::string& error);
  // The address of symbol `name`; nullptr with the reason in `error`.
  void* Symbol(const char* name, std::string& error) const;
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
