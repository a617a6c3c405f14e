#pragma once
// Start-up of the editor without the windows: the sequence of Main, the
// splash's fade and the about box's texts. The Qt windows (splash and about
// box, mainwindow/ui/startup.h) and main() only carry these out.
#include <functional>
#include <string>

#include "services/calltrace.h"
#include "services/texts.h"

// ---- The splash fade ----------------------------------------------------
// With translucent windows the splash starts invisible (opacity 0) and
// Timer1 ticks every 50 ms: each tick adds 16 to the level and shows it as
// the opacity, 16, 32, ... 240 in fifteen ticks; the sixteenth (256) stops
// the timer and the splash stays at 240 of 255. Without translucency it is
// fully opaque at once and no timer runs.

constexpr int kSplashTickMs = 50;
constexpr int kSplashFadeStep = 16;

struct SplashFade {
  int Level = 0;         // the fade level, grows by 16 each tick
  int Opacity = 255;     // the window's opacity, 0..255
  bool Running = false;  // Timer1 ticking
};

// The splash's load: starts the fade when the window system can show
// translucent windows, else leaves it fully opaque.
void SplashLoad(SplashFade& f, bool translucent);
// One tick of Timer1. True when the opacity changed (false: the timer
// stopped, or was not running).
bool Timer1_Timer(SplashFade& f);

// ---- The about box ------------------------------------------------------

// The about box's title: text 420; without a language file, which holds no
// built-in text 420, the window's own title "Om Quendal32".
std::string AboutTitle(const TextState& ts);
// "Version " major "." minor "." revision, each a plain decimal number
// (6, 2, 16 gives "Version 6.2.16").
std::string AboutVersionText(int major, int minor, int revision);
// The same for the version this program was built as.
std::string AboutVersionText();
// The version this program was built as: major "." minor "." revision.
std::string ProgramVersionNumbers();
// The notice of authorship and rights in the about box.
std::string AboutNotice();

// ---- Main ---------------------------------------------------------------

// What Main needs of the windows.
struct StartupWindows {
  virtual ~StartupWindows() = default;
  virtual void ShowSplash() = 0;
  // Creates the main window hidden and runs its load steps with the
  // command line.
  virtual void LoadMainWindow(const std::string& commandLine) = 0;
  virtual void ShowMainWindow() = 0;
  virtual void UnloadSplash() = 0;
  // Lets pending window events run, for at most `seconds`.
  virtual void RunEvents(double seconds) = 0;
};

// Seconds on a clock that only runs forward (elapsed time, never the time of
// day, so a start just before midnight waits as long as any).
using StartupClock = std::function<double()>;
// The system's steady clock in seconds.
double SteadySeconds();

constexpr double kSplashSeconds = 3.0;

// The start-up: the start time read (rounded to a whole second), the splash
// shown, the main window loaded hidden, events run until 3 seconds have
// passed since the start time (no wait when loading took longer), the main
// window shown and the splash unloaded. A failure is reported through
// ShowError, the splash is unloaded and the result is false; the caller
// then ends the program, since no window is left to end it.
bool Main(CallTraceState& ct, StartupWindows& w, const StartupClock& now, const std::string& commandLine);
