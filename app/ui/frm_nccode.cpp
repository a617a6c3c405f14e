/*
 * Builds and drives the modeless NC code window: a tab with the machine combo, picture buttons and
 * the program text, a tab with the operations list, a tab with two switches, and a status line
 * below them. Control events write into the NCJob (machine, switches) or run generation and
 * commands, each wrapped in TrapErrors. ShowState copies NCJob::Window and the settings back into
 * the widgets with their signals blocked, so nothing echoes back. Showing sets the kernel's
 * NCCodeShown and refreshes the state and the operations, and a hide from the application clears
 * it. The placement is loaded at construction; without a saved one, the first showing is placed
 * beside the owner.
 */
#include "app/ui/frm_nccode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/nctextbox.h"
#include "app/ui/placement_qt.h"
#include "app/ui/setlanguage.h"
#include "app/ui/widget_names.h"
#include "services/settings.h"

namespace {

// Twips (1/1440 inch) to pixels of the widget's screen.
int Px(const QWidget* w, int twips) { return (twips * w->logicalDpiX() + 720) / 1440; }

// Gives the locale's decimal separator when it is one ASCII character, else '.'; a locale using
// ',' gives ','.
char UserDecimalMark() {
  const QString d = QLocale().decimalPoint();
  return (d.size() == 1 && d[0].unicode() < 128) ? static_cast<char>(d[0].unicode()) : '.';
}

enum class Glyph { Clipboard, Save, Print };

// The buttons' pictures, drawn here on a 16 x 16 grid.
QIcon DrawGlyph(Glyph g) {
  // The 32 x 32 pixmap is scaled by 2, so each grid unit is two pixels. The half-unit offsets with
  // a 1-unit pen put each stroke's edges on whole pixels (2.5 becomes pixels 4 to 6).
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  switch (g) {
    case Glyph::Clipboard:
      p.setBrush(QColor(190, 140, 80));
      p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1, 1);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 4.5, 7, 9));
      p.setBrush(QColor(150, 150, 150));
      p.drawRoundedRect(QRectF(5.5, 1.5, 5, 3), 1, 1);
      p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
      p.drawLine(QPointF(6, 9.5), QPointF(10, 9.5));
      p.drawLine(QPointF(6, 11.5), QPointF(9, 11.5));
      break;
    case Glyph::Save:
      p.setBrush(QColor(60, 90, 160));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(3.5, 9.5, 9, 5));
      break;
    case Glyph::Print:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(150, 150, 150));
      p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      break;
  }
  p.end();
  return QIcon(pm);
}

// Courier New where the machine has it, else a fixed-pitch family of the
// machine's own: the system's fixed font is not always one (some monospace
// families hold wide glyphs and are not reported as fixed-pitch), so the
// font database is asked family by family.
QFont ProgramFont() {
  QFont mono("Courier New");
  mono.setStyleHint(QFont::TypeWriter);
  mono.setFixedPitch(true);
  // QFontInfo reports the font actually matched, so a non-fixed family substituted for Courier New
  // is caught here.
  if (QFontInfo(mono).fixedPitch()) return mono;
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontInfo(system).fixedPitch()) return system;
  // The named families are taken at the system fixed font's point size.
  for (const char* name : {"Liberation Mono", "DejaVu Sans Mono", "Noto Mono", "Courier", "Monospace"})
    if (QFontDatabase::isFixedPitch(name)) return QFont(name, system.pointSize());
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
      return QFont(family, system.pointSize());
  // When no family reports fixed pitch, the system font is used as it is.
  return system;
}

