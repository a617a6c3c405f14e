#include "geometry/snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/command.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"

namespace {

using Box = SnapScratch::Box;

constexpr double BoxMargin = 0.2;  // of the intersection box tests

// ---------------------------------------------------------------------------
// Candidate pairs.
//
// Every intersection kind needs the two objects' boxes to meet: line-line
// and line-circle points must lie within both boxes widened by 0.2, and two
// circles that meet (or touch within the 1e-5 tolerance) have overlapping
// boxes. Each object gets its box widened by 0.2 (circles a hair more, for
// rounding far from the origin); only pairs whose boxes overlap are
// examined. The pairs come from a uniform grid: each object is entered in
// the cells its box covers and a pair is reported only in the cell holding
// the lower-left corner of the two boxes' overlap, so once. Objects that
// cover many cells are tested against all the others directly, and objects
// whose box is not finite (or circles with a negative radius) are paired
// with every other object, so nothing the plain loops would find is lost.

bool IsLine(const RitObjekt& o) { return o.Typ == 1; }
bool IsArc(const RitObjekt& o) { return o.Typ == 2; }

bool Finite(const Box& b) {
  return std::isfinite(b.X0) && std::isfinite(b.Y0) && std::isfinite(b.X1) && std::isfinite(b.Y1);
}

bool Overlap(const Box& a, const Box& b) {
  return a.X0 <= b.X1 && b.X0 <= a.X1 && a.Y0 <= b.Y1 && b.Y0 <= a.Y1;
}

// The widened box of a line or circle; false when the object must be paired
// with everything.
bool ObjectBox(const RitObjekt& o, Box& b) {
  if (IsLine(o)) {
    // The same values PointInRect compares against.
    b.X0 = std::min(o.X1, o.X2) - BoxMargin;
    b.X1 = std::max(o.X1, o.X2) + BoxMargin;
    b.Y0 = std::min(o.Y1, o.Y2) - BoxMargin;
    b.Y1 = std::max(o.Y1, o.Y2) + BoxMargin;
  } else {
    double slack = 1e-6 + 1e-9 * (std::fabs(o.CX) + std::fabs(o.CY) + std::fabs(o.R));
    double m = BoxMargin + slack;
    b.X0 = std::min(o.CX - o.R, o.CX + o.R) - m;
    b.X1 = std::max(o.CX - o.R, o.CX + o.R) + m;
    b.Y0 = std::min(o.CY - o.R, o.CY + o.R) - m;
    b.Y1 = std::max(o.CY - o.R, o.CY + o.R) + m;
    if (!(o.R >= 0)) return false;
  }
  return Finite(b);
}

// The value at fraction q of v (reorders v).
double Quantile(std::vector<double>& v, double q) {
  size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1)));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

struct GridFrame {
  double X0 = 0, Y0 = 0, CellW = 1, CellH = 1;
  int NX = 1, NY = 1;

  int Col(double x) const { return Clamp((x - X0) / CellW, NX); }
  int Row(double y) const { return Clamp((y - Y0) / CellH, NY); }
  static int Clamp(double t, int n) {
    if (!(t >= 0)) return 0;
    if (t >= n) return n - 1;
    return static_cast<int>(t);
  }
};

