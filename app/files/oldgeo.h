#pragma once
// The older drawing format (.geo), read only: one record per line, fields
// separated by ",":
//     P,x,y      a point
//     L,x,y,a    a line through (x, y), direction a in radians from +Y
//                towards +X, half-length OldGeoLineLength
//     C,x,y,r    a full circle
// Any other first field (compared exactly: "p" is not "P") is passed over.
#include <string>
#include <string_view>
#include <vector>

#include "app/files/drawingfile.h"

struct OldGeoReadResult {
  // The records to append, in file order (0-based; Typ 1, 2 or 3).
  std::vector<RitObjekt> Records;
  // 1-based line numbers of P, L and C lines left out: too few fields or
  // a number that does not convert.
  std::vector<int> BadLines;
  // P, L and C lines the store does not take: a circle beyond its bounds,
  // a line whose ends are no finite numbers.
  std::vector<int> OutOfRangeLines;
};

// Parses UTF-8 text. Numbers take '.' as the decimal mark; an empty number
// field is 0. lineLength is the half-length of the lines.
OldGeoReadResult ReadOldGeoText(std::string_view text, double lineLength, const GeoLimits& limits);

// Replaces the drawing by the file's points, lines and circles (appended
// through the store, so Modified is set; the callers set the file name).
// A missing or empty file, or one without a single P, L or C record, leaves
// the current drawing untouched and says so. Lines that are left out are
// named in one message after the load.
GeoLoad LoadOldGEO(Kernel& k, DocumentState& doc, const std::string& FileName, int32_t OldGeoLineLength);
