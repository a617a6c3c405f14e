#pragma once
// The interface between Quendal32 and its plug-ins.
//
// A plug-in is a shared library (name.so) in the plugins/ folder beside the
// Quendal32 program. It exports one C function, QuendalPluginCreate, that
// returns a new object implementing QuendalPlugin. At start-up Quendal32
// loads the folder's libraries in name order, creates one object from each,
// and hands it a host object through sethost; the plug-in adds its menu
// entries with RegisterPlugin during that call. A click on an entry calls
// startup with the number the entry was registered with.
//
// Rules of the boundary:
// - Only plain C++ types cross it. Plug-in and host are built with the same
//   compiler and standard library.
// - No exception crosses it: the host catches whatever a plug-in member
//   throws and reports its description; host members never throw, they
//   answer false where a call cannot be done.
// - Parameters taken by non-const reference may be written back by the
//   callee, as each member says; the others are read only.
// - Quendal32 loads only a library that nobody but its user and root can
//   have put or changed: a regular file owned by the user running
//   Quendal32 or by root and writable by neither its group nor others, in
//   folders (plugins/ and each one above it up to the program folder) of
//   the same owners that neither group nor others can write. A symbolic
//   link is followed when its target meets the same rules.
//
// A plug-in writes its class and ends its source with
//
//     QUENDAL_PLUGIN(MyPlugin)
//
// which defines the factory with the interface version check.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The version of the two interfaces below. A plug-in built against another
// version is refused (its object is never used).
inline constexpr int32_t kQuendalPluginInterfaceVersion = 1;

// The name of the factory the host looks up.
#define QUENDAL_PLUGIN_FACTORY_NAME "QuendalPluginCreate"

class QuendalPlugin;

// The exported factory. It writes the interface version the plug-in was
// built with into *pluginVersion and returns a new plug-in object, or
// nullptr when hostVersion is not that version or the object cannot be
// made. The host owns the object and deletes it at the end of the program.
extern "C" {
typedef QuendalPlugin* (*QuendalPluginCreateFn)(int32_t hostVersion, int32_t* pluginVersion);
}

// A value of more than one possible type (pVar).
struct QuendalVariant {
  enum class Kind { Empty, Boolean, Integer, String };
  Kind Type = Kind::Empty;
  bool Bool = false;
  int32_t Int = 0;
  std::string Text;
};

// What the main window offers a plug-in, in the order of its members.
// Integer parameters are 16-bit (int16_t), Long 32-bit (int32_t).
class QuendalHost {
 public:
  // The program folder.
  virtual std::string gsQuendal32Path() = 0;
  // Makes `value` the program folder (an existing folder only).
  virtual void gsQuendal32Path(std::string& value) = 0;
  // Renews the main window's caption.
  virtual void SetMainCaption() = 0;
  // A point marker on the drawing surface (OnPrinter: nothing is drawn
  // outside a print job).
  virtual void DrawPoint(double X, double Y, int32_t& c, bool OnPrinter = false) = 0;
  // "Skriv ut NC program..." and "Spara Nckod..." as their menu items.
  virtual void mnuSkirvNCkod_Click() = 0;
  virtual void mnuSparaNCkod_Click() = 0;
  // What a click may pick: 0 nothing, 1 lines, 2 circles, 3 points, 4 all.
  virtual void LookFor(int16_t& what) = 0;

  // ---- the store (none of these repaints: call pRepaint after a change,
  // and UpdatePoints after adds made with NoUpdate) ----
  // Pushes a copy of drawing object `index` (1..count) on the undo stack
  // with kind `action` (80 line, 81 circle, 82 point).
  virtual void AddUndo(int16_t& action, int16_t& index) = 0;
  // One snap point; false when the table is full.
  virtual bool AddPoint(double& X, double& Y, int32_t& c, int16_t& a1, int16_t& a2) = 0;
  virtual void AddRitPoint(double& X, double& Y, bool tmp = false, bool NoUpdate = false,
                           bool Deleted = false) = 0;
  // AddLine, AddArc and AddEllipse answer false always. AddArc writes |r|
  // back into r, AddEllipse -rot - 90 into rot.
  virtual bool AddLine(double& x1, double& y1, double& x2, double& y2, bool tmp = false, bool NoUpdate = false,
                       bool Deleted = false) = 0;
  // A toolpath element of type typ (+6 when inc). False when the type is
  // unknown or the toolpath is full (nothing is added then).
  virtual bool AddVV(uint8_t& typ, double& x1, double& y1, double x2 = 0, double y2 = 0, double cx = 0,
                     double cy = 0, double r = 0, bool inc = false) = 0;
  virtual bool AddArc(double& cx, double& cy, double& v1, double& v2, double& r, bool tmp = false,
                      bool NoUpdate = false, bool Deleted = false) = 0;
  virtual bool AddEllipse(double& cx, double& cy, double& r1, double& r2, double& rot, bool tmp = false,
                          bool NoUpdate = false, bool Deleted = false) = 0;
  // Rebuilds the snap points.
  virtual void UpdatePoints() = 0;
  // A wheel turn at surface pixel (xPos, yPos).
  virtual void MouseWheel(int32_t fwKeys, int32_t zDelta, int32_t xPos, int32_t yPos) = 0;

