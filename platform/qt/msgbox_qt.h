#pragma once
// The message-box interface shown with QMessageBox.
#include "platform/msgbox.h"

class QWidget;

namespace platform {

struct QtMsgBox : MsgBox {
  QWidget* Parent = nullptr;  // the owner window; none gives an application-modal box
  explicit QtMsgBox(QWidget* parent = nullptr) : Parent(parent) {}
  MsgResult Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                 int defaultButton = 1) override;
  MsgResult ShowClosedAs(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                         int defaultButton, MsgResult closed) override;
};

}  // namespace platform
