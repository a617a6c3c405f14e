/*
 * Start-up logic kept apart from any window toolkit: the splash fade's level and opacity, the
 * about box's title, version and notice texts, and the Main sequence. Main drives a StartupWindows
 * object and a clock passed in, so it can run against test doubles. Main catches failures with
 * TrapErrors and tracks whether the splash is up, so a failure still takes the splash down.
 */
#include "mainwindow/core/startup.h"

#include <chrono>
#include <cmath>

#ifndef QD_VERSION_MAJOR
// Without the build's version macros every part is 0, so the program reports version 0.0.0.
#define QD_VERSION_MAJOR 0
#endif
#ifndef QD_VERSION_MINOR
#define QD_VERSION_MINOR 0
#endif
#ifndef QD_VERSION_PATCH
#define QD_VERSION_PATCH 0
#endif

// Level always restarts at 0, so a second load fades in again from nothing.
void SplashLoad(SplashFade& f, bool translucent) {
  f.Level = 0;
  f.Running = translucent;
  f.Opacity = translucent ? 0 : 255;
}

bool Timer1_Timer(SplashFade& f) {
  if (!f.Running) return false;
  f.Level += kSplashFadeStep;
  // The stop test comes before the opacity is set, so the opacity never exceeds 255.
  if (f.Level > 255) {
    f.Running = false;
    return false;
  }
  f.Opacity = f.Level;
  return true;
}

std::string AboutTitle(const TextState& ts) {
  if (!ts.LanguageFileExists) return "Om Quendal32";
  return GetText(ts, 420);
}

namespace {
std::string VersionNumbers(int major, int minor, int revision) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}
}  // namespace

std::string AboutVersionText(int major, int minor, int revision) {
  return "Version " + VersionNumbers(major, minor, revision);
}

std::string AboutVersionText() { return AboutVersionText(QD_VERSION_MAJOR, QD_VERSION_MINOR, QD_VERSION_PATCH); }

std::string ProgramVersionNumbers() {
  return VersionNumbers(QD_VERSION_MAJOR, QD_VERSION_MINOR, QD_VERSION_PATCH);
}

std::string AboutNotice() {
  return "Quendal32 - ritprogram för konturer och NC-banor, med postprocessorn qdengine.\r\n"
         "\r\n"
         "Copyright © Quendal32-projektets utvecklare. Alla rättigheter förbehållna.\r\n"
         "\r\n"
         "Programmet levereras i befintligt skick, utan garantier av något slag. "
         "Kontrollera alltid NC-programmen innan de körs i en maskin.";
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Main(CallTraceState& ct, StartupWindows& w, const StartupClock& now, const std::string& commandLine) {
  AddCallTrace(ct, "Main()");
  bool splash = false, shown = false;
  const bool done = TrapErrors(ct, [&] {
    // Rounding moves the start, so the wait is not exactly three seconds: now() at 10.4 gives
    // start 10 and the loop ends at 13, 2.6 s later; at 10.6 start is 11 and it waits 3.4 s.
    const double start = std::round(now());
    w.ShowSplash();
    splash = true;
    w.LoadMainWindow(commandLine);
    for (double passed = now() - start; passed < kSplashSeconds; passed = now() - start)
      w.RunEvents(kSplashSeconds - passed);
    w.ShowMainWindow();
    shown = true;
    // splash is cleared before UnloadSplash runs, so a failure inside UnloadSplash does not unload
    // it a second time.
    splash = false;
    w.UnloadSplash();
  });
  if (!done && splash) w.UnloadSplash();
  // The result is whether the main window was shown, so a failure after that point still returns
  // true.
  return shown;
}
