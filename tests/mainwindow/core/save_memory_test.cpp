// The drawing's save through its menu items with every allocation made to
// fail in turn, once and from then on, each attempt in a child process with
// a time limit: the command returns; a save that failed left the old file
// byte for byte and Modified set, and said so when it had the memory to; a
// save that succeeded wrote the whole new file; no temporary file is left.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/files/drawingfile.h"
#include "geometry/store.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program_fixture.h"
#include "platform/filedialog.h"
#include "support/alloc_failure.h"
#include "support/alloc_sweep.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testutil::AllocPlan;
using testutil::ChildRun;
using testutil::FailMode;
using testutil::TempDir;

struct SaveMemoryTest : ProgramFixture {
  platform::HeadlessFileDialog files;
};

// What the child saw once the command returned, with memory to spare.
struct Outcome {
  bool modified = true;
  bool named = false;  // the document's file is the target
  bool told = false;   // an error report was shown
  int boxes = 0;
};

TEST_F(SaveMemoryTest, EveryAllocationFailingLeavesTheOldFileOrTheWholeNewOne) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  struct Case {
    const char* name;
    const char* menu;  // the menu item run
    const char* file;  // the file written, in the program folder
    bool exists;       // it holds an older drawing
  } cases[] = {
      {"save over its own file", "mnuSpara", "own.wge", true},
      {"save as over another drawing", "mnuSparasom", "other.wge", true},
      {"save as to a new file", "mnuSparasom", "new.wge", false},
  };
  Program& p = Started();
  p.FileDialogs = &files;
  for (int i = 0; i < 12; ++i) AddLine(p.k, i, 2 * i, 3 * i + 0.125, -i);
  AddArc(p.k, 5, 5, 0, 3, 2.5);
  AddRitPoint(p.k, -1.5, 7);
  for (int i = 0; i < 3; ++i) {
    VVElement e;
    e.Typ = 1;
    e.X1 = i;
    e.Name = "Verktyg " + std::to_string(i) + " med ett långt namn";
    e.Text = "; en kommentar som är längre än en kort sträng";
    p.k.VVList.push_back(e);
    ++p.k.VVCount;
  }
  const std::string newBytes = WriteGeoText(p.k.RitObj, p.k.RitObjCount, p.k.VVList, p.k.VVCount, kGeoHeader);
  const std::string oldBytes = TempDir::Read(Drawing("old.wge", {{9, 9, 9, 9}}));
  const std::string own = dir.Path("own.wge");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.Path(c.file);
    std::uint64_t counted = 0;  // the allocations of a save with memory to spare
    const std::size_t runs = testutil::SweepAllocations([&](const AllocPlan& plan) -> ChildRun {
      SCOPED_TRACE(testutil::Describe(plan));
      // The state before each attempt; the child changes only its copy of
      // the program, and the files.
      dir.Write("own.wge", oldBytes);
      if (c.exists)
        dir.Write(c.file, oldBytes);
      else
        fs::remove(target);
      p.doc.HasFileName = true;
      p.doc.GeoFileName = own;
      p.k.Modified = true;
      box.Calls.clear();
      files.Calls.clear();
      files.Script = {platform::FileChoice{target, 1}};

      const ChildRun run = testutil::RunFailingAllocations(plan, 10s, [&](int out) {
        testutil::ArmAllocations(plan);  // the count starts at the menu item
        MenuCommand(p, c.menu);
        testutil::DisarmAllocations();
        Outcome o;
        o.modified = p.k.Modified;
        o.named = p.doc.HasFileName && p.doc.GeoFileName == target;
        o.boxes = static_cast<int>(box.Calls.size());
        for (const auto& call : box.Calls) o.told = o.told || call.Title == "Fel";
        return ::write(out, &o, sizeof o) == sizeof o ? 0 : 1;
      });
      testutil::ExpectEndedInTime(run, "the save");
      if (plan.N == 0) counted = run.Counts.Made;
      if (run.Output.size() != sizeof(Outcome)) return run;
      Outcome o;
      std::copy(run.Output.begin(), run.Output.end(), reinterpret_cast<char*>(&o));

      // What a file holds, in a word.
      auto holds = [&](const std::string& path) -> std::string {
        if (!fs::exists(path)) return "nothing";
        const std::string bytes = TempDir::Read(path);
        if (bytes == newBytes) return "the new drawing";
        if (bytes == oldBytes) return "the old drawing";
        return std::to_string(bytes.size()) + " other bytes";
      };
      const std::string before = c.exists ? "the old drawing" : "nothing";
      if (!o.modified) {
        // Reported saved: the whole new drawing, under the document's name.
        EXPECT_EQ(holds(target), "the new drawing");
        EXPECT_TRUE(o.named);
        EXPECT_EQ(o.boxes, 0);
      } else {
        // Reported failed: the old file as it was, or still none.
        EXPECT_EQ(holds(target), before) << "a save reported as failed replaced the file";
        EXPECT_FALSE(o.named && std::string(c.file) != "own.wge");
        // With the memory for it after the one failure, the report says so.
        EXPECT_TRUE(o.told || plan.Mode == FailMode::FromThenOn);
      }
      EXPECT_FALSE(plan.N == 0 && o.modified) << "a save with memory to spare fails";
      EXPECT_EQ(holds(own), std::string(c.file) == "own.wge" ? holds(target) : "the old drawing");
      for (const auto& e : fs::directory_iterator(dir.Folder()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
      return run;
    });
    // Every allocation was made to fail, both ways.
    EXPECT_GT(counted, 5u);
    EXPECT_GE(runs, 2 * counted + 1);
  }
}

}  // namespace
