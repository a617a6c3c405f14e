// A fresh engine run over a machine definition given as text, for the
// expander, output and driver tests.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/expand.h"
#include "engine/machine.h"
#include "engine/output.h"
#include "engine/run.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace engine::test {

// A temporary folder (testutil::TempDir) seen by the names of the files
// in it.
struct ScratchDir {
  testutil::TempDir Dir;
  const std::filesystem::path Path{Dir.Folder()};
  std::string File(const std::string& name) const { return Dir.Path(name); }
  void Write(const std::string& name, const std::string& text) const { Dir.Write(name, text); }
  std::string Read(const std::string& name) const { return testutil::TempDir::Read(File(name)); }
  bool Has(const std::string& name) const { return std::filesystem::exists(Path / name); }
};

struct RunFixture {
  ScratchDir Dir;
  EngineRun R;
  // `machine` is the text of the machine definition file.
  explicit RunFixture(const std::string& machine, int plane = 0, bool seqNo = true, bool depthAxis = false,
                      bool comments = true, bool toolChange = false) {
    Dir.Write("m.qdp", machine);
    R.E.Job.MachinePath = Dir.File("m.qdp");
    R.E.Job.ProgramNo = "1234";
    R.E.Job.Plane = plane;
    R.E.Job.SeqNoOn = seqNo;
    R.E.Job.DepthAxisOn = depthAxis;
    R.E.Job.CommentsOn = comments;
    R.E.Job.ToolChangeOn = toolChange;
    ReadMachineSettings(R.E);
    ReadFormats(R.E);
    ResetOutput(R);
  }
  std::string Expand(const std::string& line) { return ExpandTemplateLine(R, line); }
};

inline TPathElem Elem(int type, double c1, double c2, double c3 = 0, double cx = 0, double cy = 0) {
  TPathElem el;
  el.Id = -1;
  el.ParentId = -1;
  el.Type = type;
  el.C1 = c1;
  el.C2 = c2;
  el.C3 = c3;
  el.CenterC1 = cx;
  el.CenterC2 = cy;
  return el;
}

}  // namespace engine::test
