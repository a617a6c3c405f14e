// A small plug-in: "Linje mellan två punkter" in the Linje menu asks for two
// points and draws the line between them. It also puts an entry into the
// hidden Plugins menu, which only shows how such an entry is registered.
#include <cstdint>
#include <string>

#include "plugin_api/quendal_plugin.h"

namespace {

constexpr int16_t kLineMenu = 3;
constexpr int16_t kHiddenMenu = 9;
constexpr int16_t kLineBetweenPoints = 1;
constexpr int16_t kAbout = 2;

class SamplePlugin final : public QuendalPlugin {
 public:
  void sethost(QuendalHost* host) override {
    host_ = host;
    Register(kLineMenu, "Linje mellan två punkter", kLineBetweenPoints);
    Register(kHiddenMenu, "Om exemplet", kAbout);
  }

  void startup(int16_t intStartupArgument) override {
    if (!host_) return;
    std::string where = "SamplePlugin.startup()";
    host_->pAddLocation(where);
    if (intStartupArgument == kLineBetweenPoints) LineBetweenPoints();
  }

  std::string PluginName() override { return "Exempel"; }
  std::string PluginVersion() override { return "1.0"; }
  std::string PluginDesc() override { return "Ritar en linje mellan två markerade punkter."; }
  bool can(int16_t) override { return false; }
  void setup() override {}

 private:
  void Register(int16_t menu, const char* caption, int16_t argument) {
    std::string name = caption;
    host_->RegisterPlugin(menu, name, argument);
  }

  void LineBetweenPoints() {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!host_->pGetPointInput(x1, y1)) return;
    if (!host_->pGetPointInput(x2, y2)) return;
    host_->AddLine(x1, y1, x2, y2);
    host_->pRepaint();
  }

  QuendalHost* host_ = nullptr;
};

}  // namespace

QUENDAL_PLUGIN(SamplePlugin)
