#pragma once
// The settings dialog: shows a SettingsEdit and forwards the controls'
// events to its rules (services/settings_edit.h). Made once, with the
// window that owns it, and only hidden between displays: each display
// loads it (Load), shows it modally, and the caller reads ModalResult().

#include <memory>
#include <string>

#include "platform/qt/lasting_dialog.h"
#include "services/calltrace.h"
#include "services/settings_edit.h"
#include "services/texts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace platform {
struct ColorDialog;
struct FolderDialog;
struct MsgBox;
struct QtColorDialog;
struct QtFolderDialog;
}  // namespace platform

// The dialogs and hooks the settings window uses; each may be replaced
// (tests give the headless twins).
struct SettingsDialogServices {
  // The colour dialog (unset: the Qt one, owned by the settings window).
  platform::ColorDialog* Colors = nullptr;
  // The folder browser (unset: the Qt one, owned by the settings window).
  platform::FolderDialog* Folders = nullptr;
  // Message boxes: the registration result, a failed plug-in setup.
  platform::MsgBox* Box = nullptr;
  // Registers one plug-in file (unset: no plug-in host, every file refused).
  RegisterPluginFileHook RegisterPluginFile;
};

class frm_Settings : public platform::LastingDialog {
  Q_OBJECT
 public:
  frm_Settings(CallTraceState& ct, const TextState& texts, const std::string& appPath, QWidget* owner = nullptr);
  ~frm_Settings() override;

  // The load of each display: the language, the machine list, a copy of
  // `current` in the controls, the plug-in rows, the first tab, no result
  // yet; the services of this display.
  void Load(const ProgramSettings& current, const std::vector<std::string>& machines, SettingsPlugins* plugins,
            SettingsDialogServices services);

  // The edit state (the copy and the control rules).
  SettingsEdit& Edit() { return E; }
  int ModalResult() const { return E.ModalResult; }

  // PickColor of the dialog: the colour dialog started from Colour, with
  // its custom colours black; Colour itself when the user cancels.
  platform::ColorRef PickColor(platform::ColorRef Colour);
  // Puts the copy into the controls.
  void ShowSettings();
  // comboMaskin's items (the machine list), filled only where they changed.
  void ShowMachines(const std::vector<std::string>& machines);
  // OK: the copy becomes `target`, ModalResult 1, the dialog closes.
  void Accept(ProgramSettings& target);

  QTabWidget* SSTabSettings;
  QLineEdit* txtNC;
  QLineEdit* txtGEO;
  QLineEdit* txtPost;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  QCheckBox* chkHPArcs;
  QRadioButton* optAutoNone;
  QRadioButton* optAutoLast;
  QRadioButton* optAutoMall;
  QPushButton* ColorButton[kSettingsColorCount];
  QLabel* ColorLabel[kSettingsColorCount];  // the label beside each
  QCheckBox* chkUsePPMult;
  QRadioButton* optMaskinAsk;
  QRadioButton* optMaskinLast;
  QRadioButton* optMaskinAlways;
  QComboBox* comboMaskin;
  QTreeWidget* lvPluginList;
  QPushButton* cmdRegPlugins;
  QPushButton* cmdSetupPlugin;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // Where OK copies the settings (the program's record).
  ProgramSettings* Target = nullptr;

 private:
  void Browse(SettingsFolder f);
  void TakeTypedFolders();
  QLineEdit* FolderBox(SettingsFolder f) const;
  void ShowColor(int i);
  // The plug-in rows, filled only where they changed; none selected.
  void ShowPluginRows();

  CallTraceState& Ct;
  const TextState& Texts;
  SettingsEdit E;
  SettingsPlugins* Plugins = nullptr;
  // The program folder, read where it lives (it outlives the dialog).
  const std::string& AppPath;
  SettingsDialogServices Services;
  std::unique_ptr<platform::QtColorDialog> OwnColors;
  std::unique_ptr<platform::QtFolderDialog> OwnFolders;
};
