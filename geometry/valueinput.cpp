/*
 * Implements the value dialog without its window. A table gives, for each input mode, the value
 * each row reads and writes and its label. SetupValueInput fills the form from the host's stored
 * values or from given entries. ValueInputBody shows the form through st.Dialog, then reads the
 * rows back as numbers, divides coordinates by the axis factors and passes the values to the
 * host's CheckInput. The form handlers change only st.Form; EvaluateRow uses ReportedRow and
 * ReportedText so the same failure is not reported twice. KernelHost connects all of this to a
 * Kernel.
 */
#include "geometry/valueinput.h"

#include <cmath>

#include "geometry/command.h"
#include "geometry/kernel.h"
#include "platform/numtext.h"
#include "services/calltrace.h"
#include "services/texts.h"

namespace geometry {

namespace {

// A field that does not read back as a number.
constexpr int32_t kErrTypeMismatch = 13;

// Which value of the record a numeric row of a mode reads and writes.
enum class Field { None, X, Y, R, D, V, SV, IV, L, NR, W, H };

// Index 0 of each array is unused. A nonzero textId takes its label from the host's texts;
// otherwise the literal is used.
struct ModeLayout {
  int mode;
  Field field[4];  // rows 1..3; None = hidden
  int textId[4];   // label text id; 0 = literal below
  const char* literal[4];
};

// Every layout but Direction and PlugIn (laid out apart). The coordinate
// rows of Point, PointRadius and WidthHeightAngle carry the axis mark; their
// labels are built below.
const ModeLayout kLayouts[] = {
    {InputLayout::Point,
     {Field::None, Field::X, Field::Y, Field::None},
     {0, 0, 0, 0},
     {nullptr, nullptr, nullptr, nullptr}},
    {InputLayout::PointRadius,
     {Field::None, Field::X, Field::Y, Field::R},
     {0, 0, 0, 0},
     {nullptr, nullptr, nullptr, "R = "}},
    {InputLayout::Radius,
     {Field::None, Field::R, Field::None, Field::None},
     {0, 0, 0, 0},
     {nullptr, "R = ", nullptr, nullptr}},
    {InputLayout::AngleLength, {Field::None, Field::V, Field::L, Field::None}, {0, 1080, 1081, 0}, {}},
    {InputLayout::DistanceCount, {Field::None, Field::D, Field::NR, Field::None}, {0, 1082, 1083, 0}, {}},
    {InputLayout::Angle, {Field::None, Field::V, Field::None, Field::None}, {0, 1080, 0, 0}, {}},
    {InputLayout::Distance, {Field::None, Field::D, Field::None, Field::None}, {0, 1082, 0, 0}, {}},
    {InputLayout::AngleDistanceCount, {Field::None, Field::V, Field::D, Field::NR}, {0, 1080, 1082, 1083}, {}},
    {InputLayout::StartIncrementCount, {Field::None, Field::SV, Field::IV, Field::NR}, {0, 1084, 1085, 1083}, {}},
    {InputLayout::Text,
     {Field::None, Field::None, Field::None, Field::None},
     {0, 0, 0, 0},
     {nullptr, "Text = ", nullptr, nullptr}},
    {InputLayout::WidthHeightAngle, {Field::None, Field::W, Field::H, Field::V}, {0, 1086, 1087, 1080}, {}},
};

// Returns null for None, Direction, PlugIn and any unlisted mode, which SetupValueInput treats as
// having no layout.
const ModeLayout* FindLayout(int mode) {
  for (const ModeLayout& l : kLayouts)
    if (l.mode == mode) return &l;
  return nullptr;
}

// Returns a reference, so the same table entry both fills a row and stores the number read back
// from it.
double& ValueOf(InputValues& v, Field f) {
  switch (f) {
    case Field::X: return v.X;
    case Field::Y: return v.Y;
    case Field::R: return v.R;
    case Field::D: return v.D;
    case Field::V: return v.V;
    case Field::SV: return v.SV;
    case Field::IV: return v.IV;
    case Field::L: return v.L;
    case Field::NR: return v.NR;
    case Field::W: return v.W;
    case Field::H: return v.H;
    case Field::None: break;
  }
  return v.X;  // not reached: callers skip Field::None
}

// Text is not touched, so the field keeps whatever text it has unless the caller sets it.
void ShowRow(ValueInputRow& row, std::string label, bool equals) {
  row.Label = std::move(label);
  row.LabelVisible = row.FieldVisible = true;
  row.EqualsVisible = equals;
}

// The row's text also stays as it is here.
void HideRow(ValueInputRow& row) {
  row.Label.clear();
  row.LabelVisible = row.FieldVisible = row.EqualsVisible = false;
}

}  // namespace

// The check catches -0 as well, which would otherwise be shown with its sign. Only '.' is swapped:
// a formatted 2.5 with a ',' mark becomes 2,5.
std::string FormatInputNumber(double v, char decimalMark) {
  if (v == 0.0) return "0";  // also for -0
  std::string s = platform::FormatSignificant(v, 15);
  for (char& c : s)
    if (c == '.') c = decimalMark;
  return s;
}

// Both '.' and the user's mark are read as the decimal point; "1,5" with a ',' mark reads as 1.5.
// On failure, v is left unchanged.
bool ReadInputNumber(const std::string& text, char decimalMark, double& v) {
  std::string s = text;
  for (char& c : s)
    if (c == decimalMark) c = '.';
  const std::optional<double> r = platform::ParseDouble(s);
  if (!r) return false;
  v = *r;
  return true;
}

bool SetupValueInput(ValueInputState& st, ValueInputHost& host, int mode, const std::string& Entry1,
                     const std::string& Entry2, const std::string& Entry3) {
  ValueInputForm& f = st.Form;
  const std::string* entry[4] = {nullptr, &Entry1, &Entry2, &Entry3};

  // Direction mode hides all rows and leaves their texts and Validate as they were. Since the rows
  // are hidden, InputOk evaluates nothing.
  if (mode == InputLayout::Direction) {
    for (int r = 1; r <= 3; ++r) HideRow(f.Row[r]);
    f.OkVisible = false;
    f.DirectionVisible = true;
    return true;  // fields not filled, Validate unchanged
  }
  f.OkVisible = true;
  f.DirectionVisible = false;

  if (mode == InputLayout::PlugIn) {
    // Plug-in request: the entries name the values; fields keep their text.
    for (int r = 1; r <= 3; ++r) {
      // An empty entry hides the row; a name such as "Depth" gives the label "Depth = ".
      if (entry[r]->empty())
        HideRow(f.Row[r]);
      else
        ShowRow(f.Row[r], *entry[r] + " = ", true);
    }
    f.Validate = true;
    return true;
  }

  const ModeLayout* l = FindLayout(mode);
  if (!l) return false;
  InputValues& values = host.InputValues();
  const ValueInputAxes axes = host.Axes();
  for (int r = 1; r <= 3; ++r) {
    ValueInputRow& row = f.Row[r];
    // Text mode has no numeric field, so it fills row 1 from Entry1 or from the stored text S. Its
    // other rows have Field::None and are hidden.
    if (mode == InputLayout::Text && r == 1) {
      ShowRow(row, l->literal[1], false);
      row.Text = Entry1.empty() ? values.S : Entry1;
      continue;
    }
    const Field fld = l->field[r];
    if (fld == Field::None) {
      HideRow(row);
      continue;
    }
    std::string label;
    // With an empty mark and the default axis name, the label is "X = ".
    if (fld == Field::X)
      label = axes.Mark1 + axes.Name1 + " = ";
    else if (fld == Field::Y)
      label = axes.Mark2 + axes.Name2 + " = ";
    else if (l->textId[r] != 0) {
      label = TextOrBuiltIn(host.GetText(l->textId[r]), l->textId[r]);
    } else
      label = l->literal[r];
    if (fld == Field::W) label = axes.Mark1 + label;
    if (fld == Field::H) label = axes.Mark2 + label;
    ShowRow(row, label, true);
    // A given entry overrides the stored value, and is shown as it is.
    row.Text = entry[r]->empty() ? FormatInputNumber(ValueOf(values, fld), st.DecimalMark) : *entry[r];
  }
  // With no Entry1, the whole first field is selected, so typing replaces it. With an entry, the
  // caret goes to its end; Activate clamps the 999.
  if (Entry1.empty()) {
    f.SelStart = 0;
    f.SelLength = 999;
  } else {
    f.SelStart = 999;
    f.SelLength = 0;
  }
  // Mode 12 is InputLayout::Text, whose line is kept as typed and never evaluated as an
  // expression.
  f.Validate = mode != 12;
  return true;
}

namespace {

// ValueInput's work; `accepted` turns true once the dialog was accepted.
bool ValueInputBody(ValueInputState& st, ValueInputHost& host, std::string& Entry1, std::string& Entry2,
                    std::string& Entry3, bool& accepted) {
  // The dialog is moved to its anchor before the form is filled and shown.
  if (st.Dialog) st.Dialog->Place();
  const int mode = host.InputMode();
  if (!SetupValueInput(st, host, mode, Entry1, Entry2, Entry3)) return false;
  if (!st.Dialog) return false;

  ValueInputForm& f = st.Form;
  // A new use starts with no failed or reported row.
  f.FailedRow = 0;
  f.ReportedRow = 0;
  f.Visible = true;
  st.Dialog->ShowModal();
  f.Visible = false;

  if (f.ModalResult != 1) {
    // A cancel resets the current action, except in Direction mode.
    if (mode != 13) host.ResetAction();
    return false;
  }
  accepted = true;
  // The chosen direction is already in Form.Parameters.
  if (mode == InputLayout::Direction) return true;
  if (mode == InputLayout::PlugIn) {
    Entry1 = f.Row[1].Text;
    Entry2 = f.Row[2].Text;
    Entry3 = f.Row[3].Text;
    return true;
  }

  InputValues& values = host.InputValues();
  if (mode == InputLayout::Text) {
    values.S = f.Row[1].Text;
    host.SetTypedInput(true);
    host.CheckInput(0, 0, 0, 0, 0, values.S);
    return true;
  }

  // The mode is known to have a layout here, because SetupValueInput succeeded and the modes
  // without a layout have already returned.
  const ModeLayout* l = FindLayout(mode);
  double typed[4] = {0, 0, 0, 0};
  for (int r = 1; r <= 3; ++r) {
    if (l->field[r] == Field::None) continue;
    // A failed read reports a type mismatch and returns true. Rows read before it have already
    // been stored.
    if (!ReadInputNumber(f.Row[r].Text, st.DecimalMark, typed[r])) {
      host.ShowError(kErrTypeMismatch, "Type mismatch");
      return true;
    }
    // The stored value is the typed one, before any scaling by the axis factors.
    ValueOf(values, l->field[r]) = typed[r];
  }

  // Coordinates are machine values: divide by the axis factors. A factor
  // of 0 fails like a division by zero, before anything reaches the
  // command engine.
  const ValueInputAxes axes = host.Axes();
  const bool scaled =
      mode == InputLayout::Point || mode == InputLayout::PointRadius || mode == InputLayout::WidthHeightAngle;
  if (scaled && (axes.Factor1 == 0.0 || axes.Factor2 == 0.0 || !std::isfinite(axes.Factor1) ||
                 !std::isfinite(axes.Factor2))) {
    host.ShowError(ErrDivByZero, ErrorDescription(ErrDivByZero));
    return true;
  }
  double X = 0, Y = 0, V1 = 0, V2 = 0, V3 = 0;
  // A typed X of 10 with Factor1 2 becomes 5.
  if (mode == InputLayout::Point || mode == InputLayout::PointRadius) {
    X = typed[1] / axes.Factor1;
    Y = typed[2] / axes.Factor2;
    if (mode == InputLayout::PointRadius) V1 = typed[3];
  } else if (mode == InputLayout::WidthHeightAngle) {
    V1 = typed[1] / axes.Factor1;
    V2 = typed[2] / axes.Factor2;
    V3 = typed[3];
  } else {
    V1 = typed[1];
    V2 = typed[2];
    V3 = typed[3];
  }
  // A huge value divided by a tiny factor can become infinite; it is reported as an overflow
  // instead of being passed on.
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(V1) || !std::isfinite(V2)) {
    host.ShowError(ErrOverflow, ErrorDescription(ErrOverflow));
    return true;
  }
  host.SetTypedInput(true);
  host.CheckInput(X, Y, V1, V2, V3, "");
  return true;
}

}  // namespace