// Chooses the grid from the grid objects' boxes: cells about the size of a
// typical object over the region where most objects lie (outliers fall into
// the border cells), at most about two cells per object.
GridFrame ChooseGrid(SnapScratch& w) {
  GridFrame g;
  std::vector<double>& t = w.Tmp;
  const size_t m = w.Grid.size();
  // Estimated from an even sample of at most 4096 objects.
  const size_t stride = std::max<size_t>(1, m / 4096);
  auto quant = [&](auto value, double q) {
    t.clear();
    for (size_t p = 0; p < m; p += stride) t.push_back(value(w.Boxes[w.Grid[p]]));
    return Quantile(t, q);
  };
  auto cx = [](const Box& b) { return b.X0 / 2 + b.X1 / 2; };
  auto cy = [](const Box& b) { return b.Y0 / 2 + b.Y1 / 2; };
  double x0 = quant(cx, 0.01), x1 = quant(cx, 0.99);
  double y0 = quant(cy, 0.01), y1 = quant(cy, 0.99);
  double size = quant([](const Box& b) { return std::max(b.X1 - b.X0, b.Y1 - b.Y0); }, 0.5);
  double W = x1 - x0, H = y1 - y0;
  if (!(W > 0)) W = std::max(H, size);
  if (!(H > 0)) H = std::max(W, size);
  if (!(W > 0) || !std::isfinite(W) || !std::isfinite(H)) return g;  // all in one cell
  if (!(size > 0)) size = std::max(W, H) / 1024;
  double maxCells = 2.0 * static_cast<double>(m) + 64;
  double nx = std::clamp(std::ceil(W / size), 1.0, 4096.0);
  double ny = std::clamp(std::ceil(H / size), 1.0, 4096.0);
  if (nx * ny > maxCells) {
    double f = std::sqrt(nx * ny / maxCells);
    nx = std::max(1.0, std::floor(nx / f));
    ny = std::max(1.0, std::floor(ny / f));
  }
  g.NX = static_cast<int>(nx);
  g.NY = static_cast<int>(ny);
  g.X0 = x0;
  g.Y0 = y0;
  g.CellW = W / g.NX;
  g.CellH = H / g.NY;
  if (!(g.CellW > 0) || !(g.CellH > 0)) g = GridFrame{};
  return g;
}

void AddPair(SnapScratch& w, int a, int b) {
  w.PairA.push_back(a);
  w.PairB.push_back(b);
}

