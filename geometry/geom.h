#pragma once
// Plane-geometry functions: tolerance test, segment measure, intersections,
// point in rectangle, segment clipping and a few scalar helpers.
//
// Conventions: pi is the literal 3.14159265358979; "equal" is IsEqual
// (|a - b| < 1e-5). LineLen and the intersections set k.NoSolution False on
// entry and True when the asked-for solution does not exist; test it right
// after the call. No result ever holds NaN or infinity: arithmetic that
// leaves the finite range ends as NoSolution (intersections) or as the
// function's run-time error.
#include <cstdint>
#include <optional>

#include "geometry/kernel.h"

constexpr double Pi = 3.14159265358979;
constexpr double HalfPi = 1.570796326794895;
constexpr double RadPerDeg = 0.017453292519943278;  // degrees = radians / RadPerDeg

// Degrees to radians as the construction commands compute them: deg * Pi
// / 180, which can round differently in the last bit from deg * RadPerDeg.
constexpr double Rad(double deg) { return deg * Pi / 180; }

// |a - b| < 1e-5.
bool IsEqual(double a, double b);

// Exchanges a and b.
void Swap(double& a, double& b);

// Arc sine in radians, for |x| < 1. Throws RunError (5 for |x| > 1,
// 11 at |x| = 1) in the caller otherwise.
double ArcSin(const double& x);

// Arc cosine in radians for |x| <= 1 (ArcCos(1) = 0, ArcCos(-1) = pi),
// flag False; otherwise flag True and no value.
std::optional<double> ArcCos(double x, bool& flag);

// sqrt(dx^2 + dy^2). Throws RunError(6) when that overflows.
double Hypot(double dx, double dy);

// True when (X, Y) lies in the rectangle of the two corners (any order)
// widened by Margin; the edges belong to it.
bool PointInRect(double X, double Y, double X1, double Y1, double X2, double Y2, double Margin);

// A record with CX = cx, CY = cy, R = r + d and every other field 0.
RitObjekt OffsetArc(double cx, double cy, double r, double d);

// Length, direction (AngleDeg clockwise from +X with Y up, 0..360;
// AngleRad = -AngleDeg in radians) and midpoint of the segment. Sets
// NoSolution False. An overflow is reported (ShowError) and the fields
// not yet computed stay 0.
SegmentInfo LineLen(Kernel& k, double x1, double y1, double x2, double y2);

// Intersection of the infinite lines through (x1,y1)-(x2,y2) and
// (x3,y3)-(x4,y4): one point. Parallel lines (the sine of the angle between
// them, the cross product of their unit directions, within 1e-5 of 0,
// whatever the segments' lengths) or a line of two equal points:
// NoSolution True and (0, 0).
GeoPoint Lin2LinIntersec(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4);

// Intersections of the circle (cx, cy, |r|) with the infinite line through
// (x1,y1) and (x2,y2), found from the foot of the perpendicular from the
// centre along the line's unit direction. Count 2: Pt[1] the point farther
// along +X (for a line with |x1 - x2| < 1e-6: along +Y), Pt[2] the other.
// Count 1: tangent, the centre's distance from the line within 1e-5 of |r|
// (in drawing units); Pt[1] is the foot of the perpendicular. Count 0 and
// NoSolution True: the line passes farther off, equal points, or r = 0.
IntersectResult Lin2ArcIntersec(Kernel& k, double cx, double cy, double r, double x1, double y1, double x2,
                                double y2);

// Intersections of the circles (x1, y1, r1) and (x2, y2, r2). Count 2:
// Pt[1] left of the direction from the left circle's centre (smaller X) to
// the other's, Pt[2] right of it; the direction is taken as it is, also for
// centres on nearly the same X. Count 1: touching from outside or inside
// (IsEqual on the centre distance), the point on the second of the ordered
// circles. Count 0 and NoSolution True: apart, one inside the other, equal
// centres, a zero radius, or arithmetic failure.
IntersectResult Arc2ArcIntersect(Kernel& k, double x1, double y1, double r1, double x2, double y2, double r2);

// Cohen–Sutherland region code: 1 below (y > Bottom), else 2 above
// (y < Top); plus 4 right (x > Right), else 8 left (x < Left).
uint8_t OutCode(const PixRect& Rect, double x, double y);

// Clips the segment to Rect in place. 0: draw the segment as it now is;
// 1: wholly outside, draw nothing.
int ClipLine(const PixRect& Rect, double& x1, double& y1, double& x2, double& y2);
