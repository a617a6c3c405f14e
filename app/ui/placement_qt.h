#pragma once
// Window placement of a Qt window in the settings file (section named after
// the window's objectName: frm_main, frm_nccode). Positions and sizes are
// stored in twips, 15 to a pixel at 96 dots per inch; the position is the
// window frame's top-left corner and the size the window's own (inside the
// frame), so a placement read back gives the same window.

#include <string>

#include "services/calltrace.h"
#include "services/placement.h"

class QWidget;

// The window's current normal geometry in twips.
TwipRect WindowTwips(const QWidget* Frm);

// Applies the saved placement: the normal position and size, and the
// maximised state when it was saved so. A placement that would leave the
// window out of reach of every screen is centred on the first screen.
// True when the file held the window's position.
bool LoadFormPlacement(CallTraceState& ct, QWidget* Frm, const std::string& IniFile);

// Stores the window's placement (Maximized always; the position and size
// only when the window is neither maximised nor minimised). False when the
// file could not be written.
bool SaveFormPlacement(CallTraceState& ct, const QWidget* Frm, const std::string& IniFile);
