#include "app/files/dxf_parse.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Lines of a text held in memory; a line ends at CR LF, LF or CR. Nothing
// is copied: each line is a view into the text.
class LineScanner {
public:
    explicit LineScanner(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool Next(std::string_view& line)
    {
        if (p_ >= end_) return false;
        const char* s = p_;
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
        line = std::string_view(s, static_cast<std::size_t>(p_ - s));
        if (p_ < end_) {
            if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ++p_;
            ++p_;
        }
        ++lineNo_;
        return true;
    }

    // 1-based byte position of the next byte to be read.
    std::size_t Position() const { return static_cast<std::size_t>(p_ - begin_) + 1; }
    std::size_t LineNo() const { return lineNo_; }

    bool RestIsBlank() const
    {
        for (const char* q = p_; q < end_; ++q)
            if (!IsBlank(*q) && *q != '\r' && *q != '\n') return false;
        return true;
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    std::size_t lineNo_ = 0;
};

bool NameIs(std::string_view name, std::string_view upper)
{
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

    void Fail(DxfStatus st, std::string_view line)
    {
        res.status = st;
        res.errorLine = sc.LineNo();
        res.errorText = std::string(line.substr(0, 40));
    }

    // Reads the groups of one entity up to and including the code line "0".
    // onGroup(code, value) returns false when it could not use the value.
    // False on any fault; the status is set.
    template <class F>
    bool ReadGroups(F&& onGroup)
    {
        std::string_view line;
        for (;;) {
            if (!sc.Next(line)) { Fail(DxfStatus::Truncated, {}); return false; }
            int code = 0;
            if (!DxfReadInteger(line, code)) { Fail(DxfStatus::BadGroupCode, line); return false; }
            if (code == 0) return true;
            if (!sc.Next(line)) { Fail(DxfStatus::Truncated, {}); return false; }
            if (!onGroup(code, line)) { Fail(DxfStatus::BadValue, line); return false; }
        }
    }

    bool Add(const ImportItem& item)
    {
        int need = item.kind == ImportItem::Kind::Ellipse ? 36 : 1;
        if (res.batch.records > maxRecords - need) {
            res.status = DxfStatus::TooMany;
            res.errorLine = sc.LineNo();
            return false;
        }
        res.batch.records += need;
        res.batch.items.push_back(item);
        return true;
    }

    // GetVertex: POINT and VERTEX. Complete when both 10 and 20 were read.
    bool GetVertex(double& x, double& y)
    {
        x = DxfMissing;
        y = DxfMissing;
        return ReadGroups([&](int code, std::string_view v) {
            if (code == 10) return DxfReadNumber(v, x);
            if (code == 20) return DxfReadNumber(v, y);
            return true;
        });
    }

    bool GetLine(double (&p)[4])
    {
        for (double& c : p) c = DxfMissing;
        return ReadGroups([&](int code, std::string_view v) {
            switch (code) {
            case 10: return DxfReadNumber(v, p[0]);
            case 20: return DxfReadNumber(v, p[1]);
            case 11: return DxfReadNumber(v, p[2]);
            case 21: return DxfReadNumber(v, p[3]);
            default: return true;
            }
        });
    }

    // GetCirle: ARC and CIRCLE; angles in degrees, 0 when absent.
    bool GetCirle(double& cx, double& cy, double& r, double& a1, double& a2)
    {
        cx = cy = r = DxfMissing;
        a1 = a2 = 0;
        return ReadGroups([&](int code, std::string_view v) {
            switch (code) {
            case 10: return DxfReadNumber(v, cx);
            case 20: return DxfReadNumber(v, cy);
            case 40: return DxfReadNumber(v, r);
            case 50: return DxfReadNumber(v, a1);
            case 51: return DxfReadNumber(v, a2);
            default: return true;
            }
        });
    }

    // GetEllipse: centre, major-axis end relative to it, axis ratio. The
    // start and end parameters (41, 42) are not used: ellipses come in whole.
    bool GetEllipse(double (&p)[5])
    {
        for (double& c : p) c = DxfMissing;
        return ReadGroups([&](int code, std::string_view v) {
            double unused = 0;
            switch (code) {
            case 10: return DxfReadNumber(v, p[0]);
            case 20: return DxfReadNumber(v, p[1]);
            case 11: return DxfReadNumber(v, p[2]);
            case 21: return DxfReadNumber(v, p[3]);
            case 40: return DxfReadNumber(v, p[4]);
            case 41:
            case 42: return DxfReadNumber(v, unused);
            default: return true;
            }
        });
    }

    bool GetPolyLine(int& flags)
    {
        flags = 0;
        return ReadGroups([&](int code, std::string_view v) {
            if (code == 70) return DxfReadInteger(v, flags);
            return true;
        });
    }

    bool GetEntity()
    {
        return ReadGroups([](int, std::string_view) { return true; });
    }

    // A skipped record that may close the file without a following group
    // code (ENDSEC, SEQEND): true when the file simply ends there.
    bool EndsHere()
    {
        return sc.RestIsBlank();
    }

    void SkipListAdd(std::string_view name)
    {
        ++res.skipped;
        if (res.skipped > DxfSkipListMax) return;
        res.skipList.append(name);
        res.skipList += '(';
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, sc.Position());
        res.skipList.append(buf, r.ptr);
        res.skipList += ")\r\n";
    }

    // The vertex run of a POLYLINE: the name of the first record after the
    // POLYLINE header is in name. Leaves in name the record that follows
    // the polyline (empty with atEnd set when the file ends cleanly).
    bool PolylineRun(int flags, std::string_view& name, bool& haveName, bool& atEnd)
    {
        bool havePrev = false, haveFirst = false;
        double fx = 0, fy = 0, px = 0, py = 0;
        int lines = 0;
        std::string_view line;
        if (!sc.Next(line)) { Fail(DxfStatus::Truncated, {}); return false; }
        while (line == "VERTEX") {
            double x, y;
            if (!GetVertex(x, y)) return false;
            // A vertex without coordinates takes no part in the chain.
            if (x != DxfMissing && y != DxfMissing) {
                if (havePrev) {
                    if (!Add({ImportItem::Kind::Line, px, py, x, y, 0})) return false;
                    ++lines;
                }
                if (!haveFirst) { fx = x; fy = y; haveFirst = true; }
                px = x; py = y; havePrev = true;
            }
            if (!sc.Next(line)) { Fail(DxfStatus::Truncated, {}); return false; }
        }
        if ((flags & 1) && lines > 0) {
            if (!Add({ImportItem::Kind::Line, fx, fy, px, py, 0})) return false;
            ++lines;
        }
        if (lines > 0) ++res.batch.entities;
        if (NameIs(line, "SEQEND")) {
            if (EndsHere()) { atEnd = true; return true; }
            if (!GetEntity()) return false;
            haveName = false;
        } else {
            // No SEQEND: the record read is the next entity.
            name = line;
            haveName = true;
        }
        return true;
    }

    void Run()
    {
        std::string_view line;
        bool found = false;
        while (sc.Next(line)) {
            if (line == "ENTITIES") { found = true; break; }
        }
        if (!found) { res.status = DxfStatus::NoEntities; return; }
        sc.Next(line);  // the group code in front of the first entity

        // Degrees to radians as a * pi / 180, in that order.
        auto rad = [](double a) { return a * 3.14159265358979 / 180.0; };
        std::string_view name;
        bool haveName = false;
        for (;;) {
            if (!haveName && !sc.Next(name)) return;
            haveName = false;
            if (TrimBlanks(name).empty() && EndsHere()) return;

            if (NameIs(name, "POINT") || NameIs(name, "VERTEX")) {
                double x, y;
                if (!GetVertex(x, y)) return;
                if (x != DxfMissing && y != DxfMissing) {
                    if (!Add({ImportItem::Kind::Point, x, y, 0, 0, 0})) return;
                    ++res.batch.entities;
                }
            } else if (NameIs(name, "LINE")) {
                double p[4];
                if (!GetLine(p)) return;
                if (p[0] != DxfMissing && p[1] != DxfMissing && p[2] != DxfMissing && p[3] != DxfMissing) {
                    if (!Add({ImportItem::Kind::Line, p[0], p[1], p[2], p[3], 0})) return;
                    ++res.batch.entities;
                }
            } else if (NameIs(name, "ARC") || NameIs(name, "CIRCLE")) {
                double cx, cy, r, a1, a2;
                if (!GetCirle(cx, cy, r, a1, a2)) return;
                if (cx != DxfMissing && cy != DxfMissing && r != DxfMissing) {
                    if (!Add({ImportItem::Kind::Arc, cx, cy, rad(a1), rad(a2), r})) return;
                    ++res.batch.entities;
                }
            } else if (NameIs(name, "ELLIPSE")) {
                double p[5];
                if (!GetEllipse(p)) return;
                bool complete = true;
                for (double c : p) complete = complete && c != DxfMissing;
                if (complete) {
                    if (!Add({ImportItem::Kind::Ellipse, p[0], p[1], p[0] + p[2], p[1] + p[3], p[4]})) return;
                    ++res.batch.entities;
                }
            } else if (NameIs(name, "POLYLINE")) {
                int flags;
                if (!GetPolyLine(flags)) return;
                bool atEnd = false;
                if (!PolylineRun(flags, name, haveName, atEnd)) return;
                if (atEnd) return;
            } else if (NameIs(name, "EOF")) {
                return;
            } else if (NameIs(name, "ENDSEC")) {
                // The end of a section is not an entity: not listed.
                if (EndsHere()) return;
                if (!GetEntity()) return;
            } else {
                SkipListAdd(name);
                if (!GetEntity()) return;
            }
        }
    }
};

}  // namespace

bool DxfReadInteger(std::string_view text, int& value)
{
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool DxfReadNumber(std::string_view text, double& value)
{
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr == t.data() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

DxfParseResult ParseDXF(std::string_view text, int maxRecords)
{
    DxfParseResult res;
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        res.status = DxfStatus::Binary;
        return res;
    }
    // An entity takes some 60 bytes of text at the least.
    std::size_t guess = text.size() / 64 + 16;
    if (maxRecords >= 0 && guess > static_cast<std::size_t>(maxRecords)) guess = static_cast<std::size_t>(maxRecords);
    res.batch.items.reserve(guess);
    Parser p{LineScanner(text), res, maxRecords};
    p.Run();
    if (res.status != DxfStatus::Ok) res.batch = ImportBatch{};
    return res;
}
