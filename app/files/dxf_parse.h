// The DXF reader proper: ASCII DXF text to working records, with no store
// and no windows involved. LoadDXF (dxf.h) runs it over a file and appends
// the result.
#pragma once

#include "app/files/import_batch.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class DxfStatus {
  Ok,            // read to the entity EOF or to a clean end of the file
  NoEntities,    // no line "ENTITIES"
  Binary,        // holds NUL bytes: binary DXF or not a text file at all
  Truncated,     // the file ends inside an entity
  BadGroupCode,  // a group-code line that is not an integer
  BadValue,      // a value line of a group the reader uses holds no finite number, or more than one
  TooMany,       // more store records than maxRecords
  Unreadable,    // the file could not be read to its end (errorText says why)
};

// Entities of a kind that were not read: the name upper-cased, without
// blanks around it and cut to 40 characters, and how many.
struct DxfKindCount {
  std::string name;
  int count = 0;
};

struct DxfParseResult {
  DxfStatus status = DxfStatus::Ok;
  ImportBatch batch;
  // One line per entity that is not recognised: its name as read, "(",
  // the 1-based byte position just behind its name line, ")", CR LF.
  // Kept to DxfSkipListMax lines; skipped counts them all.
  std::string skipList;
  int skipped = 0;
  // The entities of an ENTITIES section left out (not recognised, not in
  // the drawing's plane, incomplete), by kind in the order first met; the
  // first DxfKindsMax kinds, notReadOther counts those of further kinds.
  // Each has its line in the skip list.
  std::vector<DxfKindCount> notRead;
  int notReadOther = 0;
  std::size_t errorLine = 0;  // 1-based line of the fault
  std::string errorText;      // that line as read, cut to 40 characters;
                              // for Unreadable, why the file could not be read
};

inline constexpr int DxfSkipListMax = 10000;
inline constexpr int DxfKindsMax = 64;

// The missing-value marker of the entity readers' coordinates.
inline constexpr double DxfMissing = -9999999.0;

// The reader takes its text in blocks of this size; a line longer than a
// block makes the block grow to hold it.
inline constexpr std::size_t DxfBlockBytes = 1u << 20;

// Parses the groups of an ASCII DXF text. Line ends may be CR LF, LF or CR;
// the last line needs none. Reading starts after the line "ENTITIES" and
// goes on entity after entity until the entity name EOF or the end of the
// text.
//
// Every entity comes in where it was drawn. A circle, arc or 2-D polyline
// lies in the plane of its extrusion direction (groups 210, 220, 230;
// +Z when absent): one whose direction is -Z is mirrored in X (an arc's
// angles a1, a2 in degrees become 180 - a2, 180 - a1), one whose direction
// is not along Z is left out and listed. A polyline vertex's bulge (group
// 42) makes the segment to the next vertex a PolylineArc item. An ellipse
// arc (parameters 41, 42 that do not make a whole turn) becomes the lines
// of its chords, whose ends lie on the ellipse at its start parameter, its
// end parameter and every 10 degrees of parameter between, as the whole
// ellipse's 36 lines do. maxRecords bounds the
// store records the batch may need (an ellipse takes 36); passing it gives
// TooMany, and the parse stops there. A text holding a NUL byte anywhere
// is Binary. A text cut short (Truncated) keeps in the batch every entity
// read whole before the cut (a polyline whose run is cut goes whole); on
// any other status but Ok the batch is empty.
DxfParseResult ParseDXF(std::string_view text, int maxRecords, std::size_t blockBytes = DxfBlockBytes);

// The same for a file, read block by block: the whole file is never held,
// and the items are reserved from the entities found in the first blocks.
// A file that cannot be opened or read is Unreadable.
DxfParseResult ReadDXF(const std::string& path, int maxRecords, std::size_t blockBytes = DxfBlockBytes);

// Reads a DXF group value: blanks around it are ignored, the rest is one
// decimal number with "." as decimal mark and an optional exponent. False
// when the text is no number, holds more than the number ("2,5", "12abc")
// or the number is not finite.
bool DxfReadNumber(std::string_view text, double& value);

// Reads a group code or a flags value: an integer between blanks.
bool DxfReadInteger(std::string_view text, int& value);
