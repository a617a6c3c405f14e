#pragma once
// The main window: the menu tree, the eight toolbars in the top, left and
// right tool bar areas, the drawing surface RitYta, the four bottom frames
// and the 16 status panels. It implements MainWindowPort and hands every
// event to the window-free program (mainwindow/core/program.h): menu items
// and toolbar buttons go to RunMenu with their menu row, keys to the key
// tables, panel clicks to StatusBar1_PanelClick, closing to ConfirmClose
// and Form_Unload.
//
// Every menu item is a QAction named after its menu control ("mnuOppna"),
// every submenu a QMenu so named; toolbar buttons carry their text id in
// the "Tag" property. Check marks belong to the program: a checkable item
// that is triggered keeps its mark until its command sets it.
#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/core/program.h"

class QtPrintHost;

class QAction;
class QActionGroup;
class frm_nccode;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class RitYta;
struct RitYtaListener;
struct MenuDef;
struct NCWindowCommands;
namespace platform {
struct QtClipboard;
struct QtFileDialog;
struct QtMsgBox;
struct QtShellOpen;
}  // namespace platform

namespace geometry {
class frm_input;
}

class frm_main : public QMainWindow, public MainWindowPort {
  Q_OBJECT
 public:
  explicit frm_main(Program& p, QWidget* parent = nullptr);
  ~frm_main() override;

  // The load steps, then the start size (780 x 560 pixels, frame and title
  // bar included), centred, the saved placement and the drawing fitted into
  // the view. The caller shows the window.
  void Load(const std::string& commandLine);
  static constexpr QSize kStartSize{780, 560};

  // The named parts.
  ::RitYta* RitYta = nullptr;
  QFrame* InfoFrame = nullptr;
  QFrame* LogoFrame = nullptr;
  QFrame* InputFrame = nullptr;
  QFrame* AnalysFrame = nullptr;
  QLabel* FunctionText = nullptr;
  QLabel* InfoText = nullptr;
  QLabel* picLogo = nullptr;
  QLabel* lblVersion = nullptr;
  QPushButton* cmdScreenTest = nullptr;
  QPushButton* ValuesButton = nullptr;
  QPushButton* AvbrytButton = nullptr;
  QPlainTextEdit* txt_Analys = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* Panel[17] = {};  // 1..16
  geometry::frm_input* ValueDialog = nullptr;
  // The NC code window, created hidden with the main window.
  frm_nccode* NCCode = nullptr;

  // The menu item or submenu named `name` (nullptr when there is none).
  QAction* MenuItem(const std::string& name) const;
  // The toolbar named `name`, and its button `button` (1-based).
  QToolBar* Toolbar(const std::string& name) const;
  QAction* ToolbarButton(const std::string& name, int button) const;

  // Moves toolbar `name` to the end of the top, left or right tool bar area
  // (a drop on clb_top, clb_left or clb_right; on the top bar a new row
  // when the last one has no room for it); after a side drop the window is
  // laid out again. Only tbr_Circle, tbr_Lines and tbr_points move, and
  // only so (they have no handle of their own); false for the others.
  bool DockToolbar(const std::string& name, Qt::ToolBarArea area);
  // The bar a toolbar dropped at `at` (window coordinates) lands on: the top
  // area between the menu bar and the central area, the side areas beside
  // it, an empty side area taking the kDropEdge pixels along its window
  // edge. Qt::NoToolBarArea elsewhere.
  Qt::ToolBarArea DropArea(QPoint at) const;
  static constexpr int kDropEdge = 32;
  // The toolbar a right-button drag carries (nullptr: no drag).
  QToolBar* DraggedToolbar() const { return DragBar; }

  // Lays the window's parts out for its current size (also on every
  // resize of the central area).
  void Form_Resize();

  // ---- MainWindowPort ----
  void SetInfoText(const std::string& text) override;
  void SetFunctionText(const std::string& text) override;
  void ShowInputFrame(bool visible) override;
  void ShowAnalysFrame(bool visible) override;
  std::string AnalysText() const override;
  void SetAnalysText(const std::string& text) override;
  void ShowLogoFrame(bool visible) override;
  void SetSurfacePointer(int shape) override;
  void RefreshSurface() override;
  void SetMainPointer(int shape) override;
  void EnableUndo(bool enabled) override;
  void LookFor(int what) override;
  void DrawPoint(double x, double y, int32_t colour) override;

