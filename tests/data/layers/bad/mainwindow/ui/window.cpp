#include <QWidget>

#include "app/ui/frm_nccode.h"
#include "mainwindow/core/program.h"
#include "platform/qt/msgbox_qt.h"
