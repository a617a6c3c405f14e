// A test plug-in: entries 5 and 6 of the File menu fail (a standard
// exception, then a bare int), entry 7 of the hidden menu asks for a line
// and marks its start point, entry 8 of the Cirkel menu asks for a circle
// and marks its centre.
#include <stdexcept>
#include <string>

#include "plugin_api/quendal_plugin.h"

namespace {

class Probe final : public QuendalPlugin {
 public:
  void sethost(QuendalHost* host) override {
    host_ = host;
    Register(1, "Fel med text", 5);
    Register(1, "Fel utan text", 6);
    Register(9, "Linjens start", 7);
    Register(2, "Cirkelns centrum", 8);
  }
  void startup(int16_t arg) override {
    if (arg == 5) throw std::runtime_error("Proben gick sönder");
    if (arg == 6) throw 42;
    if (arg == 7) {
      double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
      if (host_->pGetLineInput(x1, y1, x2, y2)) host_->AddRitPoint(x1, y1);
    }
    if (arg == 8) {
      double cx = -1, cy = -1, r = -1;
      if (host_->pGetArcInput(cx, cy, r)) host_->AddRitPoint(cx, cy);
    }
  }
  std::string PluginName() override { return "Prob"; }
  std::string PluginVersion() override { return "0.1"; }
  std::string PluginDesc() override { throw std::runtime_error("ingen beskrivning"); }
  bool can(int16_t what) override { return what == 1; }
  void setup() override { throw std::runtime_error("inställningarna gick sönder"); }

 private:
  void Register(int16_t menu, const char* caption, int16_t arg) {
    std::string name = caption;
    host_->RegisterPlugin(menu, name, arg);
  }
  QuendalHost* host_ = nullptr;
};

}  // namespace

QUENDAL_PLUGIN(Probe)
