// The .rit exchange format: a 21-byte header behind the magic
// "JOR.Brimsoll.RIT", then a stream of tagged items, all little-endian.
// Each item is tag (int16), flags (int16); a data item (neither 0x4000 nor
// 0x2000 in its flags) goes on with length (int32) and that many value
// bytes. 0x4000 begins a group, 0x2000 ends one.
#pragma once

#include "app/files/import_batch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view RitMagic = "JOR.Brimsoll.RIT";
inline constexpr std::size_t RitHeaderSize = 21;
inline constexpr std::uint16_t RitGroupBegin = 0x4000;
inline constexpr std::uint16_t RitGroupEnd = 0x2000;
// Deeper nesting than this is refused; the writer nests two deep.
inline constexpr int RitMaxDepth = 256;

enum class RitStatus {
  Ok,         // read to the end, or to a stop item, with no group left open
  NoMagic,    // the file does not start with the magic
  Truncated,  // the file ends inside the header, an item or an open group
  BadLength,  // a data item whose length is negative or too short for its tag
  TooDeep,    // groups nested deeper than RitMaxDepth
  TooMany,    // more store records than maxRecords
};

struct RitParseResult {
  RitStatus status = RitStatus::Ok;
  ImportBatch batch;
  std::size_t errorOffset = 0;  // byte offset of the item at fault
  // Points and lines left out because a coordinate they use is no finite
  // number.
  int leftOut = 0;
};

// Reads the points, lines and circles of a .rit file. Every item's length
// is honoured; the values an object group holds (tags 9, 11, 13, 14, 15,
// 18) belong to that group alone and are forgotten at its end. A group
// 5 (point), 6 (line) or 7 (circle) gives an object at its end when it
// holds the values that object needs (13 for a point; 13 and 14 for a
// line; 15 and 18 for a circle), unless its tag 11 is 8 or its tag 9 has
// bit 0x200 set. Only the values an object uses are checked: a point or a
// line whose coordinates are not all finite is left out and counted in
// leftOut; a circle goes into the batch as it is, for the store's bounds
// (AppendImport) to take or leave. Reading stops at the end of the file,
// at an item with tag 0 and flags 0, or at a group end with no group
// open. A file cut short (Truncated) keeps in the batch every object whose
// group ended before the cut; on any other status but Ok the batch is
// empty.
RitParseResult ParseRit(std::string_view bytes, int maxRecords);

// Little-endian item writer for the exchange stream.
class RitWriter {
 public:
  void Header();
  void Begin(std::int16_t tag);
  void End();
  void Byte(std::int16_t tag, std::uint8_t v);
  void Integer(std::int16_t tag, std::int16_t v);
  void Long(std::int16_t tag, std::int32_t v);
  void Double(std::int16_t tag, double v);
  void Point(std::int16_t tag, double x, double y);
  const std::string& Bytes() const { return out_; }

 private:
  void TagFlags(std::int16_t tag, std::uint16_t flags);
  void Data(std::int16_t tag, std::int32_t length);
  void PutU16(std::uint16_t v);
  void PutU32(std::uint32_t v);
  void PutF64(double v);
  std::string out_;
};
