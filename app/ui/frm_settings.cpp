/*
 * Builds the settings dialog's four tabs in its constructor, loads a SettingsEdit (E) with a copy
 * of the current settings, and fills the controls from that copy. Each control's signal is routed
 * to an edit rule that changes E.Copy, and ShowSettings pushes the whole copy back into the
 * widgets. Text typed into a folder box reaches the copy only through TakeTypedFolders. That runs
 * on editingFinished, before each browse and before OK, so Accept never misses a typed path. OK
 * copies into Target and closes; Cancel calls SettingsCancel and rejects.
 */
#include "app/ui/frm_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/setlanguage.h"
#include "app/ui/widget_names.h"
#include "platform/msgbox.h"
#include "platform/qt/colordialog_qt.h"
#include "platform/qt/folderdialog_qt.h"
#include "services/helpers.h"

namespace {

// Converts a UTF-8 std::string to a QString for the widgets.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A colour button: the frame the style draws for a button, its face the
// colour of its "colorRef" property exactly. (The style shades a button's
// own background, a style sheet's too, so a face left to it shows a
// lighter colour than the one it stands for.)
class ColorSwatch : public QPushButton {
 protected:
  // The colour is stored as an int property by ShowColor and cast back here, so both sides must
  // keep the same int form of ColorRef.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // Only the content rectangle inside the bevel is filled, so the style's frame stays visible
    // around the colour.
    const QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.fillRect(face, platform::ToQColor(static_cast<platform::ColorRef>(property("colorRef").toInt())));
  }
};

}  // namespace

