// Element loading and block output: puts one toolpath element's values into
// the current word values (with the arc words measured from the previous end
// point), writes tool-change blocks, and expands the block section of the
// element's type or a fixed block, line by line, into the NC program.
#pragma once

#include <string>
#include <string_view>

#include "engine/expand.h"

namespace engine {

// The block section of an element type code ("" for a type that writes
// nothing).
std::string_view SectionOfType(int type);

// True for the arc types 2, 3, 8 and 9.
bool IsArcType(int type);

// Loads the element into the current values. `type` decides whether the arc
// words are computed (it may differ from the element's own type). For an
// arc, the element's radius becomes the distance from its centre to the
// previous end point. A free-text record (type 255) carries no coordinates
// of its own and leaves the previous end point where it was.
void LoadElement(EngineRun& r, int type, TPathElem& elem);

// The texts of the words an element sets from its own numbers alone, made
// ahead of loading it (on the thread that parsed it): X, Y, Z, aI, aJ, aK,
// G, DSTEP, DDEPTH, DINITDEPTH, DREFH, DDWELL, DTOP, POCKW, POCKH, F, S,
// TOOL, TOOLDIA, TOOLLEN. The arc offsets and the radius depend on the
// element before and are left to LoadElement.
struct ElementTexts {
  bool Valid = false;  // false when a conversion threw: load the element plainly
  int Plane = -1;      // the plane the coordinates were placed by
  bool Arc = false;    // aI, aJ, aK are made (an arc type)
  std::string X, Y, Z, aI, aJ, aK, G, DSTEP, DDEPTH, DINITDEPTH, DREFH, DDWELL, DTOP, POCKW, POCKH, F, S, TOOL,
      TOOLDIA, TOOLLEN;
};

// The texts of `elem` in `plane` loaded as its own type, through the last
// conversions in `cache`. Never throws for a number that cannot be written:
// the texts are then not valid.
void MakeElementTexts(LoadedNumbers& cache, int plane, const TPathElem& elem, ElementTexts& texts);

// LoadElement taking the words of `texts` when they were made from `elem`
// as it is, in the run's plane and for an arc exactly when `type` is one;
// else the same as LoadElement without them.
void LoadElement(EngineRun& r, int type, TPathElem& elem, const ElementTexts& texts);

// Loads the element, writes the tool-change block when the switch is on and
// the tool changed, then the lines of the type's section. Throws EngineError
// when all of that together passes kMaxInclusions or kMaxExpansionBytes.
void OutputElement(EngineRun& r, int type, TPathElem& elem);
// The same loading the element through `texts` (see LoadElement).
void OutputElement(EngineRun& r, int type, TPathElem& elem, const ElementTexts& texts);

// Expands a fixed block: kind 0 PRGSTART, 1 PRGEND, 2 TOOLCHG1, 3 TOOLCHG,
// -1 the named section (inclusion). Throws EngineError when inclusions nest
// deeper than kMaxBlockDepth, or when the block (or the element it is part
// of) passes kMaxInclusions or kMaxExpansionBytes.
void OutputBlock(EngineRun& r, int kind, std::string_view name = {});

}  // namespace engine
