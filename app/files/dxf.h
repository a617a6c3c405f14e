// DXF import: the geometry of an ASCII DXF file into the drawing.
#pragma once

#include <string>

struct Kernel;
struct DocumentState;

// The file the names of entities that were not recognised go to, one line
// each (name, "(", byte position behind the name line, ")"): dbg.txt in
// the temporary folder.
std::string DxfSkipListPath();

// Reads the points, lines, arcs, circles, ellipses (as 36 lines, an
// ellipse arc as the lines of its part) and polylines (as lines and arcs)
// of the file's entities into the drawing, each where it was drawn, then
// rebuilds the snap points, repaints and says how many objects came in
// ("Importering av DXF fil klar." and the count) and, when any entities
// were left out (not recognised, not in the drawing's plane, incomplete),
// how many of each kind. Those go to the skip list, one line each. The file is read
// block by block, never held whole.
//
// A file cut short inside an entity gives every entity read whole before
// the cut (the one cut short is left out) and one warning in place of the
// count. A file that cannot be read (missing, binary, unreadable values,
// more objects than the drawing holds, nothing whole before a cut) is
// refused with a message and the drawing stays as it was. True when the
// file was imported.
bool LoadDXF(Kernel& k, const std::string& FileName);

// The same into a new drawing: once the file is accepted, NewGEO(k, doc)
// empties the drawing right before the objects are appended, so a refused
// file leaves the current drawing and its file name as they were.
bool LoadDXF(Kernel& k, DocumentState& doc, const std::string& FileName);
