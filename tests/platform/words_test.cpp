// The platform layer's failure messages are made of the words its caller
// gives and the system's own reason, and of nothing else.
#include "platform/words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/process.h"
#include "support/tempdir.h"

namespace {

using namespace platform;
using testutil::TempDir;

// Words that no message of the layer holds by itself.
constexpr FailureWords kTestWords{
    .CannotOpen = "<open>",
    .CannotRead = "<read>",
    .CannotCreate = "<create>",
    .CannotWrite = "<write>",
    .CannotReplace = "<replace>",
    .CannotStart = "<start>",
    .CannotWaitFor = "<wait>",
    .CannotCreateTemporaryBeside = "<temporary>",
    .NotARegularFile = "<not regular>",
    .FileTooLarge = "<too large>",
    .IsAFolder = "<folder>",
    .NotOpenForWriting = "<not open>",
    .ProgramNotFound = "<no program>",
    .CannotCreatePipe = "<pipe>",
    .NoFileName = "<no name>",
    .EmptyProfileName = "<empty name>",
    .ProfileNameWithBlanks = "<blanks>",
    .ProfileLineBreak = "<line break>",
    .ProfileKeyUnreadable = "<key>",
    .ProfileSectionBracket = "<bracket>",
    .NoFileOpen = "<no file>",
    .TemporaryFile = "<temporary file>",
};

// Each row makes one call fail with kTestWords and checks the message's start; then, with the
// system's reason cut off, no English word of the layer may remain.
TEST(FailureWords, EveryFailureIsToldInTheCallersWords) {
  TempDir dir;
  const std::string file = dir.Write("fil.txt", "x");
  const std::string under = file + "/del.wge";  // beside a regular file: cannot be made, not even by root
  const std::string big = dir.Write("stor.txt", "0123456789");
  const std::string notExecutable = dir.Write("motor", "#!/bin/sh\n");
  struct Row {
    const char* name;
    std::function<std::string()> fail;
    // Compared as a prefix below, so what follows it, such as the system's reason after "<folder>:
    // ", is not checked.
    std::string expected;  // the whole message
  } rows[] = {
      {"write beside a file",
       [&] {
         std::string e;
         // The write goes first to the name plus ".tmp", so the failure names that temporary file,
         // which cannot be made under a regular file.
         EXPECT_FALSE(WriteFileAtomic(under, "y", &e, kTestWords));
         return e;
       },
       "<create> " + under + ".tmp"},
      {"write over a folder",
       [&] {
         std::string e;
         // A folder as target is refused with its own words.
         EXPECT_FALSE(WriteFileAtomic(dir.Folder(), "y", &e, kTestWords));
         return e;
       },
       "<folder>: "},
      {"write with no name",
       [&] {
         std::string e;
         // An empty name is refused in Open, before any file is touched.
         AtomicFileWriter w(kTestWords);
         EXPECT_FALSE(w.Open("", &e));
         return e;
       },
       "<no name>"},
      {"append when not open",
       [&] {
         std::string e;
         AtomicFileWriter w(kTestWords);
         // Append before any Open.
         EXPECT_FALSE(w.Append("y", &e));
         return e;
       },
       "<not open>: "},
      {"read a folder", [&] { return ReadFileBytes(dir.Folder(), kMaxReadBytes, kTestWords).error; },
       "<not regular>: " + dir.Folder()},
      {"read a file too large", [&] { return ReadFileBytes(big, 4, kTestWords).error; }, "<too large>: " + big},
      {"read from no file",
       [&] {
         FileReader r(kTestWords);
         char c;
         // Read on a reader that never opened gives -1, with the reason kept for Error().
         EXPECT_EQ(r.Read(&c, 1), -1);
         return r.Error();
       },
       "<no file>"},
      {"lines of a folder",
       [&] {
         LineReader r(kLineBufferBytes, kMaxLineBytes, kTestWords);
         // Opening a folder for lines fails with the not-regular words, as ReadFileBytes does.
         EXPECT_EQ(r.Open(dir.Folder()), ReadStatus::Failed);
         return r.Error();
       },
       "<not regular>: "},
      {"profile beside a file",
       [&] {
         std::string e;
         EXPECT_FALSE(IniWriteValue(under, "A", "b", "c", &e, kTestWords));
         return e;
       },
       "<create> "},
      {"profile key with '='",
       [&] {
         std::string e;
         // A key holding '=' is refused on its own, whatever the file.
         EXPECT_FALSE(IniWriteValue(dir.Path("a.ini"), "A", "b=c", "d", &e, kTestWords));
         return e;
       },
       "<key>"},
      {"a missing program",
       [&] {
         ProcessOptions o;
         o.words = &kTestWords;
         // The name has no '/', so it is looked up in PATH; not found gives the words and the
         // name.
         return RunProcess("qd-inget-sadant-program", {}, o).error;  // looked up in PATH
       },
       "<no program>: qd-inget-sadant-program"},
      {"a program that cannot start",
       [&] {
         // Made executable, so the start fails on the working folder and not on the file's mode.
         std::filesystem::permissions(notExecutable, std::filesystem::perms::owner_all);
         ProcessOptions o;
         o.words = &kTestWords;
         // The folder's path runs through a regular file, so the child's change of folder fails
         // with ENOTDIR and the reason comes back in the message.
         o.workingDir = under;  // no folder: the child cannot go there
         return RunProcess(notExecutable, {}, o).error;
       },
       "<start> " + notExecutable + ": " + SystemReason(ENOTDIR)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string message = r.fail();
    // Only the expected prefix has to match.
    EXPECT_EQ(message.compare(0, r.expected.size(), r.expected), 0) << message;
    // Beside the system's reason (English in the tests' locale), no word
    // of the layer's own.
    std::string words = message;
    const std::string reason = ": " + SystemReason(ENOTDIR);
    // The last system reason is cut off, since in the C locale its "Not a directory" would hit the
    // "Not " check.
    if (const auto at = words.rfind(reason); at != std::string::npos) words.erase(at);
    for (const char* english : {"Cannot", "Not ", "No ", "Is a", "File", "Program", "temporary"})
      EXPECT_EQ(words.find(english), std::string::npos) << message;
  }
}

TEST(FailureWords, TheSystemsReasonFollowsTheLocaleOfMessages) {
  // Copied, as the string setlocale returns may be overwritten by its next call.
  const std::string saved = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C"), nullptr);
  EXPECT_EQ(SystemReason(ENOTDIR), "Not a directory");
  // FailureText joins the words, the path and the system's reason as "words path: reason".
  EXPECT_EQ(FailureText("<create>", "/a/b", ENOTDIR), "<create> /a/b: Not a directory");
  // The Swedish locale is made by the set-up (tools/install-deps.sh).
  if (std::setlocale(LC_MESSAGES, "sv_SE.UTF-8")) {
    EXPECT_EQ(SystemReason(ENOTDIR), "Inte en katalog");
  } else {
    ADD_FAILURE() << "the locale sv_SE.UTF-8 is missing: run sh tools/install-deps.sh";
  }
  // Restored so later tests see the locale they started with.
  std::setlocale(LC_MESSAGES, saved.c_str());
}

}  // namespace
