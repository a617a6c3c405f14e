// The job file, the engine run (real engine and fakes) and the machine list.
#include "app/files/ncjob.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/silent_views.h"
#include "geometry/store.h"
#include "nc_env.h"
#include "platform/filelock.h"
#include "platform/msgbox.h"
#include "platform/words.h"
#include "services/settings.h"
#include "support/tempdir.h"

namespace {

const std::string kZeros16to32 = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", start)) {
    out.push_back(text.substr(start, p - start));
    start = p + 2;
  }
  EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
  return out;
}

struct NcEnv : NcFolder {
  void SetUp() override {
    NcFolder::SetUp();
    s.BlockNumbers = false;
    s.Comments = false;
  }
  void AddMachine(const std::string& file) {
    std::filesystem::copy_file(std::string(QD_TEST_DATA) + "/ncjob/" + file, s.Postpath + file);
  }
  void Fake(const std::string& script) { dir.WriteProgram("qdengine", "#!/bin/sh\n" + script + "\n"); }
  void SelectOne() {
    AddMachine("mill.qdp");
    LoadMaskiner(nc);
    FillMachineList(nc);
    ASSERT_EQ(nc.Window.ComboText(), "Testfräs");
  }
};

TEST(JobText, EmptyToolpathWritesTheHeaderOnly) {
  std::vector<VVElement> list(1);
  JobHeader h{"/post/m.qdp", true, false};
  std::vector<std::string> L = Lines(WriteJobText(list, 0, h));
  ASSERT_EQ(L.size(), 33u);
  EXPECT_EQ(L[0], "1234");
  EXPECT_EQ(L[1], "/post/m.qdp");
  EXPECT_EQ(L[2], "0");
  EXPECT_EQ(L[3], "False");
  EXPECT_EQ(L[4], "False");
  EXPECT_EQ(L[5], "False");
  EXPECT_EQ(L[6], "True");
  EXPECT_EQ(L[7], "False");
  EXPECT_EQ(L[8], "False");
  for (int i = 9; i <= 31; ++i) EXPECT_EQ(L[std::size_t(i)], "") << i;
  EXPECT_EQ(L[32], "0");
}

TEST(JobText, MarkersWhereTheModeSwitches) {
  CallTraceState ct;
  Kernel k(ct);
  AddVV(k, 1, 10, 0);
  AddVV(k, 1, 5, 5, 0, 0, 0, 0, 0, true);
  AddVV(k, 1, 5, 10, 0, 0, 0, 0, 0, true);
  AddVV(k, 1, 0, 0);
  std::vector<std::string> L = Lines(WriteJobText(k.VVList, k.VVCount, {"m.qdp", false, true}));
  ASSERT_EQ(L.size(), 39u);
  EXPECT_EQ(L[8], "True");
  EXPECT_EQ(L[32], "6");
  const std::string marker = "-1,-1,0,255,0,0,0,0,0,0,0,0,0,0,0,0" + kZeros16to32;
  EXPECT_EQ(L[33], "-1,-1,0,1,10,0,0,0,0,0,0,0,0,0,0,0" + kZeros16to32 + ",\"\",\"P1\"");
  EXPECT_EQ(L[34], marker + ",\"(INKREMENT)\",\"\"");
  EXPECT_EQ(L[35], "-1,-1,0,7,5,5,0,0,0,0,0,0,0,0,0,0" + kZeros16to32 + ",\"\",\"P2\"");
  EXPECT_EQ(L[36], "-1,-1,0,7,5,10,0,0,0,0,0,0,0,0,0,0" + kZeros16to32 + ",\"\",\"P3\"");
  EXPECT_EQ(L[37], marker + ",\"(ABSOLUT)\",\"\"");
  EXPECT_EQ(L[38], "-1,-1,0,1,0,0,0,0,0,0,0,0,0,0,0,0" + kZeros16to32 + ",\"\",\"P4\"");

  // No marker before a first incremental element.
  Kernel k2(ct);
  AddVV(k2, 0, 1, 2, 0, 0, 0, 0, 0, true);
  EXPECT_EQ(CountMarkers(k2.VVList, 1), 0);
  EXPECT_EQ(Lines(WriteJobText(k2.VVList, 1, {})).size(), 34u);
}

