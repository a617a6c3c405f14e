/*
 * Records each call with its start colour and title; a scripted colour confirms, none cancels.
 */
#include "platform/colordialog.h"

namespace platform {

bool HeadlessColorDialog::Choose(ColorRef& color, const std::string& title) {
  const std::optional<ColorRef> answer = Record(ColorDialogCall{color, title}, std::nullopt);
  if (!answer) return false;
  color = *answer;
  return true;
}

}  // namespace platform
