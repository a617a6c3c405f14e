/*
 * Bridges a Qt window to the placement routines that work in twips. The window's geometry and the
 * available geometry of each screen are turned into twips, and the stored placement is read or
 * written through the overloads that take twips. A loaded placement is turned back into pixels and
 * applied to the window.
 */
#include "app/ui/placement_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A fixed factor, so a whole-pixel value is stored exactly: a 1024-pixel width becomes 15360
// twips.
constexpr int kTwipsPerPixel = 15;

TwipRect ToTwips(const QRect& r) {
  return {r.x() * kTwipsPerPixel, r.y() * kTwipsPerPixel, r.width() * kTwipsPerPixel, r.height() * kTwipsPerPixel};
}

std::vector<TwipRect> ScreenTwips() {
  std::vector<TwipRect> out;
  for (const QScreen* s : QGuiApplication::screens()) out.push_back(ToTwips(s->availableGeometry()));
  return out;
}

}  // namespace

TwipRect WindowTwips(const QWidget* Frm) {
  // pos() is the frame's corner for a top-level window, size() the inside.
  return ToTwips(QRect(Frm->pos(), Frm->size()));
}

bool LoadFormPlacement(CallTraceState& ct, QWidget* Frm, const std::string& IniFile) {
  AddCallTrace(ct, "LoadFormPlacement()");
  const FormPlacement pl =
      LoadFormPlacement(ct, IniFile, Frm->objectName().toStdString(), WindowTwips(Frm), ScreenTwips());
  // Integer division drops a remainder, so 15370 stored twips give 1024 pixels.
  Frm->move(pl.Normal.X / kTwipsPerPixel, pl.Normal.Y / kTwipsPerPixel);
  Frm->resize(pl.Normal.W / kTwipsPerPixel, pl.Normal.H / kTwipsPerPixel);
  // The normal geometry is set first, then the maximised flag is added to the window's existing
  // state flags.
  if (pl.Maximized) Frm->setWindowState(Frm->windowState() | Qt::WindowMaximized);
  return pl.Saved;
}

bool SaveFormPlacement(CallTraceState& ct, const QWidget* Frm, const std::string& IniFile) {
  AddCallTrace(ct, "SaveFormPlacement()");
  return SaveFormPlacement(ct, IniFile, Frm->objectName().toStdString(), Frm->isMaximized(), Frm->isMinimized(),
                           WindowTwips(Frm));
}
