#pragma once
// The geometry kernel's state as one struct.
//
// How state is passed: every kernel procedure takes `Kernel&` first — the
// store operations, the snap-point rebuild, the command engine, and the
// geometry functions that set NoSolution or record a call trace (LineLen and
// the intersections). Pure helpers (IsEqual, ArcSin, PointInRect, ClipLine…)
// take no state. The program creates one Kernel and passes it down; a test
// creates a fresh one:
//
//     CallTraceState ct;           // call trace and error report
//     Kernel k(ct);
//
// The arrays are 1-based: entry 0 is never used, and the store keeps
// RitObj.size() == RitObjCount + 1 (likewise VVList/VVCount and
// UndoList/UndoCount). A reader that fills records directly resizes the
// vector and sets the count together.
#include <functional>
#include <string>
#include <vector>

#include "geometry/command.h"
#include "geometry/records.h"
#include "geometry/snap.h"
#include "geometry/valueinput.h"
#include "geometry/view.h"
#include "services/calltrace.h"

namespace platform {
struct MsgBox;
}  // namespace platform

// The largest count of any kernel array (16-bit counts in the files and the
// plug-in interface).
constexpr int MaxStoreCount = 32767;

struct Kernel {
  explicit Kernel(CallTraceState& trace) : ct(trace) {}
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // Call trace and error report (owned by the program, shared by all modules).
  CallTraceState& ct;

  // The drawing objects, the toolpath and the undo stack.
  std::vector<RitObjekt> RitObj = std::vector<RitObjekt>(1);
  int RitObjCount = 0;
  std::vector<VVElement> VVList = std::vector<VVElement>(1);
  int VVCount = 0;
  std::vector<UndoEntry> UndoList = std::vector<UndoEntry>(1);
  int UndoCount = 0;

  // The drawing changed since it was last loaded or saved.
  bool Modified = false;
  // The undo menu item and toolbar button are enabled (mirrors what the
  // store last passed to EnableUndo).
  bool UndoEnabled = false;

  // True when the last intersection or construction had no solution.
  bool NoSolution = false;

  // Limits of AddArc (set by the settings loader; no key changes them).
  double MinRadius = 0;
  double MaxValue = 1e8;

  // Message boxes of the kernel's own messages; unset: the error report's box.
  platform::MsgBox* Box = nullptr;
  // A UI text by number (the texts module); unset: the built-in Swedish
  // text. The kernel reads its texts through KernelText.
  std::function<std::string(int)> GetText;

  // The NC code window is shown; toolpath changes then regenerate the NC
  // program through GenNCCode (set by the NC generation; unset: nothing).
  bool NCCodeShown = false;
  std::function<void()> GenNCCode;

  // The NC programming mode: absolute (at start) or incremental, when the
  // NC commands add 6 to each new element's Typ. The check mark of
  // mnuNCIncAbs and status panel 1 show it.
  bool NCAbsolute = true;

  SnapState snap;
  CommandState cmd;
  // The drawing surface's view: scale, offsets, size, repaint flags and the
  // mouse position.
  ViewState view;
  // The value-input dialog's form, evaluator and last typed values.
  geometry::ValueInputState vi;
};

// The message box the kernel's messages go to (nullptr: none).
inline platform::MsgBox* KernelBox(const Kernel& k) { return k.Box ? k.Box : k.ct.Box; }

// The text of id for the kernel's prompts, titles and messages: the
// GetText hook's answer, or the built-in text when the hook is unset or
// answers "" ("" when the built-in table has none either).
std::string KernelText(const Kernel& k, int id);
