/*
 * Keeps the whole scene painted into a cached 32-bit image and shows it, drawing the overlay marks
 * and band onto a copy of only the repainted area so the cached picture never holds them. The
 * image is painted again from the program when it is marked stale or its size no longer matches
 * the widget. Refresh paints at once, and the single-shot 20 ms timer gathers several requests
 * into one refresh. Mouse and wheel events become the program's button and key codes and go to the
 * listener or to MouseWheel. Paint problems are reported later through a queued call, with at most
 * one report pending.
 */
#include "mainwindow/ui/rityta.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include "geometry/surface.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"

namespace {

// Only the button that changed is coded; any other button gives 0.
int ButtonCode(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseLeft;
    case Qt::RightButton: return MouseRight;
    case Qt::MiddleButton: return MouseMiddle;
    default: return 0;
  }
}

// For moves, every button held is coded as a bit set.
int ButtonsCode(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? MouseLeft : 0) | (b & Qt::RightButton ? MouseRight : 0) |
         (b & Qt::MiddleButton ? MouseMiddle : 0);
}

int ShiftCode(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? ShiftKeyDown : 0) | (m & Qt::ControlModifier ? CtrlKeyDown : 0) |
         (m & Qt::AltModifier ? AltKeyDown : 0);
}

// The key state of a wheel message: left 1, right 2, shift 4, ctrl 8,
// middle 16.
int WheelKeys(const QWheelEvent& e) {
  const Qt::MouseButtons b = e.buttons();
  const Qt::KeyboardModifiers m = e.modifiers();
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (m & Qt::ShiftModifier ? 4 : 0) |
         (m & Qt::ControlModifier ? 8 : 0) | (b & Qt::MiddleButton ? 16 : 0);
}

// Pick cursor `shape` (PointerPoints to PointerLines) from its picture,
// its hot spot in the middle.
QCursor PickCursor(int shape) {
  const QPixmap pix(QString(":/cursors/%1.svg").arg(shape));
  if (pix.isNull()) return QCursor(Qt::CrossCursor);
  return QCursor(pix, pix.width() / 2, pix.height() / 2);
}

// PixRect's Right and Bottom are exclusive while QRect's corner is inclusive, so Left 2 and Right
// 5 give columns 2 to 4, width 3; an empty or inverted rectangle gives a null QRect, which adds
// nothing when united.
QRect ToQRect(const PixRect& r) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return QRect();
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

}  // namespace

RitYta::RitYta(Program& p, QWidget* parent) : QWidget(parent), p_(p) {
  setObjectName("RitYta");
  setAccessibleName("Rityta");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  paintTimer_.setObjectName("tmr_paint");
  paintTimer_.setSingleShot(true);
  paintTimer_.setInterval(20);
  connect(&paintTimer_, &QTimer::timeout, this, [this] { Refresh(); });
  // pick_ is indexed from PointerPoints, the same offset SetPointer uses.
  for (int shape = PointerPoints; shape <= PointerLines; ++shape) pick_[shape - PointerPoints] = PickCursor(shape);
  ApplyBackColor();
  SetPointer(PointerCross);
}

void RitYta::Render() {
  const QSize sz = size();
  p_.k.view.Width = sz.width();
  p_.k.view.Height = sz.height();
  // The view size is stored even when empty, so the program sees a zero-size view.
  if (sz.isEmpty()) return;
  if (scene_.size() != sz) scene_ = QImage(sz, QImage::Format_RGB32);
  ClearOverlay(p_);
  // The new image carries no overlay, so nothing is recorded as shown.
  overlayShown_ = QRect();
  const PaintProblems problems = PaintScene(p_, scene_, sceneCache_);
  stale_ = false;
  QueueReport(problems);
}

void RitYta::Refresh() {
  Render();
  update();
}

void RitYta::StartPaintTimer() {
  // Starting only when idle keeps the first request's deadline, so steady requests still refresh
  // every 20 ms instead of being pushed back.
  if (!paintTimer_.isActive()) paintTimer_.start();
}

QRect RitYta::OverlayArea() const {
  QRect area;
  for (const OverlayMark& m : p_.Scene.Marks) area |= ToQRect(MarkBounds(p_, m));
  if (p_.Scene.Band) area |= ToQRect(MarkBounds(p_, *p_.Scene.Band));
  return area;
}

