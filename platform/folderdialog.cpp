#include "platform/folderdialog.h"

std::optional<std::string> HeadlessFolderDialog::Browse(const std::string& title, const std::string& startFolder) {
  return Record(FolderDialogCall{title, startFolder}, std::nullopt);
}
