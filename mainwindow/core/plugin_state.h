#pragma once
// The plug-in host's state (the procedures are in mainwindow/core/plugins.h):
// the loaded plug-ins, the eight plug-in menu arrays and the flags of a
// running entry click and a waiting pick. One instance lives in the
// program object.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sharedlib.h"
#include "plugin_api/quendal_plugin.h"

class PluginHost;
struct ProgramPlugins;

// One element of the plug-in array: the library, the object made from it
// and the host object handed to it. Object empty when none was made.
struct LoadedPlugin {
  LoadedPlugin();
  ~LoadedPlugin();
  LoadedPlugin(LoadedPlugin&&) noexcept;
  LoadedPlugin& operator=(LoadedPlugin&&) noexcept;

  std::string File;  // the full path
  platform::SharedLib Lib;
  QuendalPlugin* Object = nullptr;
  std::unique_ptr<PluginHost> Host;
  // It failed while loading: kept (its number stays taken), never called.
  bool Failed = false;
};

// One entry of a plug-in menu array; element 0 is the separator.
struct PluginMenuEntry {
  std::string Caption;
  bool Visible = false;
  bool Enabled = true;
  std::string Tag;       // "p.c": plug-in number and startup argument
  int Plugin = -1;       // p
  int16_t Argument = 0;  // c
};

// The menu arrays in intMenu order: 1 Arkiv .. 7 Zoom, then the hidden
// "Plugins" menu (any other intMenu).
inline constexpr int kPluginMenuCount = 8;
inline constexpr std::array<const char*, kPluginMenuCount> kPluginMenuNames = {
    "mnuFilePlugins",   "mnuArcPlugins", "mnuLinePlugins", "mnuPointPlugins",
    "mnuModifyPlugins", "mnuNCPlugins",  "mnuZoomPlugins", "mnuPluginsPlugins"};

struct PluginHostState {
  PluginHostState();
  ~PluginHostState();
  PluginHostState(const PluginHostState&) = delete;
  PluginHostState& operator=(const PluginHostState&) = delete;

  // The plug-in array, from 0: element i is the i-th file found. No
  // elements until the folder has been looked at and holds a plug-in file.
  std::vector<LoadedPlugin> Plugins;
  // Menus[m] is menu array m (kPluginMenuNames); element 0 the separator.
  std::array<std::vector<PluginMenuEntry>, kPluginMenuCount> Menus;

  bool LookedFor = false;  // discovery has run (it runs once)
  bool Discovering = false;
  int EntryDepth = 0;  // entry clicks running (startup calls)
  bool PickWaiting = false;
  // The settings dialog's view of the plug-ins (Program::PluginList).
  std::unique_ptr<ProgramPlugins> DialogView;
};