frm_Settings::frm_Settings(CallTraceState& ct, const TextState& texts, const ProgramSettings& current,
                           const std::vector<std::string>& machines, SettingsPlugins* plugins,
                           const std::string& appPath, SettingsDialogServices services, QWidget* owner)
    : QDialog(owner), Ct(ct), Plugins(plugins), AppPath(appPath), Services(std::move(services)) {
  // Without a given colour dialog a Qt one is made with this dialog as parent and kept in
  // OwnColors. Services.Colors then points into it, so PickColor never sees a null dialog.
  if (!Services.Colors) {
    OwnColors = std::make_unique<platform::QtColorDialog>(this);
    Services.Colors = OwnColors.get();
  }
  if (!Services.Folders) {
    OwnFolders = std::make_unique<platform::QtFolderDialog>(this);
    Services.Folders = OwnFolders.get();
  }
  // Every control is created and named here, before SetLanguage runs at the end of the
  // constructor.
  Named(this, "frm_Settings", "2310");
  setWindowTitle(Utf8("Inställningar"));
  setModal(true);

  auto* top = new QVBoxLayout(this);
  SSTabSettings = Named(new QTabWidget(this), "SSTabSettings", "479");
  top->addWidget(SSTabSettings);

  // Tab 0: folders, accurate circles, what to load at start.
  auto* tab1 = new QWidget;
  auto* tab1Layout = new QVBoxLayout(tab1);
  auto* frameTab1 = Named(new QGroupBox(Utf8("Sökvägar")), "frame_tab1", "481");
  auto* folders = new QGridLayout(frameTab1);
  // One folder row per entry: label text, the label's object name and tag, then the line edit's
  // and browse button's names; the loop places them in grid columns 0, 1 and 2.
  struct FolderRow {
    const char* label;
    const char* labelName;
    const char* tag;
    const char* box;
    const char* button;
  };
  const FolderRow rows[3] = {{"NC Program:", "Label1", "482", "txtNC", "Command1"},
                             {"GEO filer:", "Label2", "483", "txtGEO", "Command2"},
                             {"Postprocessorer:", "Label3", "484", "txtPost", "Command3"}};
  QLineEdit* boxes[3];
  QPushButton* buttons[3];
  for (int r = 0; r < 3; ++r) {
    folders->addWidget(Named(new QLabel(Utf8(rows[r].label)), rows[r].labelName, rows[r].tag), r, 0);
    boxes[r] = Named(new QLineEdit, rows[r].box);
    boxes[r]->setMinimumWidth(260);
    folders->addWidget(boxes[r], r, 1);
    buttons[r] = Named(new QPushButton(Utf8("...")), rows[r].button);
    buttons[r]->setFixedWidth(32);
    // A button that is not auto-default does not take over Enter when it has focus, so Enter stays
    // with OKButton, the default.
    buttons[r]->setAutoDefault(false);
    folders->addWidget(buttons[r], r, 2);
  }
  // The arrays serve only the loop; the members keep the order NC, GEO, Post, the same order
  // FolderBox maps from SettingsFolder.
  txtNC = boxes[0];
  txtGEO = boxes[1];
  txtPost = boxes[2];
  Command1 = buttons[0];
  Command2 = buttons[1];
  Command3 = buttons[2];
  tab1Layout->addWidget(frameTab1);
  chkHPArcs = Named(new QCheckBox(Utf8("Rita noggranna cirklar")), "chkHPArcs");
  tab1Layout->addWidget(chkHPArcs);
  auto* frame1 = Named(new QGroupBox(Utf8("Ladda vid uppstart ")), "Frame1", "2323");
  auto* frame1Layout = new QVBoxLayout(frame1);
  optAutoNone = Named(new QRadioButton(Utf8("Inget")), "optAutoNone", "2320");
  optAutoLast = Named(new QRadioButton(Utf8("Senste geometri")), "optAutoLast", "2321");
  optAutoMall = Named(new QRadioButton(Utf8("Mall")), "optAutoMall", "2322");
  frame1Layout->addWidget(optAutoNone);
  frame1Layout->addWidget(optAutoLast);
  frame1Layout->addWidget(optAutoMall);
  tab1Layout->addWidget(frame1);
  tab1Layout->addStretch(1);
  SSTabSettings->addTab(tab1, Utf8("Program"));

  // Tab 1: the fourteen colours.
  auto* tab2 = new QWidget;
  auto* tab2Layout = new QVBoxLayout(tab2);
  auto* frameTab2 = Named(new QGroupBox(Utf8("Färger")), "frame_tab2", "486");
  auto* colors = new QGridLayout(frameTab2);
  // Two colours per grid row, each as a label and its button. For example, i = 5 gives row 2 and
  // column 2, so the label is in column 2 and the button in column 3; i = 4 gives row 2, column 0.
  for (int i = 0; i < kSettingsColorCount; ++i) {
    const SettingsColorInfo& info = ColorInfo(static_cast<SettingsColor>(i));
    // Each label's object name is "lbl" followed by its button's name.
    const std::string labelName = std::string("lbl") + info.Button;
    auto* label = ColorLabel[i] = new QLabel(Utf8(info.Label));
    label->setObjectName(Q(labelName));
    label->setProperty(kTagProperty, QString::number(info.Tag));
    ColorButton[i] = Named(new ColorSwatch, info.Button);
    ColorButton[i]->setFixedSize(48, 22);
    ColorButton[i]->setAutoDefault(false);
    const int row = i / 2;
    const int col = (i % 2) * 2;
    colors->addWidget(label, row, col);
    colors->addWidget(ColorButton[i], row, col + 1);
    // i is captured by value, so each button edits its own colour in the copy and repaints only
    // itself. A cancelled pick writes the same colour back.
    connect(ColorButton[i], &QPushButton::clicked, this, [this, i] {
      platform::ColorRef& field = ColorField(E.Copy, static_cast<SettingsColor>(i));
      field = PickColor(field);
      ShowColor(i);
    });
  }
  tab2Layout->addWidget(frameTab2);
  tab2Layout->addStretch(1);
  SSTabSettings->addTab(tab2, Utf8("Färger"));

  // Tab 2: diameter values and the machine at start.
  auto* tab3 = new QWidget;
  auto* tab3Layout = new QVBoxLayout(tab3);
  auto* frame3 = Named(new QGroupBox(Utf8("Inmatning av värden")), "Frame3", "2328");
  auto* frame3Layout = new QVBoxLayout(frame3);
  chkUsePPMult = Named(new QCheckBox(Utf8("Använd Diametermått (Om tillgängligt)")), "chkUsePPMult", "2329");
  frame3Layout->addWidget(chkUsePPMult);
  tab3Layout->addWidget(frame3);
  auto* frame2 = Named(new QGroupBox(Utf8("Maskin vid uppstart ")), "Frame2", "2324");
  auto* frame2Layout = new QGridLayout(frame2);
  optMaskinAsk = Named(new QRadioButton(Utf8("Fråga")), "optMaskinAsk", "2325");
  optMaskinLast = Named(new QRadioButton(Utf8("Senste maskin")), "optMaskinLast", "2326");
  optMaskinAlways = Named(new QRadioButton(Utf8("Alltid denna:")), "optMaskinAlways", "2327");
  // Empty here; filled from E.Machines once the edit state is loaded.
  comboMaskin = Named(new QComboBox, "comboMaskin");
  comboMaskin->setMinimumWidth(200);
  frame2Layout->addWidget(optMaskinAsk, 0, 0);
  frame2Layout->addWidget(optMaskinLast, 1, 0);
  frame2Layout->addWidget(optMaskinAlways, 2, 0);
  frame2Layout->addWidget(comboMaskin, 2, 1);
  tab3Layout->addWidget(frame2);
  tab3Layout->addStretch(1);
  SSTabSettings->addTab(tab3, Utf8("CNC Inställningar"));

  // Tab 3: the plug-ins.
  auto* tab4 = new QWidget;
  auto* tab4Layout = new QVBoxLayout(tab4);
  lvPluginList = Named(new QTreeWidget, "lvPluginList");
  lvPluginList->setHeaderLabels({Utf8("Namn"), Utf8("Version"), Utf8("Beskrivning")});
  // A flat list: no expand indicators beside the rows.
  lvPluginList->setRootIsDecorated(false);
  lvPluginList->header()->setStretchLastSection(true);
  tab4Layout->addWidget(lvPluginList);
  auto* pluginButtons = new QHBoxLayout;
  cmdRegPlugins = Named(new QPushButton(Utf8("Registrera plugin:er")), "cmdRegPlugins");
  cmdSetupPlugin = Named(new QPushButton(Utf8("Inställningar")), "cmdSetupPlugin");
  cmdRegPlugins->setAutoDefault(false);
  cmdSetupPlugin->setAutoDefault(false);
  pluginButtons->addWidget(cmdRegPlugins);
  pluginButtons->addWidget(cmdSetupPlugin);
  pluginButtons->addStretch(1);
  tab4Layout->addLayout(pluginButtons);
  SSTabSettings->addTab(tab4, Utf8("Plugin's"));

  auto* okCancel = new QHBoxLayout;
  okCancel->addStretch(1);
  OKButton = Named(new QPushButton(Utf8("OK")), "OKButton");
  CancelButton = Named(new QPushButton(Utf8("Avbryt")), "CancelButton");
  // The default button, the one Enter presses.
  OKButton->setDefault(true);
  okCancel->addWidget(OKButton);
  okCancel->addWidget(CancelButton);
  top->addLayout(okCancel);

  // The load: language, machine list, the copy, the controls, the plug-ins.
  SetLanguage(texts, Ct, this);
  // A colour button shows only its colour: a screen reader names it by the
  // label beside it, in the dialog's own words.
  for (int i = 0; i < kSettingsColorCount; ++i) {
    // The accessible names are read after SetLanguage, so they carry the final label text.
    ColorLabel[i]->setBuddy(ColorButton[i]);
    ColorButton[i]->setAccessibleName(AccessibleLabel(ColorLabel[i]->text()));
  }
  // E must hold the machine list before comboMaskin is filled, and comboMaskin must hold its items
  // before ShowSettings sets its current index.
  LoadSettingsEdit(E, current, machines, Plugins);
  for (const auto& m : E.Machines) comboMaskin->addItem(Q(m));
  ShowSettings();
  for (const auto& row : E.Plugins) {
    auto* item = new QTreeWidgetItem(lvPluginList);
    item->setText(0, Q(row.Name));
    item->setText(1, Q(row.Version));
    item->setText(2, Q(row.Desc));
  }

  connect(Command1, &QPushButton::clicked, this, [this] { Browse(SettingsFolder::NC); });
  connect(Command2, &QPushButton::clicked, this, [this] { Browse(SettingsFolder::GEO); });
  connect(Command3, &QPushButton::clicked, this, [this] { Browse(SettingsFolder::Post); });
  // Typed paths are taken on Enter or on focus loss, not on each keystroke. Each time,
  // TakeTypedFolders reads all three boxes.
  connect(txtNC, &QLineEdit::editingFinished, this, [this] { TakeTypedFolders(); });
  connect(txtGEO, &QLineEdit::editingFinished, this, [this] { TakeTypedFolders(); });
  connect(txtPost, &QLineEdit::editingFinished, this, [this] { TakeTypedFolders(); });
  // The values 0, 1 and 2 match the comparisons ShowSettings uses to check these buttons.
  connect(optAutoNone, &QRadioButton::clicked, this, [this] { E.Copy.LoadLastDrawing = 0; });
  connect(optAutoLast, &QRadioButton::clicked, this, [this] { E.Copy.LoadLastDrawing = 1; });
  connect(optAutoMall, &QRadioButton::clicked, this, [this] { E.Copy.LoadLastDrawing = 2; });
  connect(chkUsePPMult, &QCheckBox::clicked, this, [this](bool on) { E.Copy.PPUseMult = on; });
  connect(optMaskinAsk, &QRadioButton::clicked, this, [this] { SelectMachineOption(E, MachineAtStart::Ask); });
  connect(optMaskinLast, &QRadioButton::clicked, this, [this] { SelectMachineOption(E, MachineAtStart::Last); });
  connect(optMaskinAlways, &QRadioButton::clicked, this,
          [this] { SelectMachineOption(E, MachineAtStart::Always); });
  // activated is emitted only for a user's choice, not for setCurrentIndex, so ShowSettings
  // filling the combo does not run SelectComboMachine.
  connect(comboMaskin, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { SelectComboMachine(E, index); });
  // The row index picks the plug-in, and after every click the setup button's enabled state
  // follows E.SetupEnabled.
  connect(lvPluginList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    SelectPluginRow(E, Plugins, lvPluginList->indexOfTopLevelItem(item));
    cmdSetupPlugin->setEnabled(E.SetupEnabled);
  });
  connect(cmdSetupPlugin, &QPushButton::clicked, this, [this] {
    std::string error;
    // A message appears only when setup fails, leaves an error text and a message box is set; any
    // other failure passes silently.
    if (!RunPluginSetup(E, Plugins, error) && !error.empty() && Services.Box)
      Services.Box->Show(error, "Fel", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  });
  connect(cmdRegPlugins, &QPushButton::clicked, this, [this] {
    std::string message;
    // The registration message is shown only when RegisterPlugins returns true and a message box
    // is set.
    if (RegisterPlugins(Ct, Services.RegisterPluginFile, AppPath, message) && Services.Box)
      Services.Box->Show(message, "Plugin:er", platform::MsgButtons::OK, platform::MsgIcon::Information);
  });
  // With no Target, OK does nothing and the dialog stays open.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (Target) Accept(*Target);
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    // The edit state hears of the cancel before the dialog closes as rejected.
    SettingsCancel(E);
    reject();
  });
}

