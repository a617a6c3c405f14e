#pragma once
// The system clipboard through QClipboard (needs a QGuiApplication).
#include "platform/clipboard.h"

struct QtClipboard : Clipboard {
  void SetText(const std::string& text) override;
  std::string GetText() override;
};
