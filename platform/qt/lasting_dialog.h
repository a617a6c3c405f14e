#pragma once
// A dialog made once, with the window that owns it, and shown modally again
// and again (hidden, never destroyed, between displays).
//
// Its wait ends with its answer (OK, Cancel, the close box: any done()),
// even where hiding it fails part way for want of memory: Qt's own wait
// (exec) ends only once the dialog is hidden, and a hide that failed part
// way leaves the dialog taken for hidden, so no later hide would end it.

#include <QDialog>

class QEventLoop;

namespace platform {

class LastingDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

  // Shows the dialog modally until it is answered; its result. A failure on
  // the way goes on to the caller, the dialog hidden where it can be.
  int Run();

  void done(int r) override;

 private:
  QEventLoop* Loop = nullptr;
  bool Answered = false;
};

// Hides `w`, also where an earlier hide failed part way (Qt then takes it
// for hidden and does nothing).
void HideShown(QWidget& w);

}  // namespace platform
