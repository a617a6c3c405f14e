#pragma once
// Drawing files in the program's own text format: drawings (.wge),
// templates (.qdm), last.dat and autoload.qdm.
//
// The format is a sequence of comma-separated fields; a line end also
// separates fields, so the line layout is only the writer's convention:
//
//     "wGEO Quendal 1.1.36",1        header text, an integer (ignored)
//     ""  (five times)               five empty texts
//     RitObjCount
//     Typ,CX,CY,R,V,X1,Y1,X2,Y2      one line per drawing object
//     VVCount                        (absent in files with the old header)
//     Typ,CX,CY,R,Reserved1,Reserved2,X1,Y1,X2,Y2,"Name","Text"
//
// Lines end with CR LF. Numbers use '.' whatever the locale, at most 15
// significant digits, no zero before the point (.5, -.25) and the exponent
// form for large and small magnitudes (1E+15, 2.5E-07). A double quote
// inside a text is written doubled; readers without that rule still keep
// the fields in step (they drop the rest of that text).
//
// The format does not hold an arc's V1/V2 (arcs come back as full
// circles), the flags, Color or the undo list.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/kernel.h"
#include "platform/files.h"

inline constexpr const char* kGeoHeader = "wGEO Quendal 1.1.36";
inline constexpr const char* kGeoHeaderOld = "wGEO Quendal";

struct NCCodeState;

// What the readers need of the windows. The main window implements it;
// without one, SilentDocumentView (app/files/silent_views.h) does nothing.
struct DocumentView {
  virtual ~DocumentView() = default;
  // The main window's caption is set again from the document state.
  virtual void SetMainCaption() = 0;
  // RepaintNeeded is set and the drawing surface refreshed.
  virtual void RefreshDrawing() = 0;
};

// The current drawing file. The changed flag Modified lives in the kernel,
// whose appends set it; NewGEO and the readers clear it as said below.
struct DocumentState {
  bool HasFileName = false;
  std::string GeoFileName;
  std::string GeoHeader = kGeoHeader;
  std::string GeoHeaderOld = kGeoHeaderOld;
  DocumentView* View = nullptr;
  // The NC code window's state, which holds the program of this drawing's
  // toolpath and so is emptied with the drawing (unset: none).
  NCCodeState* NCCode = nullptr;
  // Where the readers' messages go; unset: the kernel's box.
  platform::MsgBox* Box = nullptr;
};

// ---- the format, without files or windows ----

// A number as the format writes it (see above). -0 is written as 0.
// Non-finite values cannot be stored and are written as 0.
std::string FormatGeoNumber(double v);

// Takes the written text piece by piece; false stops the writing.
using GeoSink = std::function<bool(std::string_view piece)>;

// The writer hands its text on in pieces of about this size.
inline constexpr size_t kGeoChunkBytes = 1u << 18;

// The whole file for objects 1..objCount and elements 1..vvCount, given to
// sink in pieces of about chunkBytes. False when the sink refused one.
bool WriteGeoChunks(const std::vector<RitObjekt>& RitObj, int objCount, const std::vector<VVElement>& VVList,
                    int vvCount, const std::string& header, const GeoSink& sink,
                    size_t chunkBytes = kGeoChunkBytes);

// The same text whole.
std::string WriteGeoText(const std::vector<RitObjekt>& RitObj, int objCount, const std::vector<VVElement>& VVList,
                         int vvCount, const std::string& header);

// The same text written to path through a temporary file renamed over it
// (platform::AtomicFileWriter), never held whole. False with a reason in
// *error when anything fails; the old file is then untouched. True once
// the file is replaced, with *folderSyncError (when asked for) 0, or the
// system's error number of the flush of its folder to the disk, which
// failed after the rename.
bool WriteGeoFile(const std::string& path, const std::vector<RitObjekt>& RitObj, int objCount,
                  const std::vector<VVElement>& VVList, int vvCount, const std::string& header,
                  std::string* error = nullptr, size_t chunkBytes = kGeoChunkBytes,
                  int* folderSyncError = nullptr);

struct GeoLimits {
  double MinRadius = 0;
  double MaxValue = 1e8;
  int MaxCount = MaxStoreCount;  // largest object or element count accepted
};

enum class GeoReadStatus {
  Loaded,      // read whole
  Empty,       // nothing but blanks: an empty drawing
  Truncated,   // the objects or the toolpath end early: what was read is kept
  Foreign,     // not this format (another first text): nothing read
  Unreadable,  // the header or a count is broken: nothing read
};