QPushButton* PictureButton(QWidget* parent, const char* name, Glyph g, const char* tip) {
  auto* b = Named(new QPushButton(parent), name);
  b->setIcon(DrawGlyph(g));
  b->setIconSize(QSize(16, 16));
  b->setToolTip(Utf8(tip));
  // A button with only a picture: assistive tools read its tooltip.
  b->setAccessibleName(Utf8(tip));
  // With auto-default off, a focused picture button never becomes the dialog's Enter target.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frm_nccode::frm_nccode(NCJob& nc, Kernel& k, const TextState& texts, NCCodeCommands& commands,
                       platform::Clipboard& clipboard, QWidget* owner)
    : QDialog(owner), Nc(nc), K(k), Commands(commands), Clip(clipboard) {
  Named(this, "frm_nccode", "450");
  setWindowTitle("NC kod");
  setModal(false);
  setSizeGripEnabled(true);
  // Px rounds to the nearest pixel: at 96 dpi, 7200 x 6600 twips is (691200 + 720) / 1440 = 480 by
  // 440 pixels.
  resize(Px(this, 7200), Px(this, 6600));

  SSTabNC = Named(new QTabWidget(this), "SSTabNC", "455");

  // First tab: machine, buttons and the NC text.
  auto* tabProgram = new QWidget;
  frameTop = Named(new QWidget(tabProgram), "frameTop");
  frameTop->setFixedHeight(Px(this, 855));
  lbl_maskin = Named(new QLabel("Maskin:", frameTop), "lbl_maskin", "454");
  combo_Maskin = Named(new QComboBox(frameTop), "combo_Maskin");
  combo_Maskin->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo_Maskin->setMinimumContentsLength(16);
  cmdClipboard = PictureButton(frameTop, "cmdClipboard", Glyph::Clipboard, "Kopiera till Klippbordet");
  cmdSaveNC = PictureButton(frameTop, "cmdSaveNC", Glyph::Save, "Spara NC kod som fil");
  cmdPrintNC = PictureButton(frameTop, "cmdPrintNC", Glyph::Print, "Skriv ut NC kod");
  auto* top = new QHBoxLayout(frameTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(lbl_maskin);
  top->addWidget(combo_Maskin);
  top->addSpacing(Px(this, 200));
  top->addWidget(cmdClipboard);
  top->addWidget(cmdSaveNC);
  top->addWidget(cmdPrintNC);
  top->addStretch(1);

  txtNCCode = Named(new NCTextBox(tabProgram), "txtNCCode");
  txtNCCode->setFont(ProgramFont());
  auto* programLayout = new QVBoxLayout(tabProgram);
  const int m = Px(this, 100);
  programLayout->setContentsMargins(m, m, m, m);
  programLayout->addWidget(frameTop);
  programLayout->addWidget(txtNCCode, 1);
  SSTabNC->addTab(tabProgram, "NC Program");

  // Second tab: the operations.
  auto* tabOps = new QWidget;
  lvOps = Named(new QTreeWidget(tabOps), "lvOps");
  lvOps->setRootIsDecorated(false);
  lvOps->setUniformRowHeights(true);
  lvOps->setHeaderLabels({"Nummer", "Operation", "Koordinater"});
  auto* opsLayout = new QVBoxLayout(tabOps);
  opsLayout->setContentsMargins(m, m, m, m);
  opsLayout->addWidget(lvOps);
  SSTabNC->addTab(tabOps, "Operationer");

  // Third tab: the switches of the job file.
  auto* tabSettings = new QWidget;
  auto* settingsBox = Named(new QGroupBox(Utf8("Inställningar"), tabSettings), "frameSettings", "456");
  frameSettings = settingsBox;
  cbBlockNummer = Named(new QCheckBox("Blocknummer", settingsBox), "cbBlockNummer", "451");
  cbComments = Named(new QCheckBox("Kommentarer (P1...)", settingsBox), "cbComments", "452");
  auto* boxLayout = new QVBoxLayout(settingsBox);
  boxLayout->addWidget(cbBlockNummer);
  boxLayout->addWidget(cbComments);
  boxLayout->addStretch(1);
  auto* settingsLayout = new QVBoxLayout(tabSettings);
  settingsLayout->setContentsMargins(m, m, m, m);
  settingsLayout->addWidget(settingsBox);
  SSTabNC->addTab(tabSettings, Utf8("Inställningar"));

  StatusBar = Named(new QLabel(this), "StatusBar");
  StatusBar->setFrameShape(QFrame::StyledPanel);
  StatusBar->setFrameShadow(QFrame::Sunken);
  StatusBar->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // However long the text, the window keeps its width: the text wraps,
  // and the tooltip holds it whole.
  StatusBar->setWordWrap(true);
  StatusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(SSTabNC, 1);
  layout->addWidget(StatusBar);

  // Each control's work ends a failure in the error report, as a menu
  // command does.
  connect(combo_Maskin, &QComboBox::activated, this,
          [this](int index) { TrapErrors(Nc.ct, [&] { SelectMachine(Nc.Window, index); }); });
  // The switches write straight into the settings; ShowState blocks these signals when it sets
  // them from the settings.
  connect(cbBlockNummer, &QCheckBox::toggled, this, [this](bool on) { Nc.Settings.BlockNumbers = on; });
  connect(cbComments, &QCheckBox::toggled, this, [this](bool on) { Nc.Settings.Comments = on; });
  connect(SSTabNC, &QTabWidget::currentChanged, this, [this](int index) {
    // Coming back to the program tab regenerates the program from the current toolpath.
    if (index == 0) TrapErrors(Nc.ct, [&] { GenNCCode(Nc, K); });
  });
  connect(cmdClipboard, &QPushButton::clicked, this, [this] { TrapErrors(Nc.ct, [&] { CopyToClipboard(); }); });
  connect(cmdSaveNC, &QPushButton::clicked, this, [this] { TrapErrors(Nc.ct, [&] { Commands.SaveNCCode(); }); });
  connect(cmdPrintNC, &QPushButton::clicked, this, [this] { TrapErrors(Nc.ct, [&] { Commands.PrintNCCode(); }); });

  // Placed takes the load's result, so a window with a saved place skips PlaceFirstShowing in
  // ShowWindow.
  Placed = LoadFormPlacement(Nc.ct, this, SettingsFilePath(Nc.AppPath));
  SetLanguage(texts, Nc.ct, this);
  ShowState();
}

void frm_nccode::SavePlacement() {
  if (Placed) SaveFormPlacement(Nc.ct, this, SettingsFilePath(Nc.AppPath));
}

void frm_nccode::PlaceFirstShowing() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = owner ? owner->screen() : nullptr;
  // Without an owner, an anchor or a screen, the window is left where the window system puts it.
  if (!owner || !Anchor || !screen) return;
  auto pixels = [](const QRect& r) { return PixelRect{r.x(), r.y(), r.width(), r.height()}; };
  // Until it is first shown the window's frame is not known: the owner's,
  // of the same window system, stands for it.
  const QSize frame = owner->frameGeometry().size() - owner->size();
  // PlaceBesideOwner works on outer rectangles, so the size and the least size each get the frame
  // added; least is the larger of the size hint and the set minimum in each direction.
  const QSize least = minimumSizeHint().expandedTo(minimumSize()) + frame;
  const PixelRect r = PlaceBesideOwner(
      pixels(owner->frameGeometry()), pixels(QRect(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size())),
      {width() + frame.width(), height() + frame.height(), least.width(), least.height()},
      pixels(screen->availableGeometry()));
  move(r.X, r.Y);
  // resize takes the inner size, so the frame comes off again: with a 16 x 39 frame, a 496 x 479
  // result gives 480 x 440.
  resize(r.W - frame.width(), r.H - frame.height());
}

