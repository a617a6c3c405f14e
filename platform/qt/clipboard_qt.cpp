/*
 * Puts text on the application's system clipboard, clearing it first, and reads its text back as a
 * std::string.
 */
#include "platform/qt/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void QtClipboard::SetText(const std::string& text) {
  QClipboard* c = QGuiApplication::clipboard();
  c->clear();
  c->setText(QString::fromStdString(text));
}

std::string QtClipboard::GetText() { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace platform
