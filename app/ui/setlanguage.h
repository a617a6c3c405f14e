#pragma once
// Relabels a window from the language file as it loads.
//
// Conventions the windows follow: the window, its labels, frames
// (QGroupBox), buttons, check and option boxes, text boxes, tab widgets and
// toolbar actions carry their text id in the dynamic property "Tag"
// (a string); menu items are QActions named after their menu control
// (objectName "mnuOppna", or the QMenu's objectName for a submenu).

#include <QString>

#include "services/calltrace.h"
#include "services/texts.h"

class QWidget;

// The property that holds a control's Tag.
inline const char* const kTagProperty = "Tag";

// The window's controls in their order, as the relabelling rules see them.
LangWindow DescribeWindow(QWidget* Frm);

// Records "SetLanguage()"; without a language file changes nothing;
// otherwise applies PlanLanguage to Frm and reports a failed step through
// ShowError (the controls after it keep their texts).
void SetLanguage(const TextState& ts, CallTraceState& ct, QWidget* Frm);