// Fills w.AdjStart / w.Adj: for every line and circle, the objects whose
// boxes meet its box, ascending.
void BuildCandidates(Kernel& k) {
  SnapScratch& w = k.snap.Work;
  const int n = k.RitObjCount;
  w.Boxes.resize(n + 1);
  w.Kind.assign(n + 1, 0);
  w.Geo.resize(n + 1);
  w.Grid.clear();
  w.Big.clear();
  w.Wide.clear();
  w.PairA.clear();
  w.PairB.clear();
  for (int i = 1; i <= n; ++i) {
    const RitObjekt& o = k.RitObj[i];
    if (!IsLine(o) && !IsArc(o)) continue;
    w.Kind[i] = static_cast<uint8_t>(o.Typ);
    w.Geo[i] = IsLine(o) ? SnapScratch::Shape{o.X1, o.Y1, o.X2, o.Y2} : SnapScratch::Shape{o.CX, o.CY, o.R, 0};
    if (ObjectBox(o, w.Boxes[i]))
      w.Grid.push_back(i);
    else
      w.Wide.push_back(i);
  }

  w.GNX = w.GNY = 0;
  w.Seen.assign(n + 1, 0);
  w.Stamp = 0;
  if (!w.Grid.empty()) {
    const GridFrame g = ChooseGrid(w);
    w.GX0 = g.X0, w.GY0 = g.Y0, w.GCellW = g.CellW, w.GCellH = g.CellH, w.GNX = g.NX, w.GNY = g.NY;
    const int cells = g.NX * g.NY;
    constexpr int MaxCover = 64;  // cells an object may take in the grid
    w.CellLo.resize(n + 1);
    w.CellHi.resize(n + 1);
    w.CellStart.assign(cells + 1, 0);
    size_t kept = 0;
    for (int i : w.Grid) {
      const Box& b = w.Boxes[i];
      int c0 = g.Col(b.X0), c1 = g.Col(b.X1), r0 = g.Row(b.Y0), r1 = g.Row(b.Y1);
      if ((c1 - c0 + 1) * (r1 - r0 + 1) > MaxCover) {
        w.Big.push_back(i);
        w.CellLo[i] = -1;
        continue;
      }
      w.CellLo[i] = r0 * g.NX + c0;
      w.CellHi[i] = r1 * g.NX + c1;
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) ++w.CellStart[r * g.NX + c + 1];
      w.Grid[kept++] = i;
    }
    w.Grid.resize(kept);
    if (kept > 0) {
      Box& e = w.Extent;
      e = w.Boxes[w.Grid[0]];
      for (int i : w.Grid) {
        const Box& b = w.Boxes[i];
        e.X0 = std::min(e.X0, b.X0), e.Y0 = std::min(e.Y0, b.Y0);
        e.X1 = std::max(e.X1, b.X1), e.Y1 = std::max(e.Y1, b.Y1);
      }
      w.ExtentMag = std::max({std::fabs(e.X0), std::fabs(e.Y0), std::fabs(e.X1), std::fabs(e.Y1)});
    } else {
      w.GNX = w.GNY = 0;  // every object is tested directly
    }
    for (int c = 0; c < cells; ++c) w.CellStart[c + 1] += w.CellStart[c];
    w.CellItems.resize(w.CellStart[cells]);
    {
      std::vector<int>& fill = w.AdjStart;  // reused as the fill cursor
      fill.assign(w.CellStart.begin(), w.CellStart.end() - 1);
      for (int i : w.Grid) {
        int lo = w.CellLo[i], hi = w.CellHi[i];
        for (int r = lo / g.NX; r <= hi / g.NX; ++r)
          for (int c = lo % g.NX; c <= hi % g.NX; ++c) w.CellItems[fill[r * g.NX + c]++] = {i, w.Boxes[i]};
      }
    }
    for (int cell = 0; cell < cells; ++cell) {
      const int s = w.CellStart[cell], e = w.CellStart[cell + 1];
      for (int p = s; p < e; ++p) {
        const Box& ba = w.CellItems[p].B;
        for (int q = p + 1; q < e; ++q) {
          const Box& bb = w.CellItems[q].B;
          if (!Overlap(ba, bb)) continue;
          if (g.Row(std::max(ba.Y0, bb.Y0)) * g.NX + g.Col(std::max(ba.X0, bb.X0)) != cell) continue;
          AddPair(w, w.CellItems[p].Obj, w.CellItems[q].Obj);
        }
      }
    }
    for (size_t p = 0; p < w.Big.size(); ++p) {
      const int a = w.Big[p];
      for (int b : w.Grid)
        if (Overlap(w.Boxes[a], w.Boxes[b])) AddPair(w, a, b);
      for (size_t q = p + 1; q < w.Big.size(); ++q)
        if (Overlap(w.Boxes[a], w.Boxes[w.Big[q]])) AddPair(w, a, w.Big[q]);
    }
  }
  for (size_t p = 0; p < w.Wide.size(); ++p) {
    const int a = w.Wide[p];
    for (int b = 1; b <= n; ++b) {
      const RitObjekt& o = k.RitObj[b];
      if (b == a || (!IsLine(o) && !IsArc(o))) continue;
      // Another wide object: its own turn reports the pair when it comes first.
      if (std::binary_search(w.Wide.begin(), w.Wide.end(), b) && b < a) continue;
      AddPair(w, a, b);
    }
  }

  // Adjacency lists in index order.
  w.AdjStart.assign(n + 2, 0);
  for (size_t p = 0; p < w.PairA.size(); ++p) {
    ++w.AdjStart[w.PairA[p] + 1];
    ++w.AdjStart[w.PairB[p] + 1];
  }
  for (int i = 0; i <= n; ++i) w.AdjStart[i + 1] += w.AdjStart[i];
  w.Adj.resize(w.AdjStart[n + 1]);
  w.CellLo.assign(w.AdjStart.begin(), w.AdjStart.end() - 1);  // reused as the fill cursor
  for (size_t p = 0; p < w.PairA.size(); ++p) {
    w.Adj[w.CellLo[w.PairA[p]]++] = w.PairB[p];
    w.Adj[w.CellLo[w.PairB[p]]++] = w.PairA[p];
  }
  for (int i = 1; i <= n; ++i) std::sort(w.Adj.begin() + w.AdjStart[i], w.Adj.begin() + w.AdjStart[i + 1]);
}

// ---------------------------------------------------------------------------
// Walks of infinite lines (MoreIntersectionPoints 1).
//
// A line-line point of (i, j) is then kept when it lies in line j's widened
// box, and a line-circle point when it lies in the circle's widened box,
// whatever the infinite line's own extent. The points computed lie on the
// infinite line up to rounding far below Slack, so only the objects whose
// boxes the infinite line passes within Slack of can give points. Those are
// found by walking the grid cells along the line, clipped to the extent of
// the boxes in the grid; the cells' clamped borders are handled as the grid
// enters boxes (Col and Row are monotone).

