/*
 * Shows the MsgBox interface as a QMessageBox. Icon and button set are mapped to Qt's standard
 * ones, and the pressed button is mapped back to a MsgResult. Show is ShowClosedAs with
 * MsgClosedResult(buttons) as the close answer.
 */
#include "platform/qt/msgbox_qt.h"

#include <QMessageBox>
#include <QString>

#include <vector>

namespace platform {

namespace {

// Any value outside the four cases maps to Ok.
QMessageBox::StandardButton QtButton(MsgResult r) {
  switch (r) {
    case MsgResult::OK: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

}  // namespace

MsgResult QtMsgBox::Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                         int defaultButton) {
  return ShowClosedAs(text, title, buttons, icon, defaultButton, MsgClosedResult(buttons));
}

MsgResult QtMsgBox::ShowClosedAs(const std::string& text, const std::string& title, MsgButtons buttons,
                                 MsgIcon icon, int defaultButton, MsgResult closed) {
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
  // order keeps the buttons in their MsgButtons sequence, so defaultButton indexes it from 1:
  // YesNoCancel with 2 makes No the default.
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
  // A defaultButton out of range falls back to the first button.
  int d = (defaultButton >= 1 && defaultButton <= int(order.size())) ? defaultButton : 1;
  box.setDefaultButton(order[d - 1]);
  // Escape and the close button answer `closed` when it is one of the
  // buttons shown, else what a box of these buttons answers then.
  QMessageBox::StandardButton esc = QtButton(closed);
  // For example, closed = Cancel on a YesNo box names no button shown, so Escape takes the box's
  // usual close answer instead.
  if (!(set & esc)) esc = QtButton(MsgClosedResult(buttons));
  box.setEscapeButton(esc);
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
  }
  // Any other exec result maps the same way as Escape: closed when its button is shown, else the
  // usual close answer for these buttons.
  return (set & QtButton(closed)) ? closed : MsgClosedResult(buttons);
}

}  // namespace platform
