#pragma once
// Opening a file or a web address in the program the desktop chooses for
// it (a help file, the maker's web page). HeadlessShellOpen is the twin for
// tests: it records every target and answers from a script.
#include <string>

#include "platform/scripted.h"

namespace platform {

struct ShellOpen {
  virtual ~ShellOpen() = default;
  // target: a URL with a scheme ("https://...", "mailto:...") or a path of a
  // local file. True when the desktop took the request.
  virtual bool Open(const std::string& target) = 0;
};

// True when target names a URL (a scheme of two or more letters, digits,
// '+', '-' or '.', starting with a letter, then ':'), false for a path. A
// one-letter scheme is a drive letter ("C:\..."), so a path.
bool IsUrl(const std::string& target);

// Answers from Script; an empty script answers true (opened).
struct HeadlessShellOpen : ShellOpen, platform::ScriptedCalls<std::string, bool> {
  bool Open(const std::string& target) override;
};

}  // namespace platform
