#pragma once
// The folder browser shown with QFileDialog in its folders-only form.
#include "platform/folderdialog.h"

class QWidget;

namespace platform {

struct QtFolderDialog : FolderDialog {
  QWidget* Parent = nullptr;  // the owner window; none gives an application-modal dialog
  explicit QtFolderDialog(QWidget* parent = nullptr) : Parent(parent) {}
  std::optional<std::string> Browse(const std::string& title, const std::string& startFolder) override;
};

}  // namespace platform
