#include "app/files/dxf_parse.h"

#include "geometry/geom.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "services/texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

enum class Got { Ok, End, Bad };

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Fills `to` with up to n bytes of the text: the number given, 0 at its
// end, -1 when it cannot be read.
using ReadFn = std::function<long(char*, std::size_t)>;

// The lines of a text taken in blocks through one buffer. The buffer holds
// the bytes not yet read; the lines up to region_ are whole, and a '\n'
// stands behind the last byte, so a line's end is found without a bound
// check. A line is a view into the buffer, valid until the buffer is
// filled again. A NUL byte or a failed read stops the text there.
class LineScanner {
 public:
  LineScanner(ReadFn read, std::size_t blockBytes, std::size_t totalBytes)
      : read_(std::move(read)), buf_(std::max<std::size_t>(blockBytes, 1) + 1), total_(totalBytes) {
    buf_[0] = '\n';
  }

  bool Next(std::string_view& line) {
    if (!Ensure()) return false;
    const char* s = b() + p_;
    EndLine(s, FindEnd(s));
    line = last_;
    return true;
  }

  Got SkipLine() {
    std::string_view line;
    return Next(line) ? Got::Ok : Got::End;
  }

  // A group-code line; plain digits between leading blanks and the line
  // end are read here, anything else as DxfReadInteger reads it.
  Got NextCode(int& code) {
    if (!Ensure()) return Got::End;
    const char* s = b() + p_;
    const char* q = s;
    while (*q == ' ') ++q;
    const char* d = q;
    unsigned v = 0;
    while (IsDigit(*q) && q - d < 9) v = v * 10 + static_cast<unsigned>(*q++ - '0');
    if (q != d && (*q == '\n' || *q == '\r')) {
      code = static_cast<int>(v);
      EndLine(s, q);
      return Got::Ok;
    }
    EndLine(s, FindEnd(q));
    return DxfReadInteger(last_, code) ? Got::Ok : Got::Bad;
  }

  Got NextInteger(int& value) {
    std::string_view line;
    if (!Next(line)) return Got::End;
    return DxfReadInteger(line, value) ? Got::Ok : Got::Bad;
  }

  // A number line. A plain decimal of up to 19 digits whose digits make
  // an integer below 2^53 and that has at most 22 decimals is one exact
  // division, so correctly rounded as DxfReadNumber rounds it; anything
  // else goes to DxfReadNumber.
  Got NextNumber(double& value) {
    if (!Ensure()) return Got::End;
    const char* s = b() + p_;
    const char* q = s;
    while (IsBlank(*q)) ++q;
    const bool neg = *q == '-';
    q += neg;
    std::uint64_t m = 0;
    const char* d = q;
    while (IsDigit(*q)) m = m * 10 + static_cast<unsigned>(*q++ - '0');
    std::size_t digits = static_cast<std::size_t>(q - d), decimals = 0;
    if (*q == '.') {
      const char* f = ++q;
      while (IsDigit(*q)) m = m * 10 + static_cast<unsigned>(*q++ - '0');
      decimals = static_cast<std::size_t>(q - f);
      digits += decimals;
    }
    const char* t = q;
    while (IsBlank(*t)) ++t;
    if ((*t == '\n' || *t == '\r') && digits > 0 && digits <= 19 && decimals <= 22 &&
        m <= (std::uint64_t(1) << 53)) {
      double x = static_cast<double>(m);
      if (decimals > 0) x /= kPow10[decimals];
      value = neg ? -x : x;
      EndLine(s, t);
      return Got::Ok;
    }
    EndLine(s, FindEnd(q));
    return DxfReadNumber(last_, value) ? Got::Ok : Got::Bad;
  }

  // The line the last call read.
  std::string_view LastLine() const { return last_; }
  // 1-based byte position of the next byte to be read.
  std::size_t Position() const { return base_ + p_ + 1; }
  std::size_t LineNo() const { return lineNo_; }
  // Bytes of the whole text, as far as known before reading it.
  std::size_t TotalBytes() const { return total_; }

