#pragma once
// The program's QApplication: its event delivery is the last net under the
// handlers. A failure that leaves an event handler, a slot or a timer never
// reaches Qt: it ends in the error report of the call trace set here, and
// the event counts as not handled.
#include <QApplication>

struct CallTraceState;

class QdApplication : public QApplication {
 public:
  QdApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // Where escaped failures are reported; none: they are dropped.
  CallTraceState* Trace = nullptr;

  bool notify(QObject* receiver, QEvent* event) override;
};
