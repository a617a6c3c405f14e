#include "mainwindow/ui/frm_main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <map>

#include "app/ui/frm_choosemachine.h"
#include "app/ui/frm_nccode.h"
#include "app/ui/frm_settings.h"
#include "app/ui/placement_qt.h"
#include "app/ui/setlanguage.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/ui/frm_input.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/plugins.h"
#include "mainwindow/core/scene.h"
#include "mainwindow/core/view_menu.h"
#include "mainwindow/core/view_ops.h"
#include "mainwindow/ui/printing_qt.h"
#include "mainwindow/ui/rityta.h"
#include "mainwindow/ui/startup.h"
#include "platform/qt/clipboard_qt.h"
#include "platform/qt/filedialog_qt.h"
#include "platform/qt/msgbox_qt.h"
#include "platform/qt/shellopen_qt.h"
#include "services/settings.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// What the user does in a window: a click, a key or the wheel.
bool IsUserInput(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress ||
         t == QEvent::Wheel;
}

// A status panel: its natural width when there is room, but it gives way
// to any window width (the bar never holds the window wider).
class PanelLabel : public QLabel {
 public:
  PanelLabel(int hintWidth, QWidget* parent) : QLabel(parent), HintWidth(hintWidth) {}
  QSize sizeHint() const override {
    const QSize s = QLabel::sizeHint();
    return {std::max(s.width() + 8, HintWidth), s.height()};
  }
  QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

 private:
  int HintWidth;
};

// Status panels: design text and tooltip (panels 7-13, 15, 16).
struct PanelDef {
  const char* Text;
  const char* Tip;
};
const PanelDef kPanels[17] = {
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {"LL", "Skärningspunkter Linje mot Linje"},
    {"CC", "Skärningspunkter Cirkel mot Cirkel"},
    {"LC", "Skärningspunkter Linje mot Cirkel"},
    {"MP", "Mittpunkter"},
    {"EP", "Ändpunkter"},
    {"CP", "Centrum punkter"},
    {"QP", "Kvadrant punkter"},
    {},
    {"OT", "Analys"},
    {"FP", "Fler/Färre skärningspunkter"},
};

ShellKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_F8: return ShellKey::F8;
    case Qt::Key_F9: return ShellKey::F9;
    case Qt::Key_F10: return ShellKey::F10;
    case Qt::Key_F11: return ShellKey::F11;
    case Qt::Key_F12: return ShellKey::F12;
    case Qt::Key_Left: return ShellKey::Left;
    case Qt::Key_Right: return ShellKey::Right;
    case Qt::Key_Up: return ShellKey::Up;
    case Qt::Key_Down: return ShellKey::Down;
    case Qt::Key_PageUp: return ShellKey::PageUp;
    case Qt::Key_PageDown: return ShellKey::PageDown;
    default: return ShellKey::Other;
  }
}

// The construction bars: the only toolbars that move between the bars.
bool IsDockable(std::string_view toolbar) {
  return toolbar == "tbr_Circle" || toolbar == "tbr_Lines" || toolbar == "tbr_points";
}

// The characters the second key pass acts on.
bool IsTableChar(char32_t c) {
  switch (c) {
    case KeyEnter:
    case KeyEscape:
    case U' ':
    case U'n':
    case U'N':
    case U'o':
    case U'O':
    case U'p':
    case U'P':
    case U'u':
    case U'U':
    case U'z':
    case U'Z':
    case U'å':
    case U'Å':
    case U'-': return true;
    default: return c >= U'0' && c <= U'9';
  }
}

// The drawing surface's mouse, forwarded to the program's handlers.
struct ProgramMouse final : RitYtaListener {
  explicit ProgramMouse(Program& prog) : p(prog) {}
  void MouseDown(int button, int shift, double x, double y) override { RitYta_MouseDown(p, button, shift, x, y); }
  void MouseUp(int button, int shift, double x, double y) override { RitYta_MouseUp(p, button, shift, x, y); }
  void MouseMove(int buttons, int shift, double x, double y) override {
    RitYta_MouseMove(p, buttons, shift, x, y);
  }
  void DblClick() override { RitYta_DblClick(p); }
  Program& p;
};

}  // namespace

