#include <QWidget>

#include "mainwindow/ui/frm_main.h"
