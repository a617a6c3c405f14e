// Element loading and block output: puts one toolpath element's values into
// the current word values (with the arc words measured from the previous end
// point), writes tool-change blocks, and expands the block section of the
// element's type or a fixed block, line by line, into the NC program.
#pragma once

#include <array>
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

// How the run writes the words, for texts made away from it: the word
// formats and the decimal and sign characters (neither changes once the
// machine file is read).
struct WordStyle {
  TWordFormats Formats;
  TCfg Cfg;
};
WordStyle StyleOf(const Engine& e);

// The end point of the element loaded before, as far as the maker of the
// texts knows it.
struct EndPoint {
  bool Known = false;
  Extended C1 = 0, C2 = 0;
};

// The texts of the words an element sets from its own numbers alone, made
// ahead of loading it (on the thread that parsed it): X, Y, Z, aI, aJ, aK,
// G, DSTEP, DDEPTH, DINITDEPTH, DREFH, DDWELL, DTOP, POCKW, POCKH, F, S,
// TOOL, TOOLDIA, TOOLLEN. The arc offsets and the radius depend on the
// element before: they are made for the end point From, and a load from
// another point measures them itself.
struct ElementTexts {
  bool Valid = false;  // false when a conversion threw: load the element plainly
  int Plane = -1;      // the plane the coordinates were placed by
  bool Arc = false;    // aI, aJ, aK are made (an arc type)
  std::string X, Y, Z, aI, aJ, aK, G, DSTEP, DDEPTH, DINITDEPTH, DREFH, DDWELL, DTOP, POCKW, POCKH, F, S, TOOL,
      TOOLDIA, TOOLLEN;
  // An arc's I, J, K and radius measured from From (Offsets: made).
  bool Offsets = false;
  EndPoint From;
  std::string I, J, K;
  // R: the text of the radius Radius (RadiusMade: made).
  bool RadiusMade = false;
  Extended Radius = 0;
  std::string R;
  // With a style: the values of X, Y, Z, I, J, K as a word without sign
  // flags writes them after its letter, each exactly the text above
  // formatted (both empty where it was not made).
  bool Shown = false;
  std::string ShownX, ShownY, ShownZ, ShownI, ShownJ, ShownK;
};

// What the maker of texts ahead carries from one element to the next: the
// last conversions, the end point the next element starts from (when it is
// known) and, with a style, the coordinate words' values formatted last.
inline constexpr std::size_t kShownWords = 6;  // X Y Z I J K
struct TextsMaker {
  LoadedNumbers Converted;
  EndPoint From;
  const WordStyle* Style = nullptr;
  std::array<std::string, kShownWords> LastShownValue, LastShown;
  std::array<bool, kShownWords> LastShownMade{};
};

// The texts of `elem` in `plane` loaded as its own type; the maker's end
// point then moves on to where loading the element leaves the previous end
// point. `items`, when given, are the texts the element's coordinates were
// read from. Never throws for a number that cannot be written: the texts,
// or the part of them it concerns, are then not made.
void MakeElementTexts(TextsMaker& maker, int plane, const TPathElem& elem, ElementTexts& texts,
                      const CoordItems* items = nullptr);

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
