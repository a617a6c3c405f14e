/*
 * Browse records each call's title and start folder and returns the scripted answer; an empty
 * script cancels.
 */
#include "platform/folderdialog.h"

namespace platform {

std::optional<std::string> HeadlessFolderDialog::Browse(const std::string& title, const std::string& startFolder) {
  return Record(FolderDialogCall{title, startFolder}, std::nullopt);
}

}  // namespace platform