frm_main::frm_main(Program& prog, QWidget* parent) : QMainWindow(parent), p(prog) {
  setObjectName("frm_main");
  setProperty(kTagProperty, "100");
  if (QFile::exists(":/images/appicon.svg")) setWindowIcon(QIcon(":/images/appicon.svg"));
  setWindowTitle("Quendal32");

  Box = std::make_unique<platform::QtMsgBox>(this);
  FileDialogs = std::make_unique<platform::QtFileDialog>(this);
  Central = new QWidget(this);
  Central->setObjectName("Central");
  setCentralWidget(Central);
  RitYta = new ::RitYta(p, Central);
  SurfaceMouse = std::make_unique<ProgramMouse>(p);
  RitYta->SetListener(SurfaceMouse.get());
  BuildBottomFrames(Central);
  BuildMenus();
  BuildToolbars();
  BuildStatusBar();

  Printing = std::make_unique<QtPrintHost>(p, this);
  ValueDialog = new geometry::frm_input(p.k.vi, this);
  ValueDialog->SetPlacementAnchor(InputFrame);

  Clip = std::make_unique<platform::QtClipboard>();
  Shell = std::make_unique<platform::QtShellOpen>();
  NCCommands = std::make_unique<NCWindowCommands>(p);
  NCCode = new frm_nccode(p.nc, p.k, p.Texts, *NCCommands, *Clip, this);
  NCCode->SetPlacementAnchor(RitYta);

  Central->installEventFilter(this);
  qApp->installEventFilter(this);

  AttachServices(p, {this, Box.get(), FileDialogs.get(), ValueDialog, Printing.get(), NCCode, Shell.get()});
}

frm_main::~frm_main() {
  qApp->removeEventFilter(this);
  EndToolbarDrag();
  RitYta->SetListener(nullptr);
  // The end of the window object: the plug-in waits end.
  p.Closing = true;
  DetachServices(p, this);
}

// ---- building ----

QAction* frm_main::AddMenuRow(const MenuDef& row, QMenu* parent) {
  const QString caption = Q(row.Caption);
  const QString name = Q(row.Name);
  switch (row.Kind) {
    case MenuKind::Submenu: {
      QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
      m->setObjectName(name);
      return m->menuAction();
    }
    case MenuKind::Separator: return parent->addSeparator();
    case MenuKind::Plugins: {
      QAction* sep = parent->addSeparator();
      sep->setObjectName(name);
      for (int m = 0; m < kPluginMenuCount; ++m)
        if (row.Name == kPluginMenuNames[m]) PluginActions[m] = {sep};
      return sep;
    }
    case MenuKind::Item:
    case MenuKind::Check:
    case MenuKind::Radio: break;
  }
  QAction* a = parent->addAction(caption);
  a->setObjectName(name);
  if (!row.Shortcut.empty()) a->setShortcut(QKeySequence::fromString(Q(row.Shortcut), QKeySequence::PortableText));
  if (row.Kind == MenuKind::Check) {
    a->setCheckable(true);
    a->setChecked(row.Checked);
  } else if (row.Kind == MenuKind::Radio) {
    // The machine list: its entries are checkable once there are machines.
    MachineRow = &row;
    MachineGroup = new QActionGroup(parent);
    MachineGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    MachineGroup->addAction(a);
    MachineItems.push_back(a);
  }
  connect(a, &QAction::triggered, this, [this, a, &row](bool checked) {
    // The command sets the check mark itself (SetMenuChecked).
    if (a->isCheckable()) a->setChecked(!checked);
    RunMenu(p, row);
  });
  return a;
}

void frm_main::BuildMenus() {
  menuBar()->setObjectName("MenuBar");
  // The submenus made so far, by name: the table lists parents first.
  std::map<std::string_view, QMenu*> menus;
  for (const MenuDef& row : MenuTable()) {
    QMenu* parent = row.Parent.empty() ? nullptr : menus.at(row.Parent);
    QAction* a = AddMenuRow(row, parent);
    if (row.Kind == MenuKind::Submenu) menus[row.Name] = a->menu();
    if (row.Hidden) a->setVisible(false);
    if (row.Available && !row.Available()) a->setEnabled(false);
  }
}

