// A test plug-in whose object throws when it is destroyed: at the end of
// the program, or when a registration releases it. It registers one entry
// in the Punkt menu.
#include <stdexcept>
#include <string>

#include "plugin_api/quendal_plugin.h"

namespace {

class ThrowsOnExit final : public QuendalPlugin {
 public:
  ~ThrowsOnExit() override { throw std::runtime_error("avslutet gick sönder"); }
  void sethost(QuendalHost* host) override {
    int16_t menu = 4, arg = 1;
    std::string name = "Avslut";
    host->RegisterPlugin(menu, name, arg);
  }
  void startup(int16_t) override {}
  std::string PluginName() override { return "Avslut"; }
  std::string PluginVersion() override { return "0"; }
  std::string PluginDesc() override { return ""; }
  bool can(int16_t) override { return false; }
  void setup() override {}
};

}  // namespace

QUENDAL_PLUGIN(ThrowsOnExit)
