// DXF import: the geometry of an ASCII DXF file into the drawing.
#pragma once

#include <string>

struct Kernel;

// The file the names of entities that were not recognised go to, one line
// each (name, "(", byte position behind the name line, ")"): dbg.txt in
// the temporary folder.
std::string DxfSkipListPath();

// Reads the points, lines, arcs, circles, ellipses (as 36 lines) and
// polylines (as lines) of the file's entities into the drawing, then
// rebuilds the snap points, repaints and says how many objects came in.
// The file is read block by block, never held whole. A file that cannot be
// read as a whole (missing, binary, truncated, unreadable values, more
// objects than the drawing holds) is refused with a message and the
// drawing stays as it was. True when the file was imported.
bool LoadDXF(Kernel& k, const std::string& FileName);
