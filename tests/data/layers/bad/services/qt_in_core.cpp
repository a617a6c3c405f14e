#include <qstring.h>
#include <QWidget>
#include <queue>

#include "platform/files.h"
