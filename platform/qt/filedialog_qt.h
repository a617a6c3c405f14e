#pragma once
// The file dialogs shown with QFileDialog (Qt's own dialog, the same on
// every desktop, so the default suffix and the filters behave alike).
#include "platform/filedialog.h"

class QWidget;

namespace platform {

struct QtFileDialog : FileDialog {
  QWidget* Parent = nullptr;  // the owner window; none gives an application-modal dialog
  explicit QtFileDialog(QWidget* parent = nullptr) : Parent(parent) {}
  std::optional<FileChoice> Show(const FileDialogRequest& request) override;
};

}  // namespace platform
