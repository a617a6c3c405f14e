// The layout of the job file temp.pp, which the editor writes and the
// engine reads: its header lines and the items of a record line, by
// position (both from 0). Every writer and reader of the file names the
// positions from here.
#pragma once

namespace jobfile {

// The header's lines; the record lines follow it, one toolpath element
// each.
inline constexpr int kHeaderLines = 33;
enum Line : int {
  ProgramNo = 0,     // the program number
  MachinePath = 1,   // the machine definition's path
  Plane = 2,         // the plane code
  PrgStartOn = 3,    // switches, each True or False: the program's start block,
  PrgEndOn = 4,      // its end block,
  ToolChangeOn = 5,  // the tool-change blocks,
  SeqNoOn = 6,       // sequence numbers,
  DepthAxisOn = 7,   // the depth axis' words,
  CommentsOn = 8,    // comments
  // Lines 9 to 31 are empty.
  RecordCount = 32,
};

// The items of a record line: numbers separated by commas, then two quoted
// texts.
inline constexpr int kRecordItems = 35;
enum Item : int {
  Id = 0,        // identifies a cycle head
  ParentId = 1,  // -1 at the top level, else the id of its cycle head
  Item2 = 2,     // not used
  Type = 3,      // the element's type code
  C1 = 4,        // the end point
  C2 = 5,
  C3 = 6,
  PockW = 7,
  PockH = 8,
  Item9 = 9,  // not used
  CenterC1 = 10,
  CenterC2 = 11,
  Item12 = 12,  // not used
  Radius = 13,
  SecondC1 = 14,  // the editor's second point; the engine does not use it
  SecondC2 = 15,
  DRefH = 16,
  DInitDepth = 17,
  DDepth = 18,
  DStep = 19,
  Item20 = 20,  // not used
  DDwell = 21,
  DTop = 22,
  Item23 = 23,  // not used
  Item24 = 24,  // not used
  Item25 = 25,  // not used
  F = 26,
  S = 27,
  Item28 = 28,  // not used
  Tool = 29,
  ToolDia = 30,
  ToolLen = 31,
  Item32 = 32,   // not used; the last number
  Txt = 33,      // the element's NC text
  Comment = 34,  // its comment (the editor's element name)
};
static_assert(Item::Txt == kRecordItems - 2 && Item::Comment == kRecordItems - 1, "the two texts end a record");

}  // namespace jobfile
