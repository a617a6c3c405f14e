#include "platform/qt/lasting_dialog.h"

#include <QEventLoop>

namespace platform {

namespace {

// The wait in progress, known to done() while it lasts.
struct Waiting {
  Waiting(QEventLoop*& loop, QEventLoop& current) : Loop(loop) { Loop = &current; }
  ~Waiting() { Loop = nullptr; }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
  QEventLoop*& Loop;
};

}  // namespace

void HideShown(QWidget& w) {
  if (!w.isVisible()) return;
  w.setAttribute(Qt::WA_WState_Hidden, false);
  w.hide();
}

int LastingDialog::Run() {
  Answered = false;
  setResult(0);
  // Each display starts as the first: no control keeps the focus of the
  // last one (a button that kept it would take Enter from OK).
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  try {
    QEventLoop loop;
    const Waiting waiting(Loop, loop);
    show();
    if (!Answered) loop.exec(QEventLoop::DialogExec);
  } catch (...) {
    try {
      HideShown(*this);
    } catch (...) {
    }
    throw;
  }
  // What a hide that failed part way left on the screen.
  HideShown(*this);
  return result();
}

void LastingDialog::done(int r) {
  // The answer ends the wait first: the hide that follows may fail.
  Answered = true;
  if (Loop) Loop->quit();
  QDialog::done(r);
}

}  // namespace platform
