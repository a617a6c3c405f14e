/*
 * Builds the modal print options dialog over O and the printer device. User signals write into O,
 * some through ChoosePrinter, ChooseOrientation and ChangeCopies, which also take the printer
 * device. ToWidgets copies O back with Updating set, and the handlers of signals that also fire on
 * program changes ignore those writes. Load sets the texts, options and printer list; showEvent
 * activates the options and shows the drawing or NC frame by print style. ShowPrintOptions runs
 * the dialog and keeps it loaded only after a result of 1.
 */
#include "app/ui/frm_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/ui/helpers_qt.h"
#include "app/ui/setlanguage.h"
#include "app/ui/widget_names.h"
#include "platform/msgbox.h"
#include "platform/qt/printer_qt.h"
#include "services/borrowed.h"

frm_print::frm_print(CallTraceState& ct, const TextState& texts, platform::PrinterDevice& printer, QWidget* owner)
    : platform::LastingDialog(owner), Ct(ct), Texts(texts), Printer(printer) {
  Named(this, "frm_print", "460");
  setWindowTitle(Utf8("Skriv ut"));
  setModal(true);
  auto* top = new QVBoxLayout(this);

  auto* frame2 = Named(new QGroupBox(Utf8("Skrivare")), "Frame2", "461");
  auto* printerRow = new QHBoxLayout(frame2);
  cbPrinter = Named(new QComboBox, "cbPrinter");
  cbPrinter->setMinimumWidth(240);
  btnPrinterSetup = Named(new QPushButton(Utf8("Inställningar...")), "btnPrinterSetup", "462");
  btnPrinterSetup->setAutoDefault(false);
  printerRow->addWidget(cbPrinter, 1);
  printerRow->addWidget(btnPrinterSetup);
  top->addWidget(frame2);

  auto* middle = new QHBoxLayout;
  auto* frame3 = Named(new QGroupBox(Utf8("Orientering")), "Frame3", "464");
  auto* orient = new QVBoxLayout(frame3);
  obPortrait = Named(new QRadioButton(Utf8("Stående")), "obPortrait", "467");
  obLandscape = Named(new QRadioButton(Utf8("Liggande")), "obLandscape", "468");
  orient->addWidget(obPortrait);
  orient->addWidget(obLandscape);
  middle->addWidget(frame3);
  auto* frame4 = Named(new QGroupBox(Utf8("Kopior")), "Frame4", "463");
  auto* copies = new QHBoxLayout(frame4);
  copies->addWidget(Named(new QLabel(Utf8("Antal kopior:")), "Label3", "466"));
  txtCopies = Named(new QSpinBox, "txtCopies");
  // The copy count is kept between 1 and kMaxCopies.
  txtCopies->setRange(1, kMaxCopies);
  copies->addWidget(txtCopies);
  middle->addWidget(frame4);
  top->addLayout(middle);

  frame_NC = Named(new QGroupBox(Utf8("Inställningar")), "frame_NC", "465");
  top->addWidget(frame_NC);
  frame_Ritning = Named(new QGroupBox(Utf8("Inställningar")), "frame_Ritning", "469");
  auto* drawing = new QGridLayout(frame_Ritning);
  drawing->addWidget(Named(new QLabel(Utf8("Skriv ut:")), "Label2", "472"), 0, 0);
  cbPoints = Named(new QCheckBox(Utf8("Punkter")), "cbPoints", "473");
  cbLines = Named(new QCheckBox(Utf8("Linjer")), "cbLines", "474");
  cbCircles = Named(new QCheckBox(Utf8("Cirklar")), "cbCircles", "475");
  cbEndpoints = Named(new QCheckBox(Utf8("Ändpunkter")), "cbEndpoints", "476");
  cbIntersecPoints = Named(new QCheckBox(Utf8("Skärningspunkter")), "cbIntersecPoints", "477");
  cbNC = Named(new QCheckBox(Utf8("Verktygsvägar")), "cbNC", "478");
  cbColor = Named(new QCheckBox(Utf8("Skriv ut i färg")), "cbColor", "471");
  drawing->addWidget(cbPoints, 1, 0);
  drawing->addWidget(cbLines, 2, 0);
  drawing->addWidget(cbCircles, 3, 0);
  drawing->addWidget(cbEndpoints, 1, 1);
  drawing->addWidget(cbIntersecPoints, 2, 1);
  drawing->addWidget(cbNC, 3, 1);
  drawing->addWidget(cbColor, 4, 0);
  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(Named(new QLabel(Utf8("Linjebredd:")), "Label1", "470"));
  cbLinjeBredd = Named(new QComboBox, "cbLinjeBredd");
  for (int w : LineWidthItems()) cbLinjeBredd->addItem(QString::number(w));
  widthRow->addWidget(cbLinjeBredd);
  widthRow->addStretch(1);
  drawing->addLayout(widthRow, 4, 1);
  top->addWidget(frame_Ritning);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKButton = Named(new QPushButton(Utf8("Skriv ut")), "OKButton");
  CancelButton = Named(new QPushButton(Utf8("Avbryt")), "CancelButton");
  OKButton->setDefault(true);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  top->addLayout(buttons);

  // activated and clicked fire only on user action, so these handlers need no Updating guard.
  // After a printer change, ToWidgets shows whatever ChoosePrinter changed in O.
  connect(cbPrinter, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    ChoosePrinter(O, Printer, i);
    ToWidgets();
  });
  // Orientation 1 is portrait and 2 is landscape, as ToWidgets reads them.
  connect(obPortrait, &QRadioButton::clicked, this, [this] { ChooseOrientation(O, Printer, 1); });
  connect(obLandscape, &QRadioButton::clicked, this, [this] { ChooseOrientation(O, Printer, 2); });
  connect(txtCopies, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int n) {
    // setValue in ToWidgets also fires valueChanged; the guard keeps that from reaching
    // ChangeCopies. The wait cursor covers ChangeCopies. If O.Copies then differs from n,
    // ToWidgets puts O's count back into the spin box.
    if (Updating) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ChangeCopies(O, Printer, n);
    QApplication::restoreOverrideCursor();
    if (O.Copies != n) ToWidgets();
  });
  connect(cbLinjeBredd, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
    // currentIndexChanged fires on program changes too, so only a user change while Updating is
    // clear is stored.
    if (!Updating) O.LineWidthIndex = i;
  });
  for (QCheckBox* c : {cbPoints, cbLines, cbCircles, cbEndpoints, cbIntersecPoints, cbNC, cbColor})
    connect(c, &QCheckBox::toggled, this, [this] {
      // toggled fires on setChecked too; outside ToWidgets, any one box's change re-reads all
      // seven into O.
      if (!Updating) FromCheckBoxes();
    });
  connect(btnPrinterSetup, &QPushButton::clicked, this, [this] {
    bool opened = false;
    // Tried in turn: the PrinterProperties hook, then a page setup dialog for a Qt printer device.
    // If neither opens, the message box reports it when one is set.
    if (PrinterProperties) {
      opened = PrinterProperties(this);
    } else if (auto* qt = dynamic_cast<platform::QtPrinterDevice*>(&Printer)) {
      QPageSetupDialog dlg(&qt->Printer(), this);
      dlg.exec();
      opened = true;
    }
    if (!opened && Box) Box->Show("OpenPrinter Failed!", "", platform::MsgButtons::OK, platform::MsgIcon::None);
    // The device's orientation is read back after setup; any value other than 2 counts as
    // portrait.
    O.Orientation = Printer.Orientation() == 2 ? 2 : 1;
    ToWidgets();
  });
  connect(OKButton, &QPushButton::clicked, this, [this] {
    // ModalResult 1 means print and 2 means cancel; closing by other means leaves the 0 that
    // ShowPrintOptions set before Run.
    O.ModalResult = 1;
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    O.ModalResult = 2;
    reject();
  });
  // Loaded with its window, so that a display loads it again without
  // filling its lists anew.
  Load();
}

