#include "platform/words.h"

#include <cstring>

namespace platform {

std::string SystemReason(int err) {
  // The GNU strerror_r: the locale's text, safe on any thread.
  char buf[256];
  return strerror_r(err, buf, sizeof buf);
}

std::string FailureText(const char* phrase, const std::string& path, int err) {
  return std::string(phrase) + " " + path + ": " + SystemReason(err);
}

}  // namespace platform