bool ValueInput(ValueInputState& st, ValueInputHost& host, std::string& Entry1, std::string& Entry2,
                std::string& Entry3, int) {
  // Exceptions from the body are reported through the host. The result is then whether the dialog
  // had already been accepted.
  host.AddCallTrace("ValueInput()");
  bool accepted = false;
  try {
    return ValueInputBody(st, host, Entry1, Entry2, Entry3, accepted);
  } catch (const RunError& e) {
    host.ShowError(e.Number, e.what());
  } catch (const std::exception& e) {
    host.ShowError(ErrInvalidCall, e.what());
  }
  return accepted;
}

namespace {

// Evaluates a field. With `quiet`, a text whose failure was already shown
// fails again without a second message.
bool EvaluateRow(ValueInputState& st, int row, bool quiet) {
  ValueInputForm& f = st.Form;
  std::string text = f.Row[row].Text;
  // Leaving a field and then pressing OK with the same failing text does not report it a second
  // time.
  if (quiet && f.ReportedRow == row && f.ReportedText == text) return false;
  const double v = st.ExprParser.ParseExpression(text);
  if (st.ExprParser.LastFailed()) {
    f.ReportedRow = row;
    // The text is recorded so an unchanged retry can be recognized.
    f.ReportedText = f.Row[row].Text;
    return false;
  }
  if (f.ReportedRow == row) f.ReportedRow = 0;
  // On success, the field shows the formatted value in place of the typed text.
  f.Row[row].Text = FormatInputNumber(v, st.DecimalMark);
  return true;
}

}  // namespace

