/*
 * Converts colours between ColorRef and QColor by their red, green and blue channels, and lets the
 * user pick one in Qt's non-native colour dialog.
 */
#include "platform/qt/colordialog_qt.h"

#include <QColorDialog>

namespace platform {

QColor ToQColor(ColorRef c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

ColorRef FromQColor(const QColor& c) { return MakeColorRef(c.red(), c.green(), c.blue()); }

bool QtColorDialog::Choose(ColorRef& color, const std::string& title) {
  // Every custom colour slot is reset to black before each display, so none left from an earlier
  // choice shows.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::black));
  QColorDialog dlg(ToQColor(color), Parent);
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  if (!title.empty()) dlg.setWindowTitle(QString::fromStdString(title));
  // On cancel or an invalid selection, color is left as it was.
  if (dlg.exec() != QDialog::Accepted) return false;
  const QColor chosen = dlg.selectedColor();
  if (!chosen.isValid()) return false;
  color = FromQColor(chosen);
  return true;
}

}  // namespace platform
