#pragma once
// Message boxes behind a small interface, so the cores can ask the user
// without a window system. HeadlessMsgBox is the twin for tests: it records
// every call and answers from a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// The answer: which button closed the box. A box closed by other means
// (Escape, window close) answers Cancel when it has one, else its only or
// "No" button as the toolkit decides; callers treat anything but the
// buttons they test for as the default path.
enum class MsgResult { OK = 1, Cancel = 2, Yes = 6, No = 7 };

struct MsgBox {
  virtual ~MsgBox() = default;
  // defaultButton is 1-based among the buttons shown (1 = the first).
  virtual MsgResult Show(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon, int defaultButton = 1) = 0;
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
  };
  std::vector<Call> Calls;
  // Answers, taken from the front; when empty the default button answers.
  std::deque<MsgResult> Script;
  // Runs inside Show, after the call is recorded and before it answers (a
  // test can do what the user's window system would do meanwhile).
  std::function<void()> DuringShow;

  MsgResult Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                 int defaultButton = 1) override;
};
