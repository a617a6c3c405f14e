#pragma once
// The view options, help and settings commands of the main window, without
// the window: the snap-point switches of the Punkt menu (also reached by
// the status panels 7 to 13 and 16), points only when needed, "Fler
// punkter", the help file, the maker's web page, the about box and the
// settings dialog.
//
// A switch's state is its settings field (written to quendal32.ini at
// exit), which the snap table that UpdatePoints reads points at; the menu
// row names the field, and its check mark and, for the seven kinds and
// "Fler punkter", its panel's bevel (inset on, raised off) only show it. Each switch inverts the state, shows it,
// rebuilds the snap points and repaints at once, with or without a window.
#include <string>
#include <string_view>

#include "services/settings.h"

struct Program;

// Flips snap switch `field` in the settings (the snap table reads them
// there); its menu row's check mark and status panel show it, the snap
// points are rebuilt and the drawing repainted.
void FlipSnapSwitch(Program& p, bool SnapSettings::*field);

// ---- the switches ----
void mnuShowEndpoints_Click(Program& p);
void mnuShowCenterPoints_Click(Program& p);
void mnuShowMiddlepoints_Click(Program& p);
void mnuShowQuadrantPoints_Click(Program& p);
void mnuIntersectionLL_Click(Program& p);
void mnuIntersectionLC_Click(Program& p);
void mnuIntersectionCC_Click(Program& p);
// Points only when needed: with it on and no step looking for points the
// snap points are emptied at once.
void mnuShowPointsOnDemand_Click(Program& p);
// "Fler punkter": MoreIntersectionPoints flips; the check mark and panel
// 16 show it.
void mnuIntersecMore_Click(Program& p);
// A click on status panel `panel`: the switch the panel shows (7 to 13
// and 16) runs as its menu item does. False for the other panels.
bool SnapPanel_Click(Program& p, int panel);

// ---- help ----

// Opens the help file (HelpFile) in the program the desktop
// chooses for it. A missing file, or one the desktop could not open, is
// reported in a message box. True when it was opened.
bool mnuHelpIndex_Click(Program& p);

// The address of the maker's web page. This build knows none: empty.
std::string MakerWebPage();
// Opens the maker's web page in the desktop's web browser. Without an
// address (MakerWebPage empty) there is nothing to open: a message box
// says so, and the main window shows the menu item disabled. A failed
// open is reported. True when it was opened.
bool mnuHelpInternet_Click(Program& p);

// The about box, modal over the main window.
void mnuHelpAbout_Click(Program& p);

// ---- settings ----

// The settings dialog, modal over the main window. After OK: the axis
// letters and factors are read again from the selected machine, the
// settings reach the modules that keep a copy, the snap points are rebuilt
// in their new colours, the surface takes the background colour and the
// drawing is repainted. Cancel or a closed window changes nothing.
void mnuSettings_Click(Program& p);
