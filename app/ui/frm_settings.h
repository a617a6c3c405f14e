#pragma once
// The settings dialog: shows a SettingsEdit and forwards the controls'
// events to its rules (app/services/settings_edit.h). Created for each
// display; the caller reads ModalResult() after Exec().

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "app/services/calltrace.h"
#include "app/services/settings_edit.h"
#include "app/services/texts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
struct MsgBox;

// A colour of the settings (0x00BBGGRR) as a Qt colour and back.
QColor ColorRefToQColor(ColorRef c);
ColorRef QColorToColorRef(const QColor& c);

// The dialogs the settings window opens; each may be replaced (tests).
struct SettingsDialogServices {
    // The colour dialog: the chosen colour, or nothing when cancelled.
    std::function<std::optional<ColorRef>(ColorRef start, QWidget* owner)> PickColor;
    // The folder browser: the chosen folder, or nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& start, QWidget* owner)>
        BrowseFolder;
    // Message boxes (the registration result).
    MsgBox* Box = nullptr;
};

// The platform's dialogs.
SettingsDialogServices DefaultSettingsDialogServices();

class frm_Settings : public QDialog {
    Q_OBJECT
public:
    frm_Settings(CallTraceState& ct, const TextState& texts, const ProgramSettings& current,
                 const std::vector<std::string>& machines, SettingsPlugins* plugins, std::string appPath,
                 SettingsDialogServices services, QWidget* owner = nullptr);

    // The edit state (the copy and the control rules).
    SettingsEdit& Edit() { return E; }
    int ModalResult() const { return E.ModalResult; }

    // PickColor of the dialog: the platform colour dialog started from
    // Colour; Colour itself when the user cancels.
    ColorRef PickColor(ColorRef Colour);
    // Puts the copy into the controls.
    void ShowSettings();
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

    CallTraceState& Ct;
    SettingsEdit E;
    SettingsPlugins* Plugins;
    std::string AppPath;
    SettingsDialogServices Services;
};
