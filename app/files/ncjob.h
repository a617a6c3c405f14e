#pragma once
// NC generation: the job file temp.pp, the engine run and pp.nc.
//
// The editor and qdengine meet through files in the program folder: the
// editor writes temp.pp, starts qdengine there (no arguments, no shell),
// waits for it within a time limit and loads pp.nc.
//
// temp.pp: lines 0..32 are the header (program number "1234", the machine
// file, plane "0", three switches "False", block numbers, "False",
// comments, 23 empty lines, the record count); then one record of 35
// comma-separated items per toolpath element, with a marker record
// "(INKREMENT)" / "(ABSOLUT)" (type 255) before an element whose
// incremental state differs from the element before it. Reals are written
// rounded to 10 decimals with '.'; texts in double quotes, a quote inside
// written doubled (the engine reads "" as one quote). CR LF line ends.
//
// The engine's exit status: 0 pp.nc written; 1 no new pp.nc, a one-line
// reason on stderr; 2 pp.nc written after a version message (shown in a
// box "Fel"). Anything else, a signal or the time running out: no program.
#include <string>
#include <vector>

#include "app/files/machines.h"
#include "geometry/kernel.h"

struct ProgramSettings;

inline constexpr int kEngineTimeoutMs = 30000;

// The values of the job header that come from the settings and machine.
struct JobHeader {
  std::string MachineFile;
  bool BlockNumbers = false;
  bool Comments = false;
};

// True when element type t is an incremental move (5..9).
inline bool IsIncrementalType(int t) { return t >= 5 && t <= 9; }

// The number of marker records elements 1..count need.
int CountMarkers(const std::vector<VVElement>& VVList, int count);

// A real item: rounded to 10 decimals, '.', no exponent, no trailing zeros
// ("2.5", "-0.1", "10"); non-finite values as "0".
std::string FormatJobReal(double v);

// The whole job file for elements 1..count. Throws RunError when a text
// cannot be carried (a line break or NUL in a text, a machine path longer
// than the engine reads).
std::string WriteJobText(const std::vector<VVElement>& VVList, int count, const JobHeader& h);

// The module's state: the machine list and the NC window's state.
struct NCJob {
  NCJob(CallTraceState& trace, ProgramSettings& settings) : ct(trace), Settings(settings) {}
  CallTraceState& ct;
  ProgramSettings& Settings;
  // The program folder (temp.pp, qdengine, pp.nc): the call trace's, the
  // one the whole program reads.
  std::string& AppPath = ct.AppPath;
  MachineTable Machines;
  NCCodeState Window;
  int EngineTimeoutMs = kEngineTimeoutMs;
  // The engine's program file name in AppPath.
  std::string EngineName = "qdengine";
  // Where the version message goes; unset: the error report's box.
  platform::MsgBox* Box = nullptr;
  // A generation runs; one asked for meanwhile (from a box the generation
  // shows) runs after it.
  bool Generating = false;
  bool GenerateAgain = false;
};

// The job header of the selected machine and the settings (no machine
// file when none is selected).
JobHeader CurrentJobHeader(const NCJob& nc);

// The NC code window's text becomes empty, its line count "0 rader" and no
// failure is kept; the view is told (NCCodeChanged).
void ClearNCCode(NCCodeState& w);

// Writes temp.pp for the selected machine, runs the engine and loads pp.nc
// into the window state. After a run that made no program the text is
// empty, Failure holds the reason and the status says so. The waits (for
// the folder's lock held by another editor, for the engine) show on the
// view and run nothing else. Asked for while a generation runs, it does
// nothing at once and the running one generates again when it is done.
void GenNCCode(NCJob& nc, const Kernel& k);

inline void LoadMaskiner(NCJob& nc) { LoadMaskiner(nc.ct, nc.Settings, nc.Machines, nc.Window); }
inline void FillMachineList(NCJob& nc) { FillMachineList(nc.ct, nc.Settings, nc.Machines, nc.Window); }
