/*
 * Builds the modal machine-choice dialog and keeps its controls in step with the ChooseMachineForm
 * state. Run has ChooseMachineLoad fill that state from the NC window and settings, copies the
 * names into the combo, and shows the dialog modally. Each user choice goes through
 * ChooseMachineClick to the form and the NC window; ShowForm then puts back the form's selection
 * and whether OK is enabled.
 */
#include "app/ui/frm_choosemachine.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/setlanguage.h"
#include "app/ui/widget_names.h"
#include "services/settings.h"

frm_ChooseMachine::frm_ChooseMachine(NCJob& nc, const TextState& texts, QWidget* owner) : QDialog(owner), Nc(nc) {
  Named(this, "frm_ChooseMachine", "2410");
  setWindowTitle(Utf8("Välj maskin"));
  setModal(true);

  lblChooseMachine = Named(new QLabel(Utf8("Välj maskin:"), this), "lblChooseMachine", "2411");
  comboMaskin = Named(new QComboBox(this), "comboMaskin");
  comboMaskin->setMinimumContentsLength(20);
  cmdOk = Named(new QPushButton(Utf8("Välj"), this), "cmdOk", "2412");
  cmdCancel = Named(new QPushButton("Avbryt", this), "cmdCancel", "2413");
  cmdCancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblChooseMachine);
  layout->addWidget(comboMaskin);
  layout->addLayout(buttons);

  // activated fires only on a user choice, not on setCurrentIndex, so ShowForm's own selection
  // change does not re-run the choice.
  connect(comboMaskin, &QComboBox::activated, this, [this](int index) {
    ChooseMachineClick(Form, Nc.Window, index);
    ShowForm();
  });
  connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  SetLanguage(texts, Nc.ct, this);
}

void frm_ChooseMachine::Run() {
  ChooseMachineLoad(Form, Nc.Window, Nc.Settings);
  {
    // Signals are held back while the list is rebuilt, so no handler sees the empty or half-filled
    // combo.
    const QSignalBlocker block(comboMaskin);
    comboMaskin->clear();
    for (const std::string& name : Form.Names) comboMaskin->addItem(QString::fromStdString(name));
  }
  ShowForm();
  exec();
}

void frm_ChooseMachine::ShowForm() {
  const QSignalBlocker block(comboMaskin);
  comboMaskin->setCurrentIndex(Form.ListIndex);
  cmdOk->setEnabled(Form.OkEnabled);
  // OK is the Enter key's default only while it is enabled, so Enter with no usable choice does
  // not press it.
  cmdOk->setDefault(Form.OkEnabled);
  cmdOk->setAutoDefault(Form.OkEnabled);
}