frm_Settings::~frm_Settings() = default;

// Services.Colors is set in the constructor whenever the caller gave none, so Choose always has a
// dialog here.
platform::ColorRef frm_Settings::PickColor(platform::ColorRef Colour) {
  // The dialog's custom colours start black at every call; a cancel
  // leaves the colour as it was.
  platform::ColorRef chosen = Colour;
  Services.Colors->Choose(chosen);
  return chosen;
}

// Stores the colour where ColorSwatch::paintEvent reads it and schedules that button's repaint.
void frm_Settings::ShowColor(int i) {
  const platform::ColorRef c = ColorField(E.Copy, static_cast<SettingsColor>(i));
  ColorButton[i]->setProperty("colorRef", static_cast<int>(c));
  ColorButton[i]->update();
}

void frm_Settings::ShowSettings() {
  for (int i = 0; i < kSettingsColorCount; ++i) ShowColor(i);
  txtGEO->setText(Q(E.Copy.GEOpath));
  txtNC->setText(Q(E.Copy.NCpath));
  txtPost->setText(Q(E.Copy.Postpath));
  optAutoNone->setChecked(E.Copy.LoadLastDrawing == 0);
  optAutoLast->setChecked(E.Copy.LoadLastDrawing == 1);
  optAutoMall->setChecked(E.Copy.LoadLastDrawing == 2);
  chkUsePPMult->setChecked(E.Copy.PPUseMult);
  // An exclusive button cannot be cleared by itself: with none selected
  // all three show cleared.
  const std::optional<MachineAtStart> machine = SelectedMachineOption(E.Copy);
  // Auto-exclusive is turned off so that setChecked(false) can clear a checked button, then turned
  // back on. Without this, an old choice would stay checked when none is selected.
  for (QRadioButton* b : {optMaskinAsk, optMaskinLast, optMaskinAlways}) b->setAutoExclusive(false);
  optMaskinAsk->setChecked(machine == MachineAtStart::Ask);
  optMaskinLast->setChecked(machine == MachineAtStart::Last);
  optMaskinAlways->setChecked(machine == MachineAtStart::Always);
  for (QRadioButton* b : {optMaskinAsk, optMaskinLast, optMaskinAlways}) b->setAutoExclusive(true);
  ::ShowSettings(E);
  comboMaskin->setCurrentIndex(E.MachineIndex);
}