void frm_main::BuildToolbars() {
  for (std::string_view name : ToolbarNames()) {
    const QString qname = QString::fromUtf8(name.data(), int(name.size()));
    // Only the construction bars move, among the top, left and right areas,
    // and only by the right-button drag (DockToolbar): none has a handle.
    const bool movable = IsDockable(name);
    auto* tb = new QToolBar(this);
    tb->setObjectName(qname);
    tb->setWindowTitle(qname);
    // Small buttons: each row of bars fits the window's start width with
    // room for a window frame, so no button ends up in an extension menu.
    tb->setIconSize(QSize(16, 16));
    tb->setFloatable(false);
    tb->setMovable(false);
    tb->setAllowedAreas(movable ? (Qt::TopToolBarArea | Qt::LeftToolBarArea | Qt::RightToolBarArea)
                                : Qt::TopToolBarArea);
    for (const ToolbarButtonDef& b : ToolbarButtons()) {
      if (b.Toolbar != name) continue;
      QAction* a = nullptr;
      // A button clicks the menu item it names; a separator names none.
      const MenuDef* row = FindMenu(b.Menu);
      if (!row) {
        a = tb->addSeparator();
      } else {
        const QString icon = QString(":/icons/%1/%2.svg").arg(qname).arg(b.Index);
        const QString tip = QString::fromUtf8(b.ToolTip.data(), int(b.ToolTip.size()));
        // Without its icon a button shows its number, so it can still be used.
        a = QFile::exists(icon) ? tb->addAction(QIcon(icon), tip) : tb->addAction(QString::number(b.Index));
        a->setToolTip(tip);
        // Picture-only buttons: assistive tools read the tooltip.
        tb->widgetForAction(a)->setAccessibleName(tip);
        connect(a, &QAction::triggered, this, [this, row] { RunMenu(p, *row); });
      }
      a->setProperty(kTagProperty, QString::number(b.Tag));
    }
    if (name == "tbr_File") addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tb);
    Toolbars.push_back(tb);
  }
}

void frm_main::BuildBottomFrames(QWidget* central) {
  auto frame = [&](const char* name) {
    auto* f = new QFrame(central);
    f->setObjectName(name);
    f->setGeometry(0, 0, 300, BottomFrameHeight);
    return f;
  };
  InfoFrame = frame("InfoFrame");
  FunctionText = new QLabel(InfoFrame);
  FunctionText->setObjectName("FunctionText");
  FunctionText->setGeometry(8, 8, 280, 16);
  InfoText = new QLabel(InfoFrame);
  InfoText->setObjectName("InfoText");
  InfoText->setGeometry(8, 24, 280, 43);
  InfoText->setWordWrap(true);
  InfoText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The logo frame lies over the information frame and hides it: it paints
  // its own background, so no title or prompt shows through.
  LogoFrame = frame("LogoFrame");
  LogoFrame->setAutoFillBackground(true);
  picLogo = new QLabel(LogoFrame);
  picLogo->setObjectName("picLogo");
  picLogo->setGeometry(8, 8, 84, 84);
  if (QFile::exists(":/images/logo.svg")) picLogo->setPixmap(QIcon(":/images/logo.svg").pixmap(84, 84));
  lblVersion = new QLabel(LogoFrame);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setGeometry(100, 70, 180, 20);
  cmdScreenTest = new QPushButton("Test  knapp", LogoFrame);
  cmdScreenTest->setObjectName("cmdScreenTest");
  cmdScreenTest->setGeometry(100, 8, 81, 25);
  cmdScreenTest->hide();
  connect(cmdScreenTest, &QPushButton::clicked, this,
          [this] { TrapErrors(p.ct, [this] { cmdScreenTest_Click(p); }); });

  InputFrame = frame("InputFrame");
  ValuesButton = new QPushButton("Värden...", InputFrame);
  ValuesButton->setObjectName("ValuesButton");
  ValuesButton->setGeometry(8, 8, 81, 25);
  AvbrytButton = new QPushButton("Avbryt (Esc)", InputFrame);
  AvbrytButton->setObjectName("AvbrytButton");
  AvbrytButton->setGeometry(8, 40, 81, 25);
  connect(ValuesButton, &QPushButton::clicked, this,
          [this] { TrapErrors(p.ct, [this] { ValuesButton_Click(p.k); }); });
  connect(AvbrytButton, &QPushButton::clicked, this,
          [this] { TrapErrors(p.ct, [this] { AvbrytButton_Click(p); }); });
  InputFrame->hide();

  AnalysFrame = frame("AnalysFrame");
  AnalysFrame->setAutoFillBackground(true);
  txt_Analys = new QPlainTextEdit(AnalysFrame);
  txt_Analys->setObjectName("txt_Analys");
  txt_Analys->setReadOnly(true);
  txt_Analys->setGeometry(5, 5, 290, BottomFrameHeight - 10);
  AnalysFrame->hide();

  LogoFrame->raise();
}

