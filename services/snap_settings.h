#pragma once
// The snap points' switches and colours: which kinds of points a click can
// snap to and the colour each kind is drawn in. One record: it is part of
// the program's settings (ProgramSettings, which the settings file reads
// and writes), and the kernel's snap table reads it where the program
// points it (SnapState::Settings), so a switch is written once, in the
// settings, and nothing copies it.
//
// kSnapKinds is the one list of the switches: each row names its field,
// its colour, its settings key, its menu item and its status panel, and
// the settings file, the menus, the status bar and the settings dialog
// read the rows.
#include <cstddef>
#include <iterator>
#include <string_view>

#include "platform/color.h"

struct SnapSettings {
  platform::ColorRef EndpointColor = 255;
  platform::ColorRef MidpointColor = 16711935;
  platform::ColorRef QuadrantColor = 65280;
  platform::ColorRef CenterColor = 65535;
  platform::ColorRef IntersecColor = 65535;
  bool LL = true;    // line-line intersection points
  bool LC = true;    // line-circle intersection points
  bool CC = true;    // circle-circle intersection points
  bool EP = true;    // end points
  bool CP = true;    // centre points
  bool MP = false;   // mid points
  bool QP = false;   // quadrant points
  bool POD = false;  // snap points only while a pick looks for points
  // Line-line and line-circle points need only one box (no key: off at
  // every start).
  bool MoreIntersectionPoints = false;
};

// The switches, in the order of their keys in the settings file.
enum class SnapKind {
  PointsOnDemand,
  LineLine,
  LineCircle,
  CircleCircle,
  Endpoints,
  Centres,
  Midpoints,
  Quadrants,
  MoreIntersections,
};

struct SnapKindDef {
  SnapKind Kind;
  bool SnapSettings::*Switch;
  // The colour its points are drawn in; nullptr for the switches that
  // make no points of their own.
  platform::ColorRef SnapSettings::*Color = nullptr;
  // Its key in section Program of the settings file; empty: not kept.
  std::string_view Key = {};
  // Its menu item (a check mark), the menu it sits in and its caption.
  // Where the item stands in that menu is the menu table's business.
  std::string_view MenuItem = {};
  std::string_view MenuParent = {};
  std::string_view MenuCaption = {};
  // The status panel that shows it too (inset on, raised off), its text,
  // tooltip and width; Panel 0: none.
  int Panel = 0;
  std::string_view PanelText = {};
  std::string_view PanelTip = {};
  int PanelWidth = 0;
};

inline constexpr SnapKindDef kSnapKinds[] = {
    {.Kind = SnapKind::PointsOnDemand,
     .Switch = &SnapSettings::POD,
     .Key = "POD",
     .MenuItem = "mnuShowPointsOnDemand",
     .MenuParent = "mnuPunkt",
     .MenuCaption = "Visa endast punkter när de behövs"},
    {.Kind = SnapKind::LineLine,
     .Switch = &SnapSettings::LL,
     .Color = &SnapSettings::IntersecColor,
     .Key = "LL",
     .MenuItem = "mnuIntersectionLL",
     .MenuParent = "mnuShowIntersection",
     .MenuCaption = "Linje - Linje",
     .Panel = 7,
     .PanelText = "LL",
     .PanelTip = "Skärningspunkter Linje mot Linje",
     .PanelWidth = 28},
    {.Kind = SnapKind::LineCircle,
     .Switch = &SnapSettings::LC,
     .Color = &SnapSettings::IntersecColor,
     .Key = "LC",
     .MenuItem = "mnuIntersectionLC",
     .MenuParent = "mnuShowIntersection",
     .MenuCaption = "Linje - Cirkel",
     .Panel = 9,
     .PanelText = "LC",
     .PanelTip = "Skärningspunkter Linje mot Cirkel",
     .PanelWidth = 28},
    {.Kind = SnapKind::CircleCircle,
     .Switch = &SnapSettings::CC,
     .Color = &SnapSettings::IntersecColor,
     .Key = "CC",
     .MenuItem = "mnuIntersectionCC",
     .MenuParent = "mnuShowIntersection",
     .MenuCaption = "Cirkel - Cirkel",
     .Panel = 8,
     .PanelText = "CC",
     .PanelTip = "Skärningspunkter Cirkel mot Cirkel",
     .PanelWidth = 28},
    {.Kind = SnapKind::Endpoints,
     .Switch = &SnapSettings::EP,
     .Color = &SnapSettings::EndpointColor,
     .Key = "EP",
     .MenuItem = "mnuShowEndpoints",
     .MenuParent = "mnuPunkt",
     .MenuCaption = "Visa ändpunkter",
     .Panel = 11,
     .PanelText = "EP",
     .PanelTip = "Ändpunkter",
     .PanelWidth = 28},
    {.Kind = SnapKind::Centres,
     .Switch = &SnapSettings::CP,
     .Color = &SnapSettings::CenterColor,
     .Key = "CP",
     .MenuItem = "mnuShowCenterPoints",
     .MenuParent = "mnuPunkt",
     .MenuCaption = "Visa centrumpunkter",
     .Panel = 12,
     .PanelText = "CP",
     .PanelTip = "Centrum punkter",
     .PanelWidth = 28},
    {.Kind = SnapKind::Midpoints,
     .Switch = &SnapSettings::MP,
     .Color = &SnapSettings::MidpointColor,
     .Key = "MP",
     .MenuItem = "mnuShowMiddlepoints",
     .MenuParent = "mnuPunkt",
     .MenuCaption = "Visa mittpunkter",
     .Panel = 10,
     .PanelText = "MP",
     .PanelTip = "Mittpunkter",
     .PanelWidth = 28},
    {.Kind = SnapKind::Quadrants,
     .Switch = &SnapSettings::QP,
     .Color = &SnapSettings::QuadrantColor,
     .Key = "QP",
     .MenuItem = "mnuShowQuadrantPoints",
     .MenuParent = "mnuPunkt",
     .MenuCaption = "Visa kvadrantpunkter",
     .Panel = 13,
     .PanelText = "QP",
     .PanelTip = "Kvadrant punkter",
     .PanelWidth = 28},
    {.Kind = SnapKind::MoreIntersections,
     .Switch = &SnapSettings::MoreIntersectionPoints,
     .MenuItem = "mnuIntersecMore",
     .MenuParent = "mnuShowIntersection",
     .MenuCaption = "Fler punkter",
     .Panel = 16,
     .PanelText = "FP",
     .PanelTip = "Fler/Färre skärningspunkter",
     .PanelWidth = 28},
};

inline constexpr std::size_t kSnapKindCount = std::size(kSnapKinds);

constexpr bool SnapKindsInTheirOrder() {
  for (std::size_t i = 0; i < kSnapKindCount; ++i)
    if (static_cast<std::size_t>(kSnapKinds[i].Kind) != i) return false;
  return true;
}
static_assert(SnapKindsInTheirOrder(), "row i of kSnapKinds is SnapKind i");

constexpr const SnapKindDef& SnapKindRow(SnapKind kind) { return kSnapKinds[static_cast<std::size_t>(kind)]; }

// The row of switch `field`, and the row status panel `panel` shows;
// nullptr when there is none (and for panel 0).
constexpr const SnapKindDef* SnapKindOf(bool SnapSettings::*field) {
  for (const SnapKindDef& row : kSnapKinds)
    if (field && row.Switch == field) return &row;
  return nullptr;
}
constexpr const SnapKindDef* SnapKindOfPanel(int panel) {
  for (const SnapKindDef& row : kSnapKinds)
    if (panel != 0 && row.Panel == panel) return &row;
  return nullptr;
}
