/*
 * Runs the plug-in host: it finds and loads shared-library plug-ins, keeps their menu entries,
 * forwards entry clicks to them and serves the host object each plug-in calls back into.
 * LookForPlugins fills the plug-in array in PluginHostState once. It hands each object a
 * PluginHost whose RegisterPlugin calls add entries to the menu arrays. PluginEntry_Click later
 * looks up an entry's plug-in by number and calls its startup. Calls into plug-ins go through
 * Guarded, which turns a throw into a message, and host members go through Shielded, which turns
 * it into a fixed result. A pick requested by a plug-in works only inside an entry click:
 * EntryDepth, PickWaiting and the command's Action tie WaitForPick to the main window's event
 * loop.
 */
#include "mainwindow/core/plugins.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/print.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "services/borrowed.h"
#include "services/calltrace.h"
#include "services/helpers.h"
#include "services/texts.h"

// Shown in the critical box after discovery, followed by one line per failed file with its reason.
const char* const kPluginInitFailedText =
    "Ett fel uppstod under initieringen av Plugin:er.\r\n"
    "Detta kan bero på att en eller flera plugin:er inte är registrerade korrekt.\r\n"
    "Gå till Inställningar - Plugin's och registrera om plugin:erna.";

namespace {

constexpr const char* kUnknownError = "Okänt fel";

// Runs f; false with the description of whatever it threw.
template <class F>
bool Guarded(F&& f, std::string& error) {
  try {
    f();
    return true;
  } catch (const std::exception& ex) {
    error = ex.what();
  } catch (...) {
    error.clear();
  }
  // An exception whose what() is empty, or anything not derived from std::exception, ends up as
  // kUnknownError, so a caller always gets a non-empty description.
  if (error.empty()) error = kUnknownError;
  return false;
}

// A host member's body: its result, or `failed` when anything throws (a
// host member never throws into a plug-in).
template <class R, class F>
R Shielded(R failed, F&& f) {
  // This overload returns `failed` for any throw; the void overload below just swallows it.
  try {
    return f();
  } catch (...) {
    return failed;
  }
}
template <class F>
void Shielded(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// Object indices start at 1: with 5 objects, 5 passes while 0, 6 and negatives fail.
bool IsObjectIndex(const Program& p, int64_t index) { return index >= 1 && index <= p.k.RitObjCount; }

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Checks the file, loads it and asks its factory for an object of this
// interface version. False with the reason in `why`.
bool LoadPluginObject(const Program& p, LoadedPlugin& lp, std::string& why) {
  // On failure, Open has already put its reason in why.
  if (!lp.Lib.Open(lp.File, NativePath(p.AppPath), why, PlatformWords())) return false;
  std::string error;
  auto create =
      reinterpret_cast<QuendalPluginCreateFn>(lp.Lib.Symbol(QUENDAL_PLUGIN_FACTORY_NAME, error, PlatformWords()));
  if (!create) {
    why = std::string("saknar funktionen ") + QUENDAL_PLUGIN_FACTORY_NAME;
    return false;
  }
  // version starts at 0, so a factory that never writes it fails the version check.
  int32_t version = 0;
  QuendalPlugin* object = nullptr;
  if (!Guarded([&] { object = create(kQuendalPluginInterfaceVersion, &version); }, error)) {
    why = "fel när plugin-objektet skapades: " + error;
    return false;
  }
  // This is checked before the null check, so a mismatched version fails even when an object came
  // back; lp.Object then stays null and the destructor never deletes it.
  if (version != kQuendalPluginInterfaceVersion) {
    // An object of another interface is never touched, not even deleted.
    why = "är byggd för gränssnittsversion " + std::to_string(version) + ", Quendal32 har version " +
          std::to_string(kQuendalPluginInterfaceVersion);
    return false;
  }
  if (!object) {
    why = "skapade inget plugin-objekt";
    return false;
  }
  lp.Object = object;
  return true;
}

// Every entry of plug-in `plugin` leaves the menus; a menu of the first
// seven left without entries hides its separator again.
void RemoveEntries(Program& p, int plugin) {
  // Each menu is walked from its end down to element 1, so an erase never shifts an element still
  // to be looked at and the separator is never removed. Example: [sep, A of 0, B of 1, C of 0]
  // with plugin 0 leaves [sep, B].
  for (int m = 0; m < kPluginMenuCount; ++m) {
    std::vector<PluginMenuEntry>& menu = p.Plug.Menus[m];
    const std::size_t before = menu.size();
    for (std::size_t i = menu.size(); i-- > 1;)
      if (menu[i].Plugin == plugin) menu.erase(menu.begin() + std::ptrdiff_t(i));
    if (menu.size() == before) continue;
    // The hidden Plugins menu keeps its separator visible, as the constructor set it.
    if (menu.size() == 1 && m < kPluginMenuCount - 1) menu[0].Visible = false;
    // Only menus that actually lost entries are redrawn.
    Port(p).PluginMenuChanged(m);
  }
}

// Every entry first, then the menus shown: a menu that cannot be shown
// changed leaves no entry behind.
void SetEntriesEnabled(Program& p, bool enabled) {
  for (std::vector<PluginMenuEntry>& menu : p.Plug.Menus)
    for (std::size_t i = 1; i < menu.size(); ++i) menu[i].Enabled = enabled;
  // A menu holding only its separator has no entry to show, so it is not redrawn.
  for (int m = 0; m < kPluginMenuCount; ++m)
    if (p.Plug.Menus[m].size() >= 2) Port(p).PluginMenuChanged(m);
}

// The wait of a plug-in's pick: the command waits for the pick and the
// plug-in entries are disabled; however the wait ends (a failure on the
// way too), nothing waits any more, the command is idle and the entries
// are enabled again (a menu that fails to show it shows it at its next
// change).
struct PickWait {
  // WaitForPick's loop watches Action for this waiting value. PickWaiting blocks new entry clicks
  // and makes newly registered entries start disabled.
  PickWait(Program& prog, int waiting) : p(prog) {
    p.k.cmd.Action = waiting;
    p.Plug.PickWaiting = true;
  }
  // A destructor must not throw, so a failing redraw is swallowed; SetEntriesEnabled has already
  // set every Enabled flag before any redraw.
  ~PickWait() {
    p.Plug.PickWaiting = false;
    p.k.cmd.Action = ActionIdle;
    try {
      SetEntriesEnabled(p, true);
    } catch (...) {
    }
  }
  PickWait(const PickWait&) = delete;
  PickWait& operator=(const PickWait&) = delete;
  Program& p;
};

// Ends a plug-in object; whatever its destructor throws stays here.
void DeletePlugin(QuendalPlugin* object) noexcept {
  // It is called from destructors and a noexcept move assignment, so a throw must not leave it.
  try {
    delete object;
  } catch (...) {
  }
}

// The plug-in object of number `plugin` when it loaded; nullptr otherwise.
QuendalPlugin* LivePlugin(Program& p, int plugin) {
  // A failed plug-in, an out-of-range number and the placeholder element without an object all
  // give nullptr.
  std::vector<LoadedPlugin>& list = p.Plug.Plugins;
  if (plugin < 0 || plugin >= int(list.size())) return nullptr;
  const LoadedPlugin& lp = list[std::size_t(plugin)];
  return lp.Failed ? nullptr : lp.Object;
}

}  // namespace

// ---- state ----

LoadedPlugin::LoadedPlugin() = default;
// Exchanging Object leaves the source's pointer null, so only the new element ever deletes the
// object.
LoadedPlugin::LoadedPlugin(LoadedPlugin&& other) noexcept
    : File(std::move(other.File)),
      Lib(std::move(other.Lib)),
      Object(std::exchange(other.Object, nullptr)),
      Host(std::move(other.Host)),
      Failed(other.Failed) {}

LoadedPlugin& LoadedPlugin::operator=(LoadedPlugin&& other) noexcept {
  if (this != &other) {
    // The old object is deleted while its own host and library are still held, before they are
    // replaced.
    DeletePlugin(Object);
    File = std::move(other.File);
    Object = std::exchange(other.Object, nullptr);
    Host = std::move(other.Host);
    Lib = std::move(other.Lib);
    Failed = other.Failed;
  }
  return *this;
}

// The members are then destroyed in reverse declaration order, so Host goes before Lib.
LoadedPlugin::~LoadedPlugin() {
  // The object goes before its host and its library.
  DeletePlugin(std::exchange(Object, nullptr));
}

// Each menu starts with its separator at element 0. Only the hidden Plugins menu's separator
// starts visible; the others appear when RegisterPlugin adds an entry.
PluginHostState::PluginHostState() {
  for (int m = 0; m < kPluginMenuCount; ++m) {
    PluginMenuEntry separator;
    separator.Caption = "-";
    separator.Visible = m == kPluginMenuCount - 1;
    Menus[m].push_back(separator);
  }
}

// Popping one element at a time fixes the order, which std::vector's own destruction does not
// promise.
PluginHostState::~PluginHostState() {
  // Plug-ins end in the reverse order of their loading.
  while (!Plugins.empty()) Plugins.pop_back();
}

// ---- discovery and menus ----

void LookForPlugins(Program& p) {
  PluginHostState& s = p.Plug;
  // LookedFor is set before any plug-in runs, so a plug-in that calls the host's LookForPlugins
  // from sethost returns here at once.
  if (s.LookedFor) return;
  s.LookedFor = true;
  AddCallTrace(p.ct, "LookForPlugins()");
  const std::string folder = InProgramFolder(p, "plugins");
  // Without the folder, the array stays empty and only the window is told.
  if (!FolderExists(folder)) {
    Port(p).LookForPlugins();
    return;
  }
  std::vector<std::string> files;
  std::string failures;
  // A listing that throws leaves files empty.
  Shielded([&] { files = GetFolderFiles(p.ct, folder, "*so", true); });
  s.Plugins.clear();
  // The capacity covers every element added below, so emplace_back never reallocates and `lp`
  // stays valid while plug-in code runs inside sethost.
  s.Plugins.reserve(std::max<std::size_t>(1, files.size()));
  // With no file, the array still gets one element without an object, which LivePlugin and the
  // dialog rows skip.
  if (files.empty()) s.Plugins.emplace_back();
  const Borrowed discovering(s.Discovering, true);
  for (std::size_t i = 0; i < files.size(); ++i) {
    s.Plugins.emplace_back();
    // The number is the file's index, which equals the element's array index; it becomes each
    // entry's Plugin and the first part of its Tag.
    const int number = int(i);
    LoadedPlugin& lp = s.Plugins.back();
    lp.File = files[i];
    std::string why;
    bool ok = LoadPluginObject(p, lp, why);
    if (ok) {
      // The host exists before sethost, so the plug-in can register entries under its number
      // during that call.
      lp.Host = std::make_unique<PluginHost>(p, number);
      std::string error;
      QuendalPlugin* object = lp.Object;
      PluginHost* host = lp.Host.get();
      ok = Guarded([&] { object->sethost(host); }, error);
      if (!ok) why = "sethost misslyckades: " + error;
    }
    if (!ok) {
      // Still in the array (its number stays taken), never called again.
      s.Plugins[i].Failed = true;
      // Entries it registered during sethost before failing are taken out again.
      RemoveEntries(p, number);
      failures += "\r\n" + GetFileName(files[i]) + ": " + why;
    }
  }
  // The failures are collected so that one box covers all of them; without a message box object
  // nothing is shown.
  if (!failures.empty() && p.Box)
    p.Box->Show(std::string(kPluginInitFailedText) + "\r\n" + failures, "Quendal32", platform::MsgButtons::OK,
                platform::MsgIcon::Critical);
  Port(p).LookForPlugins();
}

// Example: intMenu 3 gives array 2, while 0, 8 or -1 give 7, the hidden Plugins menu.
int PluginMenuIndex(int intMenu) { return intMenu >= 1 && intMenu <= 7 ? intMenu - 1 : kPluginMenuCount - 1; }

void RegisterPlugin(Program& p, int plugin, int intMenu, const std::string& strMenuName,
                    int16_t intStartupArgument) {
  const int m = PluginMenuIndex(intMenu);
  std::vector<PluginMenuEntry>& menu = p.Plug.Menus[m];
  menu[0].Visible = true;
  PluginMenuEntry e;
  e.Caption = strMenuName + "*";
  e.Visible = true;
  // An entry added during a pick starts disabled, like the entries PickWait disabled.
  e.Enabled = !p.Plug.PickWaiting;
  // Example: plug-in 2 with argument 5 gives Tag "2.5".
  e.Tag = std::to_string(plugin) + "." + std::to_string(intStartupArgument);
  e.Plugin = plugin;
  e.Argument = intStartupArgument;
  menu.push_back(std::move(e));
  Port(p).PluginMenuChanged(m);
}

void PluginEntry_Click(Program& p, int menu, int element) {
  PluginHostState& s = p.Plug;
  if (menu < 0 || menu >= kPluginMenuCount) return;
  const std::vector<PluginMenuEntry>& entries = s.Menus[menu];
  if (element < 1 || element >= int(entries.size())) return;
  const PluginMenuEntry& e = entries[std::size_t(element)];
  // A disabled entry, or any click while a pick waits, does nothing.
  if (!e.Enabled || s.PickWaiting) return;
  QuendalPlugin* object = LivePlugin(p, e.Plugin);
  if (!object) return;
  // The argument is copied because startup may register entries, and the push_back into this menu
  // can move `e`.
  const int16_t argument = e.Argument;
  // What fails around the plug-in's own call (its message) is reported.
  TrapErrors(p.ct, [&] {
    std::string error;
    bool ok = false;
    {
      // EntryDepth is raised for the duration of startup, so WaitForPick can tell that the request
      // comes from an entry click.
      const Borrowed running(s.EntryDepth, s.EntryDepth + 1);
      ok = Guarded([&] { object->startup(argument); }, error);
    }
    if (!ok && p.Box) p.Box->Show(error, "Quendal32", platform::MsgButtons::OK, platform::MsgIcon::None);
  });
}

// Each handler passes its menu's position in kPluginMenuNames.
void mnuFilePlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 0, Index); }
void mnuArcPlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 1, Index); }
void mnuLinePlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 2, Index); }
void mnuPointPlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 3, Index); }
void mnuModifyPlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 4, Index); }
void mnuNCPlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 5, Index); }
void mnuZoomPlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 6, Index); }
void mnuPluginsPlugins_Click(Program& p, int Index) { PluginEntry_Click(p, 7, Index); }

