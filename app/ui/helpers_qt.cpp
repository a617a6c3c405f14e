/*
 * Qt-side helpers. The folder browser wraps a temporary Qt folder dialog around the window-free
 * BrowseForFolder, DrawLineAPI rounds double coordinates to pixels, and ShowItems refills a combo
 * box only when its items differ.
 */
#include "app/ui/helpers_qt.h"

#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>

#include "platform/numtext.h"
#include "platform/qt/folderdialog_qt.h"
#include "services/helpers.h"

namespace {

// RoundToInt32 gives no value when v does not fit in 32 bits; then the sign picks the extreme, so
// 3e10 becomes 2147483647.
int Pixel(double v) {
  const auto n = platform::RoundToInt32(v);
  if (n) return *n;
  return v < 0 ? -2147483647 : 2147483647;  // off any surface either way
}

}  // namespace

std::string BrowseForFolder(const std::string& Title, QWidget* hwndOwner, const std::string& StartFolder) {
  platform::QtFolderDialog browser(hwndOwner);
  return BrowseForFolder(Title, browser, StartFolder);
}

void DrawLineAPI(QPainter& hDC, double x1, double y1, double x2, double y2) {
  hDC.drawLine(QPoint(Pixel(x1), Pixel(y1)), QPoint(Pixel(x2), Pixel(y2)));
}

void ShowItems(QComboBox& box, const std::vector<std::string>& items) {
  // First the counts, then each text in order; any difference means a full refill.
  bool same = box.count() == static_cast<int>(items.size());
  for (int i = 0; same && i < box.count(); ++i) same = box.itemText(i).toStdString() == items[std::size_t(i)];
  if (same) return;
  const QSignalBlocker block(&box);
  box.clear();
  for (const std::string& item : items) box.addItem(QString::fromStdString(item));
}