// False when the infinite line through (x, y) along (dx, dy) clearly misses
// the box widened by m (NaN from huge values counts as a hit).
bool LineMeetsBox(double x, double y, double dx, double dy, const Box& b, double m) {
  double f[4] = {dx * (b.Y0 - m - y) - dy * (b.X0 - m - x), dx * (b.Y0 - m - y) - dy * (b.X1 + m - x),
                 dx * (b.Y1 + m - y) - dy * (b.X0 - m - x), dx * (b.Y1 + m - y) - dy * (b.X1 + m - x)};
  bool above = f[0] > 0 && f[1] > 0 && f[2] > 0 && f[3] > 0;
  bool below = f[0] < 0 && f[1] < 0 && f[2] < 0 && f[3] < 0;
  return !(above || below);
}

// Fills w.Cand, ascending, with the objects of kind `want` other than
// `self` that the infinite line l may give points with. False when every
// such object must be tried (coordinates too large to walk).
bool WalkLine(SnapScratch& w, const SnapScratch::Shape& l, uint8_t want, int self) {
  w.Cand.clear();
  const double x = l.A, y = l.B, dx = l.C - l.A, dy = l.D - l.B;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  if (dx == 0 && dy == 0) return true;  // no direction: meets nothing
  const double s = 1e-9 * (1 + std::fabs(l.A) + std::fabs(l.B) + std::fabs(l.C) + std::fabs(l.D) + w.ExtentMag);
  if (!std::isfinite(s)) return false;
  const int stamp = ++w.Stamp;
  auto consider = [&](int j) {
    if (j == self || w.Kind[j] != want || w.Seen[j] == stamp) return;
    w.Seen[j] = stamp;
    if (LineMeetsBox(x, y, dx, dy, w.Boxes[j], 2 * s)) w.Cand.push_back(j);
  };
  for (int j : w.Big) consider(j);
  for (int j : w.Wide)
    if (j != self && w.Kind[j] == want && w.Seen[j] != stamp) {
      w.Seen[j] = stamp;
      w.Cand.push_back(j);
    }
  if (w.GNX > 0) {
    // Clip to the extent widened by 2s (Liang-Barsky).
    const Box& e = w.Extent;
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    auto clip = [&](double p, double d, double lo, double hi) {
      if (d == 0) {
        if (p < lo || p > hi) t0 = 1, t1 = 0;
        return;
      }
      double a = (lo - p) / d, b = (hi - p) / d;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    };
    clip(x, dx, e.X0 - 2 * s, e.X1 + 2 * s);
    clip(y, dy, e.Y0 - 2 * s, e.Y1 + 2 * s);
    if (t0 <= t1 && std::isfinite(t0) && std::isfinite(t1)) {
      const GridFrame g{w.GX0, w.GY0, w.GCellW, w.GCellH, w.GNX, w.GNY};
      const bool alongX = std::fabs(dx) >= std::fabs(dy);
      // u the coordinate walked along, v the other one; v = v0 + (u - u0) * slope.
      const double u0 = alongX ? x : y, v0 = alongX ? y : x;
      const double slope = alongX ? dy / dx : dx / dy;
      const double ua = u0 + t0 * (alongX ? dx : dy), ub = u0 + t1 * (alongX ? dx : dy);
      const double ulo = std::min(ua, ub), uhi = std::max(ua, ub);
      const int nu = alongX ? g.NX : g.NY;
      const double base = alongX ? g.X0 : g.Y0, step = alongX ? g.CellW : g.CellH;
      auto uIndex = [&](double u) { return alongX ? g.Col(u) : g.Row(u); };
      auto vIndex = [&](double v) { return alongX ? g.Row(v) : g.Col(v); };
      const int c0 = uIndex(ulo - s), c1 = uIndex(uhi + s);
      for (int c = c0; c <= c1; ++c) {
        double left = c == 0 ? ulo : std::max(ulo, base + c * step);
        double right = c == nu - 1 ? uhi : std::min(uhi, base + (c + 1) * step);
        left -= s, right += s;
        double va = v0 + (left - u0) * slope, vb = v0 + (right - u0) * slope;
        int r0 = vIndex(std::min(va, vb) - s), r1 = vIndex(std::max(va, vb) + s);
        for (int r = r0; r <= r1; ++r) {
          int cell = alongX ? r * g.NX + c : c * g.NX + r;
          for (int p = w.CellStart[cell]; p < w.CellStart[cell + 1]; ++p) consider(w.CellItems[p].Obj);
        }
      }
    }
  }
  std::sort(w.Cand.begin(), w.Cand.end());
  return true;
}

