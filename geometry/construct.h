#pragma once
// Tangent and circle constructions. Each constructor computes one solution of
// a plane construction, picked by its solution number n, and returns it as a
// RitObjekt that is all zero except the fields named below (Typ and the flags
// stay 0; V1 = V2 = 0 for a circle). Nothing is added to the store.
//
// Every constructor except ParallellLine sets k.NoSolution False on entry and
// True when the asked-for solution does not exist; the record then carries no
// meaning (all zero). A result never holds NaN or infinity: arithmetic that
// leaves the finite range ends as NoSolution.
//
// Conventions: world coordinates with Y up; angles in radians counter-
// clockwise from +X (TanArcAngle's V in degrees); pi is the literal of
// geom.h. The "slope angle" of a segment is its direction folded into
// (-pi/2, pi/2], pi/2 when x1 == x2; it does not depend on the order of the
// ends. Solution numbers outside the ranges given are never passed by the
// commands; the result for them is unspecified (but finite).
#include "geometry/kernel.h"

// The solution numbers a construction's command asks for, First to Last.
struct CandidateRange {
  int First;
  int Last;
};

// The segment moved sideways by d along (-sin a, cos a), a its slope angle: a
// positive d moves it towards larger Y, a vertical segment towards smaller X,
// whatever the order of its ends; the ends keep their order. X1..Y2 filled.
// Does not touch NoSolution.
RitObjekt ParallellLine(Kernel& k, double x1, double y1, double x2, double y2, double d);

// Common tangent of two circles, n 1..4. The circles are first ordered: the
// one with smaller X (on equal X the lower one) is "circle 1", so both pick
// orders give the same four segments. Segment from the touching point on
// circle 1 (X1, Y1) to the one on circle 2 (X2, Y2). n 1: outer tangent left
// of the centre line seen from circle 1 towards circle 2; n 2: outer tangent
// on the right; n 3, 4: the crossing tangents (3 touches circle 1 at angle
// a + c, 4 at a - c, a the slope angle of the centre line).
// NoSolution: centre distance <= |r1 - r2| (one inside the other, touching
// inside, equal concentric); for n 3, 4 also when distance <= |r1 + r2|.
RitObjekt TanLin2Arc(Kernel& k, double cx1, double cy1, double r1, double cx2, double cy2, double r2, int n);
inline constexpr CandidateRange TanLin2ArcCandidates{1, 4};

// Tangent from the point p to the circle, n 1..2: segment from p (X1, Y1) to
// the touching point (X2, Y2). Seen from p towards the centre, n 1 touches
// counter-clockwise of the centre line, n 2 clockwise.
// NoSolution: p at the centre (within 1e-5), on the circle or inside it.
RitObjekt TanLin2ArcPt(Kernel& k, double cx, double cy, double r, double px, double py, int n);
inline constexpr CandidateRange TanLin2ArcPtCandidates{1, 2};

// Tangent of length L at direction V degrees, n 1..4: segment from the
// touching point (X1, Y1) to its end (X2, Y2). n 1 touches where the radius
// points at V + 90 and runs towards V; n 2 touches at V - 90, runs towards V;
// n 3, 4 start like 1, 2 and run towards V + 180. Never NoSolution.
RitObjekt TanArcAngle(Kernel& k, double cx, double cy, double r, double V, double L, int n);
inline constexpr CandidateRange TanArcAngleCandidates{1, 4};

// Circle of radius r tangent to two infinite lines (line 1 through
// (x1,y1)-(x2,y2), line 2 through (x3,y3)-(x4,y4)), n 1..4: CX, CY, R = r.
// With I the crossing point, ang1, ang2 the slope angles and b = (ang1 +
// ang2)/2: n 1 centre at I + s1*u(b), n 2 at I - s1*u(b), n 3 at
// I + s2*u(b + pi/2), n 4 at I - s2*u(b + pi/2), where s1 = r/sin(b - ang1)
// and s2 = r/sin(b + pi/2 - ang1). (Lines along +X and +Y, r = 5: (5,5),
// (-5,-5), (-5,5), (5,-5); given the other way round: (-5,-5), (5,5), (-5,5),
// (5,-5).) NoSolution: the slope angles equal within 1e-5 (parallel lines).
RitObjekt TanArc2Lin(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double r, int n);
inline constexpr CandidateRange TanArc2LinCandidates{1, 4};

