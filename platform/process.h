#pragma once
// Running a child program with an argument list (no shell) and waiting a
// bounded time for it.

#include <string>
#include <vector>

#include "platform/waittick.h"
#include "platform/words.h"

namespace platform {

struct ProcessOptions {
  // Milliseconds to wait; a negative value waits without limit.
  int timeoutMs = -1;
  // End the child (and the processes it started in its group) when the
  // time runs out. When False the child is left running.
  bool killOnTimeout = true;
  bool captureStdout = false;  // else the child inherits standard output
  bool captureStderr = false;  // else the child inherits standard error
  // Most bytes kept of each captured stream; the rest is read and dropped.
  std::size_t captureLimit = 1u << 20;
  std::string workingDir;  // empty: the caller's
  // The words of ProcessResult::error; they must outlive the call.
  const FailureWords* words = &kEnglishFailureWords;
  // Called now and then while the child runs (the caller paints its
  // windows); the wait runs nothing else. A failure that leaves it ends
  // the child and goes on to the caller.
  WaitTick whileWaiting;
};

struct ProcessResult {
  bool started = false;   // false: the program could not be started (see error)
  bool timedOut = false;  // the time ran out before the child ended
  bool exited = false;    // the child ended normally; exitStatus holds its code
  int exitStatus = -1;
  int signal = 0;  // the signal that ended the child, when it did not exit
  std::string stdoutText;
  std::string stderrText;
  std::string error;  // why it could not be started or waited for
  // True when the child ran to its end within the time and exited with 0.
  bool Succeeded() const { return started && !timedOut && exited && exitStatus == 0; }
};

// Runs `program` with `args` (argv[1..]; argv[0] is the program). A program
// name without '/' is looked up in PATH. Standard input is /dev/null. The
// child leads a process group of its own; when it ends, whatever it started
// that still runs in that group is ended too.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace platform
