// A test plug-in that registers an entry and then fails in sethost.
#include <stdexcept>
#include <string>

#include "plugin_api/quendal_plugin.h"

namespace {

class SethostThrows final : public QuendalPlugin {
 public:
  // Registers one entry under menu 4 and argument 1 and only then throws, so the host holds a
  // registration from a plug-in whose sethost failed.
  void sethost(QuendalHost* host) override {
    int16_t menu = 4, arg = 1;
    std::string name = "Trasig";
    host->RegisterPlugin(menu, name, arg);
    throw std::runtime_error("sethost gick sönder");
  }
  // The remaining members do nothing and report empty or false; only sethost throws.
  void startup(int16_t) override {}
  std::string PluginName() override { return "Trasig"; }
  std::string PluginVersion() override { return "0"; }
  std::string PluginDesc() override { return ""; }
  bool can(int16_t) override { return false; }
  void setup() override {}
};

}  // namespace

QUENDAL_PLUGIN(SethostThrows)
