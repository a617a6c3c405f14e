#include "app/files/ncjob.h"
#include "app/ui/frm_nccode.h"
#include "platform/qt/msgbox_qt.h"
