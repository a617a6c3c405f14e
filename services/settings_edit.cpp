/*
 * Keeps the settings dialog's state without a window. LoadSettingsEdit fills a SettingsEdit with a
 * private copy of the program settings, the machine names and the plug-in rows. Each handler then
 * changes only that copy or the selection fields beside it. Two constant tables pair each colour
 * button and folder field with a pointer to the ProgramSettings member it edits, and the accessors
 * reach that member by indexing with the enum value. SettingsOk assigns the copy over the live
 * settings and sets ModalResult to 1; SettingsCancel only sets it to 2.
 */
#include "services/settings_edit.h"

#include <exception>
#include <iterator>
#include <utility>

#include "services/helpers.h"

namespace {

// One row per SettingsColor value in enum order, giving the button's control name, its built-in
// label, its Tag and the member it edits; ColorInfo indexes this array directly with the enum
// value, so a new colour needs its row at the enum's position.
constexpr SettingsColorInfo kColors[] = {
    {SettingsColor::Draw, "cmdDrawcolor", "Ritfärg:", 496, &ProgramSettings::DrawColor},
    {SettingsColor::Origo, "cmdOrigoColor", "Origofärg:", 488, &ProgramSettings::OrigoColor},
    {SettingsColor::Axis, "cmdAxisColor", "Axelfärg:", 489, &ProgramSettings::AxisColor},
    {SettingsColor::Endpoint, "cmdEP", "Ändpunkter:", 490, &ProgramSettings::EndpointColor},
    {SettingsColor::Back, "cmdBackColor", "Bakgrundssfärg:", 487, &ProgramSettings::BackColor},
    {SettingsColor::Midpoint, "cmdMP", "Mittpunkter:", 491, &ProgramSettings::MidpointColor},
    {SettingsColor::Center, "cmdCP", "Centrumpunkter:", 492, &ProgramSettings::CenterColor},
    {SettingsColor::Intersec, "cmdIntersec", "Skärningspunkter:", 493, &ProgramSettings::IntersecColor},
    {SettingsColor::Quadrant, "cmdQP", "Kvadrantpunkter:", 494, &ProgramSettings::QuadrantColor},
    {SettingsColor::NC, "cmdVV", "V-väg Abs:", 495, &ProgramSettings::NCColor},
    {SettingsColor::Selected, "cmdSelected", "Vald:", 497, &ProgramSettings::SelectedColor},
    {SettingsColor::Temp, "cmdTemp", "Temporär:", 498, &ProgramSettings::TempColor},
    {SettingsColor::HighLight, "cmdHighlight", "Märkt:", 499, &ProgramSettings::HighLightColor},
    {SettingsColor::NCI, "cmdVVi", "V-väg Inkr:", 495, &ProgramSettings::NCIColor},
};
static_assert(std::size(kColors) == kSettingsColorCount);

constexpr SettingsFolderInfo kFolders[] = {
    {SettingsFolder::NC, &ProgramSettings::NCpath, "Ange sökväg för NC Program"},
    {SettingsFolder::GEO, &ProgramSettings::GEOpath, "Ange sökväg för ritningsfiler (GEO)"},
    {SettingsFolder::Post, &ProgramSettings::Postpath, "Ange sökväg för postprocessorer"},
};

// Row i of each table is the row of value i of its enum.
template <class Row, std::size_t N>
constexpr bool ByIdOrder(const Row (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].Id) != i) return false;
  return true;
}
// Both tables are checked at compile time, so the enum-to-index casts in the accessors below
// always land on the matching row.
static_assert(ByIdOrder(kColors) && ByIdOrder(kFolders));

// Removes only spaces and tabs at both ends, so "  /cnc/nc\t" becomes "/cnc/nc"; a string of
// blanks alone becomes empty because find_first_not_of finds nothing.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::span<const SettingsColorInfo> SettingsColors() { return kColors; }

const SettingsColorInfo& ColorInfo(SettingsColor c) { return kColors[static_cast<int>(c)]; }

platform::ColorRef& ColorField(ProgramSettings& s, SettingsColor c) { return s.*ColorInfo(c).Field; }

std::span<const SettingsFolderInfo> SettingsFolders() { return kFolders; }

std::string& FolderField(ProgramSettings& s, SettingsFolder f) { return s.*kFolders[static_cast<int>(f)].Field; }

const char* FolderBrowserTitle(SettingsFolder f) { return kFolders[static_cast<int>(f)].BrowserTitle; }

std::string AddBackslash(std::string& Path) {
  // Either separator counts as already present, so a path ending in '\' gets no '/' added;
  // "/data/geo" becomes "/data/geo/", and an empty path stays empty.
  if (!Path.empty() && Path.back() != '/' && Path.back() != '\\') Path += '/';
  return Path;
}

void LoadSettingsEdit(SettingsEdit& e, const ProgramSettings& current, const std::vector<std::string>& machines,
                      SettingsPlugins* plugins) {
  e.ModalResult = 0;
  e.Machines = machines;
  e.Copy = current;
  ShowSettings(e);
  // Cleared before the read: if Rows throws, the assignment never happens and the list stays
  // empty, with no selection and the setup button off.
  e.Plugins.clear();
  e.SelectedPlugin = -1;
  e.SetupEnabled = false;
  if (plugins) {
    try {
      e.Plugins = plugins->Rows();
    } catch (...) {
      // The list stays as far as it was read: empty.
    }
  }
}

