#include "platform/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/ini.h"
#include "support/alloc_failure.h"
#include "support/fifo.h"
#include "support/tempdir.h"

using namespace platform;
using testutil::TempDir;

TEST(Files, ReadStatus) {
  TempDir dir;
  EXPECT_EQ(ReadFileBytes(dir.Path("none")).status, ReadStatus::Missing);
  EXPECT_EQ(ReadFileBytes(dir.Folder()).status, ReadStatus::Failed);
  const std::string p = dir.Write("a.txt", std::string("x\0y", 3));
  const auto r = ReadFileBytes(p);
  EXPECT_EQ(r.status, ReadStatus::Ok);
  EXPECT_EQ(r.bytes, std::string("x\0y", 3));
  EXPECT_EQ(ReadFileBytes(p, 2).status, ReadStatus::Failed);
}

// Every way of opening a file for reading refuses what is not a regular
// file at once (a FIFO without a writer would block a plain open for ever).
TEST(Files, ReadersRefuseWhatIsNotARegularFileWithoutWaiting) {
  TempDir dir;
  const testutil::Fifo fifo(dir.Path("temp.pp"));
  ASSERT_TRUE(fifo.Made);
  std::filesystem::create_symlink(fifo.Path, dir.Path("link.qdp"));
  struct Reader {
    const char* name;
    bool (*read)(const std::string& path, std::string& error);
  };
  const Reader readers[] = {
      {"ReadFileBytes",
       [](const std::string& p, std::string& e) {
         ReadResult r = ReadFileBytes(p);
         e = r.error;
         return r.status == ReadStatus::Failed;
       }},
      {"LineReader",
       [](const std::string& p, std::string& e) {
         LineReader reader;
         const bool failed = reader.Open(p) == ReadStatus::Failed;
         e = reader.Error();
         return failed;
       }},
      {"IniLoadFile",
       [](const std::string& p, std::string& e) {
         IniDoc doc;
         return IniLoadFile(p, doc, &e) == IniLoadStatus::Failed && doc.Empty();
       }},
  };
  for (const std::string& path : {fifo.Path, dir.Path("link.qdp"), std::string("/dev/zero"), dir.Folder()}) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.name) + " " + path);
      std::string error;
      bool refused = false;
      ASSERT_TRUE(testutil::FinishesWithoutWaiting([&] { refused = r.read(path, error); }, fifo));
      EXPECT_TRUE(refused);
      EXPECT_NE(error.find(path), std::string::npos) << error;
      // The reason in the layer's own words, as no caller gave any.
      EXPECT_NE(error.find(kEnglishFailureWords.NotARegularFile), std::string::npos) << error;
    }
  }
  // A regular file opened the same way still reads to its end.
  EXPECT_EQ(ReadFileBytes(dir.Write("a.txt", "abc")).bytes, "abc");
}

