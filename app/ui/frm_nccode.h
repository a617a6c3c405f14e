#pragma once
// The NC code window: the generated NC program, the machine choice, the
// sequence-number and comment switches and the toolpath's operations. It
// shows the NC generation's state (NCJob::Window) and forwards its events:
// the machine combo to SelectMachine, the first tab to GenNCCode, the save
// and print buttons to the main window's commands.
//
// Created hidden at start-up, owned by the main window, shown modeless and
// only hidden between uses. While it is shown the kernel's NCCodeShown is
// set, so toolpath changes regenerate the program.

#include <QDialog>

#include "app/files/nccode.h"
#include "platform/clipboard.h"
#include "services/texts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class NCTextBox;

class frm_nccode : public QDialog, public NCCodeView {
  Q_OBJECT
 public:
  // Loads the window (placement, language texts, the state) hidden.
  frm_nccode(NCJob& nc, Kernel& k, const TextState& texts, NCCodeCommands& commands,
             platform::Clipboard& clipboard, QWidget* owner);

  // Shows the state again: machine list and selection, NC text, status
  // text and the switches. The text is set in one call, and only when it
  // changed; a text that cannot be shown leaves the text box empty and the
  // failure goes on to the caller.
  void ShowState();

  // Fills the operations list from the toolpath (at every activation).
  void FillOperations();

  // Stores the window's placement in the settings file (section
  // frm_nccode); the window is unloaded at the program's end. A window
  // that has neither a saved position nor was ever shown stores nothing, so
  // its first showing is placed next time.
  void SavePlacement();

  // The part of the owner the window may cover at its first showing (the
  // main window's drawing surface, below its menus and toolbars). Without
  // a saved position the first showing places the window beside the
  // owner, or over that part (PlaceBesideOwner).
  void SetPlacementAnchor(QWidget* area) { Anchor = area; }

  void ShowWindow() override;
  void HideWindow() override;
  void ProcessEvents() override;

  QTabWidget* SSTabNC;
  QWidget* frameTop;
  QLabel* lbl_maskin;
  QComboBox* combo_Maskin;
  QPushButton* cmdClipboard;
  QPushButton* cmdSaveNC;
  QPushButton* cmdPrintNC;
  NCTextBox* txtNCCode;  // read-only: the program is regenerated, never edited
  QTreeWidget* lvOps;
  QWidget* frameSettings;
  QCheckBox* cbBlockNummer;
  QCheckBox* cbComments;
  QLabel* StatusBar;

 protected:
  bool event(QEvent* ev) override;
  void showEvent(QShowEvent* ev) override;
  void hideEvent(QHideEvent* ev) override;

 private:
  void CopyToClipboard();
  // The first showing's place, clear of the owner's menus and toolbars.
  void PlaceFirstShowing();

  NCJob& Nc;
  Kernel& K;
  NCCodeCommands& Commands;
  platform::Clipboard& Clip;
  std::string ShownText;
  bool HaveShownText = false;
  QWidget* Anchor = nullptr;
  // The window has its place: a saved one, or the first showing's.
  bool Placed = false;
};
