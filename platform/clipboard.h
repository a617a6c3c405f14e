#pragma once
// The system clipboard's text behind a small interface. HeadlessClipboard
// is the twin for tests: a clipboard of its own that records each change.
#include <string>
#include <vector>

namespace platform {

struct Clipboard {
  virtual ~Clipboard() = default;
  // Empties the clipboard and puts `text` on it.
  virtual void SetText(const std::string& text) = 0;
  // The text on the clipboard ("" when it holds none).
  virtual std::string GetText() = 0;
};

struct HeadlessClipboard : Clipboard {
  std::string Text;               // what the clipboard holds now
  std::vector<std::string> Sets;  // every text put on it, in order
  void SetText(const std::string& text) override;
  std::string GetText() override { return Text; }
};

}  // namespace platform
