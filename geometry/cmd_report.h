#pragma once
// Helpers shared by the edit, information and NC command families: shown
// numbers, the chosen machine's axes and the NC regeneration hook.
#include <string>

#include "geometry/valueinput.h"

struct Kernel;

// v rounded to `decimals` places (halves to even) as the shortest decimal
// text with the user's decimal mark; a value that rounds to zero is "0".
std::string DisplayNumber(const Kernel& k, double v, int decimals);

// The chosen machine's axis names, factors and marks (X, Y, unscaled when
// none is set).
geometry::ValueInputAxes KernelAxes(const Kernel& k);

// Regenerates the NC program when the NC code window is shown.
void RegenerateNCCode(Kernel& k);

// Direction of the segment from (x1, y1) to (x2, y2) in degrees,
// counter-clockwise from +X, 0 <= angle < 360.
double DirectionDeg(Kernel& k, double x1, double y1, double x2, double y2);

struct GeoPoint;
struct RitObjekt;

// The texts of the information commands, as the result box shows them
// (lines end in CR LF, the last one unended).
std::string DistanceReport(Kernel& k, const GeoPoint& p1, const GeoPoint& p2);
std::string PointReport(Kernel& k, const GeoPoint& p);
std::string LineReport(Kernel& k, const RitObjekt& line);
std::string CircleReport(Kernel& k, const RitObjekt& circle);

// Appends a linear feed move to (X, Y) (type 1, or 7 when absolute
// programming is off), named "P" and its number. No repaint, no NC
// regeneration.
void AddNCPoint(Kernel& k, double X, double Y);

// The toolpath length report (G0, G1 and arc totals and their sum) into the
// result box, which is shown.
void VVLength(Kernel& k);
// Its text.
std::string VVLengthText(Kernel& k);
