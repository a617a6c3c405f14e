#pragma once
// Program settings: section Program of quendal32.ini, loaded once at start
// into one ProgramSettings record and written back at exit; section History
// gives the start values of the value-input fields (read, never written).
//
// Every reader of a setting takes it from the record the program holds;
// the settings dialog edits a copy and copies it back on OK.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/color.h"
#include "services/calltrace.h"
#include "services/input_values.h"
#include "services/snap_settings.h"

// The snap switches and colours are the SnapSettings part of the record.
struct ProgramSettings : SnapSettings {
  std::string Postpath;             // folder of the machine definition files
  std::string GEOpath;              // start folder of the drawing file dialogs
  std::string NCpath;               // start folder of the NC save dialog
  int32_t MaxPoints = 4000;         // capacity of the snap-point list
  int32_t OldGeoLineLength = 1000;  // half-length of lines read from .geo files
  double MinRadius = 0;             // smallest radius accepted (no key)
  double MaxValue = 1e8;            // largest radius and |coordinate| (no key)
  int16_t LoadLastDrawing = 1;      // at start: 0 nothing, 1 last.dat, 2 autoload.qdm
  int16_t ArcMode = 1;              // how circles are drawn (0..4)
  std::string DefaultMachine;
  bool BlockNumbers = true;
  bool Comments = true;
  platform::ColorRef DrawColor = 15153465;
  platform::ColorRef SelectedColor = 65535;
  platform::ColorRef TempColor = 16214377;
  platform::ColorRef AxisColor = 65535;
  platform::ColorRef OrigoColor = 16512;
  platform::ColorRef BackColor = 11337728;
  platform::ColorRef NCColor = 255;
  platform::ColorRef NCIColor = 8421631;
  platform::ColorRef HighLightColor = 16776960;
  platform::ColorRef NCTempColor = 128;
  bool MaskinLast = false;
  bool MaskinAsk = true;
  bool MaskinUseDefined = false;
  std::string MaskinDefined;
  bool PPUseMult = true;
};

// One key of quendal32.ini and the field it fills. The field's type is
// how the value is read and written: a text, a whole number (a colour
// too), a small whole number, a Boolean, or in section History a number
// ('.' or ',' as the decimal mark) or a text. A whole number outside
// [Lo, Hi] is bad. Written: SaveSettings writes it; the others are read
// only.
using SettingField =
    std::variant<std::string ProgramSettings::*, int32_t ProgramSettings::*, int16_t ProgramSettings::*,
                 bool ProgramSettings::*, double InputValues::*, std::string InputValues::*>;
struct SettingKey {
  std::string_view Section;
  std::string_view Key;
  SettingField Field;
  int32_t Lo = 0;
  int32_t Hi = 0;
  bool Written = true;
};

// Every key, in the order LoadSettings reads them, which is the order it
// names bad keys in; SaveSettings writes the written ones in the same
// order, so it is also the order of the lines of a new file. The snap
// switches' keys come from kSnapKinds, in its order.
std::span<const SettingKey> SettingKeys();

// quendal32.ini in the program folder (appPath with or without a final '/').
std::string SettingsFilePath(const std::string& appPath);

// The defaults that depend on the program folder: Postpath, GEOpath and
// NCpath are the folders POST/, GEO/ and NCPROG/ in it.
ProgramSettings DefaultSettings(const std::string& appPath);

// Reads sections Program and History of quendal32.ini in appPath. A missing
// file or key, or an empty value, gives the default. A value that does not
// convert or lies outside the range the program accepts also gives that
// key's default, and the keys after it are still read; the answer names
// each such key ("Program/ArcMode"), empty when every value was good.
// MinRadius, MaxValue and MoreIntersectionPoints are always reset.
std::vector<std::string> LoadSettings(CallTraceState& ct, ProgramSettings& s, InputValues& iv,
                                      const std::string& appPath);

// Writes section Program (keys in their fixed order; MaxPoints, ArcMode and
// NCTempColor, and section History, are never written), keeping every other
// line of the file. A key that cannot be written (a line break in a value)
// is reported and does not stop the others; the answer is False when any
// key or the file could not be written.
// Resets MinRadius, MaxValue and MoreIntersectionPoints as the loader does.
bool SaveSettings(CallTraceState& ct, ProgramSettings& s, const std::string& appPath);