// Fills w.ArcStart / w.ArcLines: for every circle, the lines whose infinite
// line may give points with it, ascending.
void BuildArcLines(Kernel& k) {
  SnapScratch& w = k.snap.Work;
  const int n = k.RitObjCount;
  w.PairA.clear();
  w.PairB.clear();
  for (int j = 1; j <= n; ++j) {
    if (w.Kind[j] != 1) continue;
    if (WalkLine(w, w.Geo[j], 2, j)) {
      for (int i : w.Cand) AddPair(w, i, j);
    } else {
      for (int i = 1; i <= n; ++i)
        if (w.Kind[i] == 2) AddPair(w, i, j);
    }
  }
  w.ArcStart.assign(n + 2, 0);
  for (int a : w.PairA) ++w.ArcStart[a + 1];
  for (int i = 0; i <= n; ++i) w.ArcStart[i + 1] += w.ArcStart[i];
  w.ArcLines.resize(w.PairA.size());
  w.CellLo.assign(w.ArcStart.begin(), w.ArcStart.end() - 1);  // the fill cursor; lines come ascending
  for (size_t p = 0; p < w.PairA.size(); ++p) w.ArcLines[w.CellLo[w.PairA[p]]++] = w.PairB[p];
}

// ---------------------------------------------------------------------------
// The rebuild, one small function per snap kind.

struct Rebuild {
  Kernel& k;
  bool LL, CC, LC, EP, MP, CP, QP;
  bool More;       // MoreIntersectionPoints
  bool Full = false;
  // The last intersection or measure called, to leave NoSolution as the
  // plain loops leave it (kind 0 none, 1 LineLen, 2 LL, 3 CC, 4 LC).
  int LastKind = 0, LastI = 0, LastJ = 0;

  void Add(double x, double y, int32_t c, int a1, int a2) {
    if (!AddPoint(k, x, y, c, a1, a2)) Full = true;
  }
  const RitObjekt& Obj(int i) const { return k.RitObj[i]; }

  void LinePoints(int i) {
    const RitObjekt& o = Obj(i);
    if (EP) {
      Add(o.X1, o.Y1, k.snap.EndpointColor, i, i);
      Add(o.X2, o.Y2, k.snap.EndpointColor, i, i);
    }
    if (MP) {
      SegmentInfo s = LineLen(k, o.X1, o.Y1, o.X2, o.Y2);
      Note(1, i, i);
      Add(s.MidX, s.MidY, k.snap.MidpointColor, i, i);
    }
  }

  void ArcPoints(int i) {
    const RitObjekt& o = Obj(i);
    if (CP) Add(o.CX, o.CY, k.snap.CenterColor, i, i);
    if (QP) {
      const int32_t c = k.snap.QuadrantColor;
      Add(o.CX + o.R, o.CY, c, i, i);
      Add(o.CX - o.R, o.CY, c, i, i);
      Add(o.CX, o.CY + o.R, c, i, i);
      Add(o.CX, o.CY - o.R, c, i, i);
    }
  }

  void ObjectPoints() {
    for (int i = 1; i <= k.RitObjCount && !Full; ++i) {
      if (IsLine(Obj(i)))
        LinePoints(i);
      else if (IsArc(Obj(i)))
        ArcPoints(i);
    }
  }

  void Note(int kind, int i, int j) {
    LastKind = kind;
    LastI = i;
    LastJ = j;
  }

  // The pair functions read the compact copies of the coordinates
  // (SnapScratch::Geo: line X1, Y1, X2, Y2; circle CX, CY, R).
  const SnapScratch::Shape& Geo(int i) const { return k.snap.Work.Geo[i]; }

