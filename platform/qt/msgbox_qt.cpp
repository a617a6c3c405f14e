#include "platform/qt/msgbox_qt.h"

#include <QMessageBox>
#include <QString>

#include <vector>

MsgResult QtMsgBox::Show(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon, int defaultButton) {
  QMessageBox box(Parent);
  box.setText(QString::fromStdString(text));
  box.setWindowTitle(QString::fromStdString(title));
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
  }
  std::vector<QMessageBox::StandardButton> order;
  switch (buttons) {
    case MsgButtons::OK: order = {QMessageBox::Ok}; break;
    case MsgButtons::OKCancel: order = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    case MsgButtons::YesNo: order = {QMessageBox::Yes, QMessageBox::No}; break;
    case MsgButtons::YesNoCancel: order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
  }
  QMessageBox::StandardButtons set;
  for (auto b : order) set |= b;
  box.setStandardButtons(set);
  int d = (defaultButton >= 1 && defaultButton <= int(order.size())) ? defaultButton : 1;
  box.setDefaultButton(order[d - 1]);
  // Escape: Cancel when there is one; a Yes/No box cannot be escaped to Yes.
  if (buttons == MsgButtons::OKCancel || buttons == MsgButtons::YesNoCancel)
    box.setEscapeButton(QMessageBox::Cancel);
  else if (buttons == MsgButtons::YesNo)
    box.setEscapeButton(QMessageBox::No);
  else
    box.setEscapeButton(QMessageBox::Ok);
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
  }
  return buttons == MsgButtons::OK ? MsgResult::OK
         : buttons == MsgButtons::YesNo ? MsgResult::No
                                        : MsgResult::Cancel;
}