  bool PrinterPage(double& w, double& h) override;

  void SetMainCaption() override;
  void RefreshDrawing() override;

  void StartPaintTimer() override;
  void UpdateOverlay() override;
  void MovePointerBy(double dx, double dy) override;
  void SetCaptionText(const std::string& text) override;
  void SetPanelText(int panel, const std::string& text) override;
  void SetPanelInset(int panel, bool inset) override;
  void ApplyLanguage() override;
  void SetVersionText(const std::string& text) override;
  void SetMenuChecked(const std::string& item, bool checked) override;
  void SetSurfaceBackColor(platform::ColorRef colour) override;
  void ToggleScreenTestButton() override;
  void SaveWindowPlacement() override;
  void CloseOtherWindows() override;
  void CloseMainWindow() override;
  void ChooseMachine() override;
  void CloseNCWindow() override;
  void ShowAboutBox() override;
  int ShowSettingsDialog() override;
  // The plug-in menu arrays: each array's entries follow its separator.
  void LookForPlugins() override;
  void PluginMenuChanged(int menu) override;
  // A pick's wait: the window's events, until it is closed or hidden.
  bool WaitForEvents() override;

  // ---- MachineListView ----
  // The machine menu mnuNCMachine's items mirror the NC window's machine
  // list; the NC window shows the list and the selection, the program and,
  // while it is shown, the toolpath's operations.
  void MachineMenuChanged() override;
  void MachineClick() override;
  void NCCodeChanged() override;
  // The wait cursor over every window of the program while the engine
  // runs; the windows are painted whole first.
  void EngineRunning(bool running) override;

  // Whether panel `panel` shows inset (on).
  bool PanelInset(int panel) const;

 protected:
  bool event(QEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;
  // No tool bar visibility menu: every toolbar stays shown.
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  void BuildMenus();
  void BuildToolbars();
  void BuildBottomFrames(QWidget* central);
  void BuildStatusBar();
  // Adds menu table row `row` to `parent` (nullptr: the menu bar); its
  // action (a submenu's menuAction).
  QAction* AddMenuRow(const MenuDef& row, QMenu* parent);
  bool KeyEvent(QObject* obj, QKeyEvent* ev);
  // The outer size kStartSize with the frame as far as it is known now,
  // centred on the screen.
  void ApplyStartSize();
  // Lays the parts out for the size and fits the drawing into the view.
  void FitToSize();
  // The right-button toolbar drag: a press on a movable toolbar (or one of
  // its buttons) takes it up, the release drops it where the pointer is.
  bool ToolbarDragEvent(QObject* obj, QEvent* ev);
  void EndToolbarDrag();
  // Whether a toolbar of tb's row is narrower than it needs to be.
  bool RowSqueezed(QToolBar* tb);
  QString SettingsFile() const;

  Program& p;
  std::unique_ptr<platform::QtMsgBox> Box;
  // The open and save dialogs of the file commands and of printing.
  std::unique_ptr<platform::QtFileDialog> FileDialogs;
  std::unique_ptr<QtPrintHost> Printing;
  std::unique_ptr<platform::QtClipboard> Clip;
  std::unique_ptr<platform::QtShellOpen> Shell;
  std::unique_ptr<NCWindowCommands> NCCommands;
  // Hands the drawing surface's mouse to the program's handlers.
  std::unique_ptr<RitYtaListener> SurfaceMouse;
  // The machine menu's items, item 0 first; one check mark among them.
  const MenuDef* MachineRow = nullptr;
  std::vector<QAction*> MachineItems;
  QActionGroup* MachineGroup = nullptr;
  QWidget* Central = nullptr;
  std::vector<QToolBar*> Toolbars;
  // The plug-in menu arrays' actions, the separator (element 0) first.
  std::array<std::vector<QAction*>, kPluginMenuCount> PluginActions;
  // Scroll Lock is held down, or was pressed since the last F8/F9/F10.
  bool ScrollLockDown = false;
  bool ScrollLockPressed = false;
  QToolBar* DragBar = nullptr;
  // The start size is in force and waits for the frame to be known.
  bool StartSizePending = false;
  QSize StartInner;
  // The window was maximised at its load and has not yet been used: each
  // size the window system gives it fits the drawing into the view.
  bool MaximisedFitPending = false;
};
