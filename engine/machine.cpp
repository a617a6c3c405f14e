#include "engine/machine.h"

namespace engine {

void LoadMachineFile(Engine& e, const std::string& path) { e.Machine = TMachineFile{}; e.Machine.Path = path; }
void ParseMachineText(TMachineFile&, std::string_view) {}
std::string ReadMachineString(const Engine&, std::string_view, std::string_view, std::string_view def) {
  return std::string(def);
}
std::int32_t ReadMachineInt(const Engine&, std::string_view, std::string_view, std::int32_t def) { return def; }
bool MachineSectionExists(const Engine&, std::string_view) { return false; }
void ReadMachineSettings(Engine&) {}
void ReadFormats(Engine&) {}

}  // namespace engine
