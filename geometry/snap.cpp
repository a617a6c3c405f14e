#include "geometry/snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/command.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/snap_scratch.h"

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

bool Overlap(const Box& a, const Box& b) { return a.X0 <= b.X1 && b.X0 <= a.X1 && a.Y0 <= b.Y1 && b.Y0 <= a.Y1; }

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

// Measures where the boxes lie: the region of most centres (outliers left
// out) and a typical size, from an even sample of at most 4096 of them.
template <class BoxOf>
SnapScratch::Spread MeasureSpread(std::vector<double>& t, size_t m, BoxOf box) {
  const size_t stride = std::max<size_t>(1, m / 4096);
  auto quant = [&](auto value, double q) {
    t.clear();
    for (size_t p = 0; p < m; p += stride) t.push_back(value(box(p)));
    return Quantile(t, q);
  };
  auto cx = [](const Box& b) { return b.X0 / 2 + b.X1 / 2; };
  auto cy = [](const Box& b) { return b.Y0 / 2 + b.Y1 / 2; };
  SnapScratch::Spread sp;
  sp.X0 = quant(cx, 0.01), sp.X1 = quant(cx, 0.99);
  sp.Y0 = quant(cy, 0.01), sp.Y1 = quant(cy, 0.99);
  sp.Size = quant([](const Box& b) { return std::max(b.X1 - b.X0, b.Y1 - b.Y0); }, 0.5);
  return sp;
}
SnapScratch::Spread MeasureSpread(SnapScratch& w, const std::vector<int>& objs) {
  return MeasureSpread(w.Tmp, objs.size(), [&](size_t p) -> const Box& { return w.Boxes[objs[p]]; });
}
SnapScratch::Spread MeasureSpread(SnapScratch& w, const std::vector<Box>& boxes) {
  return MeasureSpread(w.Tmp, boxes.size(), [&](size_t p) -> const Box& { return boxes[p]; });
}

// Chooses the pair grid: cells about the size of a typical object over the
// region where most objects lie (outliers fall into the border cells), at
// most about two cells per object.
GridFrame ChooseGrid(const SnapScratch::Spread& sp, size_t m) {
  GridFrame g;
  double size = sp.Size;
  double W = sp.X1 - sp.X0, H = sp.Y1 - sp.Y0;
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
  g.X0 = sp.X0;
  g.Y0 = sp.Y0;
  g.CellW = W / g.NX;
  g.CellH = H / g.NY;
  if (!(g.CellW > 0) || !(g.CellH > 0)) g = GridFrame{};
  return g;
}

void AddPair(SnapScratch& w, int a, int b) {
  w.PairA.push_back(a);
  w.PairB.push_back(b);
}

