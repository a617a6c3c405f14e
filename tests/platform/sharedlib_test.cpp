// The checks before a file is loaded as code, and the loader's failures.
#include "platform/sharedlib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The owner lchown gives a file when a case needs one that is not the test's user.
constexpr uid_t kNobody = 65534;

// A program folder with plugins/ in it; every folder starts 0755.
struct CodeFolder {
  testutil::TempDir dir;
  // Resolved with canonical because the expected reasons name real paths, and the temporary
  // folder's path may pass through links.
  std::string root;  // the program folder's real path
  CodeFolder() {
    fs::create_directories(dir.Path("plugins"));
    // Set explicitly so the umask cannot make the folders group- or world-writable.
    fs::permissions(dir.Folder(), fs::perms(0755));
    fs::permissions(dir.Path("plugins"), fs::perms(0755));
    root = fs::canonical(dir.Folder()).string();
  }
  // A file `name` (under the program folder) of the given mode, in folders
  // made 0755 where they are new.
  std::string File(const std::string& name, unsigned mode = 0755) {
    const fs::path path = dir.Path(name);
    // Only new folders get 0755; a folder that exists keeps the mode a case gave it.
    if (!fs::exists(path.parent_path())) {
      fs::create_directories(path.parent_path());
      fs::permissions(path.parent_path(), fs::perms(0755));
    }
    // "x" is no library: these cases reach only the checks made before anything is loaded.
    dir.Write(name, "x");
    // The mode is set after writing, so a 0444 file can still be filled first.
    fs::permissions(path, fs::perms(mode));
    return path.string();
  }
  std::string Link(const std::string& name, const std::string& target) {
    // The target is stored as given, so a relative one like "../lib/real.so" resolves from
    // plugins/.
    fs::create_symlink(target, dir.Path(name));
    return dir.Path(name);
  }
  // Opens `path` as code; the reason, "" when it opened.
  std::string Refusal(const std::string& path) {
    std::string why;
    // Gives a descriptor (≥ 0) for an accepted file, or -1 with the reason in why; the cases show
    // the program folder's own mode and owner are checked too.
    const int fd = platform::OpenCodeFile(path, dir.Folder(), why);
    if (fd >= 0) {
      // An opened file must come with no reason, so "" means opened and nothing else.
      EXPECT_TRUE(why.empty()) << why;
      ::close(fd);
      return {};
    }
    EXPECT_FALSE(why.empty());
    return why;
  }
};

// `path` given to another user; none when only root could do that (the
// case is then skipped).
std::optional<std::string> GiveAway(const std::string& path, const std::string& result) {
  // lchown changes the named entry itself, not what a link leads to; without root it fails and the
  // case is skipped.
  if (::lchown(path.c_str(), kNobody, kNobody) != 0) return std::nullopt;
  return result;
}

