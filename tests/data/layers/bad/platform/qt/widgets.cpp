#include <QWidget>

#include "platform/files.h"
#include "platform/qt/msgbox_qt.h"