// Fills w.AdjStart / w.Adj: for every circle, and for every line with
// `pairLines`, the objects of those kinds whose boxes meet its box,
// ascending. Also the boxes, kinds and coordinates of all lines and circles
// that the walks read.
void BuildCandidates(Kernel& k, SnapScratch& w, bool pairLines) {
  const int n = k.RitObjCount;
  w.Boxes.resize(n + 1);
  w.Kind.assign(n + 1, 0);
  w.Geo.resize(n + 1);
  w.Grid.clear();
  w.Finite.clear();
  w.Big.clear();
  w.Wide.clear();
  w.PairA.clear();
  w.PairB.clear();
  for (int i = 1; i <= n; ++i) {
    const RitObjekt& o = k.RitObj[i];
    if (!IsLine(o) && !IsArc(o)) continue;
    w.Kind[i] = static_cast<uint8_t>(o.Typ);
    w.Geo[i] = IsLine(o) ? SnapScratch::Shape{o.X1, o.Y1, o.X2, o.Y2} : SnapScratch::Shape{o.CX, o.CY, o.R, 0};
    if (ObjectBox(o, w.Boxes[i])) {
      w.Finite.push_back(i);
      if (pairLines || !IsLine(o)) w.Grid.push_back(i);
    } else {
      w.Wide.push_back(i);
    }
  }

  w.ExtentMag = 0;
  for (int i : w.Finite) {
    const Box& b = w.Boxes[i];
    w.ExtentMag = std::max({w.ExtentMag, std::fabs(b.X0), std::fabs(b.Y0), std::fabs(b.X1), std::fabs(b.Y1)});
  }
  if (!w.Grid.empty()) {
    const GridFrame g = ChooseGrid(MeasureSpread(w, w.Grid), w.Grid.size());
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
    if (!pairLines && w.Kind[a] == 1) continue;
    for (int b = 1; b <= n; ++b) {
      const RitObjekt& o = k.RitObj[b];
      if (b == a || (!IsLine(o) && !IsArc(o)) || (!pairLines && IsLine(o))) continue;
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
// Walks of infinite lines (MoreIntersectionPoints).
//
// A line-line point of (i, j) is then kept when it lies in line j's widened
// box, and a line-circle point when it lies in the circle's widened box,
// whatever the infinite line's own extent. The points computed lie on the
// infinite line up to rounding far below the walk's slack s (a billionth
// of the coordinates' size), so only the objects whose
// boxes the infinite line passes within s of can give points.
//
// Those are found in strip indexes: the boxes in a frame (u, v), cut into
// strips across u and each strip into rows across v, every object entered
// in each cell its box covers and the cells of one strip stored one after
// the other. A line is walked in an index whose u it runs along: in each
// strip it crosses, the rows it passes form one run of items, tried against
// the line in turn. The fewer rows a line climbs per strip the fewer items
// it tries, so the frames are sheared: index k has u = x (k < 2) or u = y,
// and v = the other coordinate minus Shear(k) * u, Shear -1/2 or +1/2; a
// line goes to the index of its direction whose shear is nearest its slope
// along u, so that its slope in the frame lies within -1/2 .. 1/2. The
// shear keeps distances along v, so the walk's margins hold in every frame.
// A line gets one walk, which gathers its line and circle candidates
// together.

using Axis = SnapScratch::StripAxis;
using WalkedLine = SnapScratch::WalkedLine;

constexpr int StripIndexes = 4;
double Shear(int k) { return k & 1 ? 0.5 : -0.5; }

// The bounding box, in the frame of index k, of box b (exact but for one
// rounding, far below the walk's margins).
Box InFrame(const Box& b, int k) {
  const bool swap = k >= 2;
  const double u0 = swap ? b.Y0 : b.X0, u1 = swap ? b.Y1 : b.X1;
  const double v0 = swap ? b.X0 : b.Y0, v1 = swap ? b.X1 : b.Y1;
  const double a = Shear(k);
  return Box{u0, v0 - std::max(a * u0, a * u1), u1, v1 - std::min(a * u0, a * u1)};
}

// Fills strip index k from the finite boxes of the lines and circles: its
// frame over the region of most centres, about sqrt(objects) / 4 strips no
// narrower than a typical object, rows as fine as a typical object allows
// with at most about two cells per object.
void BuildStripIndex(SnapScratch& w, int k) {
  SnapScratch::StripIndex& si = w.Strips[k];
  si.Big.clear();
  si.NS = si.NR = 0;
  const std::vector<int>& objs = w.Finite;
  if (objs.empty()) return;
  std::vector<Box>& fb = w.FrameBoxes;
  fb.resize(objs.size());
  for (size_t p = 0; p < objs.size(); ++p) fb[p] = InFrame(w.Boxes[objs[p]], k);
  const SnapScratch::Spread sp = MeasureSpread(w, fb);
  const double m = static_cast<double>(objs.size());
  double W = sp.X1 - sp.X0, H = sp.Y1 - sp.Y0, size = sp.Size;
  if (!(W > 0)) W = std::max(H, size);
  if (!(H > 0)) H = std::max(W, size);
  double ns = 1, nr = 1;
  if (W > 0 && H > 0 && std::isfinite(W) && std::isfinite(H)) {
    if (!(size > 0)) size = std::max(W, H) / 1024;
    ns = std::clamp(std::ceil(0.25 * std::sqrt(m)), 1.0, std::max(1.0, std::ceil(W / size)));
    ns = std::min(ns, 4096.0);
    nr = std::clamp(std::ceil(H / size), 1.0, std::max(1.0, std::floor((2 * m + 64) / ns)));
    nr = std::min(nr, 65536.0);
  }
  si.U = Axis{sp.X0, W / ns, ns / W, static_cast<int>(ns)};
  si.V = Axis{sp.Y0, H / nr, nr / H, static_cast<int>(nr)};
  if (!(si.U.Width > 0) || !(si.V.Width > 0) || !std::isfinite(si.U.Inv) || !std::isfinite(si.V.Inv)) {
    si.U = Axis{sp.X0, 1, 0, 1};  // one cell: everything in it
    si.V = Axis{sp.Y0, 1, 0, 1};
  }
  si.NS = si.U.N;
  si.NR = si.V.N;
  const int cells = si.NS * si.NR;
  constexpr int MaxCover = 64;  // cells an object may take in the index
  si.Start.assign(static_cast<size_t>(cells) + 1, 0);
  std::vector<SnapScratch::CellRange>& cover = w.Cover;  // per object; C0 = -1: big
  cover.resize(objs.size());
  bool any = false;
  for (size_t p = 0; p < objs.size(); ++p) {
    const Box& b = fb[p];
    SnapScratch::CellRange& cr = cover[p];
    cr = {si.U.Index(b.X0), si.U.Index(b.X1), si.V.Index(b.Y0), si.V.Index(b.Y1)};
    if ((cr.C1 - cr.C0 + 1) * (cr.R1 - cr.R0 + 1) > MaxCover) {
      si.Big.push_back(objs[p]);
      cr.C0 = -1;
      continue;
    }
    for (int c = cr.C0; c <= cr.C1; ++c)
      for (int r = cr.R0; r <= cr.R1; ++r) ++si.Start[static_cast<size_t>(c) * si.NR + r + 1];
    Box& e = si.Extent;
    if (!any) e = b;
    e.X0 = std::min(e.X0, b.X0), e.Y0 = std::min(e.Y0, b.Y0);
    e.X1 = std::max(e.X1, b.X1), e.Y1 = std::max(e.Y1, b.Y1);
    any = true;
  }
  if (!any) {
    si.NS = si.NR = 0;  // every object is tried directly
    return;
  }
  for (int c = 0; c < cells; ++c) si.Start[c + 1] += si.Start[c];
  si.Items.resize(static_cast<size_t>(si.Start[cells]));
  std::vector<int>& fill = w.Fill;
  fill.assign(si.Start.begin(), si.Start.end() - 1);
  for (size_t p = 0; p < objs.size(); ++p) {
    const SnapScratch::CellRange& cr = cover[p];
    if (cr.C0 < 0) continue;
    const Box& b = fb[p];
    const int i = objs[p];
    const SnapScratch::StripItem item{b.X0 / 2 + b.X1 / 2, b.Y0 / 2 + b.Y1 / 2, b.X1 / 2 - b.X0 / 2,
                                      b.Y1 / 2 - b.Y0 / 2, i * 4 + w.Kind[i]};
    for (int c = cr.C0; c <= cr.C1; ++c)
      for (int r = cr.R0; r <= cr.R1; ++r) si.Items[fill[static_cast<size_t>(c) * si.NR + r]++] = item;
  }
}

// How many lines are walked together: enough that each strip's items are
// read once for many lines, few enough that a table filled early stops the
// walking soon.
constexpr int WalkBlockLines = 256;

// Walks lines w.Lines[from .. from + count - 1], taken as infinite, and
// fills w.CandStart / w.Cands: for walk slot q (line w.Lines[from + q]) the
// objects it may give points with, as Obj * 4 + kind, ascending and without
// repeats: lines other than itself with `lines`, circles with `arcs`.
// w.WalkAll[q] is set when every such object must be tried (coordinates too
// large to walk).
void WalkBlock(SnapScratch& w, int from, int count, bool lines, bool arcs) {
  const int want = (lines ? 2 : 0) | (arcs ? 4 : 0);  // bit k: kind k
  w.Walks.resize(static_cast<size_t>(count));
  w.WalkAll.assign(static_cast<size_t>(count), 0);
  w.Hits.clear();
  for (std::vector<int>& slots : w.WalkSlots) slots.clear();
  auto hit = [&](int q, int objKind) { w.Hits.push_back({q, objKind}); };
  for (int q = 0; q < count; ++q) {
    const int self = w.Lines[static_cast<size_t>(from + q)];
    const SnapScratch::Shape& l = w.Geo[self];
    const double dx = l.C - l.A, dy = l.D - l.B;
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
      w.WalkAll[q] = 1;
      continue;
    }
    if (dx == 0 && dy == 0) continue;  // no direction: meets nothing
    const double s = 1e-9 * (1 + std::fabs(l.A) + std::fabs(l.B) + std::fabs(l.C) + std::fabs(l.D) + w.ExtentMag);
    // Beyond that the products of the walk could overflow.
    if (!(s < 1e140)) {
      w.WalkAll[q] = 1;
      continue;
    }
    // The line in the frame of index ix: v = A * u + B, |A| <= 1/2.
    const bool swap = std::fabs(dx) < std::fabs(dy);
    const double u = swap ? l.B : l.A, v = swap ? l.A : l.B;
    const double du = swap ? dy : dx, dv = swap ? dx : dy;
    const double along = dv / du;  // in -1 .. 1
    const int ix = (swap ? 2 : 0) + (along >= 0 ? 1 : 0);
    const double slope = along - Shear(ix);
    const SnapScratch::StripIndex& si = w.Strips[ix];
    const WalkedLine line{slope, v - u * along, 2 * s * (1 + std::fabs(slope))};
    for (int j : si.Big)
      if (want >> w.Kind[j] & 1 && j != self) {
        const Box b = InFrame(w.Boxes[j], ix);
        if (line.Meets(b.X0 / 2 + b.X1 / 2, b.Y0 / 2 + b.Y1 / 2, b.X1 / 2 - b.X0 / 2, b.Y1 / 2 - b.Y0 / 2))
          hit(q, j * 4 + w.Kind[j]);
      }
    for (int j : w.Wide)
      if (want >> w.Kind[j] & 1 && j != self) hit(q, j * 4 + w.Kind[j]);
    if (si.NS == 0) continue;
    // Clip to the extent widened by 2s (Liang-Barsky); along u the line
    // runs from ulo to uhi.
    const Box& e = si.Extent;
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
    clip(u, du, e.X0 - 2 * s, e.X1 + 2 * s);
    clip(v - Shear(ix) * u, dv - Shear(ix) * du, e.Y0 - 2 * s, e.Y1 + 2 * s);  // along v in the frame
    if (!(t0 <= t1 && std::isfinite(t0) && std::isfinite(t1))) continue;
    const double ua = u + t0 * du, ub = u + t1 * du;
    const double ulo = std::min(ua, ub), uhi = std::max(ua, ub);
    // In row units the line is q(u) = (A u + B - V.Origin) / RowH. Over
    // strip c it spans q between the strip's borders, or ulo and uhi in the
    // first and last strip walked (the border strips reach on beyond the
    // frame); the rows are then widened by the walk's margins: s along u
    // (times |A|) and 2s along v. Rounding stays far below them.
    SnapScratch::LineWalk& lw = w.Walks[static_cast<size_t>(q)];
    lw.Line = line;
    lw.Self = self;
    lw.C0 = si.U.Index(ulo - s);
    lw.C1 = si.U.Index(uhi + s);
    const double qa = line.A * si.V.Inv, qb = (line.B - si.V.Origin) * si.V.Inv;
    lw.Q0 = qa * si.U.Origin + qb;
    lw.DQ = qa * si.U.Width;
    lw.QLo = qa * ulo + qb;
    lw.QHi = qa * uhi + qb;
    lw.Margin = (2 + std::fabs(line.A)) * s * si.V.Inv;
    w.WalkSlots[ix].push_back(q);
  }
  // Strip by strip, every line of the block that crosses the strip.
  for (int ix = 0; ix < StripIndexes; ++ix) {
    const SnapScratch::StripIndex& si = w.Strips[ix];
    const std::vector<int>& slots = w.WalkSlots[ix];
    if (slots.empty()) continue;
    const double lastRow = si.NR - 1;
    // q is finite (the walk's values stay far from overflow).
    auto row = [lastRow](double q) { return static_cast<int>(q < 0 ? 0 : q > lastRow ? lastRow : q); };
    // The lines in order of their first strip; at each strip those that
    // have reached it and not yet passed it are active.
    std::vector<int>& order = w.WalkOrder;
    order.assign(slots.begin(), slots.end());
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return w.Walks[static_cast<size_t>(a)].C0 < w.Walks[static_cast<size_t>(b)].C0;
    });
    std::vector<int>& active = w.WalkActive;
    active.clear();
    w.Runs.resize(slots.size());
    size_t next = 0;
    for (int c = 0; c < si.NS && (next < order.size() || !active.empty()); ++c) {
      while (next < order.size() && w.Walks[static_cast<size_t>(order[next])].C0 <= c)
        active.push_back(order[next++]);
      const int* start = si.Start.data() + static_cast<size_t>(c) * si.NR;
      const SnapScratch::StripItem* items = si.Items.data();
      const SnapScratch::LineWalk* walks = w.Walks.data();
      // Three passes over the active lines, so that the reads of the cell
      // starts and of the items, which miss the cache, overlap instead of
      // waiting one after the other: the rows of each line, then its run of
      // items, then the tests.
      SnapScratch::Run* runs = w.Runs.data();
      size_t n = 0;
      for (int q : active) {
        const SnapScratch::LineWalk& lw = walks[q];
        if (lw.C1 < c) continue;  // passed: drops out
        const double qLeft = c == lw.C0 ? lw.QLo : lw.Q0 + c * lw.DQ;
        const double qRight = c == lw.C1 ? lw.QHi : lw.Q0 + (c + 1) * lw.DQ;
        SnapScratch::Run& run = runs[n++];
        run.Slot = q;
        run.First = row(std::min(qLeft, qRight) - lw.Margin);
        run.Last = row(std::max(qLeft, qRight) + lw.Margin) + 1;
        __builtin_prefetch(start + run.First);
        __builtin_prefetch(start + run.Last);
      }
      for (size_t p = 0; p < n; ++p) {
        SnapScratch::Run& run = runs[p];
        active[p] = run.Slot;
        run.First = start[run.First];
        run.Last = start[run.Last];
        __builtin_prefetch(items + run.First);
      }
      active.resize(n);
      for (size_t p = 0; p < n; ++p) {
        const SnapScratch::Run& run = runs[p];
        const SnapScratch::LineWalk& lw = walks[run.Slot];
        const WalkedLine line = lw.Line;
        const int self = lw.Self;
        const SnapScratch::StripItem* end = items + run.Last;
        for (const SnapScratch::StripItem* it = items + run.First; it != end; ++it)
          if (line.Meets(it->UC, it->VC, it->HU, it->HV) && want >> (it->ObjKind & 3) & 1 &&
              it->ObjKind >> 2 != self)
            w.Hits.push_back({run.Slot, it->ObjKind});
      }
    }
  }
  // The hits by slot; an object in several cells is met once per cell.
  w.CandStart.assign(static_cast<size_t>(count) + 1, 0);
  for (const SnapScratch::Hit& h : w.Hits) ++w.CandStart[static_cast<size_t>(h.Slot) + 1];
  for (int q = 0; q < count; ++q) w.CandStart[q + 1] += w.CandStart[q];
  w.Cands.resize(w.Hits.size());
  w.Tmp2.assign(w.CandStart.begin(), w.CandStart.end() - 1);
  for (const SnapScratch::Hit& h : w.Hits) w.Cands[static_cast<size_t>(w.Tmp2[h.Slot]++)] = h.ObjKind;
  int kept = 0;
  for (int q = 0; q < count; ++q) {
    auto b = w.Cands.begin() + w.CandStart[q], e = w.Cands.begin() + w.CandStart[q + 1];
    std::sort(b, e);
    e = std::unique(b, e);
    w.CandStart[q] = kept;
    kept = static_cast<int>(std::copy(b, e, w.Cands.begin() + kept) - w.Cands.begin());
  }
  w.CandStart[static_cast<size_t>(count)] = kept;
}

