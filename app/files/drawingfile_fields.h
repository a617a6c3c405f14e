#pragma once
// The drawing format (drawingfile.h) read field by field from a stream of
// bytes: the header, the counts and the records. Shared by the readers of
// texts and files; not for use outside the drawing-file code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/files/drawingfile.h"

// 10^0 .. 10^19, as the number writer and the number reader take them.
inline constexpr uint64_t kPow10U64[] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};

// Fills `to` with up to n bytes of the input: the number given, 0 at its
// end, -1 when it cannot be read.
using GeoReadFn = std::function<long(char*, size_t)>;

// Where the fields come from. The input is read in blocks through Buffer
// (a field longer than it makes it grow), so the fields are what they
// would be in the whole text.
struct GeoFieldInput {
  GeoReadFn Read;
  std::vector<char> Buffer;
  // Texts come as Windows-1252 and are given as UTF-8.
  bool Cp1252 = false;
  // The input's size in bytes (reserves are bounded by it, so a false
  // count cannot ask for a huge block).
  size_t Bytes = 0;
};

// The format as ReadGeoText says. `failed` tells whether the input could
// not be read to its end.
GeoReadResult ReadGeoFields(GeoFieldInput input, const std::string& header, const std::string& headerOld,
                            const GeoLimits& limits, bool& failed);