TEST(JobText, ArcItemsAndTextQuoting) {
  std::vector<VVElement> list(2);
  list[1].Typ = 2;
  list[1].X1 = 25;
  list[1].Y1 = -0.5;
  list[1].CX = 20.125;
  list[1].CY = 1.0 / 3;
  list[1].R = 5;
  list[1].X2 = 1e-12;
  list[1].Y2 = -7;
  list[1].Text = "M3 \"S\", 1";
  list[1].Name = "P1";
  std::vector<std::string> L = Lines(WriteJobText(list, 1, {}));
  EXPECT_EQ(L[33], "-1,-1,0,2,25,-0.5,0,0,0,0,20.125,0.3333333333,0,5,0,-7" + kZeros16to32 +
                       ",\"M3 \"\"S\"\", 1\",\"P1\"");
  list[1].Text = "a\r\nb";
  EXPECT_THROW(WriteJobText(list, 1, {}), RunError);
}

TEST(JobText, RealItems) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {10, "10"},
      {2.5, "2.5"},
      {-0.1, "-0.1"},
      {1e-11, "0"},
      {-4e-11, "0"},
      {0.00000000006, "0.0000000001"},
      {0.00000000005, "0"},
      {1e20, "100000000000000000000"},
      {123.4567890123456, "123.4567890123"},
      {NAN, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatJobReal(c.v), c.text) << c.v;
}

TEST_F(NcEnv, MachineListSkipsNamelessFilesAndSelectsTheDefault) {
  dir.Write("POST/b.QDP", "[MACHINE]\r\nNamn=Beta\r\n");
  dir.Write("POST/a.qdp", "[MACHINE]\r\nX=X\r\n");  // no name
  dir.Write("POST/c.qdp", "[MACHINE]\r\nNamn=Gamma\r\n");
  dir.Write("POST/readme.txt", "[MACHINE]\r\nNamn=Text\r\n");
  s.DefaultMachine = "Gamma";
  LoadMaskiner(nc);
  EXPECT_EQ(nc.Machines.Slot[1].Name, "Beta");
  EXPECT_EQ(nc.Machines.Slot[1].File, s.Postpath + "b.QDP");
  EXPECT_EQ(nc.Machines.Slot[2].Name, "Gamma");
  EXPECT_EQ(nc.Machines.Slot[3].Name, "");
  FillMachineList(nc);
  EXPECT_EQ(nc.Window.MachineNames, (std::vector<std::string>{"Beta", "Gamma"}));
  EXPECT_EQ(nc.Window.MachineMenu, nc.Window.MachineNames);
  EXPECT_EQ(nc.Window.ListIndex, 1);
  EXPECT_EQ(nc.Window.MachineMenuChecked, 1);

  s.DefaultMachine = "gamma";  // exact comparison: no match, the first
  FillMachineList(nc);
  EXPECT_EQ(nc.Window.ComboText(), "Beta");
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(NcEnv, MachineListOfAMissingFolderIsEmptyAndAHundredAndFirstIsReported) {
  s.Postpath = dir.Folder() + "/none/";
  LoadMaskiner(nc);
  FillMachineList(nc);
  EXPECT_TRUE(nc.Window.MachineNames.empty());
  EXPECT_EQ(nc.Window.ListIndex, -1);

  s.Postpath = dir.Folder() + "/POST/";
  for (int i = 1; i <= 101; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "POST/m%03d.qdp", i);
    dir.Write(name, "[MACHINE]\nNamn=M" + std::to_string(i) + "\n");
  }
  LoadMaskiner(nc);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(nc.Machines.Slot[100].Name, "M100");
  FillMachineList(nc);
  EXPECT_EQ(nc.Window.MachineNames.size(), 100u);
}