  // True when nothing but blanks and line ends is left. Reads ahead, so
  // the views of the lines read so far are no longer valid after it.
  bool RestIsBlank() {
    std::size_t i = p_;
    for (;;) {
      for (; i < len_; ++i) {
        const char c = b()[i];
        if (!IsBlank(c) && c != '\r' && c != '\n') return false;
      }
      if (eof_ || stopped_) return true;
      const std::size_t ahead = i - p_;
      Compact();
      ReadBlock();
      i = p_ + ahead;
    }
  }

  // Reads the rest of the text, only to see whether it holds a NUL byte.
  void ReadRest() {
    while (!eof_ && !stopped_) {
      p_ = len_;
      Compact();
      ReadBlock();
    }
  }

  bool SawNul() const { return nul_; }
  bool Failed() const { return failed_; }

 private:
  char* b() { return buf_.data(); }
  const char* b() const { return buf_.data(); }

  static const char* FindEnd(const char* q) {
    while (*q != '\n' && *q != '\r') ++q;
    return q;
  }

  // The line from s ends at q (its CR, LF or the mark behind the text).
  void EndLine(const char* s, const char* q) {
    last_ = std::string_view(s, static_cast<std::size_t>(q - s));
    std::size_t e = static_cast<std::size_t>(q - b());
    if (e < len_) e += (*q == '\r' && e + 1 < len_ && q[1] == '\n') ? 2 : 1;
    p_ = e;
    ++lineNo_;
  }

  // True when a whole line is ready at p_.
  bool Ensure() {
    while (p_ >= region_) {
      if (eof_ || stopped_) return false;
      Compact();
      ReadBlock();
    }
    return true;
  }

  // Drops the bytes before p_.
  void Compact() {
    if (p_ == 0) return;
    std::memmove(b(), b() + p_, len_ - p_);
    base_ += p_;
    len_ -= p_;
    p_ = 0;
    region_ = 0;
  }

  // Reads one block behind the bytes held (the buffer grows when they
  // fill it) and finds the whole lines.
  void ReadBlock() {
    if (len_ == buf_.size() - 1) buf_.resize(2 * buf_.size() - 1);
    const long n = read_(b() + len_, buf_.size() - 1 - len_);
    if (n < 0) {
      failed_ = stopped_ = true;
    } else if (n == 0) {
      eof_ = true;
    } else {
      if (std::memchr(b() + len_, '\0', static_cast<std::size_t>(n)) != nullptr) nul_ = stopped_ = true;
      len_ += static_cast<std::size_t>(n);
    }
    b()[len_] = '\n';
    if (stopped_) {
      region_ = p_;
    } else if (eof_) {
      region_ = len_;
    } else {
      // Behind the last LF, or the last CR whose next byte is known.
      const void* lf = memrchr(b(), '\n', len_);
      const void* cr = len_ > 1 ? memrchr(b(), '\r', len_ - 1) : nullptr;
      const char* end =
          std::max(lf ? static_cast<const char*>(lf) + 1 : b(), cr ? static_cast<const char*>(cr) + 1 : b());
      region_ = static_cast<std::size_t>(end - b());
    }
  }

  ReadFn read_;
  std::vector<char> buf_;  // the bytes held, then the '\n' mark
  std::size_t total_;
  std::size_t base_ = 0;    // offset in the text of buf_[0]
  std::size_t len_ = 0;     // bytes held
  std::size_t region_ = 0;  // end of the whole lines held
  std::size_t p_ = 0;       // next byte to read
  std::size_t lineNo_ = 0;
  std::string_view last_;
  bool eof_ = false, stopped_ = false, nul_ = false, failed_ = false;
};

// The extrusion direction of an entity that lies in a plane.
struct Extrusion {
  double x = 0, y = 0, z = 1;
};

// Up: the plane is the drawing's; Down: the drawing's seen from below, so
// mirrored in X; Tilted: any other plane (or no direction at all).
enum class Facing { Up, Down, Tilted };

// The direction's X and Y, as parts of its length, within the tolerance
// of 0 make it face up or down.
Facing FacingOf(const Extrusion& e) {
  const double len = std::hypot(e.x, e.y, e.z);
  if (!(len > 0) || !std::isfinite(len) || !IsEqual(e.x / len, 0) || !IsEqual(e.y / len, 0)) return Facing::Tilted;
  return e.z > 0 ? Facing::Up : Facing::Down;
}