void frm_print::Load() {
  // IsLoaded stays false until every step has finished, so a load that throws is run again on the
  // next display.
  IsLoaded = false;
  SetLanguage(Texts, Ct, this);
  LoadPrintOptions(O, Printer);
  ShowItems(*cbPrinter, O.Printers);
  ToWidgets();
  IsLoaded = true;
}

void frm_print::showEvent(QShowEvent* ev) {
  ActivatePrintOptions(O, Printer);
  frame_Ritning->setVisible(O.PrintStyle == kPrintDrawing);
  frame_NC->setVisible(O.PrintStyle != kPrintDrawing);
  ToWidgets();
  // The busy pointer of the window that opened the dialog goes back to
  // the normal one while the user chooses.
  QApplication::restoreOverrideCursor();
  // One override cursor is popped, and the owner window's own cursor is reset.
  if (QWidget* owner = parentWidget()) owner->window()->unsetCursor();
  platform::LastingDialog::showEvent(ev);
}

void frm_print::ToWidgets() {
  // Updating is held true through Borrowed while the widgets are written, so the guarded handlers
  // ignore these changes.
  const Borrowed updating(Updating, true);
  cbPrinter->setCurrentIndex(O.PrinterIndex);
  obPortrait->setChecked(O.Orientation == 1);
  obLandscape->setChecked(O.Orientation == 2);
  txtCopies->setValue(O.Copies);
  cbPoints->setChecked(O.Points);
  cbLines->setChecked(O.Lines);
  cbCircles->setChecked(O.Circles);
  cbEndpoints->setChecked(O.Endpoints);
  cbIntersecPoints->setChecked(O.IntersecPoints);
  cbNC->setChecked(O.NC);
  cbColor->setChecked(O.Color);
  cbLinjeBredd->setCurrentIndex(O.LineWidthIndex);
}

void frm_print::FromCheckBoxes() {
  O.Points = cbPoints->isChecked();
  O.Lines = cbLines->isChecked();
  O.Circles = cbCircles->isChecked();
  O.Endpoints = cbEndpoints->isChecked();
  O.IntersecPoints = cbIntersecPoints->isChecked();
  O.NC = cbNC->isChecked();
  O.Color = cbColor->isChecked();
}

int ShowPrintOptions(frm_print& dialog, platform::MsgBox* box, int style) {
  dialog.Box = box;
  try {
    // A dialog still loaded from a run that ended in printing keeps its lists and choices.
    if (!dialog.Loaded()) dialog.Load();
    dialog.SetPrintStyle(style);
    dialog.Options().ModalResult = 0;
    dialog.Run();
  } catch (...) {
    // Whatever was shown, the next display starts from its load.
    dialog.Unload();
    throw;
  }
  const int result = dialog.ModalResult();
  // Any result but 1 unloads the dialog, so the next display loads the printer's options again.
  if (result != 1) dialog.Unload();
  return result;
}
