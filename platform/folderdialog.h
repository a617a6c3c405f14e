#pragma once
// The folder browser behind a small interface. HeadlessFolderDialog is the
// twin for tests: it records every call and answers from a script.
#include <optional>
#include <string>

#include "platform/scripted.h"

namespace platform {

struct FolderDialog {
  virtual ~FolderDialog() = default;
  // Lets the user choose a folder (folders only, no files shown), opening at
  // startFolder. The chosen folder's path, or nullopt when the user cancels.
  virtual std::optional<std::string> Browse(const std::string& title, const std::string& startFolder) = 0;
};

struct FolderDialogCall {
  std::string Title;
  std::string StartFolder;
};

// Answers: a path (chosen) or nullopt (Cancel); an empty script cancels.
struct HeadlessFolderDialog : FolderDialog, platform::ScriptedCalls<FolderDialogCall, std::optional<std::string>> {
  std::optional<std::string> Browse(const std::string& title, const std::string& startFolder) override;
};

}  // namespace platform
