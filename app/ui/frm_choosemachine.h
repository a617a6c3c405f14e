#pragma once
// The machine choice dialog: the NC code window's machine list in a small
// modal dialog. Choosing an entry selects that machine in the NC code
// window at once; "Välj" and "Avbryt" both only close the dialog.

#include <QDialog>

#include "app/files/nccode.h"
#include "services/texts.h"

class QComboBox;
class QLabel;
class QPushButton;

class frm_ChooseMachine : public QDialog {
  Q_OBJECT
 public:
  frm_ChooseMachine(NCJob& nc, const TextState& texts, QWidget* owner);

  // Loads the list and shows the dialog modally until it is closed.
  void Run();

  ChooseMachineForm Form;
  QLabel* lblChooseMachine;
  QComboBox* comboMaskin;
  QPushButton* cmdOk;
  QPushButton* cmdCancel;

 private:
  void ShowForm();
  NCJob& Nc;
};
