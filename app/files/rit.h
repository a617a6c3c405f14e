// The drawing files of the CAM program Brimsoll (.rit): export and import
// of points, lines and circles. The byte layout is in rit_format.h.
#pragma once

#include <string>

struct Kernel;

// The export as bytes: the header, the header group 1 and group 4 with one
// group per point, line or arc of the drawing (arcs as full circles).
std::string RitFileBytes(Kernel& k);

// Writes RitFileBytes to FileName through a temporary file beside it. A
// failure is said in a message and the old file stays. True when written.
bool WriteRit(Kernel& k, const std::string& FileName);

// Appends the file's points, lines and circles to the drawing (no snap
// update per object), then rebuilds the snap points. A file that is not a
// whole, sound .rit file is refused with a message and adds nothing. True
// when the file was imported.
bool ReadRit(Kernel& k, const std::string& FileName);
