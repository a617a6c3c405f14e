#include "plugins/sample/plugin.h"
#include "plugin_api/quendal_plugin.h"
#include "services/calltrace.h"