// Each case builds a fresh program folder, makes one file, link or folder in it and compares the
// whole reason: the file's own type, owner and mode, those of the folders above it up to the
// program folder, and, for a link, those of what it leads to.
TEST(SharedLib, OnlyFilesNobodyElseCanHaveChangedAreOpened) {
  struct Case {
    const char* name;
    // Makes the case's file in `f` and gives its path; none to skip.
    std::function<std::optional<std::string>(CodeFolder& f)> make;
    // The reason, "" when it opens. {root} in it stands for the program
    // folder's real path.
    std::string why;
  };
  // Reasons about the file itself name no path; reasons about a folder name it first.
  const std::string writable = "is writable by its group or others";
  const Case cases[] = {
      {"the user's file 0755", [](CodeFolder& f) { return f.File("plugins/a.so"); }, ""},
      {"read only 0444", [](CodeFolder& f) { return f.File("plugins/a.so", 0444); }, ""},
      {"group-writable file", [](CodeFolder& f) { return f.File("plugins/a.so", 0775); }, writable},
      {"world-writable file", [](CodeFolder& f) { return f.File("plugins/a.so", 0646); }, writable},
      {"plugins/ mode 0777",
       [](CodeFolder& f) {
         const std::string file = f.File("plugins/a.so", 0644);
         // plugins/ is opened up only after the 0644 file is in it.
         fs::permissions(f.dir.Path("plugins"), fs::perms(0777));
         return file;
       },
       "the folder {root}/plugins " + writable},
      {"program folder group-writable",
       [](CodeFolder& f) {
         const std::string file = f.File("plugins/a.so");
         fs::permissions(f.dir.Folder(), fs::perms(0775));
         return file;
       },
       "the folder {root} " + writable},
      {"a good link",
       [](CodeFolder& f) {
         f.File("lib/real.so");
         return f.Link("plugins/a.so", "../lib/real.so");
       },
       ""},
      {"a link to a file in a world-writable folder",
       [](CodeFolder& f) {
         f.File("open/real.so");
         fs::permissions(f.dir.Path("open"), fs::perms(0777));
         // An absolute target outside plugins/: the reason names the folder on the resolved path
         // and adds where the link leads.
         return f.Link("plugins/a.so", f.dir.Path("open/real.so"));
       },
       "the folder {root}/open " + writable + " (the link leads to {root}/open/real.so)"},
      {"a link to a group-writable file",
       [](CodeFolder& f) {
         // Here the folders are fine and the file is 0775, so the reason is the file's own plus
         // the link's destination.
         f.File("lib/real.so", 0775);
         return f.Link("plugins/a.so", "../lib/real.so");
       },
       writable + " (the link leads to {root}/lib/real.so)"},
      {"a link to nothing", [](CodeFolder& f) { return f.Link("plugins/a.so", "../lib/none.so"); },
       "is a link to something that does not exist"},
      {"plugins/ a link to a world-writable folder",
       [](CodeFolder& f) {
         f.File("open/a.so");
         fs::permissions(f.dir.Path("open"), fs::perms(0777));
         // fs::remove takes only an empty folder; plugins/ has nothing in it yet.
         fs::remove(f.dir.Path("plugins"));
         f.Link("plugins", "open");
         // The file is reached through the linked folder, so the folder named is the resolved
         // open/, and no "(the link leads to …)" is added since the file itself is no link.
         return f.dir.Path("plugins/a.so");
       },
       "the folder {root}/open " + writable},
      {"file owned by another user",
       [](CodeFolder& f) {
         const std::string file = f.File("plugins/a.so");
         return GiveAway(file, file);
       },
       "is owned by another user"},
      {"plugins/ owned by another user",
       [](CodeFolder& f) {
         const std::string file = f.File("plugins/a.so");
         return GiveAway(f.dir.Path("plugins"), file);
       },
       "the folder {root}/plugins is owned by another user"},
      {"a good link to another user's file",
       [](CodeFolder& f) {
         const std::string target = f.File("lib/real.so");
         const std::string link = f.Link("plugins/a.so", "../lib/real.so");
         // The target is given away but the link's path is what gets opened.
         return GiveAway(target, link);
       },
       "is owned by another user (the link leads to {root}/lib/real.so)"},
      {"a FIFO named .so",
       [](CodeFolder& f) {
         const std::string path = f.dir.Path("plugins/a.so");
         // A 0644 FIFO passes the mode checks; only its type refuses it.
         EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
         return path;
       },
       "is not a regular file"},
      {"a folder named .so",
       [](CodeFolder& f) {
         fs::create_directory(f.dir.Path("plugins/a.so"));
         fs::permissions(f.dir.Path("plugins/a.so"), fs::perms(0755));
         return f.dir.Path("plugins/a.so");
       },
       "is not a regular file"},
      {"nothing", [](CodeFolder& f) { return f.dir.Path("plugins/none.so"); }, "does not exist"},
      {"no path", [](CodeFolder&) { return std::string(); }, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case, so modes changed by one case do not leak into the next.
    CodeFolder f;
    const std::optional<std::string> path = c.make(f);
    if (!path) {
      std::cout << "skipped (only root can give a file away): " << c.name << "\n";
      continue;
    }
    std::string want = c.why;
    // 6 is the length of "{root}"; every occurrence is replaced, as one reason names it twice.
    for (std::size_t at; (at = want.find("{root}")) != std::string::npos;) want.replace(at, 6, f.root);
    EXPECT_EQ(f.Refusal(*path), want);
  }
}

// Even a good file is refused when the program folder given is missing, and the reason names that
// folder.
TEST(SharedLib, AProgramFolderThatIsNotThereRefusesEverything) {
  CodeFolder f;
  const std::string file = f.File("plugins/a.so");
  std::string why;
  EXPECT_EQ(platform::OpenCodeFile(file, f.dir.Path("none"), why), -1);
  EXPECT_EQ(why, "the program folder " + f.dir.Path("none") + " does not exist");
}

// Open checks the file first and only then hands it to the loader, whose reason gets the "could
// not be loaded: " prefix.
TEST(SharedLib, FilesThatAreNoLibraryFailWithTheLoadersReason) {
  CodeFolder f;
  platform::SharedLib lib;
  std::string error;
  EXPECT_FALSE(lib.Open(f.File("plugins/text.so", 0644), f.dir.Folder(), error));
  EXPECT_EQ(error.rfind("could not be loaded: ", 0), 0u) << error;
  // Whatever path the loader was given, the message must not show a /proc/self/fd/ one.
  EXPECT_EQ(error.find("/proc/self/fd/"), std::string::npos) << error;
  // A failed Open leaves the library closed, and Symbol on it gives nullptr with a reason.
  EXPECT_FALSE(lib.IsOpen());
  error.clear();
  EXPECT_EQ(lib.Symbol("anything", error), nullptr);
  EXPECT_FALSE(error.empty());
  // A refused file is not given to the loader.
  EXPECT_FALSE(lib.Open(f.File("plugins/open.so", 0666), f.dir.Folder(), error));
  EXPECT_EQ(error, "is writable by its group or others");
  EXPECT_FALSE(lib.Open(f.dir.Path("missing.so"), f.dir.Folder(), error));
  EXPECT_EQ(error, "does not exist");
}

}  // namespace
