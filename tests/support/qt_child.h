// Qt in a forked child of a test program.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace testutil {

// A child forked from a program whose Qt has already painted cannot paint:
// Qt's raster engine fills large areas on the threads of Qt's global pool,
// which exist in the parent only, so the child would wait for them for
// ever. While one of these lives, the application's paints are dropped;
// the windows' state, texts and clipboard are what a child checks.
class NoPaintInChild : public QObject {
 public:
  NoPaintInChild() { QCoreApplication::instance()->installEventFilter(this); }
  ~NoPaintInChild() override { QCoreApplication::instance()->removeEventFilter(this); }
  NoPaintInChild(const NoPaintInChild&) = delete;
  NoPaintInChild& operator=(const NoPaintInChild&) = delete;

  bool eventFilter(QObject*, QEvent* ev) override {
    return ev->type() == QEvent::Paint || ev->type() == QEvent::UpdateRequest;
  }
};

}  // namespace testutil
