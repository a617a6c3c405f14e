#pragma once
// A command engine stand-in for the value-input tests: records what the
// dialog hands on.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "geometry/valueinput.h"
#include "services/calltrace.h"

namespace geometry::test {

struct Call {
  double X, Y, V1, V2, V3;
  std::string Txt;
};

struct FakeHost : ValueInputHost {
  int Mode = 1;
  ::InputValues Values;
  ValueInputAxes AxesValue;
  bool Typed = false;
  bool ThrowInCheck = false;  // the command engine fails
  int Resets = 0;
  std::vector<Call> Calls;
  std::vector<std::string> Trace;
  std::vector<int32_t> Errors;
  // Language texts by id; an id not here answers "" (no language file).
  std::map<int, std::string> Texts;

  int InputMode() override { return Mode; }
  ::InputValues& InputValues() override { return Values; }
  ValueInputAxes Axes() override { return AxesValue; }
  std::string GetText(int id) override { return Texts[id]; }
  void SetTypedInput(bool t) override { Typed = t; }
  void CheckInput(double X, double Y, double V1, double V2, double V3, const std::string& Txt) override {
    Calls.push_back({X, Y, V1, V2, V3, Txt});
    if (ThrowInCheck) throw RunError(ErrSubscript);
  }
  void ResetAction() override { ++Resets; }
  void AddCallTrace(const std::string& n) override { Trace.push_back(n); }
  void ShowError(int32_t number, const std::string&) override { Errors.push_back(number); }
};

// The user's part: runs while the form is "shown".
struct FakeDialog : ValueInputDialog {
  ValueInputState* St = nullptr;
  std::function<void(ValueInputState&)> User;
  int Placed = 0, Shown = 0;
  ValueInputForm Seen;  // the form as it opened
  void Place() override { ++Placed; }
  void ShowModal() override {
    ++Shown;
    Seen = St->Form;
    if (User) User(*St);
  }
};

}  // namespace geometry::test