void RitYta::UpdateOverlay() {
  const QRect now = OverlayArea();
  // The old area is repainted too, so marks that moved or vanished are cleared from the screen.
  const QRect dirty = now | overlayShown_;
  overlayShown_ = now;
  if (!dirty.isEmpty()) update(dirty);
}

void RitYta::ApplyBackColor() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(ToRgb(p_.Settings.BackColor)));
  setPalette(pal);
  // The image is painted again at the next paint event, not here.
  stale_ = true;
  update();
}

void RitYta::SetPointer(int shape) {
  switch (shape) {
    case PointerCross: setCursor(cross_); return;
    case PointerHourglass: setCursor(wait_); return;
    case PointerMove: setCursor(move_); return;
    case PointerPoints:
    case PointerAll:
    case PointerCircles:
    case PointerLines: setCursor(pick_[shape - PointerPoints]); return;
    default: unsetCursor(); return;
  }
}

void RitYta::QueueReport(const PaintProblems& problems) {
  // Problems found while a report is already pending are not queued again.
  if (!problems.Any() || p_.Scene.ReportPending) return;
  p_.Scene.ReportPending = true;
  // Queued so the report runs after the current paint or render returns; problems is captured by
  // value.
  QMetaObject::invokeMethod(
      this,
      [this, problems] {
        ReportPaintProblems(p_, problems);
        p_.Scene.ReportPending = false;
      },
      Qt::QueuedConnection);
}

void RitYta::paintEvent(QPaintEvent* event) {
  if (stale_ || scene_.size() != size()) Render();
  if (scene_.isNull()) return;
  const QRect r = event->rect() & scene_.rect();
  if (r.isEmpty()) return;
  QPainter qp(this);
  // Without marks or a band the cached image goes straight to the screen.
  if (p_.Scene.Marks.empty() && !p_.Scene.Band) {
    qp.drawImage(r.topLeft(), scene_, r);
    return;
  }
  // With origin r.topLeft() an area at (40, 10) puts surface pixel (45, 12) at pixel (5, 2) of the
  // copy.
  QImage part = scene_.copy(r);
  PaintProblems problems;
  {
    QPainterCanvas canvas(part, overlayCache_, r.topLeft());
    problems = PaintOverlay(p_, canvas);
  }
  qp.drawImage(r.topLeft(), part);
  QueueReport(problems);
}

void RitYta::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  p_.k.view.Width = width();
  p_.k.view.Height = height();
  stale_ = true;
}

void RitYta::mousePressEvent(QMouseEvent* event) {
  if (listener_)
    listener_->MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), event->position().x(),
                         event->position().y());
}

void RitYta::mouseReleaseEvent(QMouseEvent* event) {
  if (listener_)
    listener_->MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), event->position().x(),
                       event->position().y());
}

void RitYta::mouseMoveEvent(QMouseEvent* event) {
  if (listener_)
    listener_->MouseMove(ButtonsCode(event->buttons()), ShiftCode(event->modifiers()), event->position().x(),
                         event->position().y());
}

void RitYta::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click comes only as this event. With the
  // left button it is the double click (the first click came as a press);
  // with another button it is one more press.
  if (!listener_) return;
  if (event->button() == Qt::LeftButton)
    listener_->DblClick();
  else
    listener_->MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), event->position().x(),
                         event->position().y());
}

void RitYta::wheelEvent(QWheelEvent* event) {
  event->accept();
  // While panning, wheel turns are ignored and the carried remainder is dropped.
  if (p_.k.view.PanActive) {
    wheelRest_ = 0;
    return;
  }
  // wheelRest_ carries state from one wheel event to the next through WheelNotches.
  const int notches = WheelNotches(wheelRest_, event->angleDelta().y());
  // The global screen position is passed, unlike the widget positions of the mouse events.
  const QPoint at = event->globalPosition().toPoint();
  const int keys = WheelKeys(*event);
  // One MouseWheel call per notch; notches -2 gives two calls with -WheelNotch.
  for (int i = 0; i < std::abs(notches); ++i)
    MouseWheel(p_, keys, notches > 0 ? WheelNotch : -WheelNotch, at.x(), at.y());
}
