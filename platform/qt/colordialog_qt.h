#pragma once
// The colour dialog shown with QColorDialog.
#include "platform/colordialog.h"

class QColor;
class QWidget;

namespace platform {

struct QtColorDialog : ColorDialog {
  QWidget* Parent = nullptr;  // the owner window; none gives an application-modal dialog
  explicit QtColorDialog(QWidget* parent = nullptr) : Parent(parent) {}
  bool Choose(ColorRef& color, const std::string& title = {}) override;
};

// A ColorRef as a QColor and back (the top byte is ignored).
QColor ToQColor(ColorRef c);
ColorRef FromQColor(const QColor& c);

}  // namespace platform
