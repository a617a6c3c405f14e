#pragma once
// Opens files and web addresses through QDesktopServices.
#include "platform/shellopen.h"

class QUrl;

namespace platform {

struct QtShellOpen : ShellOpen {
  bool Open(const std::string& target) override;
};

// The URL QtShellOpen opens for a target: a URL as it stands, a path as a
// file URL of its absolute form.
QUrl ShellOpenUrl(const std::string& target);

}  // namespace platform