void frm_main::BuildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  setStatusBar(StatusBar1);
  for (int i = 1; i <= 16; ++i) {
    auto* l = new PanelLabel(kPanels[i].Text ? 28 : (i == 1 || i == 14 ? 48 : 96), StatusBar1);
    l->setObjectName(QString("Panel%1").arg(i));
    l->setAlignment(Qt::AlignCenter);
    if (kPanels[i].Text) {
      l->setText(kPanels[i].Text);
      l->setToolTip(QString::fromUtf8(kPanels[i].Tip));
    }
    l->installEventFilter(this);
    Panel[i] = l;
    // Panels 2 to 6 share what room is left.
    StatusBar1->addWidget(l, i >= 2 && i <= 6 ? 1 : 0);
    const bool designInset = i <= 6 || i == 14;
    SetPanelInset(i, designInset);
  }
}

// ---- load, layout, events ----

QString frm_main::SettingsFile() const { return Q(SettingsFilePath(p.AppPath)); }

void frm_main::Load(const std::string& commandLine) {
  Form_Load(p, commandLine);
  ApplyStartSize();
  const QRect start = geometry();
  LoadFormPlacement(p.ct, this, SettingsFile().toStdString());
  // Until the window is shown its frame is not known: the start size waits
  // for it unless a saved placement took its place.
  StartSizePending = geometry() == start && !isMaximized();
  StartInner = size();
  FitToSize();
  // A maximised window gets its size from the window system once it is
  // shown, in one step or a few: the drawing is fitted again to each size
  // it gets until the user first acts in the window or it leaves the
  // maximised state. Later resizes keep the user's view.
  MaximisedFitPending = isMaximized();
}

void frm_main::FitToSize() {
  // The parts get their places now, so the fit sees the surface's size.
  if (layout()) layout()->activate();
  Form_Resize();
  ZoomScreen(p, false);
}

void frm_main::ApplyStartSize() {
  const QSize frame = frameGeometry().size() - size();
  resize(kStartSize - frame);
  if (const QScreen* s = screen()) {
    const QRect area = s->geometry();
    move(area.x() + (area.width() - kStartSize.width()) / 2, area.y() + (area.height() - kStartSize.height()) / 2);
  }
}

void frm_main::Form_Resize() {
  AddCallTrace(p.ct, "Form_Resize()");
  const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->height();
  const int top = Central->y() - menuHeight;
  const int innerWidth = width();
  const int innerHeight = height() - menuHeight;
  const int left = Central->x();
  const int right = innerWidth - Central->x() - Central->width();
  const int status = StatusBar1->isHidden() ? 0 : StatusBar1->height();
  const std::optional<ShellLayout> lay =
      ::Form_Resize(innerWidth, innerHeight, left, right, top, status, InfoFrame->height(), isMinimized());
  if (!lay) return;
  // The layout is in the window's inner coordinates; the parts sit in the
  // central area, whose corner is (left, top).
  auto place = [&](QWidget* w, const LayoutRect& r) {
    w->setGeometry(r.Left - left, r.Top - top, r.Width, r.Height);
  };
  place(RitYta, lay->RitYta);
  place(InfoFrame, lay->InfoFrame);
  place(LogoFrame, lay->InfoFrame);
  place(InputFrame, lay->InputFrame);
  place(AnalysFrame, lay->InputFrame);
  FunctionText->setGeometry(lay->InfoTextLeft, FunctionText->y(), lay->InfoTextWidth, FunctionText->height());
  InfoText->setGeometry(lay->InfoTextLeft, InfoText->y(), lay->InfoTextWidth, InfoText->height());
  const LayoutRect& t = lay->txt_Analys;
  txt_Analys->setGeometry(t.Left, t.Top, t.Width, t.Height);
  p.k.view.Width = lay->RitYta.Width;
  p.k.view.Height = lay->RitYta.Height;
}

