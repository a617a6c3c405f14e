#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Resolves the executable before fork, so the child only calls execv.
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* pathEnv = std::getenv("PATH");
  const std::string path = pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = end > start ? path.substr(start, end - start) : std::string(".");
    const std::string candidate = dir + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

struct Pipe {
  int read = -1, write = -1;
  bool Open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  ~Pipe() {
    CloseFd(read);
    CloseFd(write);
  }
};

// Reads what is there; closes fd at its end. With `final` (non-blocking fd
// after the child ended) an empty pipe counts as the end too.
void Drain(int& fd, std::string& into, std::size_t limit, bool final = false) {
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) {
    const std::size_t room = into.size() < limit ? limit - into.size() : 0;
    into.append(buf, static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room);
  } else if (n == 0 || final || (errno != EINTR && errno != EAGAIN)) {
    CloseFd(fd);
  }
}

// Ends the child's group and the child, and reaps the child; its status
// goes to *status.
void EndAndReap(pid_t pid, int* status) noexcept {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = st;
}

// A started child that the wait leaves, by a failure of the wait or an
// exception (no memory for its output), is ended and reaped: nothing of it
// is left running or unreaped.
struct ChildGuard {
  pid_t pid;
  bool armed = true;
  ~ChildGuard() {
    if (armed) EndAndReap(pid, nullptr);
  }
};

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  ProcessResult result;
  const FailureWords& words = options.words ? *options.words : kEnglishFailureWords;
  const std::string exe = FindProgram(program);
  if (exe.empty()) {
    result.error = std::string(words.ProgramNotFound) + ": " + program;
    return result;
  }
  std::vector<std::string> argvText;
  argvText.push_back(program);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  Pipe out, err, status;
  if ((options.captureStdout && !out.Open()) || (options.captureStderr && !err.Open()) || !status.Open()) {
    const int e = errno;
    result.error = std::string(words.CannotCreatePipe) + ": " + SystemReason(e);
    return result;
  }
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.error = FailureText(words.CannotStart, program, errno);
    if (devNull >= 0) ::close(devNull);
    return result;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    ::setpgid(0, 0);
    if (devNull >= 0) ::dup2(devNull, 0);
    if (out.write >= 0) ::dup2(out.write, 1);
    if (err.write >= 0) ::dup2(err.write, 2);
    if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) {
      const int e = errno;
      (void)!::write(status.write, &e, sizeof e);
      ::_exit(127);
    }
    ::execv(exe.c_str(), argv.data());
    const int e = errno;
    (void)!::write(status.write, &e, sizeof e);
    ::_exit(127);
  }
  if (devNull >= 0) ::close(devNull);
  ::setpgid(pid, pid);  // also from here, so the group exists before any kill
  CloseFd(out.write);
  CloseFd(err.write);
  CloseFd(status.write);

  // The status pipe closes on a successful exec; otherwise it carries errno.
  int execErr = 0;
  ssize_t n;
  do {
    n = ::read(status.read, &execErr, sizeof execErr);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof execErr)) {
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    result.error = FailureText(words.CannotStart, program, execErr);
    return result;
  }
  result.started = true;
  ChildGuard guard{pid};

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs < 0 ? 0 : options.timeoutMs);
  int st = 0;
  bool done = false;
  bool waitFailed = false;
  WaitTicker ticker(options.whileWaiting);
  for (;;) {
    // The child is seen to end without being reaped: until it is, its
    // process group id cannot be given to another group.
    siginfo_t info{};
    const int w = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (w == 0 && info.si_pid == pid) {
      done = true;
      break;
    }
    if (w < 0 && errno != EINTR) {
      waitFailed = true;
      result.error = FailureText(words.CannotWaitFor, program, errno);
      break;
    }
    int waitMs = 10;
    if (options.timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        result.timedOut = true;
        break;
      }
      if (left < waitMs) waitMs = static_cast<int>(left);
    }
    waitMs = ticker.Poll(waitMs);
    pollfd fds[2];
    int nfds = 0;
    if (out.read >= 0) fds[nfds++] = {out.read, POLLIN, 0};
    if (err.read >= 0) fds[nfds++] = {err.read, POLLIN, 0};
    if (nfds == 0) {
      ::poll(nullptr, 0, waitMs);
      continue;
    }
    if (::poll(fds, static_cast<nfds_t>(nfds), waitMs) > 0) {
      for (int i = 0; i < nfds; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (fds[i].fd == out.read)
          Drain(out.read, result.stdoutText, options.captureLimit);
        else
          Drain(err.read, result.stderrText, options.captureLimit);
      }
    }
  }

  // What the child started and left running in its group ends with it, at
  // its normal end as at the time limit.
  guard.armed = false;
  if (done || waitFailed || (result.timedOut && options.killOnTimeout)) {
    EndAndReap(pid, &st);
    done = !waitFailed;
  }
  if (done) {
    // Whatever the child wrote before it ended.
    for (int* fd : {&out.read, &err.read}) {
      if (*fd < 0) continue;
      ::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) | O_NONBLOCK);
      std::string& into = fd == &out.read ? result.stdoutText : result.stderrText;
      while (*fd >= 0) Drain(*fd, into, options.captureLimit, true);
    }
    if (!result.timedOut) {
      if (WIFEXITED(st)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(st);
      } else if (WIFSIGNALED(st)) {
        result.signal = WTERMSIG(st);
      }
    }
  }
  return result;
}

}  // namespace platform