// ---------------------------------------------------------------------------
// The rebuild, one small function per snap kind.

struct Rebuild {
  Kernel& k;
  SnapScratch& Work;
  const SnapSettings S;  // a copy: the loops read the switches and colours from here
  bool Full = false;
  bool Walked = false;  // every line walked, its circles noted (More)
  // The last intersection or measure called, to leave NoSolution as the
  // plain loops leave it (kind 0 none, 1 LineLen, 2 LL, 3 CC, 4 LC).
  int LastKind = 0, LastI = 0, LastJ = 0;

  void Add(double x, double y, int32_t c, int a1, int a2) {
    if (!AddPoint(k, x, y, c, a1, a2)) Full = true;
  }
  const RitObjekt& Obj(int i) const { return k.RitObj[i]; }

  void LinePoints(int i) {
    const RitObjekt& o = Obj(i);
    if (S.EP) {
      Add(o.X1, o.Y1, S.EndpointColor, i, i);
      Add(o.X2, o.Y2, S.EndpointColor, i, i);
    }
    if (S.MP) {
      SegmentInfo s = LineLen(k, o.X1, o.Y1, o.X2, o.Y2);
      Note(1, i, i);
      Add(s.MidX, s.MidY, S.MidpointColor, i, i);
    }
  }

  void ArcPoints(int i) {
    const RitObjekt& o = Obj(i);
    if (S.CP) Add(o.CX, o.CY, S.CenterColor, i, i);
    if (S.QP) {
      const int32_t c = S.QuadrantColor;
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
  const SnapScratch::Shape& Geo(int i) const { return Work.Geo[i]; }

  void LineLine(int i, int j) {
    const SnapScratch::Shape& a = Geo(i);
    const SnapScratch::Shape& b = Geo(j);
    GeoPoint p = Lin2LinIntersec(k, a.A, a.B, a.C, a.D, b.A, b.B, b.C, b.D);
    Note(2, i, j);
    if (k.NoSolution) return;
    bool in1 = PointInRect(p.X, p.Y, a.A, a.B, a.C, a.D, BoxMargin);
    bool in2 = PointInRect(p.X, p.Y, b.A, b.B, b.C, b.D, BoxMargin);
    if (S.MoreIntersectionPoints) in1 = true;
    if (in1 && in2) Add(p.X, p.Y, S.IntersecColor, i, j);
  }

  void ArcArc(int i, int j) {
    const SnapScratch::Shape& a = Geo(i);
    const SnapScratch::Shape& b = Geo(j);
    IntersectResult r = Arc2ArcIntersect(k, a.A, a.B, a.C, b.A, b.B, b.C);
    Note(3, i, j);
    for (int n = 1; n <= r.Count; ++n) Add(r.Pt[n].X, r.Pt[n].Y, S.IntersecColor, i, j);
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
      if (S.MoreIntersectionPoints) in2 = true;
      if (in1 && in2) Add(p.X, p.Y, S.IntersecColor, i, j);
    }
  }

  // Runs `pair` for (i, j), i of Typ `outer` ascending, j of Typ `inner`
  // among the candidates of i, ascending, i != j.
  template <class Pair>
  void Pairs(int outer, int inner, Pair pair) {
    const SnapScratch& w = Work;
    for (int i = 1; i <= k.RitObjCount && !Full; ++i) {
      if (w.Kind[i] != outer) continue;
      for (int p = w.AdjStart[i]; p < w.AdjStart[i + 1] && !Full; ++p) {
        int j = w.Adj[p];
        if (j != i && w.Kind[j] == inner) pair(i, j);
      }
    }
  }

  // Walks the lines from w.Lines[from] on in blocks, calling each(i, first,
  // last) per line i with its candidates w.Cands[first .. last - 1] (or
  // first = -1 when every object must be tried), until `stop` says so
  // after a line. With `arcs` each line's circles are noted as pairs
  // (circle, i) for the line-circle points.
  template <class Each>
  void WalkLines(bool lines, bool arcs, Each each) {
    SnapScratch& w = Work;
    const int n = static_cast<int>(w.Lines.size());
    for (int from = 0; from < n && !Full; from += WalkBlockLines) {
      const int count = std::min(WalkBlockLines, n - from);
      WalkBlock(w, from, count, lines, arcs);
      for (int q = 0; q < count && !Full; ++q) {
        const int i = w.Lines[static_cast<size_t>(from + q)];
        if (w.WalkAll[q]) {
          if (arcs)
            for (int j = 1; j <= k.RitObjCount; ++j)
              if (w.Kind[j] == 2) AddPair(w, j, i);
          each(i, -1, -1);
          continue;
        }
        const int first = w.CandStart[q], last = w.CandStart[q + 1];
        if (arcs)
          for (int p = first; p < last; ++p)
            if ((w.Cands[p] & 3) == 2) AddPair(w, w.Cands[p] >> 2, i);
        each(i, first, last);
      }
    }
  }

  void LineLinePoints() {
    if (!S.MoreIntersectionPoints) {
      Pairs(1, 1, [&](int i, int j) { LineLine(i, j); });
      return;
    }
    // Line i counts as infinite: its candidates come from its walk, made
    // in blocks as the loop gets to them, so a full table stops the walking
    // too. The walks gather the circles for the line-circle points on the
    // way.
    SnapScratch& w = Work;
    w.PairA.clear();
    w.PairB.clear();
    WalkLines(true, S.LC, [&](int i, int first, int last) {
      if (first < 0) {
        for (int j = 1; j <= k.RitObjCount && !Full; ++j)
          if (j != i && w.Kind[j] == 1) LineLine(i, j);
        return;
      }
      for (int p = first; p < last && !Full; ++p)
        if ((w.Cands[p] & 3) == 1) LineLine(i, w.Cands[p] >> 2);
    });
    Walked = !Full;
  }
  void ArcArcPoints() {
    Pairs(2, 2, [&](int i, int j) { ArcArc(i, j); });
  }
  void LineArcPoints() {
    if (!S.MoreIntersectionPoints) {
      Pairs(2, 1, [&](int i, int j) { LineArc(i, j); });
      return;
    }
    // For every circle, the lines whose walk met it, ascending: the pairs
    // come line by line, so a stable sort by circle keeps the lines in order.
    SnapScratch& w = Work;
    if (!Walked) {
      w.PairA.clear();
      w.PairB.clear();
      WalkLines(false, true, [](int, int, int) {});
    }
    const int n = k.RitObjCount;
    w.ArcStart.assign(n + 2, 0);
    for (int a : w.PairA) ++w.ArcStart[a + 1];
    for (int i = 0; i <= n; ++i) w.ArcStart[i + 1] += w.ArcStart[i];
    w.ArcLines.resize(w.PairA.size());
    w.Tmp2.assign(w.ArcStart.begin(), w.ArcStart.end() - 1);
    for (size_t p = 0; p < w.PairA.size(); ++p) w.ArcLines[w.Tmp2[w.PairA[p]]++] = w.PairB[p];
    for (int i = 1; i <= n && !Full; ++i)
      for (int p = w.ArcStart[i]; p < w.ArcStart[i + 1] && !Full; ++p) LineArc(i, w.ArcLines[p]);
  }

  // The last call the plain loops make, which leaves NoSolution: kind and
  // pair as in Note.
  void FinalCall(int& kind, int& i, int& j) const {
    int lastLine = 0, prevLine = 0, lastArc = 0, prevArc = 0;
    for (int n = k.RitObjCount; n >= 1 && !(prevLine && prevArc); --n) {
      if (IsLine(Obj(n))) {
        if (!lastLine)
          lastLine = n;
        else if (!prevLine)
          prevLine = n;
      } else if (IsArc(Obj(n))) {
        if (!lastArc)
          lastArc = n;
        else if (!prevArc)
          prevArc = n;
      }
    }
    kind = 0;
    if (S.LC && lastArc && lastLine)
      kind = 4, i = lastArc, j = lastLine;
    else if (S.CC && prevArc)
      kind = 3, i = lastArc, j = prevArc;
    else if (S.LL && prevLine)
      kind = 2, i = lastLine, j = prevLine;
    else if (S.MP && lastLine)
      kind = 1, i = j = lastLine;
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
    if (!Full && (S.LL || S.CC || S.LC)) {
      // With MoreIntersectionPoints the lines' candidates come from walks.
      BuildCandidates(k, Work, !S.MoreIntersectionPoints);
      if (S.MoreIntersectionPoints && (S.LL || S.LC)) {
        SnapScratch& w = Work;
        for (int ix = 0; ix < StripIndexes; ++ix) BuildStripIndex(w, ix);
        w.Lines.clear();
        for (int i = 1; i <= k.RitObjCount; ++i)
          if (w.Kind[i] == 1) w.Lines.push_back(i);
      }
      if (S.LL) LineLinePoints();
      if (S.CC && !Full) ArcArcPoints();
      if (S.LC && !Full) LineArcPoints();
    }
    SettleNoSolution();
  }
};

}  // namespace

SnapState::SnapState() = default;
SnapState::~SnapState() = default;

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
  const SnapSettings& sn = *k.snap.Settings;
  if (sn.POD && !k.cmd.LookForPoints) return;
  CommandSurface& s = Surface(k);
  s.SetMainPointer(PointerHourglass);
  bool ok = TrapErrors(k.ct, [&] {
    if (!k.snap.Work) k.snap.Work = std::make_unique<SnapScratch>();
    Rebuild r{k, *k.snap.Work, sn};
    r.Run();
  });
  // After a failure the points made so far stay and the hourglass stays.
  if (ok) s.SetMainPointer(PointerDefault);
}
