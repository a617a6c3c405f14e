/*
 * Reads a machine file's axis letters and factors and builds the operations list from the
 * toolpath. It keeps the default machine and the choice dialog in step with the NC window's combo.
 * Every selection goes through SelectMachine, so each one runs the view's MachineClick. Copying
 * and saving the NC text are handled here as well.
 */
#include "app/files/nccode.h"

#include <cmath>
#include <string_view>

#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/numtext.h"
#include "services/helpers.h"
#include "services/settings.h"

namespace {

// Its second field, 1, is the factor that a missing FORMATDEFS entry yields.
constexpr const char* kDefaultFormatDef = "0,1,1,0,0,0,0,0";
// The status text's sentence after a copy without a program.
constexpr std::string_view kNothingToCopy = "Det finns inget NC-program att kopiera. Urklippet har tömts.";

// The factor of the FORMATDEFS entry that FORMATS `word` names; 1.0 when it
// names none or when the factor cannot scale coordinates (reported).
double AxisFactor(NCJob& nc, const platform::IniDoc& doc, const std::string& file, const std::string& word) {
  const int32_t n = INIReadLong(nc.ct, doc, "FORMATS", word, 0);
  // A missing FORMATS key also reads as 0.
  if (n == 0) return 1.0;
  const std::string def = INIReadString(nc.ct, doc, "FORMATDEFS", std::to_string(n), kDefaultFormatDef);
  const std::optional<double> f = ExtractMult(def, 1.0);
  if (f && *f != 0 && std::isfinite(*f)) return *f;
  // The job's own box is preferred over the trace's. With neither, nothing is shown, but 1.0 is
  // still returned.
  if (platform::MsgBox* box = nc.Box ? nc.Box : nc.ct.Box)
    box->Show("Maskinfilen " + file + " anger axelfaktorn \"" + def + "\" för " + word + " (FORMATDEFS " +
                  std::to_string(n) + "). Den kan inte användas; faktorn 1 används.",
              "Fel", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  return 1.0;
}

std::string ShownNumber(double v, char decimalMark) {
  std::string s = platform::FormatSignificant(v, 15);
  for (char& c : s)
    if (c == '.') c = decimalMark;
  return s;
}

// Two type codes share each label. Any other type gets nullptr and so no row.
const char* OperationLabel(int typ) {
  switch (typ) {
    case 0:
    case 6: return "G0";
    case 1:
    case 7: return "G01";
    case 2:
    case 8: return "G02";
    case 3:
    case 9: return "G03";
    default: return nullptr;
  }
}

}  // namespace

std::optional<double> ExtractMult(const std::string& s, double Default) {
  const std::size_t first = s.find(',');
  if (first == std::string::npos) return Default;
  const std::size_t second = s.find(',', first + 1);
  if (second == std::string::npos) return Default;
  // Example: "3,2,0,0,0,1,0,0" has commas at positions 1 and 3, so the text between them, "2", is
  // parsed.
  return platform::ParseDouble(std::string_view(s).substr(first + 1, second - first - 1));
}

void ReadPPInfo(NCJob& nc, AxisInfo& Axes) {
  AddCallTrace(nc.ct, "ReadPPInfo()");
  // The values are built in a local and assigned at the end, so anything the file lacks, or an
  // error skips, keeps its start value.
  AxisInfo a;
  const int index = nc.Window.ListIndex;
  TrapErrors(nc.ct, [&] {
    if (index < 0 || index >= kMaxMachines || index >= int(nc.Window.MachineNames.size())) return;
    // Slots are 1-based, so combo entry index reads slot index + 1.
    const std::string file = NativePath(nc.Machines.Slot[std::size_t(index + 1)].File);
    platform::IniDoc doc;
    platform::IniLoadFile(file, doc);
    if (nc.Settings.PPUseMult) {
      a.AxisFactor1 = AxisFactor(nc, doc, file, "X");
      a.AxisFactor2 = AxisFactor(nc, doc, file, "Y");
    }
    a.AxisName1 = INIReadString(nc.ct, doc, "MACHINE", "X", a.AxisName1);
    a.AxisName2 = INIReadString(nc.ct, doc, "MACHINE", "Y", a.AxisName2);
    a.AxisName3 = INIReadString(nc.ct, doc, "MACHINE", "Z", a.AxisName3);
  });
  Axes = a;
}

void SetDefault(NCJob& nc) {
  NCCodeState& w = nc.Window;
  if (w.MachineNames.empty()) return;
  int index = 0;
  for (int i = 0; i < int(w.MachineNames.size()); ++i)
    if (w.MachineNames[std::size_t(i)] == nc.Settings.DefaultMachine) {
      index = i;
      break;
    }
  // When the machine is already selected, no click runs and DefaultMachine takes the combo's name.
  // A new selection leaves DefaultMachine as it was here.
  if (index == w.ListIndex) {
    nc.Settings.DefaultMachine = w.ComboText();
    return;
  }
  SelectMachine(w, index);
}

std::vector<NCOperationRow> NCOperations(const Kernel& k, char decimalMark) {
  std::vector<NCOperationRow> rows;
  // Each row keeps its element's own number i, so a skipped element leaves a gap: elements 1, 2
  // and 3, with 2 unlabelled, give rows 1 and 3.
  for (int i = 1; i <= k.VVCount; ++i) {
    const VVElement& e = k.VVList[std::size_t(i)];
    const char* label = OperationLabel(e.Typ);
    if (!label) continue;
    rows.push_back(
        {std::to_string(i), label, ShownNumber(e.X1, decimalMark) + ", " + ShownNumber(e.Y1, decimalMark)});
  }
  return rows;
}

void CopyNCCode(NCCodeState& w, platform::Clipboard& clipboard) {
  clipboard.SetText(w.Text);
  // Without a program, the note is added only once, however often the button is pressed.
  if (!w.Text.empty() || w.Status.ends_with(kNothingToCopy)) return;
  // Example: "0 rader" becomes "0 rader. Det finns …", while a status already ending in '.' gets
  // only a space.
  if (!w.Status.empty()) w.Status += w.Status.ends_with('.') ? " " : ". ";
  w.Status += kNothingToCopy;
}

bool SaveNCText(const std::string& Text, const std::string& FileName, std::string* error) {
  try {
    SaveTextFile(Text, FileName, TextCoding::Cp1252);
    return true;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

void ChooseMachineLoad(ChooseMachineForm& f, NCCodeState& w, const ProgramSettings& s) {
  f.Names = w.MachineNames;
  f.ListIndex = -1;
  f.OkEnabled = false;
  for (int i = 0; i < int(f.Names.size()); ++i)
    if (f.Names[std::size_t(i)] == s.DefaultMachine) {
      f.ListIndex = i;
      f.OkEnabled = true;
      // Only a different entry is selected, so the machine already chosen does not run again.
      if (w.ListIndex != i) SelectMachine(w, i);
      break;
    }
}

void ChooseMachineClick(ChooseMachineForm& f, NCCodeState& w, int index) {
  if (index < 0 || index >= int(f.Names.size())) return;
  f.ListIndex = index;
  f.OkEnabled = true;
  SelectMachine(w, index);
}
