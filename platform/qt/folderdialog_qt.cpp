/*
 * Lets the user choose a folder in Qt's non-native file dialog, showing folders only. It gives the
 * folder's path, or nothing on cancel or when no path comes back.
 */
#include "platform/qt/folderdialog_qt.h"

#include <QFileDialog>

namespace platform {

std::optional<std::string> QtFolderDialog::Browse(const std::string& title, const std::string& startFolder) {
  QFileDialog dlg(Parent, QString::fromStdString(title), QString::fromStdString(startFolder));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
}

}  // namespace platform