TEST_F(NcEnv, RealEngineMakesTheProgram) {
  InstallEngine();
  SelectOne();
  AddVV(k, 1, 10, 10);
  AddVV(k, 1, 15, 10, 0, 0, 0, 0, 0, true);
  AddVV(k, 1, 15, 20, 0, 0, 0, 0, 0, true);
  AddVV(k, 2, 25, 20, 0, 0, 20, 20, 5);
  AddVV(k, 255, 0, 0);
  k.VVList[5].Text = "M3 \"S\", 1";
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Failure, "");
  EXPECT_EQ(nc.Window.Text,
            "G1 X10 Y10 \r\n; (INKREMENT)\r\nG1 X5 Y0 \r\nX0 Y10 \r\n; (ABSOLUT)\r\nG2 X25 I5 \r\n"
            "; M3 \"S\", 1\r\n");
  EXPECT_EQ(nc.Window.Status, "7 rader");
  EXPECT_TRUE(box.Calls.empty());
  std::vector<std::string> job = Lines(testutil::TempDir::Read(dir.Path("temp.pp")));
  EXPECT_EQ(job[1], s.Postpath + "mill.qdp");

  // An empty toolpath: an empty program.
  EmptyStore(k);
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_EQ(nc.Window.Status, "0 rader");
}

TEST_F(NcEnv, FailedCrashedOrMissingEngineShowsNoOldProgram) {
  SelectOne();
  AddVV(k, 1, 1, 2);
  dir.Write("pp.nc", "G1 X99\r\n");  // the program of an earlier toolpath
  struct Case {
    const char* script;
    const char* reason;
  } cases[] = {
      {"echo 'qdengine: för få fält i temp.pp rad 34: 3 fält, en post kräver 35' >&2\nexit 1",
       "qdengine: för få fält i temp.pp rad 34: 3 fält, en post kräver 35"},
      {"exit 3", "NC-motorn avslutades med felkod 3."},
      {"kill -SEGV $$", "NC-motorn avbröts (signal 11)."},
  };
  for (const Case& c : cases) {
    nc.Window.Text = "G1 X99\r\n";
    Fake(c.script);
    GenNCCode(nc, k);
    EXPECT_EQ(nc.Window.Text, "") << c.script;
    EXPECT_EQ(nc.Window.Failure, c.reason);
    EXPECT_EQ(nc.Window.Status, std::string("Inget NC-program kunde skapas: ") + c.reason);
  }
  std::filesystem::remove(dir.Path("qdengine"));
  nc.Window.Text = "G1 X99\r\n";
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_NE(nc.Window.Failure.find("saknas"), std::string::npos);
  EXPECT_TRUE(box.Calls.empty());
  // An engine that cannot be started: the reason in the program's words
  // from end to end, the system's own at its end.
  dir.WriteProgram("qdengine", "#!/nonexistent/interpreter\n");
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Failure.rfind("NC-motorn kunde inte startas: Kan inte starta ", 0), 0u) << nc.Window.Failure;
  EXPECT_NE(nc.Window.Failure.find("qdengine: " + platform::SystemReason(ENOENT)), std::string::npos)
      << nc.Window.Failure;
  EXPECT_EQ(nc.Window.Failure.find("Cannot"), std::string::npos) << nc.Window.Failure;
}

// A machine file removed after the list was made: no engine run, no
// program, and the reason names the file.
TEST_F(NcEnv, AVanishedMachineFileIsAFailedRun) {
  SelectOne();
  AddVV(k, 1, 1, 2);
  Fake("touch started\nprintf 'G1 X1\\r\\n' > pp.nc");
  GenNCCode(nc, k);
  ASSERT_EQ(nc.Window.Status, "1 rader");
  std::filesystem::remove(dir.Path("started"));
  const std::string file = s.Postpath + "mill.qdp";
  std::filesystem::remove(file);
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_EQ(nc.Window.Failure, "maskinfilen " + file + " saknas.");
  EXPECT_EQ(nc.Window.Status, "Inget NC-program kunde skapas: maskinfilen " + file + " saknas.");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("started")));
  EXPECT_TRUE(box.Calls.empty());
  // A folder in the file's place is no machine file either.
  std::filesystem::create_directory(file);
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Failure, "maskinfilen " + file + " saknas.");
}