  void LineLine(int i, int j) {
    const SnapScratch::Shape& a = Geo(i);
    const SnapScratch::Shape& b = Geo(j);
    GeoPoint p = Lin2LinIntersec(k, a.A, a.B, a.C, a.D, b.A, b.B, b.C, b.D);
    Note(2, i, j);
    if (k.NoSolution) return;
    bool in1 = PointInRect(p.X, p.Y, a.A, a.B, a.C, a.D, BoxMargin);
    bool in2 = PointInRect(p.X, p.Y, b.A, b.B, b.C, b.D, BoxMargin);
    if (More) in1 = true;
    if (in1 && in2) Add(p.X, p.Y, k.snap.IntersecColor, i, j);
  }

  void ArcArc(int i, int j) {
    const SnapScratch::Shape& a = Geo(i);
    const SnapScratch::Shape& b = Geo(j);
    IntersectResult r = Arc2ArcIntersect(k, a.A, a.B, a.C, b.A, b.B, b.C);
    Note(3, i, j);
    for (int n = 1; n <= r.Count; ++n) Add(r.Pt[n].X, r.Pt[n].Y, k.snap.IntersecColor, i, j);
  }

  void LineArc(int i, int j) {  // i the circle, j the line
    const SnapScratch::Shape& c = Geo(i);
    const SnapScratch::Shape& l = Geo(j);
    IntersectResult r = Lin2ArcIntersec(k, c.A, c.B, c.C, l.A, l.B, l.C, l.D);
    Note(4, i, j);
    for (int n = 1; n <= r.Count; ++n) {
      const GeoPoint& p = r.Pt[n];
      bool in1 = PointInRect(p.X, p.Y, c.A - c.C, c.B - c.C, c.A + c.C, c.B + c.C, BoxMargin);
      bool in2 = PointInRect(p.X, p.Y, l.A, l.B, l.C, l.D, BoxMargin);
      if (More) in2 = true;
      if (in1 && in2) Add(p.X, p.Y, k.snap.IntersecColor, i, j);
    }
  }

  // Runs `pair` for (i, j), i of Typ `outer` ascending, j of Typ `inner`
  // among the candidates of i, ascending, i != j.
  template <class Pair>
  void Pairs(int outer, int inner, Pair pair) {
    const SnapScratch& w = k.snap.Work;
    for (int i = 1; i <= k.RitObjCount && !Full; ++i) {
      if (w.Kind[i] != outer) continue;
      for (int p = w.AdjStart[i]; p < w.AdjStart[i + 1] && !Full; ++p) {
        int j = w.Adj[p];
        if (j != i && w.Kind[j] == inner) pair(i, j);
      }
    }
  }

  void LineLinePoints() {
    if (!More) {
      Pairs(1, 1, [&](int i, int j) { LineLine(i, j); });
      return;
    }
    // Line i counts as infinite: its candidates come from a walk, made only
    // when the loop gets to it, so a full table stops the walking too.
    SnapScratch& w = k.snap.Work;
    for (int i = 1; i <= k.RitObjCount && !Full; ++i) {
      if (w.Kind[i] != 1) continue;
      if (WalkLine(w, w.Geo[i], 1, i)) {
        for (size_t p = 0; p < w.Cand.size() && !Full; ++p) LineLine(i, w.Cand[p]);
      } else {
        for (int j = 1; j <= k.RitObjCount && !Full; ++j)
          if (j != i && w.Kind[j] == 1) LineLine(i, j);
      }
    }
  }
  void ArcArcPoints() {
    Pairs(2, 2, [&](int i, int j) { ArcArc(i, j); });
  }
  void LineArcPoints() {
    if (!More) {
      Pairs(2, 1, [&](int i, int j) { LineArc(i, j); });
      return;
    }
    BuildArcLines(k);
    const SnapScratch& w = k.snap.Work;
    for (int i = 1; i <= k.RitObjCount && !Full; ++i)
      for (int p = w.ArcStart[i]; p < w.ArcStart[i + 1] && !Full; ++p) LineArc(i, w.ArcLines[p]);
  }