// Takes the first exact match; with no match or no machines, MachineIndex stays -1 while
// Copy.MaskinDefined keeps its value.
void ShowSettings(SettingsEdit& e) {
  e.MachineIndex = -1;
  for (int i = 0; i < static_cast<int>(e.Machines.size()); ++i) {
    if (e.Machines[i] == e.Copy.MaskinDefined) {
      e.MachineIndex = i;
      break;
    }
  }
}

std::optional<MachineAtStart> SelectedMachineOption(const ProgramSettings& s) {
  // Checked in the order Last, Always, Ask, so when several flags are set the earlier one wins:
  // MaskinLast and MaskinAsk both true give Last.
  if (s.MaskinLast) return MachineAtStart::Last;
  if (s.MaskinUseDefined) return MachineAtStart::Always;
  if (s.MaskinAsk) return MachineAtStart::Ask;
  return std::nullopt;
}

void SelectMachineOption(SettingsEdit& e, MachineAtStart which) {
  e.Copy.MaskinAsk = which == MachineAtStart::Ask;
  e.Copy.MaskinLast = which == MachineAtStart::Last;
  e.Copy.MaskinUseDefined = which == MachineAtStart::Always;
}

void SelectComboMachine(SettingsEdit& e, int index) {
  if (index < 0 || index >= static_cast<int>(e.Machines.size())) return;
  e.MachineIndex = index;
  e.Copy.MaskinDefined = e.Machines[index];
}

void SetChosenFolder(SettingsEdit& e, SettingsFolder f, std::string folder) {
  // An empty choice leaves the field as it was; otherwise "/home/nc" is stored as "/home/nc/".
  if (folder.empty()) return;
  FolderField(e.Copy, f) = AddBackslash(folder);
}

void SetTypedFolder(SettingsEdit& e, SettingsFolder f, const std::string& text) {
  FolderField(e.Copy, f) = Trimmed(text);
}

void SelectPluginRow(SettingsEdit& e, SettingsPlugins* plugins, int row) {
  // The row is recorded even when it is out of range; the button stays off then, and
  // RunPluginSetup's own range check refuses it.
  e.SelectedPlugin = row;
  e.SetupEnabled = false;
  if (!plugins || row < 0 || row >= static_cast<int>(e.Plugins.size())) return;
  try {
    e.SetupEnabled = plugins->CanSetup(row);
  } catch (...) {
    e.SetupEnabled = false;
  }
}

bool RunPluginSetup(SettingsEdit& e, SettingsPlugins* plugins, std::string& error) {
  error.clear();
  if (!plugins || e.SelectedPlugin < 0 || e.SelectedPlugin >= static_cast<int>(e.Plugins.size())) return false;
  try {
    if (!plugins->CanSetup(e.SelectedPlugin)) return false;
    plugins->Setup(e.SelectedPlugin);
    return true;
  } catch (const std::exception& ex) {
    error = ex.what();
  } catch (...) {
    error = "Okänt fel";
  }
  // Reached only after a caught exception, so an exception whose what() is empty still yields the
  // generic text.
  if (error.empty()) error = "Okänt fel";
  return false;
}

bool NoPluginHost(const std::string&, std::string& message) {
  message = "Ingen plugin-värd";
  return false;
}

bool RegisterPlugins(CallTraceState& ct, const RegisterPluginFileHook& registerFile, const std::string& appPath,
                     std::string& message) {
  std::string folder = appPath;
  AddBackslash(folder);
  folder += "plugins";
  if (!FolderExists(folder)) return false;
  // An empty hook is replaced by NoPluginHost, so every file is then refused with its message.
  const RegisterPluginFileHook& reg = registerFile ? registerFile : RegisterPluginFileHook(NoPluginHost);
  const std::vector<std::string> files = GetFolderFiles(ct, folder, "so", true);
  std::string refused;
  int ok = 0;
  for (const std::string& file : files) {
    std::string reason;
    bool done = false;
    try {
      done = reg(file, reason);
    } catch (const std::exception& ex) {
      reason = ex.what();
    } catch (...) {
      // Discards any partial reason written before the throw, so the check below substitutes the
      // generic text.
      reason.clear();
    }
    if (done) {
      ++ok;
      continue;
    }
    if (reason.empty()) reason = "Okänt fel";
    refused += "\r\n" + GetFileName(file) + ": " + reason;
  }
  const std::string restart = "Omstartning av Quendal32 krävs för att plugin:erna skall fungera.";
  if (refused.empty()) {
    message = "Registrering av plugin:er klar. " + restart;
  } else {
    // For example, three files with one refused give "(2 av 3)" followed by the restart text and
    // the refused lines; with no files at all, refused is empty and the short completion text is
    // used.
    message = "Registrering av plugin:er klar (" + std::to_string(ok) + " av " + std::to_string(files.size()) +
              "). " + restart + "\r\n\r\nKunde inte registreras:" + refused;
  }
  return true;
}

void SettingsOk(SettingsEdit& e, ProgramSettings& current) {
  // Whole-struct assignment: every field of Copy, including ones no handler touched, replaces
  // current.
  current = e.Copy;
  e.ModalResult = 1;
}

void SettingsCancel(SettingsEdit& e) { e.ModalResult = 2; }