bool frm_main::event(QEvent* ev) {
  if (ev->type() == QEvent::WindowActivate) Form_Activate(p);
  if (ev->type() == QEvent::WindowStateChange && !isMaximized()) MaximisedFitPending = false;
  // The frame becomes known on the first show or, where a window manager
  // frames the window after it appears, on the move that follows.
  // A size given the window since then stays.
  if (StartSizePending && (ev->type() == QEvent::Show || ev->type() == QEvent::Move) &&
      frameGeometry().size() != size()) {
    StartSizePending = false;
    if (size() == StartInner && !isMaximized() && !isMinimized() && !isFullScreen()) {
      ApplyStartSize();
      FitToSize();
    }
  }
  return QMainWindow::event(ev);
}

bool frm_main::eventFilter(QObject* obj, QEvent* ev) {
  if (ToolbarDragEvent(obj, ev)) return true;
  if (obj == Central && ev->type() == QEvent::Resize) {
    Form_Resize();
    if (MaximisedFitPending && isMaximized()) ZoomScreen(p, false);
    return false;
  }
  if (MaximisedFitPending && IsUserInput(ev->type()))
    if (auto* target = qobject_cast<QWidget*>(obj); target && target->window() == this)
      MaximisedFitPending = false;
  if (ev->type() == QEvent::MouseButtonPress) {
    for (int i = 1; i <= 16; ++i)
      if (obj == Panel[i]) {
        StatusBar1_PanelClick(p, i);
        return true;
      }
    return false;
  }
  if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease)
    return KeyEvent(obj, static_cast<QKeyEvent*>(ev));
  return false;
}

// Every key of this window passes here before the control with the focus
// sees it (arrows and Space included, before focus navigation takes them).
bool frm_main::KeyEvent(QObject* obj, QKeyEvent* ev) {
  auto* target = qobject_cast<QWidget*>(obj);
  if (!target || target->window() != this) return false;
  if (ev->key() == Qt::Key_ScrollLock) {
    ScrollLockDown = ev->type() == QEvent::KeyPress;
    if (ScrollLockDown) ScrollLockPressed = true;
    return false;
  }
  if (ev->type() != QEvent::KeyPress) return false;
  if (ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;

  const ShellKey key = KeyOf(ev->key());
  if (key != ShellKey::Other) {
    bool scroll = false;
    if (key == ShellKey::F8 || key == ShellKey::F9 || key == ShellKey::F10) {
      scroll = ScrollLockDown || ScrollLockPressed;
      ScrollLockPressed = false;
    }
    Form_KeyDown(p, key, scroll);
    return true;
  }
  char32_t ch = 0;
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
    ch = KeyEnter;
  } else if (ev->key() == Qt::Key_Escape) {
    ch = KeyEscape;
  } else {
    const QList<uint> text = ev->text().toUcs4();
    if (text.size() == 1) ch = char32_t(text.front());
  }
  if (!IsTableChar(ch)) return false;
  Form_KeyPress(p, ch);
  return true;
}

void frm_main::closeEvent(QCloseEvent* ev) {
  if (!p.Closing) {
    // A failure while asking keeps the window open, with its drawing.
    bool close = false;
    if (!TrapErrors(p.ct, [&] { close = ConfirmClose(p); }) || !close) {
      ev->ignore();
      return;
    }
    TrapErrors(p.ct, [&] { Form_Unload(p); });
  }
  ev->accept();
}

