// Element loading and block output: puts one toolpath element's values into
// the current word values (with the arc words measured from the previous end
// point), writes tool-change blocks, and expands the block section of the
// element's type or a fixed block, line by line, into the NC program.
#pragma once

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
// previous end point. Loaded as type 255 (free text, marker), a record
// carries no coordinates of its own and leaves the previous end point where
// it was; loaded as any other type (the preload of the first record) it sets
// the end point, whatever its own type.
void LoadElement(EngineRun& r, int type, TPathElem& elem);

// Loads the element, writes the tool-change block when the switch is on and
// the tool changed, then the lines of the type's section. Throws EngineError
// when all of that together passes kMaxInclusions or kMaxExpansionBytes.
void OutputElement(EngineRun& r, int type, TPathElem& elem);

// Expands a fixed block: kind 0 PRGSTART, 1 PRGEND, 2 TOOLCHG1, 3 TOOLCHG,
// -1 the named section (inclusion). Throws EngineError when inclusions nest
// deeper than kMaxBlockDepth, or when the block (or the element it is part
// of) passes kMaxInclusions or kMaxExpansionBytes.
void OutputBlock(EngineRun& r, int kind, std::string_view name = {});

}  // namespace engine