bool InputEvaluateField(ValueInputState& st, int row) { return EvaluateRow(st, row, false); }

bool InputOk(ValueInputState& st) {
  ValueInputForm& f = st.Form;
  f.FailedRow = 0;
  if (f.Validate) {
    // Hidden rows are skipped. The first visible row that fails stops the check, and Handle moves
    // the focus to it.
    for (int r = 1; r <= 3; ++r) {
      if (!f.Row[r].FieldVisible) continue;
      if (!EvaluateRow(st, r, true)) {
        f.FailedRow = r;
        return false;
      }
    }
  }
  f.ModalResult = 1;
  f.Visible = false;
  return true;
}

void InputCancel(ValueInputState& st) {
  st.Form.ModalResult = 2;
  st.Form.Visible = false;
}

// The direction is stored before OK, so it is set even if OK keeps the form open.
bool InputDirection(ValueInputState& st, int parameters) {
  st.Form.Parameters = parameters;
  return InputOk(st);
}

void InputFieldLostFocus(ValueInputState& st, int row) {
  // Evaluates quietly, so the failure is reported once for both this focus loss and a later OK
  // with the same text.
  if (st.Form.Validate && st.Form.Row[row].FieldVisible) EvaluateRow(st, row, true);
}

void InputOutsideClick(ValueInputState& st, bool rightButton) {
  if (rightButton)
    InputCancel(st);
  else
    InputOk(st);
}

