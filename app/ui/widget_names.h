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

// A label's text as the name of the control it labels: without its
// mnemonic marks and without the colon and blanks at its end ("&Ritfärg:"
// names "Ritfärg").
inline QString AccessibleLabel(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == '&') text.remove(i, 1);  // "&&" keeps one '&'
  while (!text.isEmpty() && (text.back() == ':' || text.back().isSpace())) text.chop(1);
  return text.trimmed();
}
