#pragma once
// Small helpers of the dialogs: the built-in texts are UTF-8, and every
// control carries the name and text id (Tag) that the language file and
// the tests find it by.

#include <QString>
#include <QWidget>

#include "app/ui/setlanguage.h"

inline QString Utf8(const char* s) { return QString::fromUtf8(s); }

// Names the control and, when tag is given, sets its Tag.
template <class W>
W* Named(W* w, const char* name, const char* tag = nullptr) {
  w->setObjectName(name);
  if (tag) w->setProperty(kTagProperty, QString(tag));
  return w;
}
