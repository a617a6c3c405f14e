#pragma once
// The common part of the headless twins of the platform services: each call
// is recorded, then answered from the front of a script; when the script is
// used up the twin's own fallback answers (what a user who closes the window
// at once would get).
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class Call, class Answer>
struct ScriptedCalls {
  std::vector<Call> Calls;
  std::deque<Answer> Script;
  // Runs inside each call, after it is recorded and before it answers (a
  // test can do what the user's window system would do meanwhile).
  std::function<void()> DuringShow;

 protected:
  Answer Record(Call call, Answer fallback) {
    Calls.push_back(std::move(call));
    if (DuringShow) DuringShow();
    if (Script.empty()) return fallback;
    Answer a = std::move(Script.front());
    Script.pop_front();
    return a;
  }
};

}  // namespace platform
