// A test plug-in built for another interface version: its factory answers
// a version the host does not have, with an object the host must not use.
#include <cstdint>

#include "plugin_api/quendal_plugin.h"

namespace {
char not_a_plugin[64];
}

extern "C" __attribute__((visibility("default"))) QuendalPlugin* QuendalPluginCreate(int32_t, int32_t* version) {
  if (version) *version = kQuendalPluginInterfaceVersion + 1;
  return reinterpret_cast<QuendalPlugin*>(not_a_plugin);
}
