#pragma once
// The value-input dialog without its window: the layout per input mode, the
// field evaluation, the OK / Cancel / direction / "=" handlers and what an
// accepted dialog stores and hands to the command engine. The Qt form
// (geometry/ui/frm_input) shows this state and forwards its events here.

#include <cstdint>
#include <functional>
#include <string>

#include "geometry/exprparser.h"
#include "services/input_values.h"

struct Kernel;

namespace geometry {

// The value dialog's layouts (the command state's InputMode), by what they
// ask for.
namespace InputLayout {
inline constexpr int None = 0;         // no dialog for this step
inline constexpr int Point = 1;        // X, Y
inline constexpr int PointRadius = 2;  // X, Y, R
inline constexpr int Radius = 5;
inline constexpr int AngleLength = 6;
inline constexpr int DistanceCount = 7;
inline constexpr int Angle = 8;
inline constexpr int Distance = 9;
inline constexpr int AngleDistanceCount = 10;
inline constexpr int StartIncrementCount = 11;
inline constexpr int Text = 12;       // one line of text (the NC text)
inline constexpr int Direction = 13;  // the two direction buttons, no fields
inline constexpr int WidthHeightAngle = 14;
inline constexpr int PlugIn = 255;  // the rows a plug-in names
}  // namespace InputLayout

// The chosen machine's axes as the dialog labels and scales them.
struct ValueInputAxes {
  std::string Name1 = "X", Name2 = "Y";
  double Factor1 = 1.0, Factor2 = 1.0;
  std::string Mark1, Mark2;  // AxisMark1 / AxisMark2: "" when unscaled
};

// What the dialog needs from the command engine and the services around it.
struct ValueInputHost {
  virtual ~ValueInputHost() = default;
  virtual int InputMode() = 0;
  virtual ::InputValues& InputValues() = 0;
  virtual ValueInputAxes Axes() = 0;
  virtual std::string GetText(int id) = 0;
  virtual void SetTypedInput(bool typed) = 0;
  // Coordinates travel as double here; the command engine decides what
  // it keeps of them.
  virtual void CheckInput(double X, double Y, double V1, double V2, double V3, const std::string& Txt) = 0;
  virtual void ResetAction() = 0;
  virtual void AddCallTrace(const std::string& name) = 0;
  // A run-time failure inside ValueInput, for the standard error report.
  virtual void ShowError(int32_t number, const std::string& description) = 0;
};

// One row of the form: label, text field and "=" button.
struct ValueInputRow {
  std::string Label;
  std::string Text;
  bool LabelVisible = false;
  bool FieldVisible = false;
  bool EqualsVisible = false;
};

// The form's state: what frm_input shows and what its handlers change.
// Created once and only hidden between uses, so field texts, Validate and
// Parameters survive from one use to the next.
struct ValueInputForm {
  ValueInputRow Row[4];  // rows 1..3
  bool OkVisible = true;
  bool DirectionVisible = false;  // "Medurs (G2)" and "Moturs (G3)"
  int ModalResult = 0;            // 1 OK, 2 Cancel
  bool Validate = false;
  int Parameters = 0;  // 2 = G2 pressed, 3 = G3 pressed
  bool Visible = false;
  // Selection of Text1 when the dialog opens.
  int SelStart = 0;
  int SelLength = 0;
  // The row whose field failed to evaluate on OK (0 none): the dialog
  // stays open and this field takes the focus.
  int FailedRow = 0;
  // The field text whose failure was last shown: leaving that field and
  // then pressing OK with the text unchanged shows the message once.
  int ReportedRow = 0;
  std::string ReportedText;
};

// Shows the form modally and returns when it is hidden; the window side.
struct ValueInputDialog {
  virtual ~ValueInputDialog() = default;
  // Moves the form to the main window's value-input frame (every use).
  virtual void Place() = 0;
  virtual void ShowModal() = 0;
};

// The module's state: the form, the evaluator, the last typed values, the
// user's decimal mark and the window that shows the form.
struct ValueInputState {
  ValueInputForm Form;
  clsExpressionParser ExprParser;
  // InputValues: filled from the settings at start-up, given the clicked
  // point by a double-click on the drawing, updated by every accepted use.
  ::InputValues InputValues;
  // The chosen machine's axis names, factors and marks; unset: X, Y,
  // unscaled.
  std::function<ValueInputAxes()> GetAxes;
  char DecimalMark = '.';
  ValueInputDialog* Dialog = nullptr;

  explicit ValueInputState(platform::MsgBox* msg = nullptr) : ExprParser(msg) {}
};

// A number as the dialog shows it: up to 15 significant digits, the given
// decimal mark, no grouping, exponent form for very large and small values.
std::string FormatInputNumber(double v, char decimalMark);
// Reads a shown number back ("." or the decimal mark); false when the text
// is not a number.
bool ReadInputNumber(const std::string& text, char decimalMark, double& v);

// Lays the form out for `mode` and fills it (steps before the dialog shows).
// False when the mode has no layout.
bool SetupValueInput(ValueInputState& st, ValueInputHost& host, int mode, const std::string& Entry1,
                     const std::string& Entry2, const std::string& Entry3);

// Opens the dialog for the current InputMode and, when it is accepted,
// stores the typed values and hands them to the command engine. True when
// the dialog was accepted. The fourth argument is not used.
bool ValueInput(ValueInputState& st, ValueInputHost& host, std::string& Entry1, std::string& Entry2,
                std::string& Entry3, int = 0);

// The same on the kernel: its command state, CheckInput, ResetAction, call
// trace and texts, with the form state k.vi. The entry point of the step
// handlers, the main window and the plug-in host.
bool ValueInput(Kernel& k, std::string& Entry1, std::string& Entry2, std::string& Entry3, int = 0);

// Handlers of the form.
// Replaces a field by the text of its evaluated value; false (text kept)
// when it does not evaluate. The "=" buttons; always evaluates and reports.
bool InputEvaluateField(ValueInputState& st, int row);
// OK: evaluates the visible fields when Validate is on; hides the form with
// ModalResult 1 when all of them are valid. False when it stays open.
bool InputOk(ValueInputState& st);
void InputCancel(ValueInputState& st);
// "Medurs (G2)" (2) and "Moturs (G3)" (3): Parameters, then OK.
bool InputDirection(ValueInputState& st, int parameters);
// A field losing the focus.
void InputFieldLostFocus(ValueInputState& st, int row);
// A mouse press outside the form (after the grace period): left accepts,
// right cancels.
void InputOutsideClick(ValueInputState& st, bool rightButton);

}  // namespace geometry