namespace {

// The command engine and services of the kernel behind the dialog.
struct KernelHost final : ValueInputHost {
  Kernel& k;
  explicit KernelHost(Kernel& kernel) : k(kernel) {}
  int InputMode() override { return k.cmd.InputMode; }
  ::InputValues& InputValues() override { return k.vi.InputValues; }
  // When GetAxes is unset, the axes default to X and Y with factor 1 and no marks.
  ValueInputAxes Axes() override { return k.vi.GetAxes ? k.vi.GetAxes() : ValueInputAxes{}; }
  std::string GetText(int id) override { return KernelText(k, id); }
  void SetTypedInput(bool typed) override { k.cmd.TypedInput = typed; }
  void CheckInput(double X, double Y, double V1, double V2, double V3, const std::string& Txt) override {
    ::CheckInput(k, X, Y, V1, V2, V3, Txt);
  }
  void ResetAction() override { ::ResetAction(k); }
  void AddCallTrace(const std::string& name) override { ::AddCallTrace(k.ct, name); }
  void ShowError(int32_t number, const std::string& description) override {
    // The error is set in the call trace and then shown through the standard report.
    SetError(k.ct, number, description);
    ::ShowError(k.ct);
  }
};

}  // namespace

bool ValueInput(Kernel& k, std::string& Entry1, std::string& Entry2, std::string& Entry3, int unused) {
  // The parser's message box is set again on every call, before the dialog opens.
  k.vi.ExprParser.SetMessageBox(KernelBox(k));
  KernelHost host(k);
  return ValueInput(k.vi, host, Entry1, Entry2, Entry3, unused);
}

}  // namespace geometry