bool NameIs(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

struct Parser {
  LineScanner sc;
  DxfParseResult& res;
  int maxRecords;
  std::size_t entitiesAt = 0;  // position just behind the line ENTITIES
  bool inEntities = true;      // inside an ENTITIES section

  void Fail(DxfStatus st, std::string_view line) {
    res.status = st;
    res.errorLine = sc.LineNo();
    res.errorText = std::string(line.substr(0, 40));
  }

  // Reads the groups of one entity up to and including the code line "0".
  // onGroup(code) reads or skips the value line and says how it went.
  // False on any fault; the status is set.
  template <class F>
  bool ReadGroups(F&& onGroup) {
    for (;;) {
      int code = 0;
      Got g = sc.NextCode(code);
      if (g == Got::End) {
        Fail(DxfStatus::Truncated, {});
        return false;
      }
      if (g == Got::Bad) {
        Fail(DxfStatus::BadGroupCode, sc.LastLine());
        return false;
      }
      if (code == 0) return true;
      g = onGroup(code);
      if (g == Got::End) {
        Fail(DxfStatus::Truncated, {});
        return false;
      }
      if (g == Got::Bad) {
        Fail(DxfStatus::BadValue, sc.LastLine());
        return false;
      }
    }
  }

  // Room for more items, reserved from the entities found so far: their
  // number per byte, over the bytes still to come, with a little to
  // spare; at least a quarter more.
  void Reserve() {
    std::vector<ImportItem>& items = res.batch.items;
    const std::size_t have = items.size();
    std::size_t want = std::max<std::size_t>(have + have / 4, 256);
    const std::size_t at = sc.Position(), total = sc.TotalBytes();
    if (have > 0 && at > entitiesAt && total > at) {
      const double perByte = static_cast<double>(have) / static_cast<double>(at - entitiesAt);
      const double more = perByte * static_cast<double>(total - at) * 1.0625 + 64;
      if (more < 1e12) want = std::max(want, have + static_cast<std::size_t>(more));
    }
    want = std::min(want, static_cast<std::size_t>(std::max(maxRecords, 1)));
    items.reserve(std::max(want, have + 1));
    platform::AdviseHugePages(items.data(), items.capacity() * sizeof(ImportItem));
  }

  bool Add(const ImportItem& item) {
    int need = item.kind == ImportItem::Kind::Ellipse ? 36 : 1;
    if (res.batch.records > maxRecords - need) {
      res.status = DxfStatus::TooMany;
      res.errorLine = sc.LineNo();
      return false;
    }
    res.batch.records += need;
    if (res.batch.items.size() == res.batch.items.capacity()) Reserve();
    res.batch.items.push_back(item);
    return true;
  }

  // An entity left out of the drawing: its line in the skip list (at, the
  // position behind its name line) and, inside an ENTITIES section, its
  // count by kind.
  void LeaveOut(std::string_view name, std::size_t at) {
    SkipListAdd(name, at);
    if (!inEntities) return;
    std::string kind(TrimBlanks(name).substr(0, 40));
    for (char& c : kind)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (DxfKindCount& n : res.notRead)
      if (n.name == kind) {
        ++n.count;
        return;
      }
    if (res.notRead.size() < static_cast<std::size_t>(DxfKindsMax))
      res.notRead.push_back({std::move(kind), 1});
    else
      ++res.notReadOther;
  }

  // The value of an extrusion group (210, 220, 230) into e; nothing for
  // any other code.
  std::optional<Got> ExtrusionGroup(int code, Extrusion& e) {
    switch (code) {
      case 210: return sc.NextNumber(e.x);
      case 220: return sc.NextNumber(e.y);
      case 230: return sc.NextNumber(e.z);
      default: return std::nullopt;
    }
  }

  // GetVertex: POINT and VERTEX. Complete when both 10 and 20 were read.
  // A polyline's vertex also gives its bulge (42, 0 when absent).
  bool GetVertex(double& x, double& y, double* bulge) {
    x = DxfMissing;
    y = DxfMissing;
    if (bulge) *bulge = 0;
    return ReadGroups([&](int code) {
      if (code == 10) return sc.NextNumber(x);
      if (code == 20) return sc.NextNumber(y);
      if (code == 42 && bulge) return sc.NextNumber(*bulge);
      return sc.SkipLine();
    });
  }

  bool GetLine(double (&p)[4]) {
    for (double& c : p) c = DxfMissing;
    return ReadGroups([&](int code) {
      switch (code) {
        case 10: return sc.NextNumber(p[0]);
        case 20: return sc.NextNumber(p[1]);
        case 11: return sc.NextNumber(p[2]);
        case 21: return sc.NextNumber(p[3]);
        default: return sc.SkipLine();
      }
    });
  }

  // GetCirle: ARC and CIRCLE; angles in degrees, 0 when absent. The centre
  // is in the plane of the extrusion direction.
  bool GetCirle(double& cx, double& cy, double& r, double& a1, double& a2, Extrusion& ex) {
    cx = cy = r = DxfMissing;
    a1 = a2 = 0;
    ex = Extrusion{};
    return ReadGroups([&](int code) {
      switch (code) {
        case 10: return sc.NextNumber(cx);
        case 20: return sc.NextNumber(cy);
        case 40: return sc.NextNumber(r);
        case 50: return sc.NextNumber(a1);
        case 51: return sc.NextNumber(a2);
        default:
          if (std::optional<Got> g = ExtrusionGroup(code, ex)) return *g;
          return sc.SkipLine();
      }
    });
  }

  // GetEllipse: centre, major-axis end relative to it, axis ratio (in p),
  // the start and end parameters (0 and a whole turn when absent) and the
  // extrusion direction, about which the parameter turns.
  bool GetEllipse(double (&p)[5], double& t1, double& t2, Extrusion& ex) {
    for (double& c : p) c = DxfMissing;
    t1 = 0;
    t2 = 2 * Pi;
    ex = Extrusion{};
    return ReadGroups([&](int code) {
      switch (code) {
        case 10: return sc.NextNumber(p[0]);
        case 20: return sc.NextNumber(p[1]);
        case 11: return sc.NextNumber(p[2]);
        case 21: return sc.NextNumber(p[3]);
        case 40: return sc.NextNumber(p[4]);
        case 41: return sc.NextNumber(t1);
        case 42: return sc.NextNumber(t2);
        default:
          if (std::optional<Got> g = ExtrusionGroup(code, ex)) return *g;
          return sc.SkipLine();
      }
    });
  }

  bool GetPolyLine(int& flags, Extrusion& ex) {
    flags = 0;
    ex = Extrusion{};
    return ReadGroups([&](int code) {
      if (code == 70) return sc.NextInteger(flags);
      if (std::optional<Got> g = ExtrusionGroup(code, ex)) return *g;
      return sc.SkipLine();
    });
  }

  bool GetEntity() {
    return ReadGroups([&](int) { return sc.SkipLine(); });
  }

  // A SECTION record: the section it opens is its group 2.
  bool GetSection(bool& entities) {
    entities = false;
    return ReadGroups([&](int code) {
      if (code != 2) return sc.SkipLine();
      std::string_view value;
      if (!sc.Next(value)) return Got::End;
      entities = value == "ENTITIES";
      return Got::Ok;
    });
  }

  // A skipped record that may close the file without a following group
  // code (ENDSEC, SEQEND): true when the file simply ends there.
  bool EndsHere() { return sc.RestIsBlank(); }

  void SkipListAdd(std::string_view name, std::size_t at) {
    ++res.skipped;
    if (res.skipped > DxfSkipListMax) return;
    res.skipList.append(name);
    res.skipList += '(';
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, at);
    res.skipList.append(buf, r.ptr);
    res.skipList += ")\r\n";
  }

  // The chords of the ellipse arc from parameter t1 to t2 (radians,
  // counter-clockwise about the extrusion direction, side +1 for +Z and
  // -1 for -Z): centre (cx, cy), major axis (mx, my) from it, ratio of
  // the minor axis to the major. The ends lie at t1, at every multiple of
  // 10 degrees between (where the whole ellipse has its corners) and at
  // t2. False when the batch cannot take them (TooMany is set).
  bool EllipseArc(double cx, double cy, double mx, double my, double ratio, double side, double t1, double t2) {
    const double turn = 2 * Pi;
    double span = std::fmod(t2 - t1, turn);
    if (span < 0) span += turn;
    t1 = std::fmod(t1, turn);
    if (t1 < 0) t1 += turn;
    t2 = t1 + span;
    const double nx = -my * ratio * side, ny = mx * ratio * side;
    auto at = [&](double t, double& x, double& y) {
      x = cx + mx * std::cos(t) + nx * std::sin(t);
      y = cy + my * std::cos(t) + ny * std::sin(t);
    };
    // A corner this close to an end would give a chord of no length.
    constexpr double Near = 1e-9;
    double px, py;
    at(t1, px, py);
    for (int i = static_cast<int>(std::floor(t1 / Rad(10))) + 1;; ++i) {
      const double t = Rad(10.0 * i);
      if (t >= t2 - Near) break;
      if (t <= t1 + Near) continue;
      double x, y;
      at(t, x, y);
      if (!Add({ImportItem::Kind::Line, px, py, x, y, 0})) return false;
      px = x;
      py = y;
    }
    double x, y;
    at(t2, x, y);
    return Add({ImportItem::Kind::Line, px, py, x, y, 0});
  }

  // One segment of a polyline, from (x1, y1) with that vertex's bulge to
  // (x2, y2): a PolylineArc when it bulges, else a line.
  bool Segment(double x1, double y1, double bulge, double x2, double y2) {
    if (bulge != 0) return Add({ImportItem::Kind::PolylineArc, x1, y1, x2, y2, bulge});
    return Add({ImportItem::Kind::Line, x1, y1, x2, y2, 0});
  }

  // The vertex run of a POLYLINE: the name of the first record after the
  // POLYLINE header is in name. A 2-D polyline's vertices and bulges are
  // in the plane of its extrusion direction: mirrored in X for -Z, and
  // the whole polyline left out when tilted; a 3-D polyline or mesh
  // (flags 8, 16, 64) has its vertices in the drawing's axes. Leaves in
  // name the record that follows the polyline (empty with atEnd set when
  // the file ends cleanly).
  bool PolylineRun(int flags, const Extrusion& ex, const std::string& named, std::size_t at,
                   std::string_view& name, bool& haveName, bool& atEnd) {
    const bool flat = (flags & (8 | 16 | 64)) == 0;
    const Facing facing = flat ? FacingOf(ex) : Facing::Up;
    const double side = facing == Facing::Down ? -1 : 1;
    bool havePrev = false, haveFirst = false;
    double fx = 0, fy = 0, px = 0, py = 0, pb = 0;
    int segments = 0;
    std::string_view line;
    if (!sc.Next(line)) {
      Fail(DxfStatus::Truncated, {});
      return false;
    }
    while (line == "VERTEX") {
      double x, y, b;
      if (!GetVertex(x, y, &b)) return false;
      // A vertex without coordinates takes no part in the chain.
      if (x != DxfMissing && y != DxfMissing) {
        x *= side;
        b = flat ? b * side : 0;
        if (havePrev) {
          if (facing != Facing::Tilted && !Segment(px, py, pb, x, y)) return false;
          ++segments;
        }
        if (!haveFirst) {
          fx = x;
          fy = y;
          haveFirst = true;
        }
        px = x;
        py = y;
        pb = b;
        havePrev = true;
      }
      if (!sc.Next(line)) {
        Fail(DxfStatus::Truncated, {});
        return false;
      }
    }
    if ((flags & 1) && segments > 0) {
      // The closing segment bulges by the last vertex's bulge.
      const bool added = facing == Facing::Tilted || (pb != 0 ? Segment(px, py, pb, fx, fy)
                                                              : Add({ImportItem::Kind::Line, fx, fy, px, py, 0}));
      if (!added) return false;
      ++segments;
    }
    if (segments > 0 && facing != Facing::Tilted)
      ++res.batch.entities;
    else
      LeaveOut(named, at);
    if (NameIs(line, "SEQEND")) {
      if (EndsHere()) {
        atEnd = true;
        return true;
      }
      if (!GetEntity()) return false;
      haveName = false;
    } else {
      // No SEQEND: the record read is the next entity.
      name = line;
      haveName = true;
    }
    return true;
  }

  void Run() {
    std::string_view line;
    bool found = false;
    while (sc.Next(line)) {
      if (line == "ENTITIES") {
        found = true;
        break;
      }
    }
    if (!found) {
      res.status = DxfStatus::NoEntities;
      return;
    }
    entitiesAt = sc.Position();
    sc.Next(line);  // the group code in front of the first entity

    // Degrees to radians as a * pi / 180, in that order.
    auto rad = [](double a) { return a * Pi / 180.0; };
    std::string_view name;
    bool haveName = false;
    for (;;) {
      if (!haveName && !sc.Next(name)) return;
      haveName = false;
      std::string blankName;
      if (TrimBlanks(name).empty()) {
        // The look ahead moves the text the name is a view of.
        blankName = name;
        if (EndsHere()) return;
        name = blankName;
      }
      const std::size_t at = sc.Position();

      if (NameIs(name, "POINT") || NameIs(name, "VERTEX")) {
        const std::string named(name);
        double x, y;
        if (!GetVertex(x, y, nullptr)) return;
        if (x != DxfMissing && y != DxfMissing) {
          if (!Add({ImportItem::Kind::Point, x, y, 0, 0, 0})) return;
          ++res.batch.entities;
        } else {
          LeaveOut(named, at);
        }
      } else if (NameIs(name, "LINE")) {
        const std::string named(name);
        double p[4];
        if (!GetLine(p)) return;
        if (p[0] != DxfMissing && p[1] != DxfMissing && p[2] != DxfMissing && p[3] != DxfMissing) {
          if (!Add({ImportItem::Kind::Line, p[0], p[1], p[2], p[3], 0})) return;
          ++res.batch.entities;
        } else {
          LeaveOut(named, at);
        }
      } else if (NameIs(name, "ARC") || NameIs(name, "CIRCLE")) {
        const std::string named(name);
        double cx, cy, r, a1, a2;
        Extrusion ex;
        if (!GetCirle(cx, cy, r, a1, a2, ex)) return;
        const Facing facing = FacingOf(ex);
        if (cx != DxfMissing && cy != DxfMissing && r != DxfMissing && facing != Facing::Tilted) {
          if (facing == Facing::Down) {
            // Seen from +Z the circle's plane is mirrored in X and its arc
            // runs the other way round. Both angles 0 is a full circle.
            cx = -cx;
            if (a1 != 0 || a2 != 0) {
              // Kept at or above 0 and apart from 0 and 0.
              const double b1 = 180 - a2, b2 = 180 - a1;
              const double shift = b1 < 0 || (b1 == 0 && b2 == 0) ? 360 : 0;
              a1 = b1 + shift;
              a2 = b2 + shift;
            }
          }
          if (!Add({ImportItem::Kind::Arc, cx, cy, rad(a1), rad(a2), r})) return;
          ++res.batch.entities;
        } else {
          LeaveOut(named, at);
        }
      } else if (NameIs(name, "ELLIPSE")) {
        const std::string named(name);
        double p[5], t1, t2;
        Extrusion ex;
        if (!GetEllipse(p, t1, t2, ex)) return;
        const Facing facing = FacingOf(ex);
        bool complete = facing != Facing::Tilted;
        for (double c : p) complete = complete && c != DxfMissing;
        if (!complete) {
          LeaveOut(named, at);
          continue;
        }
        double span = std::fmod(t2 - t1, 2 * Pi);
        if (span < 0) span += 2 * Pi;
        if (IsEqual(span, 0) || IsEqual(span, 2 * Pi)) {
          if (!Add({ImportItem::Kind::Ellipse, p[0], p[1], p[0] + p[2], p[1] + p[3], p[4]})) return;
        } else if (!EllipseArc(p[0], p[1], p[2], p[3], p[4], facing == Facing::Down ? -1 : 1, t1, t2)) {
          return;
        }
        ++res.batch.entities;
      } else if (NameIs(name, "POLYLINE")) {
        // A polyline cut short is one object cut short: its lines go.
        const std::string named(name);
        const std::size_t itemsBefore = res.batch.items.size();
        const int recordsBefore = res.batch.records;
        const int entitiesBefore = res.batch.entities;
        int flags;
        Extrusion ex;
        if (!GetPolyLine(flags, ex)) return;
        bool atEnd = false;
        if (!PolylineRun(flags, ex, named, at, name, haveName, atEnd)) {
          res.batch.items.resize(itemsBefore);
          res.batch.records = recordsBefore;
          res.batch.entities = entitiesBefore;
          return;
        }
        if (atEnd) return;
      } else if (NameIs(name, "EOF")) {
        return;
      } else if (NameIs(name, "ENDSEC")) {
        // The end of a section is not an entity: not listed.
        inEntities = false;
        if (EndsHere()) return;
        if (!GetEntity()) return;
      } else if (NameIs(name, "SECTION")) {
        // Listed, as any record that is no entity the import reads, but
        // not counted: what the entities of its section are decides.
        SkipListAdd(name, at);
        if (!GetSection(inEntities)) return;
      } else {
        LeaveOut(name, at);
        if (!GetEntity()) return;
      }
    }
  }
};

}  // namespace

