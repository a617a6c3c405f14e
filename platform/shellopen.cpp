/*
 * Tells URLs from paths by a leading scheme, and answers the headless opener from its script.
 */
#include "platform/shellopen.h"

namespace platform {

bool IsUrl(const std::string& target) {
  const std::size_t colon = target.find(':');
  // A colon at index 0 or 1 gives no scheme: "C:\dir" has it at 1, so it stays a path.
  if (colon == std::string::npos || colon < 2) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(target[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = target[i];
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool HeadlessShellOpen::Open(const std::string& target) { return Record(target, true); }

}  // namespace platform
