#pragma once
// Message boxes behind a small interface, so the cores can ask the user
// without a window system. HeadlessMsgBox is the twin for tests: it records
// every call and answers from a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// The answer: which button closed the box. A box closed without a button
// (Escape, the window's close button) answers Cancel when it has one, else
// No, else OK (MsgClosedResult), unless ShowClosedAs names the answer.
enum class MsgResult { OK = 1, Cancel = 2, Yes = 6, No = 7 };

struct MsgBox {
  virtual ~MsgBox() = default;
  // defaultButton is 1-based among the buttons shown (1 = the first).
  virtual MsgResult Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                         int defaultButton = 1) = 0;
  // As Show, but a box closed without pressing a button (Escape, the
  // window's close button) answers `closed` (one of its buttons). A box
  // that cannot tell the two apart shows as Show does.
  virtual MsgResult ShowClosedAs(const std::string& text, const std::string& title, MsgButtons buttons,
                                 MsgIcon icon, int defaultButton, MsgResult closed) = 0;
};

// The result of pressing button n (1-based) of a button set; the first
// button for an n out of range.
MsgResult MsgButtonResult(MsgButtons buttons, int n);

struct HeadlessMsgBox : MsgBox {
  struct Call {
    std::string Text;
    std::string Title;
    MsgButtons Buttons = MsgButtons::OK;
    MsgIcon Icon = MsgIcon::None;
    int DefaultButton = 1;
    // What closing the box without a button answers (Show: the toolkit's
    // choice, recorded as Cancel or No where the box has one, else OK).
    MsgResult Closed = MsgResult::OK;
  };
  std::vector<Call> Calls;
  // Answers, taken from the front; when empty the default button answers.
  std::deque<MsgResult> Script;
  // Runs inside Show, after the call is recorded and before it answers (a
  // test can do what the user's window system would do meanwhile).
  std::function<void()> DuringShow;

  MsgResult Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                 int defaultButton = 1) override;
  MsgResult ShowClosedAs(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                         int defaultButton, MsgResult closed) override;
};

// What a box of these buttons answers when it is closed without a button.
MsgResult MsgClosedResult(MsgButtons buttons);

}  // namespace platform
