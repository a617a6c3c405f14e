#include "app/ui/frm_choosemachine.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/services/settings.h"
#include "app/ui/setlanguage.h"

frm_ChooseMachine::frm_ChooseMachine(NCJob& nc, const TextState& texts, QWidget* owner)
    : QDialog(owner), Nc(nc) {
  setObjectName("frm_ChooseMachine");
  setProperty("Tag", QString("2410"));
  setWindowTitle(QString::fromUtf8("Välj maskin"));
  setModal(true);

  lblChooseMachine = new QLabel(QString::fromUtf8("Välj maskin:"), this);
  lblChooseMachine->setObjectName("lblChooseMachine");
  lblChooseMachine->setProperty("Tag", QString("2411"));
  comboMaskin = new QComboBox(this);
  comboMaskin->setObjectName("comboMaskin");
  comboMaskin->setMinimumContentsLength(20);
  cmdOk = new QPushButton(QString::fromUtf8("Välj"), this);
  cmdOk->setObjectName("cmdOk");
  cmdOk->setProperty("Tag", QString("2412"));
  cmdCancel = new QPushButton("Avbryt", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setProperty("Tag", QString("2413"));
  cmdCancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblChooseMachine);
  layout->addWidget(comboMaskin);
  layout->addLayout(buttons);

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
  cmdOk->setDefault(Form.OkEnabled);
  cmdOk->setAutoDefault(Form.OkEnabled);
}