bool frm_main::ToolbarDragEvent(QObject* obj, QEvent* ev) {
  if (ev->type() != QEvent::MouseButtonPress && ev->type() != QEvent::MouseButtonRelease) return false;
  // The widget's copy of the event counts (the window's copy comes first).
  auto* target = qobject_cast<QWidget*>(obj);
  auto* me = static_cast<QMouseEvent*>(ev);
  if (!target || me->button() != Qt::RightButton || target->window() != this) return false;
  if (ev->type() == QEvent::MouseButtonPress) {
    QWidget* w = target;
    while (w && w != this && !qobject_cast<QToolBar*>(w)) w = w->parentWidget();
    auto* tb = qobject_cast<QToolBar*>(w);
    if (!tb || !IsDockable(tb->objectName().toStdString())) return false;
    // A press ends the drag in progress and takes this toolbar up.
    EndToolbarDrag();
    DragBar = tb;
    QApplication::setOverrideCursor(Qt::DragMoveCursor);
    return true;
  }
  if (!DragBar) return false;
  const std::string name = DragBar->objectName().toStdString();
  EndToolbarDrag();
  // Released anywhere but on a bar, the drag ends with nothing dropped.
  const Qt::ToolBarArea area = DropArea(mapFromGlobal(me->globalPosition().toPoint()));
  if (area != Qt::NoToolBarArea) DockToolbar(name, area);
  return true;
}

bool frm_main::RowSqueezed(QToolBar* tb) {
  if (layout()) layout()->activate();
  for (QToolBar* other : Toolbars)
    if (toolBarArea(other) == toolBarArea(tb) && other->y() == tb->y() &&
        other->width() < other->sizeHint().width())
      return true;
  return false;
}

void frm_main::EndToolbarDrag() {
  if (!DragBar) return;
  DragBar = nullptr;
  QApplication::restoreOverrideCursor();
}

Qt::ToolBarArea frm_main::DropArea(QPoint at) const {
  if (!rect().contains(at)) return Qt::NoToolBarArea;
  const QRect c = Central->geometry();
  const int menuBottom = menuBar()->isHidden() ? 0 : menuBar()->geometry().bottom() + 1;
  if (at.y() < c.top()) return at.y() >= menuBottom ? Qt::TopToolBarArea : Qt::NoToolBarArea;
  if (at.y() > c.bottom()) return Qt::NoToolBarArea;
  if (at.x() < std::max(c.left(), kDropEdge)) return Qt::LeftToolBarArea;
  if (at.x() > std::min(c.right(), width() - 1 - kDropEdge)) return Qt::RightToolBarArea;
  return Qt::NoToolBarArea;
}

bool frm_main::DockToolbar(const std::string& name, Qt::ToolBarArea area) {
  QToolBar* tb = Toolbar(name);
  if (!tb || !IsDockable(name) || !(tb->allowedAreas() & area)) return false;
  const char* trace = area == Qt::LeftToolBarArea    ? "clb_left_DragDrop()"
                      : area == Qt::RightToolBarArea ? "clb_right_DragDrop()"
                                                     : "clb_top_DragDrop()";
  AddCallTrace(p.ct, trace);
  // At the end of the bar: after the last toolbar of its last row, or on a
  // row of its own where the last row has no room left for it (the row's
  // toolbars would be squeezed into their extension menus).
  addToolBar(area, tb);
  tb->show();
  if (area == Qt::TopToolBarArea && RowSqueezed(tb)) {
    removeToolBar(tb);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tb);
    tb->show();
  }
  if (area != Qt::TopToolBarArea) {
    if (layout()) layout()->activate();
    Form_Resize();
  }
  return true;
}

// ---- lookups ----

QAction* frm_main::MenuItem(const std::string& name) const {
  const QString n = Q(name);
  if (auto* a = findChild<QAction*>(n)) return a;
  if (auto* m = findChild<QMenu*>(n)) return m->menuAction();
  return nullptr;
}

QToolBar* frm_main::Toolbar(const std::string& name) const { return findChild<QToolBar*>(Q(name)); }

QAction* frm_main::ToolbarButton(const std::string& name, int button) const {
  QToolBar* tb = Toolbar(name);
  if (!tb || button < 1 || button > tb->actions().size()) return nullptr;
  return tb->actions().at(button - 1);
}

bool frm_main::PanelInset(int panel) const {
  return panel >= 1 && panel <= 16 && Panel[panel]->frameShadow() == QFrame::Sunken;
}