// The view is told of the wait from the engine's start to its end, also
// when the engine fails or is ended at its time limit; without an engine
// to start there is no wait.
TEST_F(NcEnv, TheViewShowsTheWaitWhileTheEngineRuns) {
  struct WaitView : SilentMachineListView<> {
    testutil::TempDir* dir = nullptr;
    std::vector<std::string> Seen;
    void EngineRunning(bool running) override {
      Seen.push_back(std::string(running ? "busy" : "idle") +
                     (std::filesystem::exists(dir->Path("ran")) ? " after the run" : " before the run"));
    }
    void NCCodeChanged() override { Seen.push_back("changed"); }
  } view;
  view.dir = &dir;
  SelectOne();
  nc.Window.View = &view;
  nc.EngineTimeoutMs = 300;
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"a program", "touch ran\nprintf 'G1 X1\\r\\n' > pp.nc"},
      {"a failure", "touch ran\necho 'qdengine: nej' >&2\nexit 1"},
      {"the time limit", "touch ran\nexec sleep 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.Path("ran"));
    view.Seen.clear();
    Fake(c.script);
    GenNCCode(nc, k);
    EXPECT_EQ(view.Seen, (std::vector<std::string>{"busy before the run", "idle after the run", "changed"}));
  }
  std::filesystem::remove(dir.Path("qdengine"));
  view.Seen.clear();
  GenNCCode(nc, k);
  EXPECT_EQ(view.Seen, std::vector<std::string>{"changed"});
  nc.Window.View = nullptr;
}

// Another editor of the folder holds the lock: the view shows the wait
// from its start, before the engine starts, and is painted again now and
// then while the lock is held (here the holder lets go at the third
// paint) and while the engine runs (this one ends at a paint); one wait
// from the first paint to the engine's end.
TEST_F(NcEnv, TheWaitForTheLockShowsOnTheViewFromItsStart) {
  struct WaitView : SilentMachineListView<> {
    testutil::TempDir* dir = nullptr;
    platform::FileLock* other = nullptr;
    int PaintsLocked = 0;
    std::vector<std::string> Seen;
    void EngineRunning(bool running) override {
      Seen.push_back(std::string(running ? "busy" : "idle") +
                     (std::filesystem::exists(dir->Path("ran")) ? " after the run" : " before the run"));
    }
    void EngineWaiting() override {
      const std::string what = other->Held() ? "paint, locked" : "paint, engine runs";
      if (Seen.back() != what) Seen.push_back(what);
      if (other->Held()) {
        if (++PaintsLocked == 3) other->Unlock();
      } else {
        testutil::WriteFile(dir->Path("go"), "");
      }
    }
    void NCCodeChanged() override { Seen.push_back("changed"); }
  } view;
  platform::FileLock other;
  view.dir = &dir;
  view.other = &other;
  SelectOne();
  AddVV(k, 1, 1, 2);
  nc.Window.View = &view;
  nc.EngineTimeoutMs = 20000;
  Fake("while [ ! -e go ]; do sleep 0.01; done\ntouch ran\nprintf 'G1 X1\\r\\n' > pp.nc");
  ASSERT_EQ(platform::LockFileExclusive(dir.Path("ncjob.lock"), 0, other), platform::LockStatus::Locked);
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Failure, "");
  EXPECT_EQ(nc.Window.Text, "G1 X1\r\n");
  EXPECT_EQ(view.PaintsLocked, 3);
  EXPECT_EQ(view.Seen, (std::vector<std::string>{"busy before the run", "paint, locked", "paint, engine runs",
                                                 "idle after the run", "changed"}));
  nc.Window.View = nullptr;
}

