#pragma once
// The plug-in host: discovery of the plugins/ folder, the plug-in menu
// arrays and their click handlers, and the host object each plug-in gets.
// No Qt: the main window shows the menu arrays (MainWindowPort::
// PluginMenuChanged) and runs the wait of a pick (WaitForEvents).
//
// Every call into a plug-in is guarded: whatever it throws is caught here
// and reported with its description; nothing a host member does throws
// back into a plug-in.
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/core/plugin_state.h"
#include "plugin_api/quendal_plugin.h"
#include "services/settings_edit.h"

struct Program;

// The three lines of the discovery failure message.
extern const char* const kPluginInitFailedText;

// Looks for plug-ins in <program folder>/plugins, once per program: every
// *.so in name order is opened when only this user or root can have put or
// changed it (platform::OpenCodeFile), loaded through that descriptor,
// its factory asked for an object of this interface version, and the
// object handed its host (sethost), during which it registers its menu
// entries. A file that fails is left out and its entries removed; the
// others load. After the scan one critical box names every failed file and
// why. No folder: nothing happens, no message. At the end the window is
// told (MainWindowPort::LookForPlugins).
void LookForPlugins(Program& p);

// The menu array for intMenu (1..7; any other value the hidden "Plugins").
int PluginMenuIndex(int intMenu);

// Adds entry strMenuName & "*" to menu array PluginMenuIndex(intMenu),
// tagged "plugin.intStartupArgument", and shows the array's separator.
void RegisterPlugin(Program& p, int plugin, int intMenu, const std::string& strMenuName,
                    int16_t intStartupArgument);

// A click on element `element` of menu array `menu`: the entry's plug-in
// gets startup(argument). A failure shows its description in a box titled
// "Quendal32"; nothing else changes. Entries that are not there, disabled,
// or of a plug-in that did not load do nothing.
void PluginEntry_Click(Program& p, int menu, int element);
// The click handlers of the eight arrays.
void mnuFilePlugins_Click(Program& p, int Index);
void mnuArcPlugins_Click(Program& p, int Index);
void mnuLinePlugins_Click(Program& p, int Index);
void mnuPointPlugins_Click(Program& p, int Index);
void mnuModifyPlugins_Click(Program& p, int Index);
void mnuNCPlugins_Click(Program& p, int Index);
void mnuZoomPlugins_Click(Program& p, int Index);
void mnuPluginsPlugins_Click(Program& p, int Index);

// The part of path after its last '\' or '/', without its last extension.
std::string GetBaseName(const std::string& path);

// The settings dialog's "register plug-in file": checks and loads the file
// as discovery does and makes an object of it, without handing it a host
// (it is released again). True when all of that worked; `message` says
// what happened, naming the file.
bool RegisterPluginFile(Program& p, const std::string& path, std::string& message);

// Gives the settings dialog the plug-in host: Program::PluginList and
// Program::RegisterPluginFile.
void ConnectPluginHost(Program& p);

// The loaded plug-ins as the settings dialog sees them.
struct ProgramPlugins final : SettingsPlugins {
  explicit ProgramPlugins(Program& prog) : p(prog) {}
  // Name, version and description of each plug-in that loaded.
  std::vector<SettingsPluginRow> Rows() override;
  // index: a row of Rows().
  bool CanSetup(int index) override;
  void Setup(int index) override;

 private:
  // The plug-in behind row `index`; nullptr when there is none.
  QuendalPlugin* Row(int index);
  Program& p;
};

// The host object of plug-in number `Plugin`: the main window's members as
// a plug-in sees them.
class PluginHost final : public QuendalHost {
 public:
  PluginHost(Program& prog, int plugin) : p(prog), Plugin(plugin) {}
  virtual ~PluginHost() = default;

  std::string gsQuendal32Path() override;
  void gsQuendal32Path(std::string& value) override;
  void SetMainCaption() override;
  void DrawPoint(double X, double Y, int32_t& c, bool OnPrinter = false) override;
  void mnuSkirvNCkod_Click() override;
  void mnuSparaNCkod_Click() override;
  void LookFor(int16_t& what) override;
  void AddUndo(int16_t& action, int16_t& index) override;
  bool AddPoint(double& X, double& Y, int32_t& c, int16_t& a1, int16_t& a2) override;
  void AddRitPoint(double& X, double& Y, bool tmp = false, bool NoUpdate = false, bool Deleted = false) override;
  bool AddLine(double& x1, double& y1, double& x2, double& y2, bool tmp = false, bool NoUpdate = false,
               bool Deleted = false) override;
  bool AddVV(uint8_t& typ, double& x1, double& y1, double x2 = 0, double y2 = 0, double cx = 0, double cy = 0,
             double r = 0, bool inc = false) override;
  bool AddArc(double& cx, double& cy, double& v1, double& v2, double& r, bool tmp = false, bool NoUpdate = false,
              bool Deleted = false) override;
  bool AddEllipse(double& cx, double& cy, double& r1, double& r2, double& rot, bool tmp = false,
                  bool NoUpdate = false, bool Deleted = false) override;
  void UpdatePoints() override;
  void MouseWheel(int32_t fwKeys, int32_t zDelta, int32_t xPos, int32_t yPos) override;
  using QuendalHost::GetFolderFiles;
  std::vector<std::string> GetFolderFiles(std::string& Folder, std::string& filter,
                                          bool retFullPath = false) override;
  bool FolderExists(std::string& path) override;
  std::string GetBaseName(std::string& path) override;
  void push(std::vector<std::string>& ary, std::string& value) override;
  bool AryIsEmpty(std::vector<std::string>& ary) override;
  void RegisterPlugin(int16_t& intMenu, std::string& strMenuName, int16_t& intStartupArgument) override;
  void LookForPlugins() override;
  void pAddLocation(std::string& s, bool bSingle = false) override;
  QuendalVariant pVar(int16_t& Which) override;
  bool pTextInput(std::string& C1) override;
  using QuendalHost::pInput;
  bool pInput(std::string C1, std::string& v1, std::string C2, std::string& v2, std::string c3,
              std::string& v3) override;
  bool pGetLineInput(double& x1, double& y1, double& x2, double& y2) override;
  bool pGetArcInput(double& cx, double& cy, double& r) override;
  bool pGetPointInput(double& X, double& Y) override;
  void pSelectSave(int32_t& what) override;
  void pRepaint() override;
  bool pRitObjekt(int32_t index, int16_t& typ, double& x1, double& y1, double& x2, double& y2, double& cx,
                  double& cy, double& r, double& v, double& v1, double& v2, bool& tmp, bool& Deleted,
                  bool& selected, bool& highlighted, int32_t& c) override;
  bool pUpdateRitObjekt(int32_t index, int16_t typ, double x1, double y1, double x2, double y2, double cx,
                        double cy, double r, double v, double v1, double v2, bool tmp, bool Deleted, bool selected,
                        bool highlighted, int32_t c) override;

 private:
  // The wait of the three picks for the waiting Action `waiting`; true
  // when the pick was made (Action 254).
  bool WaitForPick(int prompt, bool hideLogo, int kind, int waiting);
  Program& p;
  int Plugin;
};