// ---- MainWindowPort ----

void frm_main::SetInfoText(const std::string& text) { InfoText->setText(Q(text)); }
void frm_main::SetFunctionText(const std::string& text) { FunctionText->setText(Q(text)); }
void frm_main::ShowInputFrame(bool visible) { InputFrame->setVisible(visible); }
void frm_main::ShowAnalysFrame(bool visible) {
  AnalysFrame->setVisible(visible);
  if (visible) AnalysFrame->raise();
}
std::string frm_main::AnalysText() const { return txt_Analys->toPlainText().toStdString(); }
void frm_main::SetAnalysText(const std::string& text) { txt_Analys->setPlainText(Q(text)); }
void frm_main::ShowLogoFrame(bool visible) {
  LogoFrame->setVisible(visible);
  if (visible) LogoFrame->raise();
}
void frm_main::SetSurfacePointer(int shape) { RitYta->SetPointer(shape); }
void frm_main::RefreshSurface() { RitYta->Refresh(); }

bool frm_main::PrinterPage(double& w, double& h) { return Printing && Printing->PageSize(w, h); }
void frm_main::SetMainPointer(int shape) {
  if (shape == PointerHourglass)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}
void frm_main::EnableUndo(bool enabled) {
  if (QAction* a = MenuItem("mnuUndo")) a->setEnabled(enabled);
  if (QAction* b = ToolbarButton("tbr_delete", 5)) b->setEnabled(enabled);
}
void frm_main::LookFor(int what) { SetSurfacePointer(ApplyLookFor(p.k, what)); }
void frm_main::DrawPoint(double x, double y, int32_t colour) { AddMark(p, PointMark(x, y, colour)); }

void frm_main::SetMainCaption() { ::SetMainCaption(p); }
void frm_main::RefreshDrawing() {
  p.k.view.RepaintNeeded = true;
  RefreshSurface();
}

void frm_main::StartPaintTimer() { RitYta->StartPaintTimer(); }
void frm_main::UpdateOverlay() { RitYta->UpdateOverlay(); }
void frm_main::MovePointerBy(double dx, double dy) {
  QCursor::setPos(QCursor::pos() + QPoint(qRound(dx), qRound(dy)));
}
void frm_main::SetCaptionText(const std::string& text) { setWindowTitle(Q(text)); }
void frm_main::SetPanelText(int panel, const std::string& text) {
  if (panel >= 1 && panel <= 16) Panel[panel]->setText(Q(text));
}
void frm_main::SetPanelInset(int panel, bool inset) {
  if (panel >= 1 && panel <= 16)
    Panel[panel]->setFrameStyle(QFrame::Panel | (inset ? QFrame::Sunken : QFrame::Raised));
}
void frm_main::ApplyLanguage() {
  SetLanguage(p.Texts, p.ct, this);
  // The value dialog is a window of its own: its caption is its own text.
  SetLanguage(p.Texts, p.ct, ValueDialog);
}
void frm_main::SetVersionText(const std::string& text) { lblVersion->setText(Q(text)); }
void frm_main::SetMenuChecked(const std::string& item, bool checked) {
  if (QAction* a = MenuItem(item)) a->setChecked(checked);
}
// The surface takes the colour from the settings itself.
void frm_main::SetSurfaceBackColor(platform::ColorRef) { RitYta->ApplyBackColor(); }
void frm_main::ToggleScreenTestButton() { cmdScreenTest->setVisible(cmdScreenTest->isHidden()); }
void frm_main::SaveWindowPlacement() { SaveFormPlacement(p.ct, this, SettingsFile().toStdString()); }
void frm_main::CloseOtherWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
}
void frm_main::CloseMainWindow() { close(); }

void frm_main::ChooseMachine() {
  // Also without a machine file: the list is empty and "Välj" disabled.
  frm_ChooseMachine dialog(p.nc, p.Texts, this);
  dialog.Run();
}

void frm_main::CloseNCWindow() {
  NCCode->SavePlacement();
  HideNCCode(p);
}