// A link at the lock file's place (a folder restored from elsewhere) is a
// failed run that names it: the link is not followed, so nothing is made
// where it points, and the engine is not started.
TEST_F(NcEnv, ALinkInTheLockFilesPlaceIsAFailedRun) {
  SelectOne();
  Fake("touch started\nprintf 'G1 X1\\r\\n' > pp.nc");
  const std::string lock = dir.Path("ncjob.lock");
  const std::string target = dir.Path("elsewhere.lock");
  std::filesystem::create_symlink(target, lock);
  nc.Window.Text = "G1 X99\r\n";
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_EQ(nc.Window.Failure, "NC-genereringen kunde inte låsas: Är en länk: " + lock);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("started")));
}

TEST_F(NcEnv, TimedOutEngineIsEnded) {
  SelectOne();
  nc.EngineTimeoutMs = 300;
  Fake("echo $$ > engine.pid\nexec sleep 30");
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_EQ(nc.Window.Failure, "NC-motorn blev inte klar inom 0.3 sekunder och avbröts.");
  const std::string pidText = testutil::TempDir::Read(dir.Path("engine.pid"));
  ASSERT_FALSE(pidText.empty());
  const pid_t pid = std::stoi(pidText);
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(NcEnv, NewerEngineMessageThenTheProgram) {
  SelectOne();
  Fake(
      "printf 'G0 X1\\r\\nG0 X2\\r\\n' > pp.nc\n"
      "echo 'Postprocessorn kräver en högre version av motorn.' >&2\n"
      "echo 'Kontakta din leverantör för att få en uppdatering.' >&2\nexit 2");
  GenNCCode(nc, k);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Title, "Fel");
  EXPECT_EQ(box.Calls[0].Text,
            "Postprocessorn kräver en högre version av motorn.\r\n"
            "Kontakta din leverantör för att få en uppdatering.");
  EXPECT_EQ(nc.Window.Text, "G0 X1\r\nG0 X2\r\n");
  EXPECT_EQ(nc.Window.Status, "2 rader");
  EXPECT_EQ(nc.Window.Failure, "");
}

// A generation asked for while one runs (here from the version message
// the running one shows) does not run inside it, nor wait for the lock
// the running one holds: it runs after it, on the toolpath as it is then.
TEST_F(NcEnv, AGenerationAskedForWhileOneRunsRunsAfterIt) {
  SelectOne();
  AddVV(k, 1, 1, 2);
  nc.EngineTimeoutMs = 5000;
  // The program is the job's record count; the version message comes once.
  Fake(
      "echo run >> runs\nprintf 'G1 %s\\r\\n' \"$(sed -n 33p temp.pp | tr -d '\\r')\" > pp.nc\n"
      "[ -e told ] && exit 0\ntouch told\necho 'Postprocessorn kräver en högre version av motorn.' >&2\nexit 2");
  const auto runs = [&] {
    const std::string log = testutil::TempDir::Read(dir.Path("runs"));
    return int(std::count(log.begin(), log.end(), '\n'));
  };
  int runsInside = -1;
  box.DuringShow = [&] {
    AddVV(k, 1, 3, 4);
    GenNCCode(nc, k);
    runsInside = runs();
  };
  const auto t0 = std::chrono::steady_clock::now();
  GenNCCode(nc, k);
  const auto took = std::chrono::steady_clock::now() - t0;
  box.DuringShow = nullptr;
  EXPECT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(runsInside, 1);
  EXPECT_EQ(runs(), 2);
  EXPECT_EQ(nc.Window.Failure, "");
  EXPECT_EQ(nc.Window.Text, "G1 2\r\n");
  EXPECT_LT(took, std::chrono::milliseconds(nc.EngineTimeoutMs)) << "a generation waited for the lock";
}

TEST_F(NcEnv, NoMachineStartsNothing) {
  Fake("touch started");
  nc.Window.Text = "G1 X99\r\n";
  GenNCCode(nc, k);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("started")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("temp.pp")));
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_EQ(nc.Window.Status, "0 rader");
}

