#pragma once
// The value-input dialog: shows a ValueInputForm and forwards its events to
// the handlers of geometry/valueinput. Created once, owned by the main
// window, and only hidden between uses.
//
// While it is shown, the program's other windows take no input; a mouse
// press on one of them (after a grace period from the activation) accepts
// the dialog with the left button and cancels it with the right button,
// unless the pointer is strictly inside the dialog's rectangle. Presses in
// other programs' windows are never seen.

#include <QDialog>
#include <QElapsedTimer>

#include "geometry/valueinput.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

namespace geometry {

class frm_input : public QDialog, public ValueInputDialog {
  Q_OBJECT
 public:
  frm_input(ValueInputState& st, QWidget* owner);
  ~frm_input() override;

  // The main window's value-input frame, whose top-left corner the dialog
  // goes to at every use.
  void SetPlacementAnchor(QWidget* inputFrame) { Anchor = inputFrame; }

  void Place() override;
  void ShowModal() override;

  // Milliseconds after the activation before a press outside counts.
  int GraceMs = 500;
  // Milliseconds since the last activation; -1 before the first.
  qint64 SinceActivation() const { return Activated.isValid() ? Activated.elapsed() : -1; }

  QPushButton* OKButton;
  QPushButton* CancelButton;
  QLabel* Label[4];
  QLineEdit* Text[4];
  QPushButton* Command[4];  // the "=" buttons
  QPushButton* cmdG2;
  QPushButton* cmdG3;
  QLabel* lblValueInfo;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;
  void hideEvent(QHideEvent* ev) override;

 private:
  void ToWidgets();
  void FromWidgets();
  // Runs a handler of the form model on the current texts, then shows the
  // result and closes when the model hid the form.
  template <class F>
  void Handle(F&& handler);
  void PressOk();
  void Activate();
  bool OutsidePress(QObject* obj, QEvent* ev);
  int RowOf(QObject* obj) const;

  ValueInputState& St;
  QWidget* Anchor = nullptr;
  QEventLoop* Loop = nullptr;
  QElapsedTimer Activated;
  bool Busy = false;
  bool PendingActivate = false;
};

}  // namespace geometry
