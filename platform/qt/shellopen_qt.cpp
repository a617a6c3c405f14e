/*
 * Turns a target into a URL, resolving a relative path against the current directory, and hands it
 * to QDesktopServices.
 */
#include "platform/qt/shellopen_qt.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace platform {

QUrl ShellOpenUrl(const std::string& target) {
  const QString t = QString::fromStdString(target);
  if (IsUrl(target)) return QUrl(t);
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(t));
}

bool QtShellOpen::Open(const std::string& target) {
  // An empty target is refused without any call.
  if (target.empty()) return false;
  const QUrl url = ShellOpenUrl(target);
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace platform