// Circle of radius r tangent to the infinite line (x1,y1)-(x2,y2) and the
// circle (cx, cy, rc), n 1..8: CX, CY, R = r as passed. The centre is an
// intersection of an offset line and an offset circle: n 1, 2 line offset
// +|r| (ParallellLine) and circle rc + |r|; 3, 4: +|r| and rc - |r|; 5, 6:
// -|r| and rc + |r|; 7, 8: -|r| and rc - |r|. Odd n take Lin2ArcIntersec's
// Pt[1], even n its Pt[2]. NoSolution: the offset line misses the offset
// circle (or the offset radius is 0); even n also when it only touches (its
// distance from the centre within 1e-5 of the offset radius).
RitObjekt TanArc2LinArc(Kernel& k, double x1, double y1, double x2, double y2, double cx, double cy, double rc,
                        double r, int n);
inline constexpr CandidateRange TanArc2LinArcCandidates{1, 8};

// Circle of radius r tangent to two circles, n 1..8: CX, CY, R = r. The new
// centre lies at R1' = r1 + s2*r from c1 and R2' = r2 + s1*r from c2, on side
// s3 of the line c1 -> c2 (+: counter-clockwise). Signs (s1, s2, s3) by n:
// 1 +++, 2 ++-, 3 +-+, 4 +--, 5 -++, 6 -+-, 7 --+, 8 ---.
// NoSolution: equal centres, R1' = 0, or the offset circles do not meet.
RitObjekt TanArc2Arc(Kernel& k, double cx1, double cy1, double r1, double cx2, double cy2, double r2, double r,
                     int n);
inline constexpr CandidateRange TanArc2ArcCandidates{1, 8};

// Circle of radius r through two points: CX, CY, R = r. n 1: the centre on
// the side (-sin a, cos a) of the chord (above it, left of a vertical
// chord), any other n: the other side; a chord of exactly 2r gives the
// midpoint for both. NoSolution: chord longer than 2r.
RitObjekt Arc2pt(Kernel& k, double x1, double y1, double x2, double y2, double r, int n);
// The two-point circle command asks for 0 (the other side) and then 1.
inline constexpr CandidateRange Arc2ptCandidates{0, 1};

// Circle of radius r through the point p and tangent to the circle
// (cx, cy, rc), n 1..4: CX, CY, R = r. The centre lies at R' = rc + o*r from
// c and r from p, on side s of the line p -> c: n 1 (o +, s +), 2 (-, +),
// 3 (+, -), 4 (-, -). NoSolution: p at the centre, or the circle of radius r
// around p does not meet the offset circle.
RitObjekt TanArc2Arcpt(Kernel& k, double cx, double cy, double rc, double px, double py, double r, int n);
inline constexpr CandidateRange TanArc2ArcptCandidates{1, 4};

// Centre of a circle of radius r through the point p and tangent to the
// infinite line (x1,y1)-(x2,y2), n 1..2: CX, CY only (R stays 0). Off the
// line both lie on p's side, n 1 ahead of p in the direction of the slope
// angle, n 2 behind it; p on the line (within 1e-5): n 1 on the left side of
// the slope direction, n 2 on the right. NoSolution: p farther than 2r from
// the line.
RitObjekt TanArc2LinPt(Kernel& k, double px, double py, double r, double x1, double y1, double x2, double y2,
                       int n);
inline constexpr CandidateRange TanArc2LinPtCandidates{1, 2};

// Circle through three points: CX, CY, R. NoSolution: the points on one
// line, that is the triangle's height on its longest side below 1e-5 of that
// side (two equal points included). Points with nearly equal X, or Y, that
// are not on one line still give their circle.
RitObjekt Arc3pt(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3);
