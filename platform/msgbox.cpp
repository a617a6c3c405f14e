#include "platform/msgbox.h"

MsgResult MsgButtonResult(MsgButtons buttons, int n) {
  switch (buttons) {
    case MsgButtons::OK:
      return MsgResult::OK;
    case MsgButtons::OKCancel:
      return n == 2 ? MsgResult::Cancel : MsgResult::OK;
    case MsgButtons::YesNo:
      return n == 2 ? MsgResult::No : MsgResult::Yes;
    case MsgButtons::YesNoCancel:
      return n == 2 ? MsgResult::No : n == 3 ? MsgResult::Cancel : MsgResult::Yes;
  }
  return MsgResult::OK;
}

MsgResult HeadlessMsgBox::Show(const std::string& text, const std::string& title, MsgButtons buttons,
                               MsgIcon icon, int defaultButton) {
  Calls.push_back(Call{text, title, buttons, icon, defaultButton});
  if (DuringShow) DuringShow();
  if (Script.empty()) return MsgButtonResult(buttons, defaultButton);
  MsgResult r = Script.front();
  Script.pop_front();
  return r;
}
