#pragma once
// The colour dialog behind a small interface. HeadlessColorDialog is the
// twin for tests: it records every call and answers from a script.
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/scripted.h"

namespace platform {

struct ColorDialog {
  virtual ~ColorDialog() = default;
  // Opens at `color`, with the custom colours all black and any colour
  // allowed. OK: `color` becomes the chosen colour and the result is true.
  // Cancel: `color` is left as it was and the result is false.
  virtual bool Choose(ColorRef& color, const std::string& title = {}) = 0;
};

struct ColorDialogCall {
  ColorRef Start = 0;  // the colour the dialog opened at
  std::string Title;
};

// Answers: a colour (OK) or nullopt (Cancel); an empty script cancels.
struct HeadlessColorDialog : ColorDialog, platform::ScriptedCalls<ColorDialogCall, std::optional<ColorRef>> {
  bool Choose(ColorRef& color, const std::string& title = {}) override;
};

}  // namespace platform