struct GeoReadResult {
  GeoReadStatus Status = GeoReadStatus::Loaded;
  // 1-based; entry 0 unused.
  std::vector<RitObjekt> RitObj = std::vector<RitObjekt>(1);
  std::vector<VVElement> VVList = std::vector<VVElement>(1);
  bool OldHeader = false;  // the file had GeoHeaderOld (objects only)
  int ObjectsInFile = 0;   // the counts the file gave
  int ElementsInFile = 0;
  bool ToolpathCut = false;  // Truncated within the toolpath (objects whole)
  int SkippedObjects = 0;    // records the store does not take, left out
  int SkippedElements = 0;
  std::string Problem;  // what was wrong, when Status is not Loaded/Empty
};

// Reads the format from UTF-8 text. Records are read into fresh records
// (flags False, Color 0, V1 = V2 = 0); a record is kept only when all its
// fields were read and the store takes it: every number finite, Typ 1 to 3
// for objects and a toolpath type for elements, and for an arc
// MinRadius <= |R| <= MaxValue and |CX|, |CY| <= MaxValue (R stored as
// |R|). The last field may run into the end of the text: a file need not
// end with a line end.
// The reader takes its input in blocks of this size (a field longer than a
// block makes the block grow).
inline constexpr size_t kGeoBlockBytes = 1u << 20;

GeoReadResult ReadGeoText(std::string_view text, const std::string& header, const std::string& headerOld,
                          const GeoLimits& limits, size_t blockBytes = kGeoBlockBytes);

struct GeoFileRead {
  platform::ReadStatus Status = platform::ReadStatus::Ok;  // Missing or Failed: Geo is empty
  std::string Error;                                       // why, when Failed
  GeoReadResult Geo;
};

// The same for a file, read in two passes block by block, never held
// whole: the first finds its encoding as DecodeDrawingBytes does (a
// byte-order mark is dropped; valid UTF-8 is kept, anything else is
// Windows-1252 and its texts are converted), the second reads the fields.
// A file that cannot be opened or read, or is larger than
// platform::kMaxReadBytes, is not read.
GeoFileRead ReadGeoFile(const std::string& path, const std::string& header, const std::string& headerOld,
                        const GeoLimits& limits, size_t blockBytes = kGeoBlockBytes);

// ---- the operations on the program's drawing ----

// Empties the drawing, the toolpath and the undo list; Modified and
// HasFileName False, GeoFileName empty; empties the NC code window's text
// (ClearNCCode: "0 rader"), sets the caption again and rebuilds the snap
// points. No repaint.
void NewGEO(Kernel& k, DocumentState& doc);

// Writes the drawing to FileName through a temporary file renamed over it.
// A failure is told in a box with OK alone ("Ritningen kunde inte sparas
// i ...", the system's reason) and the answer is False; the old file is
// then untouched. The document state is unchanged either way.
bool SaveGEO(Kernel& k, DocumentState& doc, const std::string& FileName);

enum class GeoLoad {
  Loaded,  // the file's drawing is the current one
  // The current drawing is what could be read (the file ends early or holds
  // records with values the program does not accept); the user was told.
  // Callers keep such a drawing untitled, so a save cannot overwrite the
  // file with less than it holds.
  Truncated,
  Refused,  // missing, foreign or unreadable: nothing changed; the user was told
};

// Replaces the drawing by the file's content. Every double quote is first
// removed from FileName (the caller's text too). A missing, foreign or
// unreadable file leaves the current drawing untouched and says so. After a
// load the document state is as NewGEO leaves it (Modified False, no file
// name): the callers set it, and only when the answer is not Refused.
GeoLoad LoadGEO(Kernel& k, DocumentState& doc, std::string& FileName);

// ---- shared by the drawing-file readers ----

// The store's limits for values read from a file.
GeoLimits KernelLimits(const Kernel& k);

// File bytes as UTF-8 text (see platform::DecodeText); valid UTF-8 without
// a byte-order mark is passed on without a copy.
std::string DecodeDrawingBytes(std::string bytes);

// A drawing file's text, decoded. A missing or unreadable file is told to
// the user (ShowMissingFile, ShowFileRefused) and gives nullopt.
std::optional<std::string> ReadDrawingText(Kernel& k, platform::MsgBox* box, const std::string& FileName);

// The missing-file box: texts 1061, the quoted name, 1062; title 1065;
// OK only, critical icon.
void ShowMissingFile(Kernel& k, platform::MsgBox* box, const std::string& FileName);
// A file that was not opened: the quoted name and why (title 1065, critical).
void ShowFileRefused(Kernel& k, platform::MsgBox* box, const std::string& FileName, const std::string& why);
// A file opened with losses: the quoted name and one line per note
// (title 1065, exclamation).
void ShowFileWarning(Kernel& k, platform::MsgBox* box, const std::string& FileName,
                     const std::vector<std::string>& notes);