void frm_nccode::ShowState() {
  const NCCodeState& w = Nc.Window;
  {
    const QSignalBlocker block(combo_Maskin);
    // The combo is rebuilt only when its names differ from the state's, item by item, so an
    // unchanged list is not cleared on every call.
    bool same = combo_Maskin->count() == int(w.MachineNames.size());
    for (int i = 0; same && i < combo_Maskin->count(); ++i)
      same = combo_Maskin->itemText(i).toStdString() == w.MachineNames[std::size_t(i)];
    if (!same) {
      combo_Maskin->clear();
      for (const std::string& name : w.MachineNames) combo_Maskin->addItem(QString::fromStdString(name));
    }
    combo_Maskin->setCurrentIndex(w.ListIndex);
  }
  // HaveShownText is cleared before the attempt, so after a throw the next call sets the text
  // again even if the same text comes back.
  if (!HaveShownText || ShownText != w.Text) {
    // A text the box cannot take leaves it empty, never with the one
    // before.
    HaveShownText = false;
    try {
      txtNCCode->setText(w.Text);
      ShownText = w.Text;
    } catch (...) {
      txtNCCode->clear();
      throw;
    }
    HaveShownText = true;
  }
  // A run that made no program says why where the program would be.
  txtNCCode->setPlaceholderText(w.Failure.empty() ? QString() : QString::fromStdString(w.Status));
  StatusBar->setText(QString::fromStdString(w.Status));
  StatusBar->setToolTip(StatusBar->text());
  {
    // Blocked so setting the boxes from the settings does not run the toggled handlers that write
    // them back.
    const QSignalBlocker b1(cbBlockNummer), b2(cbComments);
    cbBlockNummer->setChecked(Nc.Settings.BlockNumbers);
    cbComments->setChecked(Nc.Settings.Comments);
  }
}

// The list is cleared and rebuilt whole; the rows are gathered first and added in one call, with
// numbers written in the user's decimal mark.
void frm_nccode::FillOperations() {
  lvOps->clear();
  QList<QTreeWidgetItem*> items;
  for (const NCOperationRow& r : NCOperations(K, UserDecimalMark()))
    items.append(
        new QTreeWidgetItem(QStringList{QString::fromStdString(r.Nummer), QString::fromStdString(r.Operation),
                                        QString::fromStdString(r.Koordinater)}));
  lvOps->addTopLevelItems(items);
}

void frm_nccode::ShowWindow() {
  // The place is set before show, so the window appears where it belongs.
  if (!Placed) PlaceFirstShowing();
  show();
  raise();
  activateWindow();
}

void frm_nccode::HideWindow() { hide(); }

void frm_nccode::ProcessEvents() { QApplication::processEvents(); }

bool frm_nccode::event(QEvent* ev) {
  // Every activation refills the list, so it follows toolpath changes made while the window was
  // inactive.
  if (ev->type() == QEvent::WindowActivate) FillOperations();
  return QDialog::event(ev);
}

void frm_nccode::showEvent(QShowEvent* ev) {
  // Once shown, the window has a place: SavePlacement then writes it, and ShowWindow no longer
  // places it.
  Placed = true;
  K.NCCodeShown = true;
  ShowState();
  FillOperations();
  QDialog::showEvent(ev);
}

void frm_nccode::hideEvent(QHideEvent* ev) {
  // A spontaneous hide comes from the window system, for example when the owner is minimized, so
  // NCCodeShown stays set; only a hide from the application stops regeneration.
  if (!ev->spontaneous()) K.NCCodeShown = false;
  QDialog::hideEvent(ev);
}

void frm_nccode::CopyToClipboard() {
  // ShowState runs afterwards so any change CopyNCCode makes to the window state is shown.
  CopyNCCode(Nc.Window, Clip);
  ShowState();
}