void frm_main::MachineMenuChanged() {
  const NCCodeState& w = p.nc.Window;
  const std::size_t n = std::max<std::size_t>(1, w.MachineMenu.size());
  while (MachineItems.size() > n) {
    delete MachineItems.back();
    MachineItems.pop_back();
  }
  QMenu* menu = findChild<QMenu*>("mnuNCMachine");
  for (std::size_t i = MachineItems.size(); i < n; ++i) {
    QAction* a = menu->addAction(QString());
    a->setObjectName("mnuNCMachines");
    const int index = int(i);
    connect(a, &QAction::triggered, this, [this, a, index](bool checked) {
      a->setChecked(!checked);  // the command sets the check mark
      RunMenu(p, *MachineRow, index);
    });
    MachineGroup->addAction(a);
    MachineItems.push_back(a);
  }
  for (std::size_t i = 0; i < MachineItems.size(); ++i) {
    QAction* a = MachineItems[i];
    a->setText(i < w.MachineMenu.size() ? Q(w.MachineMenu[i]) : QStringLiteral("<ingen>"));
    a->setCheckable(!w.MachineMenu.empty());
    a->setChecked(int(i) == w.MachineMenuChecked);
  }
  NCCode->ShowState();
}

void frm_main::MachineClick() { combo_Maskin_Click(p); }

void frm_main::NCCodeChanged() {
  NCCode->ShowState();
  // A shown window's operations list follows the toolpath at once, not only
  // when the window is next activated.
  if (NCCode->isVisible()) NCCode->FillOperations();
}

void frm_main::EngineRunning(bool running) {
  if (!running) {
    QApplication::restoreOverrideCursor();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait blocks the event loop. Before it, the paints already asked for
  // are made, and each shown window is flushed whole from its backing
  // store (a menu just closed leaves nothing behind); no other event runs,
  // so no command can start during the wait. Then the cursor and the
  // paint go to the window system.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) top->repaint();
  QGuiApplication::sync();
}

void frm_main::ShowAboutBox() { ShowAbout(p.Texts, p.ct, this); }

int frm_main::ShowSettingsDialog() {
  SettingsDialogServices services;
  services.Colors = p.ColorDialogs;
  services.Folders = p.FolderDialogs;
  services.Box = p.Box;
  services.RegisterPluginFile = p.RegisterPluginFile;
  frm_Settings dialog(p.ct, p.Texts, p.Settings, p.nc.Window.MachineNames, p.PluginList, p.AppPath, services,
                      this);
  dialog.Target = &p.Settings;
  dialog.exec();
  return dialog.ModalResult();
}

// ---- plug-in menus ----

void frm_main::LookForPlugins() {
  for (int m = 0; m < kPluginMenuCount; ++m) PluginMenuChanged(m);
}

void frm_main::PluginMenuChanged(int menu) {
  if (menu < 0 || menu >= kPluginMenuCount || PluginActions[menu].empty()) return;
  const std::vector<PluginMenuEntry>& entries = p.Plug.Menus[menu];
  std::vector<QAction*>& actions = PluginActions[menu];
  auto* qmenu = qobject_cast<QMenu*>(actions.front()->parent());
  if (!qmenu) return;
  while (actions.size() > std::max<std::size_t>(1, entries.size())) {
    delete actions.back();
    actions.pop_back();
  }
  for (std::size_t i = actions.size(); i < entries.size(); ++i) {
    auto* a = new QAction(qmenu);
    a->setObjectName(kPluginMenuNames[menu]);
    // Right after the array's last entry.
    const QList<QAction*> all = qmenu->actions();
    const qsizetype at = all.indexOf(actions.back());
    qmenu->insertAction(at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr, a);
    const int element = int(i);
    connect(a, &QAction::triggered, this, [this, menu, element] { PluginEntry_Click(p, menu, element); });
    actions.push_back(a);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QAction* a = actions[i];
    a->setVisible(entries[i].Visible);
    if (i == 0) continue;
    a->setText(Q(entries[i].Caption));
    a->setEnabled(entries[i].Enabled);
    a->setProperty("PluginTag", Q(entries[i].Tag));
  }
}

bool frm_main::WaitForEvents() {
  if (p.Closing || !isVisible()) return false;
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return true;
}