  // The last call the plain loops make, which leaves NoSolution: kind and
  // pair as in Note.
  void FinalCall(int& kind, int& i, int& j) const {
    int lastLine = 0, prevLine = 0, lastArc = 0, prevArc = 0;
    for (int n = k.RitObjCount; n >= 1 && !(prevLine && prevArc); --n) {
      if (IsLine(Obj(n))) {
        if (!lastLine) lastLine = n;
        else if (!prevLine) prevLine = n;
      } else if (IsArc(Obj(n))) {
        if (!lastArc) lastArc = n;
        else if (!prevArc) prevArc = n;
      }
    }
    kind = 0;
    if (LC && lastArc && lastLine) kind = 4, i = lastArc, j = lastLine;
    else if (CC && prevArc) kind = 3, i = lastArc, j = prevArc;
    else if (LL && prevLine) kind = 2, i = lastLine, j = prevLine;
    else if (MP && lastLine) kind = 1, i = j = lastLine;
  }

  // Skipped pairs still leave NoSolution as the last examined pair would.
  void SettleNoSolution() {
    int kind, i, j;
    FinalCall(kind, i, j);
    if (kind == 0 || (kind == LastKind && i == LastI && j == LastJ)) return;
    const RitObjekt& a = Obj(i);
    const RitObjekt& b = Obj(j);
    switch (kind) {
      case 1: LineLen(k, a.X1, a.Y1, a.X2, a.Y2); break;
      case 2: Lin2LinIntersec(k, a.X1, a.Y1, a.X2, a.Y2, b.X1, b.Y1, b.X2, b.Y2); break;
      case 3: Arc2ArcIntersect(k, a.CX, a.CY, a.R, b.CX, b.CY, b.R); break;
      default: Lin2ArcIntersec(k, a.CX, a.CY, a.R, b.X1, b.Y1, b.X2, b.Y2); break;
    }
  }

  void Run() {
    ObjectPoints();
    if (!Full && k.snap.PointCount >= k.snap.MaxPoints) Full = true;
    if (!Full && (LL || CC || LC)) {
      BuildCandidates(k);
      if (LL) LineLinePoints();
      if (CC && !Full) ArcArcPoints();
      if (LC && !Full) LineArcPoints();
    }
    SettleNoSolution();
  }
};

}  // namespace

void SizePoints(Kernel& k, int64_t maxPoints) {
  int m = static_cast<int>(std::clamp<int64_t>(maxPoints, 0, MaxSnapPoints));
  k.snap.MaxPoints = m;
  k.snap.Points.assign(m + 1, GeoPoint{});
  k.snap.PointCount = 0;
}

bool AddPoint(Kernel& k, double X, double Y, int32_t c, int a1, int a2) {
  AddCallTrace(k.ct, "AddPoint()");
  SnapState& s = k.snap;
  if (s.PointCount >= s.MaxPoints || s.PointCount + 1 >= static_cast<int>(s.Points.size())) return false;
  GeoPoint& p = s.Points[++s.PointCount];
  p.X = X;
  p.Y = Y;
  p.Color = c;
  p.Obj1 = a1;
  p.Obj2 = a2;
  return true;
}

void UpdatePoints(Kernel& k) {
  AddCallTrace(k.ct, "UpdatePoints()");
  k.snap.PointCount = 0;
  if (k.snap.POD && !k.cmd.LookForPoints) return;
  CommandSurface& s = Surface(k);
  s.SetMainPointer(PointerHourglass);
  bool ok = TrapErrors(k.ct, [&] {
    Rebuild r{k,
              s.SnapChecked(SnapSwitch::IntersectionLL),
              s.SnapChecked(SnapSwitch::IntersectionCC),
              s.SnapChecked(SnapSwitch::IntersectionLC),
              s.SnapChecked(SnapSwitch::Endpoints),
              s.SnapChecked(SnapSwitch::Middlepoints),
              s.SnapChecked(SnapSwitch::CenterPoints),
              s.SnapChecked(SnapSwitch::QuadrantPoints),
              k.snap.MoreIntersectionPoints == 1};
    r.Run();
  });
  // After a failure the points made so far stay and the hourglass stays.
  if (ok) s.SetMainPointer(PointerDefault);
}
