#pragma once
// The system clipboard through QClipboard (needs a QGuiApplication).
#include "platform/clipboard.h"

namespace platform {

struct QtClipboard : Clipboard {
  void SetText(const std::string& text) override;
  std::string GetText() override;
};

}  // namespace platform
