/*
 * Keeps every text set, in order, and the latest as the clipboard content.
 */
#include "platform/clipboard.h"

namespace platform {

void HeadlessClipboard::SetText(const std::string& text) {
  Sets.push_back(text);
  Text = text;
}

}  // namespace platform