bool DxfReadInteger(std::string_view text, int& value) {
  std::string_view t = TrimBlanks(text);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  int v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value = v;
  return true;
}

bool DxfReadNumber(std::string_view text, double& value) {
  std::string_view t = TrimBlanks(text);
  if (!t.empty() && t[0] == '+') {
    t.remove_prefix(1);
    if (!t.empty() && t[0] == '-') return false;
  }
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The number is the whole text: "2,5" is no number, not 2.
  if (r.ec != std::errc() || r.ptr == t.data() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

namespace {

DxfParseResult Parse(ReadFn read, std::size_t totalBytes, int maxRecords, std::size_t blockBytes,
                     const std::function<std::string()>& readError) {
  DxfParseResult res;
  Parser p{LineScanner(std::move(read), blockBytes, totalBytes), res, maxRecords};
  p.Run();
  // A NUL byte anywhere makes the file binary, whatever came before it.
  if (!p.sc.SawNul() && !p.sc.Failed()) p.sc.ReadRest();
  if (p.sc.SawNul()) {
    res = DxfParseResult{};
    res.status = DxfStatus::Binary;
  } else if (p.sc.Failed()) {
    res = DxfParseResult{};
    res.status = DxfStatus::Unreadable;
    res.errorText = readError();
  }
  // A file cut short keeps the entities read whole before the cut.
  if (res.status != DxfStatus::Ok && res.status != DxfStatus::Truncated) res.batch = ImportBatch{};
  return res;
}

}  // namespace

DxfParseResult ParseDXF(std::string_view text, int maxRecords, std::size_t blockBytes) {
  std::size_t at = 0;
  auto read = [text, &at](char* to, std::size_t n) -> long {
    n = std::min(n, text.size() - at);
    std::memcpy(to, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
  return Parse(read, text.size(), maxRecords, blockBytes, [] { return std::string(); });
}

DxfParseResult ReadDXF(const std::string& path, int maxRecords, std::size_t blockBytes) {
  platform::FileReader file(PlatformWords());
  if (file.Open(path) != platform::ReadStatus::Ok) {
    DxfParseResult res;
    res.status = DxfStatus::Unreadable;
    res.errorText = file.Error().empty() ? "Filen finns inte: " + path : file.Error();
    return res;
  }
  auto read = [&file](char* to, std::size_t n) { return file.Read(to, n); };
  // A small file needs no more than its size (the buffer grows if it grew).
  return Parse(read, file.Size(), maxRecords, std::min(blockBytes, file.Size() + 16),
               [&file] { return file.Error(); });
}
