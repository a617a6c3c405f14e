#include "mainwindow/ui/application.h"

#include <QEvent>

#include "services/calltrace.h"

bool QdApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  bool failed = true;
  const auto deliver = [&] {
    handled = QApplication::notify(receiver, event);
    failed = false;
  };
  if (Trace) {
    // A failure of no known kind is reported as an invalid call.
    try {
      TrapErrors(*Trace, deliver);
    } catch (...) {
      ReportFailure(*Trace, ErrInvalidCall, "");
    }
  } else {
    try {
      deliver();
    } catch (...) {
    }
  }
  // A window whose close failed stays open, with what it holds.
  if (failed && event->type() == QEvent::Close) event->ignore();
  return handled;
}
