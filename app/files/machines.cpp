/*
 * Builds the machine list in two steps that share a MachineTable. LoadMaskiner scans the
 * post-processor folder into slots from 1 upward, and empties the combo. FillMachineList then
 * copies the names into the combo and menu and selects one through SelectMachine, which tells the
 * view.
 */
#include "app/files/machines.h"

#include "services/helpers.h"
#include "services/settings.h"

NCCodeState::NCCodeState() {
  Status.reserve(kTextRoom);
  Failure.reserve(kTextRoom);
}

std::string NCCodeState::ComboText() const {
  if (ListIndex < 0 || ListIndex >= int(MachineNames.size())) return {};
  return MachineNames[std::size_t(ListIndex)];
}

void LoadMaskiner(CallTraceState& ct, const ProgramSettings& s, MachineTable& table, NCCodeState& w) {
  AddCallTrace(ct, "LoadMaskiner()");
  w.MachineNames.clear();
  w.ListIndex = -1;
  // The table is cleared first, so after a failed scan it holds only the machines stored before
  // the error.
  table = MachineTable{};
  TrapErrors(ct, [&] {
    std::string folder = s.Postpath;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    int n = 0;
    for (const std::string& file : GetFolderFiles(ct, s.Postpath, "qdp")) {
      const std::string path = folder + TrimNull(file);
      std::string name = INIReadString(ct, path, "MACHINE", "Namn", "");
      // A nameless file would end the list here and hide the rest.
      if (name.empty()) continue;
      // The 101st named file throws, leaving slots 1..100 filled.
      if (n == kMaxMachines) throw RunError(ErrSubscript);
      ++n;
      // n is raised before the store, so the first machine lands in slot 1 and slot 0 stays
      // unused.
      table.Slot[std::size_t(n)] = MachineEntry{std::move(name), path};
    }
  });
}

void SelectMachine(NCCodeState& w, int index) {
  // An index outside the list changes nothing and runs no click.
  if (index < 0 || index >= int(w.MachineNames.size())) return;
  w.ListIndex = index;
  w.MachineMenuChecked = index;
  if (w.View) w.View->MachineClick();
}

void FillMachineList(CallTraceState& ct, const ProgramSettings& s, const MachineTable& table, NCCodeState& w) {
  AddCallTrace(ct, "FillMachineList()");
  w.MachineNames.clear();
  w.ListIndex = -1;
  w.MachineMenu.clear();
  w.MachineMenuChecked = -1;
  for (int i = 0; i < kMaxMachines && !table.Slot[std::size_t(i + 1)].Name.empty(); ++i) {
    w.MachineNames.push_back(table.Slot[std::size_t(i + 1)].Name);
    w.MachineMenu.push_back(table.Slot[std::size_t(i + 1)].Name);
  }
  if (w.View) w.View->MachineMenuChanged();
  if (w.MachineNames.empty()) return;
  // found stays 0, the first machine, when no name equals DefaultMachine.
  int found = 0;
  for (int i = 0; i < int(w.MachineNames.size()); ++i)
    if (w.MachineNames[std::size_t(i)] == s.DefaultMachine) {
      found = i;
      break;
    }
  SelectMachine(w, found);
}
