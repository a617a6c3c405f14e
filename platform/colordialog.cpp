#include "platform/colordialog.h"

bool HeadlessColorDialog::Choose(ColorRef& color, const std::string& title) {
  const std::optional<ColorRef> answer = Record(ColorDialogCall{color, title}, std::nullopt);
  if (!answer) return false;
  color = *answer;
  return true;
}