// Two editors on one program folder, each regenerating its own toolpath's
// program through the real engine again and again at the same time: each
// reads the program of its own job, every time.
TEST_F(NcEnv, TwoEditorsInOneFolderEachGetTheirOwnProgram) {
  InstallEngine();
  SelectOne();
  const double ends[2] = {10, 20};
  std::string want[2];
  for (int e = 0; e < 2; ++e) {
    EmptyStore(k);
    AddVV(k, 1, ends[e], 0);
    GenNCCode(nc, k);
    ASSERT_EQ(nc.Window.Failure, "");
    want[e] = nc.Window.Text;
  }
  ASSERT_NE(want[0], want[1]);
  constexpr int kRuns = 150;
  pid_t editors[2];
  int results[2];
  for (int e = 0; e < 2; ++e) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    editors[e] = ::fork();
    ASSERT_GE(editors[e], 0);
    if (editors[e] == 0) {
      ::close(fds[0]);
      EmptyStore(k);
      AddVV(k, 1, ends[e], 0);
      int counts[2] = {0, 0};  // another program, no program
      for (int i = 0; i < kRuns; ++i) {
        GenNCCode(nc, k);
        if (!nc.Window.Failure.empty())
          ++counts[1];
        else if (nc.Window.Text != want[e])
          ++counts[0];
      }
      ::_exit(::write(fds[1], counts, sizeof counts) == sizeof counts ? 0 : 1);
    }
    ::close(fds[1]);
    results[e] = fds[0];
  }
  for (int e = 0; e < 2; ++e) {
    int counts[2] = {-1, -1};
    EXPECT_EQ(::read(results[e], counts, sizeof counts), ssize_t(sizeof counts));
    ::close(results[e]);
    int status = 0;
    ASSERT_EQ(::waitpid(editors[e], &status, 0), editors[e]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(counts[0], 0) << "editor " << e << " got the other's program";
    EXPECT_EQ(counts[1], 0) << "editor " << e << " got no program";
  }
}

// While another generation of the folder holds it, the editor waits, and
// the wait and the engine's run share the engine's time; a folder busy for
// all of it is told as a failed run, with no engine started.
TEST_F(NcEnv, AGenerationWaitsForTheOtherWithinTheEnginesTime) {
  using namespace std::chrono_literals;
  SelectOne();
  AddVV(k, 1, 1, 2);
  Fake("touch started\nexec sleep 10");
  platform::FileLock other;
  ASSERT_EQ(platform::LockFileExclusive(dir.Path("ncjob.lock"), 0, other), platform::LockStatus::Locked);
  nc.EngineTimeoutMs = 200;
  nc.Window.Text = "G1 X99\r\n";
  GenNCCode(nc, k);
  EXPECT_EQ(nc.Window.Text, "");
  EXPECT_EQ(nc.Window.Failure,
            "NC-motorn var upptagen av en annan NC-generering i programmappen i 0.2 sekunder och startades inte.");
  EXPECT_EQ(nc.Window.Status, "Inget NC-program kunde skapas: " + nc.Window.Failure);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("started")));
  EXPECT_TRUE(box.Calls.empty());

  // Another program holds it for a second more (a forked one shares the
  // lock's open file, and lets it go when it ends): the engine has what is
  // left of the time.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::usleep(1000 * 1000);
    ::_exit(0);
  }
  other.Unlock();
  int status = 0;
  nc.EngineTimeoutMs = 1600;
  const auto t0 = std::chrono::steady_clock::now();
  GenNCCode(nc, k);
  const auto took = std::chrono::steady_clock::now() - t0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("started")));
  EXPECT_EQ(nc.Window.Failure, "NC-motorn blev inte klar inom 1.6 sekunder och avbröts.");
  EXPECT_GE(took, 1500ms);
  EXPECT_LT(took, 2500ms) << "the engine had its whole time after the wait";
}

}  // namespace