// The trailing return covers a SettingsFolder value outside the three cases.
QLineEdit* frm_Settings::FolderBox(SettingsFolder f) const {
  switch (f) {
    case SettingsFolder::NC: return txtNC;
    case SettingsFolder::GEO: return txtGEO;
    case SettingsFolder::Post: return txtPost;
  }
  return txtNC;
}

void frm_Settings::Browse(SettingsFolder f) {
  // Typed text is taken first. Otherwise the browser would start from a stale path and unconfirmed
  // edits would be lost.
  TakeTypedFolders();
  // The browser opens at the copy's current folder. Its answer, "" on cancel, goes through
  // SetChosenFolder's rules, and the box then shows whatever the copy holds.
  SetChosenFolder(E, f, BrowseForFolder(FolderBrowserTitle(f), *Services.Folders, FolderField(E.Copy, f)));
  FolderBox(f)->setText(Q(FolderField(E.Copy, f)));
}

void frm_Settings::TakeTypedFolders() {
  // All three boxes are read every time, not only the one that finished editing.
  for (SettingsFolder f : {SettingsFolder::NC, SettingsFolder::GEO, SettingsFolder::Post})
    SetTypedFolder(E, f, FolderBox(f)->text().toStdString());
}

void frm_Settings::Accept(ProgramSettings& target) {
  // A box still being edited has not sent editingFinished, so its text is taken here before
  // SettingsOk copies the edit into target.
  TakeTypedFolders();
  SettingsOk(E, target);
  accept();
}