std::string GetBaseName(const std::string& path) {
  // Example: "C:\x.d\lib.plug.so" gives "lib.plug", and "a.b/name" gives "name", since the dot is
  // looked for only after the last separator.
  const std::size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool RegisterPluginFile(Program& p, const std::string& path, std::string& message) {
  // lp is local: when it leaves scope, its destructor deletes the object before the library goes,
  // and nothing joins the plug-in array.
  LoadedPlugin lp;
  lp.File = path;
  std::string why;
  if (!LoadPluginObject(p, lp, why)) {
    message = GetFileName(path) + ": " + why;
    return false;
  }
  message = GetFileName(path) + ": OK";
  return true;
}

// ---- the settings dialog's view ----

void ConnectPluginHost(Program& p) {
  // The view is made once and reused, and PluginList points into it; the lambda below holds p by
  // reference.
  if (!p.Plug.DialogView) p.Plug.DialogView = std::make_unique<ProgramPlugins>(p);
  p.PluginList = p.Plug.DialogView.get();
  p.RegisterPluginFile = [&p](const std::string& path, std::string& message) {
    return ::RegisterPluginFile(p, path, message);
  };
}

QuendalPlugin* ProgramPlugins::Row(int index) {
  // Plug-ins without a live object are skipped, in the same order as in Rows. Example: with [ok,
  // failed, ok], row 1 is plug-in 2.
  int row = 0;
  for (std::size_t i = 0; i < p.Plug.Plugins.size(); ++i) {
    QuendalPlugin* object = LivePlugin(p, int(i));
    if (!object) continue;
    if (row++ == index) return object;
  }
  return nullptr;
}

std::vector<SettingsPluginRow> ProgramPlugins::Rows() {
  std::vector<SettingsPluginRow> rows;
  for (std::size_t i = 0; i < p.Plug.Plugins.size(); ++i) {
    QuendalPlugin* object = LivePlugin(p, int(i));
    if (!object) continue;
    SettingsPluginRow row;
    std::string error;
    // If any of the three calls throws, the row falls back to the file name, an empty version and
    // the error as its description.
    if (!Guarded([&] { row = {object->PluginName(), object->PluginVersion(), object->PluginDesc()}; }, error))
      row = {GetFileName(p.Plug.Plugins[i].File), "", error};
    rows.push_back(std::move(row));
  }
  return rows;
}

bool ProgramPlugins::CanSetup(int index) {
  QuendalPlugin* object = Row(index);
  bool can = false;
  std::string error;
  // A missing row or a throw from can leaves false.
  if (object) Guarded([&] { can = object->can(1); }, error);
  return can;
}

void ProgramPlugins::Setup(int index) {
  QuendalPlugin* object = Row(index);
  if (!object) return;
  std::string error;
  // The dialog shows what a failing setup said.
  if (!Guarded([&] { object->setup(); }, error)) throw std::runtime_error(error);
}

// ---- the host members ----

std::string PluginHost::gsQuendal32Path() {
  return Shielded(std::string(), [&] { return p.AppPath; });
}

void PluginHost::gsQuendal32Path(std::string& value) {
  Shielded([&] {
    // Only a folder that exists can hold the program's files.
    if (value.empty() || !platform::IsDirectory(NativePath(value))) return;
    p.AppPath = NativePath(value);
  });
}

void PluginHost::SetMainCaption() {
  Shielded([&] { ::SetMainCaption(p); });
}

void PluginHost::DrawPoint(double X, double Y, int32_t& c, bool OnPrinter) {
  // No print job is open outside printing: a printer point draws nothing.
  if (OnPrinter) return;
  Shielded([&] { Port(p).DrawPoint(X, Y, c); });
}

void PluginHost::mnuSkirvNCkod_Click() {
  Shielded([&] { ::mnuSkirvNCkod_Click(p); });
}

void PluginHost::mnuSparaNCkod_Click() {
  Shielded([&] { ::mnuSparaNCkod_Click(p); });
}

void PluginHost::LookFor(int16_t& what) {
  Shielded([&] { ::LookFor(p.k, what); });
}

void PluginHost::AddUndo(int16_t& action, int16_t& index) {
  // An index outside 1..RitObjCount is dropped before it reaches the undo list.
  if (!IsObjectIndex(p, index)) return;
  Shielded([&] { ::AddUndo(p.k, action, index); });
}

bool PluginHost::AddPoint(double& X, double& Y, int32_t& c, int16_t& a1, int16_t& a2) {
  // a1, a2: the objects the point comes from, 0 for none.
  if ((a1 != 0 && !IsObjectIndex(p, a1)) || (a2 != 0 && !IsObjectIndex(p, a2))) return false;
  return Shielded(false, [&] { return ::AddPoint(p.k, X, Y, c, a1, a2); });
}

void PluginHost::AddRitPoint(double& X, double& Y, bool tmp, bool NoUpdate, bool Deleted) {
  Shielded([&] { ::AddRitPoint(p.k, X, Y, tmp, NoUpdate, Deleted); });
}

bool PluginHost::AddLine(double& x1, double& y1, double& x2, double& y2, bool tmp, bool NoUpdate, bool Deleted) {
  Shielded([&] { ::AddLine(p.k, x1, y1, x2, y2, tmp, NoUpdate, Deleted); });
  return false;
}

bool PluginHost::AddVV(uint8_t& typ, double& x1, double& y1, double x2, double y2, double cx, double cy, double r,
                       bool inc) {
  // added is true only when AddVV returned without throwing, and Modified is set only then.
  const bool added = Shielded(false, [&] {
    ::AddVV(p.k, typ, x1, y1, x2, y2, cx, cy, r, inc);
    p.k.Modified = true;
    return true;
  });
  // As after the program's own NC commands: a shown NC code window holds
  // the program of the toolpath with the new element (no repaint).
  if (added) Shielded([&] { RegenerateNCCode(p.k); });
  return added;
}

bool PluginHost::AddArc(double& cx, double& cy, double& v1, double& v2, double& r, bool tmp, bool NoUpdate,
                        bool Deleted) {
  Shielded([&] { ::AddArc(p.k, cx, cy, v1, v2, r, tmp, NoUpdate, Deleted); });
  return false;
}

bool PluginHost::AddEllipse(double& cx, double& cy, double& r1, double& r2, double& rot, bool tmp, bool NoUpdate,
                            bool Deleted) {
  Shielded([&] { ::AddEllipse(p.k, cx, cy, r1, r2, rot, tmp, NoUpdate, Deleted); });
  return false;
}

void PluginHost::UpdatePoints() {
  Shielded([&] { ::UpdatePoints(p.k); });
}

void PluginHost::MouseWheel(int32_t fwKeys, int32_t zDelta, int32_t xPos, int32_t yPos) {
  Shielded([&] { ::MouseWheel(p, fwKeys, zDelta, xPos, yPos); });
}

std::vector<std::string> PluginHost::GetFolderFiles(std::string& Folder, std::string& filter, bool retFullPath) {
  return Shielded(std::vector<std::string>(), [&] {
    // Both arguments are references, so the caller's Folder gets a trailing '/' and the caller's
    // filter is normalized in place.
    if (!::FolderExists(Folder)) return std::vector<std::string>();
    if (Folder.back() != '\\' && Folder.back() != '/') Folder += '/';
    NormalizeFilter(filter);
    return ::GetFolderFiles(p.ct, Folder, filter, retFullPath);
  });
}

bool PluginHost::FolderExists(std::string& path) {
  return Shielded(false, [&] { return ::FolderExists(path); });
}

std::string PluginHost::GetBaseName(std::string& path) {
  return Shielded(std::string(), [&] { return ::GetBaseName(path); });
}

void PluginHost::push(std::vector<std::string>& ary, std::string& value) {
  Shielded([&] { ::push(ary, value); });
}

// Nothing here can throw, so there is no shield.
bool PluginHost::AryIsEmpty(std::vector<std::string>& ary) { return ary.empty(); }

void PluginHost::RegisterPlugin(int16_t& intMenu, std::string& strMenuName, int16_t& intStartupArgument) {
  // The entry is tagged with the plug-in number this host was built with.
  Shielded([&] { ::RegisterPlugin(p, Plugin, intMenu, strMenuName, intStartupArgument); });
}

void PluginHost::LookForPlugins() {
  Shielded([&] { ::LookForPlugins(p); });
}

void PluginHost::pAddLocation(std::string& s, bool bSingle) {
  (void)bSingle;
  Shielded([&] { AddCallTrace(p.ct, s); });
}

QuendalVariant PluginHost::pVar(int16_t& Which) {
  QuendalVariant v;
  Shielded([&] {
    // Which 1 gives the snap point count, 2 the object count, and 16 and 17 the two axis names.
    // Any other value gives Boolean false, and so does a throw.
    switch (Which) {
      case 1:
        v.Type = QuendalVariant::Kind::Integer;
        v.Int = p.k.snap.PointCount;
        break;
      case 2:
        v.Type = QuendalVariant::Kind::Integer;
        v.Int = p.k.RitObjCount;
        break;
      case 16:
        v.Type = QuendalVariant::Kind::String;
        v.Text = p.Axes.AxisName1;
        break;
      case 17:
        v.Type = QuendalVariant::Kind::String;
        v.Text = p.Axes.AxisName2;
        break;
      default:
        v.Type = QuendalVariant::Kind::Boolean;
        v.Bool = false;
        break;
    }
  });
  return v;
}

bool PluginHost::pTextInput(std::string& C1) {
  return Shielded(false, [&] {
    // Runs value input in mode 12, with a copy of C1 as the only prompt; the result is
    // ValueInput's answer.
    p.k.cmd.InputMode = 12;
    std::string entry1 = C1, entry2, entry3;
    return geometry::ValueInput(p.k, entry1, entry2, entry3);
  });
}

bool PluginHost::pInput(std::string C1, std::string& v1, std::string C2, std::string& v2, std::string c3,
                        std::string& v3) {
  return Shielded(false, [&] {
    // Mode 255 runs with the three prompts as working copies.
    p.k.cmd.InputMode = 255;
    std::string w1 = C1, w2 = C2, w3 = c3;
    if (!geometry::ValueInput(p.k, w1, w2, w3)) return false;
    // A field that comes back empty leaves the caller's value unchanged; for example, v2 stays
    // "10" when the second field is empty.
    if (!w1.empty()) v1 = w1;
    if (!w2.empty()) v2 = w2;
    if (!w3.empty()) v3 = w3;
    return true;
  });
}

bool PluginHost::WaitForPick(int prompt, bool hideLogo, int kind, int waiting) {
  PluginHostState& s = p.Plug;
  // Only a click on an entry can be answered by the user's click: a pick
  // from the load, from the settings dialog or inside another pick would
  // wait where nobody can answer.
  if (s.EntryDepth == 0 || s.PickWaiting || p.Closing) return false;
  CommandState& c = p.k.cmd;
  Port(p).SetInfoText(GetText(p.Texts, prompt));
  if (hideLogo) Port(p).ShowLogoFrame(false);
  // PickedIndex is reset so that a pick ending without an object does not reuse an earlier index;
  // callers check it with IsObjectIndex.
  c.PickedIndex = -1;
  ::LookFor(p.k, kind);
  bool done = false;
  {
    // PickWait sets Action to `waiting` and makes the command idle again however this block is
    // left.
    const PickWait wait(p, waiting);
    try {
      SetEntriesEnabled(p, false);
      // The loop ends when the window's handling changes Action (a pick or a cancel), when the
      // program starts closing, or when WaitForEvents returns false.
      while (c.Action == waiting && !p.Closing)
        if (!Port(p).WaitForEvents()) break;
    } catch (...) {
      // A failing event ends the wait like a cancel.
    }
    // Action is read inside the block because PickWait's destructor resets it to idle.
    done = c.Action == ActionPickDone;
  }
  return done;
}

bool PluginHost::pGetLineInput(double& x1, double& y1, double& x2, double& y2) {
  return Shielded(false, [&] {
    // Only the line pick hides the logo frame.
    if (!WaitForPick(2109, true, LookLines, ActionPickLine)) return false;
    const int32_t i = p.k.cmd.PickedIndex;
    // The index is checked because a pick can end without a valid object.
    if (!IsObjectIndex(p, i)) return false;
    const RitObjekt& o = p.k.RitObj[std::size_t(i)];
    x1 = o.X1;
    y1 = o.Y1;
    x2 = o.X2;
    y2 = o.Y2;
    return true;
  });
}

bool PluginHost::pGetArcInput(double& cx, double& cy, double& r) {
  return Shielded(false, [&] {
    if (!WaitForPick(2108, false, LookCircles, ActionPickArc)) return false;
    const int32_t i = p.k.cmd.PickedIndex;
    if (!IsObjectIndex(p, i)) return false;
    const RitObjekt& o = p.k.RitObj[std::size_t(i)];
    cx = o.CX;
    cy = o.CY;
    r = o.R;
    return true;
  });
}

bool PluginHost::pGetPointInput(double& X, double& Y) {
  return Shielded(false, [&] {
    if (!WaitForPick(2107, false, LookPoints, ActionPickPoint)) return false;
    X = p.k.cmd.PickedX;
    Y = p.k.cmd.PickedY;
    return true;
  });
}

void PluginHost::pSelectSave(int32_t& what) {
  Shielded([&] {
    CommandState& c = p.k.cmd;
    // Each pick action maps to the look kind of its pick; any other value gives -1.
    const int kind = what == ActionPickArc     ? LookCircles
                     : what == ActionPickLine  ? LookLines
                     : what == ActionPickPoint ? LookPoints
                                               : -1;
    // A pick action or idle restarts the command and sets Action directly. Any other value starts
    // a command only when FindCommand knows it; otherwise nothing happens.
    if (kind >= 0 || what == ActionIdle) {
      RestartCommand(p.k);
      c.InputMode = 0;
      c.Action = what;
      if (kind >= 0) ::LookFor(p.k, kind);
    } else if (FindCommand(what)) {
      // A command starts as from its menu item, never half set up.
      StartCommand(p.k, what);
    }
  });
}

void PluginHost::pRepaint() {
  Shielded([&] { Repaint(p.k); });
}

bool PluginHost::pRitObjekt(int32_t index, int16_t& typ, double& x1, double& y1, double& x2, double& y2,
                            double& cx, double& cy, double& r, double& v, double& v1, double& v2, bool& tmp,
                            bool& Deleted, bool& selected, bool& highlighted, int32_t& c) {
  (void)v;
  // An out-of-range index returns false with every out-parameter unchanged; v is never written.
  if (!IsObjectIndex(p, index)) return false;
  const RitObjekt& o = p.k.RitObj[std::size_t(index)];
  typ = int16_t(o.Typ);
  x1 = o.X1;
  y1 = o.Y1;
  x2 = o.X2;
  y2 = o.Y2;
  cx = o.CX;
  cy = o.CY;
  r = o.R;
  v1 = o.V1;
  v2 = o.V2;
  tmp = o.Temp;
  Deleted = o.Deleted;
  selected = o.Selected;
  highlighted = o.Highlight;
  c = o.Color;
  return true;
}

bool PluginHost::pUpdateRitObjekt(int32_t index, int16_t typ, double x1, double y1, double x2, double y2,
                                  double cx, double cy, double r, double v, double v1, double v2, bool tmp,
                                  bool Deleted, bool selected, bool highlighted, int32_t c) {
  (void)v;
  (void)c;
  // Only types 1 to 3 are accepted. v and c are ignored, so the colour is never changed.
  if (!IsObjectIndex(p, index) || typ < 1 || typ > 3) return false;
  // The store's records hold finite numbers and no negative radius.
  if (!AllFinite({x1, y1, x2, y2, cx, cy, r, v1, v2}) || r < 0) return false;
  // Every check comes before the first write, so a rejected call leaves the record untouched.
  RitObjekt& o = p.k.RitObj[std::size_t(index)];
  o.Typ = typ;
  o.X1 = x1;
  o.Y1 = y1;
  o.X2 = x2;
  o.Y2 = y2;
  o.CX = cx;
  o.CY = cy;
  o.R = r;
  o.V1 = v1;
  o.V2 = v2;
  o.Temp = tmp;
  o.Deleted = Deleted;
  o.Selected = selected;
  o.Highlight = highlighted;
  p.k.Modified = true;
  return true;
}
