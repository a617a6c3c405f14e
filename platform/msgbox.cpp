/*
 * Maps button numbers and box closings to answers for each button set, and implements the scripted
 * test box. Show passes its set's closed answer to ShowClosedAs, which records the call, runs the
 * hook, then answers from the script or else as the default button would.
 */
#include "platform/msgbox.h"

namespace platform {

MsgResult MsgButtonResult(MsgButtons buttons, int n) {
  switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::OKCancel: return n == 2 ? MsgResult::Cancel : MsgResult::OK;
    case MsgButtons::YesNo: return n == 2 ? MsgResult::No : MsgResult::Yes;
    // Button 2 is No, 3 is Cancel; 1 and any other number give Yes.
    case MsgButtons::YesNoCancel: return n == 2 ? MsgResult::No : n == 3 ? MsgResult::Cancel : MsgResult::Yes;
  }
  return MsgResult::OK;
}

MsgResult MsgClosedResult(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
  }
  return MsgResult::OK;
}

MsgResult HeadlessMsgBox::Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                               int defaultButton) {
  return ShowClosedAs(text, title, buttons, icon, defaultButton, MsgClosedResult(buttons));
}

MsgResult HeadlessMsgBox::ShowClosedAs(const std::string& text, const std::string& title, MsgButtons buttons,
                                       MsgIcon icon, int defaultButton, MsgResult closed) {
  Calls.push_back(Call{text, title, buttons, icon, defaultButton, closed});
  if (DuringShow) DuringShow();
  // An empty script answers as pressing defaultButton: YesNo with 2 gives No.
  if (Script.empty()) return MsgButtonResult(buttons, defaultButton);
  MsgResult r = Script.front();
  Script.pop_front();
  return r;
}

}  // namespace platform
