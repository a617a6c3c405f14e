#pragma once
// The settings dialog without its window: a private copy of the program
// settings that the dialog's controls edit, with the rules of each control.
// OK copies the whole copy back; Cancel throws it away. Nothing here writes
// the settings file (that happens at exit).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/settings.h"

// One row of the plug-in list: name, version and description.
struct SettingsPluginRow {
  std::string Name;
  std::string Version;
  std::string Desc;
};

// What the dialog needs of the plug-in host. Any member may throw; the
// dialog goes on (a failed list read ends the filling quietly).
struct SettingsPlugins {
  virtual ~SettingsPlugins() = default;
  // The loaded plug-ins, in plug-in order.
  virtual std::vector<SettingsPluginRow> Rows() = 0;
  // Plug-in index (from 0): it has a setup of its own (can(1)).
  virtual bool CanSetup(int index) = 0;
  virtual void Setup(int index) = 0;
};

// Registers one plug-in file: the plug-in host loads it through the checks
// it applies at start-up. True when the file is a usable plug-in; false
// with `message` saying why not. May throw; the caller counts that as a
// refusal.
using RegisterPluginFileHook = std::function<bool(const std::string& path, std::string& message)>;

// The hook's answer where there is no plug-in host: every file refused.
bool NoPluginHost(const std::string& path, std::string& message);

// The fourteen colour buttons, in the order of the colour tab (two to a
// row of its grid).
enum class SettingsColor {
  Draw,
  Origo,
  Axis,
  Endpoint,
  Back,
  Midpoint,
  Center,
  Intersec,
  Quadrant,
  NC,
  Selected,
  Temp,
  HighLight,
  NCI,
};
inline constexpr int kSettingsColorCount = 14;

struct SettingsColorInfo {
  SettingsColor Id;
  const char* Button;                          // the button's control name
  const char* Label;                           // the built-in label
  int Tag;                                     // the label's text id
  platform::ColorRef ProgramSettings::*Field;  // the field it edits
};
// The colour buttons, in their order.
std::span<const SettingsColorInfo> SettingsColors();
// Button name, label and Tag of each colour button.
const SettingsColorInfo& ColorInfo(SettingsColor c);
// The field of the copy a colour button edits.
platform::ColorRef& ColorField(ProgramSettings& s, SettingsColor c);

// The three folder fields: NC programs, drawing files, machine definitions.
enum class SettingsFolder { NC, GEO, Post };

struct SettingsFolderInfo {
  SettingsFolder Id;
  std::string ProgramSettings::*Field;
  const char* BrowserTitle;  // the folder browser's title
};
// The folder fields, in their order.
std::span<const SettingsFolderInfo> SettingsFolders();
std::string& FolderField(ProgramSettings& s, SettingsFolder f);
// The folder browser's title for a field.
const char* FolderBrowserTitle(SettingsFolder f);

// How the machine is chosen at start: the three option buttons.
enum class MachineAtStart { Ask, Last, Always };

struct SettingsEdit {
  ProgramSettings Copy;
  std::vector<std::string> Machines;  // comboMaskin's items
  int MachineIndex = -1;              // the combo's selection, -1 none
  std::vector<SettingsPluginRow> Plugins;
  int SelectedPlugin = -1;    // selected row of the plug-in list, -1 none
  bool SetupEnabled = false;  // cmdSetupPlugin
  // 1 after OK, 2 after Cancel; closing the window another way leaves it.
  int16_t ModalResult = 0;
};

// Appends the path separator unless the path already ends with one ('/' or
// '\'); changes Path in place and returns it. An empty path stays empty.
std::string AddBackslash(std::string& Path);

// The dialog's load: no result yet, the machine items, a copy of `current`,
// the plug-in rows (none when plugins is null or its list cannot be read).
void LoadSettingsEdit(SettingsEdit& e, const ProgramSettings& current, const std::vector<std::string>& machines,
                      SettingsPlugins* plugins);

// The combo's selection for the copy's MaskinDefined: the first equal item,
// else none (the value is kept either way).
void ShowSettings(SettingsEdit& e);

// Which of the three machine option buttons the copy selects. The buttons
// take MaskinAsk, MaskinUseDefined and MaskinLast in that order, each set
// button clearing the others: Last wins over Always, Always over Ask, and
// none is selected when all three are off. Then the selection of one.
std::optional<MachineAtStart> SelectedMachineOption(const ProgramSettings& s);
void SelectMachineOption(SettingsEdit& e, MachineAtStart which);

// The combo's click: MaskinDefined becomes the item's text.
void SelectComboMachine(SettingsEdit& e, int index);

// A folder chosen in the browser: with a trailing separator into the field.
void SetChosenFolder(SettingsEdit& e, SettingsFolder f, std::string folder);
// A folder typed into the field: kept as typed, blanks at both ends removed.
void SetTypedFolder(SettingsEdit& e, SettingsFolder f, const std::string& text);

// A row of the plug-in list clicked (from 0): the setup button is enabled
// exactly when that plug-in has a setup.
void SelectPluginRow(SettingsEdit& e, SettingsPlugins* plugins, int row);
// cmdSetupPlugin: the selected plug-in's setup, when it has one. False
// when there was nothing to run or it failed; `error` then says why (empty
// when nothing was selected).
bool RunPluginSetup(SettingsEdit& e, SettingsPlugins* plugins, std::string& error);

// cmdRegPlugins: registers each plug-in file of the program folder's
// plugins/ (shared libraries, name order) through `registerFile` (unset:
// NoPluginHost). Returns false when there is no such folder (nothing
// happens then); otherwise the message text for the box titled
// "Plugin:er": the completion text when every file registered, else how
// many did and every refused file's name with the reason.
bool RegisterPlugins(CallTraceState& ct, const RegisterPluginFileHook& registerFile, const std::string& appPath,
                     std::string& message);

// OK: the copy becomes the program's settings, ModalResult 1.
void SettingsOk(SettingsEdit& e, ProgramSettings& current);
// Cancel: ModalResult 2; the copy is dropped.
void SettingsCancel(SettingsEdit& e);