TEST(Files, AtomicWriteReplacesWholeAndKeepsMode) {
  TempDir dir;
  const std::string p = dir.Write("a.txt", "old");
  std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomic(p, "new"));
  EXPECT_EQ(TempDir::Read(p), "new");
  EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string err;
  EXPECT_FALSE(WriteFileAtomic(dir.Path("no/such/folder/x"), "x", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(WriteFileAtomic(dir.Folder(), "x"));
}

TEST(Files, AtomicWriteThroughALinkReplacesItsTarget) {
  TempDir dir;
  const std::string target = dir.Write("real.ini", "old");
  std::filesystem::create_symlink(target, dir.Path("link.ini"));
  ASSERT_TRUE(WriteFileAtomic(dir.Path("link.ini"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.ini")));
  EXPECT_EQ(TempDir::Read(target), "new");
}

TEST(Files, ListsSortedWithExtensionsCaseBlind) {
  TempDir dir;
  for (const char* n : {"b.qdp", "A.QDP", "c.Qdp", "d.qdpx", "e.txt", "qdp", ".hidden.qdp"}) dir.Write(n, "");
  std::filesystem::create_directory(dir.Path("folder.qdp"));
  EXPECT_EQ(ListFolderFiles(dir.Folder(), "qdp"),
            (std::vector<std::string>{".hidden.qdp", "A.QDP", "b.qdp", "c.Qdp"}));
  EXPECT_EQ(ListFolderFiles(dir.Folder(), "").size(), 7u);
  EXPECT_TRUE(ListFolderFiles(dir.Path("missing"), "qdp").empty());
}

TEST(Files, ExecutableFolderEndsWithSlash) {
  const std::string f = ExecutableFolder();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), '/');
  EXPECT_TRUE(IsDirectory(f));
}

namespace {
// The names in a folder.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// Each test runs with the unnamed temporary file this file system allows
// and with the named one other file systems get.
class AtomicFileWriterKinds : public ::testing::TestWithParam<bool> {
 protected:
  bool Unnamed() const { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Temporary, AtomicFileWriterKinds, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(AtomicFileWriterKinds, TargetChangesOnlyOnCommit) {
  TempDir dir;
  const std::string p = dir.Write("a.nc", "old");
  {
    AtomicFileWriter w(Unnamed());
    ASSERT_TRUE(w.Open(p));
    ASSERT_TRUE(w.Append("first "));
    w.StartWriteback();  // the disk may start early: nothing else changes
    ASSERT_TRUE(w.Append(""));
    ASSERT_TRUE(w.Append("second"));
    if (Unnamed()) {
      // The pieces wait in a file without a name.
      EXPECT_EQ(w.TempPath(), "");
      EXPECT_EQ(Names(dir.Folder()), std::vector<std::string>{"a.nc"});
    } else {
      // The pieces wait in a file beside the target.
      EXPECT_EQ(std::filesystem::path(w.TempPath()).parent_path(), std::filesystem::path(dir.Folder()));
      EXPECT_EQ(TempDir::Read(w.TempPath()), "first second");
    }
    EXPECT_EQ(TempDir::Read(p), "old");
    ASSERT_TRUE(w.Commit());
    EXPECT_FALSE(w.IsOpen());
    w.StartWriteback();  // closed: does nothing
    std::string err;
    EXPECT_FALSE(w.Append("more", &err));
    EXPECT_FALSE(err.empty());
  }
  EXPECT_EQ(TempDir::Read(p), "first second");
  EXPECT_EQ(Names(dir.Folder()), std::vector<std::string>{"a.nc"});
}

TEST_P(AtomicFileWriterKinds, UncommittedWriterLeavesNothingBehind) {
  for (bool abort : {false, true}) {
    TempDir dir;
    const std::string p = dir.Write("a.nc", "old");
    {
      AtomicFileWriter w(Unnamed());
      ASSERT_TRUE(w.Open(p));
      ASSERT_TRUE(w.Append("new"));
      EXPECT_EQ(Names(dir.Folder()).size(), Unnamed() ? 1u : 2u);
      if (abort) {
        w.Abort();
        EXPECT_FALSE(w.Commit()) << "nothing left to commit";
      }
    }
    EXPECT_EQ(TempDir::Read(p), "old") << abort;
    EXPECT_EQ(Names(dir.Folder()), std::vector<std::string>{"a.nc"}) << abort;
  }
  // A new target that was never committed does not appear.
  TempDir dir;
  {
    AtomicFileWriter w(Unnamed());
    ASSERT_TRUE(w.Open(dir.Path("new.nc")));
    ASSERT_TRUE(w.Append("x"));
  }
  EXPECT_TRUE(Names(dir.Folder()).empty());
}

// A writer killed in the middle (as the editor's time limit ends the
// engine) leaves no temporary file, or one that the next writer of the same
// target removes. Other files, and the temporary file of a living writer,
// stay.
TEST_P(AtomicFileWriterKinds, KilledWriterLeavesNothingForTheNextOne) {
  TempDir dir;
  const std::string p = dir.Write("pp.nc", "old");
  for (const char* other : {"pp.nc.tmpx", "pp.nc.tmp1234567", "b.nc.tmp123456", "pp.nc.tmp"}) dir.Write(other, "");
  std::filesystem::create_directory(dir.Path("pp.nc.tmp654321"));
  const std::vector<std::string> before = Names(dir.Folder());
  dir.Write("pp.nc.tmp42", "left by an old writer");

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFileWriter w(Unnamed());
    if (w.Open(p) && w.Append(std::string(100000, 'x'))) (void)!::write(ready[1], "1", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  // The child's Open already removed the old writer's file.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("pp.nc.tmp42")));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(Names(dir.Folder()).size(), before.size() + (Unnamed() ? 0 : 1));

  AtomicFileWriter living(false), next(Unnamed());
  ASSERT_TRUE(living.Open(dir.Path("pp.nc")));
  ASSERT_TRUE(next.Open(p));
  EXPECT_TRUE(std::filesystem::exists(living.TempPath()));
  living.Abort();
  ASSERT_TRUE(next.Append("new"));
  ASSERT_TRUE(next.Commit());
  EXPECT_EQ(TempDir::Read(p), "new");
  EXPECT_EQ(Names(dir.Folder()), before);
}

// Whatever allocation fails, on the way or from then on, the writer ends
// in one of two states: it failed (false or std::bad_alloc) with the old
// file untouched, or it succeeded with the new one in place; never a
// failure after the rename, never an abort, and no temporary file left but
// the stale one of an earlier writer when the scan did not get to run.
TEST_P(AtomicFileWriterKinds, EveryAllocationFailingLeavesTheOldFileOrTheNewOne) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  using namespace std::chrono_literals;
  std::size_t replaced = 0, kept = 0;
  testutil::SweepAllocations([&](const testutil::AllocPlan& plan) {
    const std::string where = testutil::Describe(plan);
    TempDir dir;
    const std::string p = dir.Write("a.nc", "old");
    dir.Write("a.nc.tmp42", "left by a killed writer");
    const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int) {
      AtomicFileWriter w(Unnamed());
      return w.Open(p) && w.Append("new") && w.Commit() ? 0 : 1;
    });
    const std::string now = TempDir::Read(p);
    EXPECT_FALSE(run.TimedOut) << where;
    if (run.Code == 0) {
      ++replaced;
      EXPECT_EQ(now, "new") << where;
    } else {
      ++kept;
      EXPECT_TRUE(run.Code == 1 || run.Code == testutil::kWorkThrew) << where << ": code " << run.Code;
      EXPECT_EQ(now, "old") << where;
    }
    std::vector<std::string> names = Names(dir.Folder());
    std::erase(names, "a.nc.tmp42");
    EXPECT_EQ(names, std::vector<std::string>{"a.nc"}) << where;
    return run;
  });
  EXPECT_GT(replaced, 0u);
  EXPECT_GT(kept, 0u);
}

// A folder that cannot be flushed after the rename (here: one that may be
// written but not read, so it cannot be opened) leaves the write a
// success, the failure told apart. The scan for stale temporary files
// cannot read it either: the stale file stays for the next time, and the
// write goes on. Run by a user without rights to read any folder: as
// root, a child that becomes nobody.
TEST_P(AtomicFileWriterKinds, AFolderThatCannotBeFlushedAfterTheRenameLeavesTheWriteDone) {
  using namespace std::chrono_literals;
  TempDir dir;
  const std::string folder = dir.Path("wx");
  std::filesystem::create_directory(folder);
  const std::string p = folder + "/a.nc";
  testutil::WriteFile(p, "old");
  // Of the user the write runs as, so that a scan that could read the
  // folder would remove it.
  const std::string stale = p + ".tmp42";
  testutil::WriteFile(stale, "left by a killed writer");
  if (::geteuid() == 0 && ::chown(stale.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give nobody a file";
  ::chmod(p.c_str(), 0666);
  ::chmod(folder.c_str(), 0333);
  std::string failure;
  const testutil::ChildRun run = testutil::RunFailingAllocations({}, 20s, [&](int fd) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 2;
    AtomicFileWriter w(Unnamed());
    if (!w.Open(p) || !w.Append("new") || !w.Commit()) return 1;
    const std::string why = w.FolderSyncFailure();
    if (::write(fd, why.data(), why.size()) != ssize_t(why.size())) return 3;
    return w.FolderSyncError() == EACCES ? 0 : 4;
  });
  ::chmod(folder.c_str(), 0755);
  if (run.Code == 2) GTEST_SKIP() << "cannot run as another user";
  EXPECT_EQ(run.Code, 0) << run.Output;
  EXPECT_EQ(TempDir::Read(p), "new");
  EXPECT_EQ(run.Output, "Cannot write " + folder + ": " + SystemReason(EACCES));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"a.nc", "a.nc.tmp42"}));
}
