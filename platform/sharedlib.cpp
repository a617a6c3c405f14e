#include "platform/sharedlib.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

std::string UnsafeCodeFileReason(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return std::string("finns inte (") + std::strerror(errno) + ")";
  if (!S_ISREG(st.st_mode)) return "är ingen vanlig fil";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "är skrivbar för gruppen eller andra";
  return {};
}

SharedLib::~SharedLib() { Close(); }

SharedLib::SharedLib(SharedLib&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLib& SharedLib::operator=(SharedLib&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

bool SharedLib::Open(const std::string& path, std::string& error) {
  Close();
  ::dlerror();
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) return true;
  const char* why = ::dlerror();
  error = why ? why : "okänt fel";
  return false;
}

void* SharedLib::Symbol(const char* name, std::string& error) const {
  if (!handle_) {
    error = "inget bibliotek är laddat";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (const char* why = ::dlerror()) {
    error = why;
    return nullptr;
  }
  if (!address) error = std::string("symbolen ") + name + " saknas";
  return address;
}

void SharedLib::Close() {
  if (handle_) ::dlclose(std::exchange(handle_, nullptr));
}

}  // namespace platform
