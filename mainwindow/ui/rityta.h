#pragma once
// The drawing surface RitYta: shows the scene (mainwindow/core/scene.h)
// from a cached image with the overlay of transient marks on top, keeps the
// view's surface size up to date and hands the mouse to a listener.
//
// Refresh() paints the drawing into the cache at once (and with it removes
// every overlay mark); StartPaintTimer() asks for one such paint 20 ms
// later, however often it is asked meanwhile. An overlay change repaints
// only the part of the surface the marks cover. Exposure shows the cache
// again without painting the drawing.
//
// What a paint meets (a circle beyond the limits, a run-time error) is
// reported once, after the paint, through a queued call.
#include <QCursor>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "mainwindow/core/mouse.h"
#include "mainwindow/ui/qpaintercanvas.h"

struct Program;

// Receives the surface's mouse events; x, y are surface pixels, y downwards.
// The wheel does not come here: the surface turns it into MouseWheel calls.
// Without a listener (SetListener) the events go nowhere.
struct RitYtaListener {
  virtual ~RitYtaListener() = default;
  virtual void MouseDown(int button, int shift, double x, double y) = 0;
  virtual void MouseUp(int button, int shift, double x, double y) = 0;
  // buttons: every button held, as a sum of the button values.
  virtual void MouseMove(int buttons, int shift, double x, double y) = 0;
  virtual void DblClick() = 0;
};

class RitYta : public QWidget {
  Q_OBJECT

 public:
  RitYta(Program& p, QWidget* parent = nullptr);

  // Paints the drawing now (removing the overlay) and shows it.
  void Refresh();
  // The deferred repaint (tmr_paint): one Refresh 20 ms after the first
  // request.
  void StartPaintTimer();
  // The overlay marks of the program changed: shows them.
  void UpdateOverlay();
  // Takes the background colour from the settings and repaints.
  void ApplyBackColor();
  // Pointer shapes of the command engine (geometry/surface.h), and 15 for
  // the four-way arrow of a pan. Only selects one of the pointers made with
  // the surface: it reads no picture (an image read that fails for want of
  // memory would leave the image reader's lock held).
  void SetPointer(int shape);
  void SetListener(RitYtaListener* listener) { listener_ = listener; }

  // The drawing as last painted, without the overlay.
  const QImage& SceneImage() const { return scene_; }
  const QTimer& PaintTimer() const { return paintTimer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Render();
  void QueueReport(const PaintProblems& problems);
  QRect OverlayArea() const;

  Program& p_;
  QImage scene_;
  bool stale_ = true;
  SurfaceCache sceneCache_;
  SurfaceCache overlayCache_;
  QTimer paintTimer_;
  QRect overlayShown_;
  RitYtaListener* listener_ = nullptr;
  int wheelRest_ = 0;
  // The pointers of SetPointer, made once: the cross, the hourglass, the
  // pan's arrows and the four pick cursors (101 to 104) from their
  // pictures (the cross where a picture cannot be read).
  QCursor cross_{Qt::CrossCursor};
  QCursor wait_{Qt::WaitCursor};
  QCursor move_{Qt::SizeAllCursor};
  QCursor pick_[4];
};
