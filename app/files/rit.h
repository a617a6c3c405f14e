// The drawing files of the CAM program Brimsoll (.rit): export and import
// of points, lines and circles. The byte layout is in rit_format.h.
#pragma once

#include <string>

struct Kernel;
struct DocumentState;

// The export as bytes: the header, the header group 1 and group 4 with one
// group per point, line or arc of the drawing (arcs as full circles).
std::string RitFileBytes(Kernel& k);

// Writes RitFileBytes to FileName through a temporary file beside it. A
// failure is said in a message and the old file stays. True when written.
bool WriteRit(Kernel& k, const std::string& FileName);

// Appends the file's points, lines and circles to the drawing (no snap
// update per object), then rebuilds the snap points. An object the store
// cannot take (a circle beyond its bounds, a point or line whose
// coordinates are no finite numbers) is left out alone, and one message
// after the import says how many. A file cut short
// gives every object whose group ended before the cut and one warning. A
// file that is not a sound .rit file, or has no whole object before a cut,
// is refused with a message and adds nothing. True when the file was
// imported.
bool ReadRit(Kernel& k, const std::string& FileName);

// The same into a new drawing: once the file is accepted, NewGEO(k, doc)
// empties the drawing right before the objects are appended, so a refused
// file leaves the current drawing and its file name as they were.
bool ReadRit(Kernel& k, DocumentState& doc, const std::string& FileName);