  // ---- folders and lists ----
  // The files of Folder whose names end with filter, in name order (full
  // paths, folder and name joined with '/', when retFullPath). Folder gets
  // a trailing '/' and filter the form ".ext" written back; an empty
  // filter takes every file.
  virtual std::vector<std::string> GetFolderFiles(std::string& Folder, std::string& filter,
                                                  bool retFullPath = false) = 0;
  // Without a filter: every file of Folder, by name.
  std::vector<std::string> GetFolderFiles(std::string& Folder) {
    std::string filter;
    return GetFolderFiles(Folder, filter);
  }
  virtual bool FolderExists(std::string& path) = 0;
  // The file name without its folder and its last extension.
  virtual std::string GetBaseName(std::string& path) = 0;
  virtual void push(std::vector<std::string>& ary, std::string& value) = 0;
  virtual bool AryIsEmpty(std::vector<std::string>& ary) = 0;

  // ---- menus ----
  // Adds the entry strMenuName & "*" to menu intMenu (1 Arkiv, 2 Cirkel,
  // 3 Linje, 4 Punkt, 5 Modifiera, 6 NC Data, 7 Zoom, any other value the
  // hidden menu "Plugins"); a click on it calls startup(intStartupArgument).
  virtual void RegisterPlugin(int16_t& intMenu, std::string& strMenuName, int16_t& intStartupArgument) = 0;
  // Plug-ins are looked for once, at start-up; a later call does nothing.
  virtual void LookForPlugins() = 0;

  // ---- the plug-in's own requests ----
  // Adds s to the call trace shown in error reports.
  virtual void pAddLocation(std::string& s, bool bSingle = false) = 0;
  // 1 snap point count, 2 drawing object count, 16 and 17 the first and
  // second axis name; any other value the Boolean false.
  virtual QuendalVariant pVar(int16_t& Which) = 0;
  // The value dialog with one text field pre-filled with C1; true on OK.
  virtual bool pTextInput(std::string& C1) = 0;
  // The value dialog with one field per non-empty label; on OK each
  // non-empty answer goes into its v. True on OK.
  virtual bool pInput(std::string C1, std::string& v1, std::string C2, std::string& v2, std::string c3,
                      std::string& v3) = 0;
  bool pInput(std::string C1, std::string& v1) {
    std::string v2, v3;
    return pInput(std::move(C1), v1, std::string(), v2, std::string(), v3);
  }
  bool pInput(std::string C1, std::string& v1, std::string C2, std::string& v2) {
    std::string v3;
    return pInput(std::move(C1), v1, std::move(C2), v2, std::string(), v3);
  }
  // Picks: wait until the user clicks a line, a circle or a point and
  // write it back; false (nothing written) when the user cancels, starts
  // something else or closes the window. Only from inside startup.
  virtual bool pGetLineInput(double& x1, double& y1, double& x2, double& y2) = 0;
  virtual bool pGetArcInput(double& cx, double& cy, double& r) = 0;
  virtual bool pGetPointInput(double& X, double& Y) = 0;
  // Starts a pick (176 circle, 177 line, 178 point) or a command of the
  // command table without waiting, or ends the running one (255). Any
  // other value is refused.
  virtual void pSelectSave(int32_t& what) = 0;
  // Repaints the drawing surface.
  virtual void pRepaint() = 0;
  // Reads drawing object `index` (1..count) into the parameters (v is not
  // written). False for an index that names no object.
  virtual bool pRitObjekt(int32_t index, int16_t& typ, double& x1, double& y1, double& x2, double& y2, double& cx,
                          double& cy, double& r, double& v, double& v1, double& v2, bool& tmp, bool& Deleted,
                          bool& selected, bool& highlighted, int32_t& c) = 0;
  // Overwrites drawing object `index` (v and c are ignored) and marks the
  // drawing changed. False, changing nothing, for an index that names no
  // object, a typ other than 1 line, 2 circle, 3 point, a value that is
  // not a finite number, or a negative r.
  virtual bool pUpdateRitObjekt(int32_t index, int16_t typ, double x1, double y1, double x2, double y2, double cx,
                                double cy, double r, double v, double v1, double v2, bool tmp, bool Deleted,
                                bool selected, bool highlighted, int32_t c) = 0;

 protected:
  ~QuendalHost() = default;
};

// What a plug-in offers the host.
class QuendalPlugin {
 public:
  // May throw: the host catches it, as for every other member.
  virtual ~QuendalPlugin() noexcept(false) = default;
  // Once, right after the object is made; the host lives as long as the
  // plug-in object. Register the menu entries here.
  virtual void sethost(QuendalHost* host) = 0;
  // A click on one of the plug-in's entries.
  virtual void startup(int16_t intStartupArgument) = 0;
  // The settings dialog's list: name, version and description.
  virtual std::string PluginName() = 0;
  virtual std::string PluginVersion() = 0;
  virtual std::string PluginDesc() = 0;
  // can(1): the plug-in has a setup of its own, which setup shows.
  virtual bool can(int16_t what) = 0;
  virtual void setup() = 0;
};

// Defines the exported factory for plug-in class `Class`.
#define QUENDAL_PLUGIN(Class)                                                                                    \
  extern "C" __attribute__((visibility("default"))) QuendalPlugin* QuendalPluginCreate(int32_t hostVersion,      \
                                                                                       int32_t* pluginVersion) { \
    if (pluginVersion) *pluginVersion = kQuendalPluginInterfaceVersion;                                          \
    if (hostVersion != kQuendalPluginInterfaceVersion) return nullptr;                                           \
    try {                                                                                                        \
      return new Class();                                                                                        \
    } catch (...) {                                                                                              \
      return nullptr;                                                                                            \
    }                                                                                                            \
  }
