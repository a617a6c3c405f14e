#include "platform/clipboard.h"

void HeadlessClipboard::SetText(const std::string& text) {
  Sets.push_back(text);
  Text = text;
}
