#include "app/files/drawingfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/services/calltrace.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/msgbox.h"
#include "platform/textcodec.h"

namespace {

// ---- writing ----

// Writes the significant digits digits[0..nd) of a value with the decimal
// exponent exp (the first digit's place) in the format's layout.
void AppendDigits(std::string& out, bool negative, const char* digits, int nd, int exp) {
  if (negative) out += '-';
  if (exp >= 15 || exp < -4) {
    out += digits[0];
    if (nd > 1) {
      out += '.';
      out.append(digits + 1, static_cast<size_t>(nd - 1));
    }
    out += 'E';
    out += exp < 0 ? '-' : '+';
    const int ae = std::abs(exp);
    if (ae < 10) out += '0';
    char eb[8];
    auto er = std::to_chars(eb, eb + sizeof eb, ae);
    out.append(eb, er.ptr);
  } else if (exp >= 0) {
    const int intDigits = exp + 1;
    for (int i = 0; i < intDigits; ++i) out += i < nd ? digits[i] : '0';
    if (nd > intDigits) {
      out += '.';
      out.append(digits + intDigits, static_cast<size_t>(nd - intDigits));
    }
  } else {
    out += '.';
    out.append(static_cast<size_t>(-exp - 1), '0');
    out.append(digits, static_cast<size_t>(nd));
  }
}

constexpr uint64_t kPow10U64[] = {1ull,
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

// The 15 significant digits of a in [1e-5, 1e15), rounded from its exact
// binary value with ties to even, as an integer q in [1e14, 1e15) and the
// decimal exponent of its first digit. a = m * 2^-s exactly, so
// a * 10^k = m * 10^k / 2^s is an integer division with a remainder.
// False when the value is outside that range.
bool FifteenDigits(double a, uint64_t& q, int& exp) {
  if (!(a >= 1e-5 && a < 1e15)) return false;
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int s = 1075 - static_cast<int>(bits >> 52);  // 3..69 in this range
  exp = static_cast<int>(std::floor(std::log10(a)));
  for (int tries = 0; tries < 3; ++tries) {
    const int k = 14 - exp;
    if (k < 0 || k > 19) return false;
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow10U64[k];
    const uint64_t whole = static_cast<uint64_t>(p >> s);
    if (whole < kPow10U64[14]) {
      --exp;
      continue;
    }
    if (whole >= kPow10U64[15]) {
      ++exp;
      continue;
    }
    const unsigned __int128 rest = p & ((static_cast<unsigned __int128>(1) << s) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
    q = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
    if (q == kPow10U64[15]) {
      q = kPow10U64[14];
      ++exp;
    }
    return true;
  }
  return false;
}

void AppendNumber(std::string& out, double v) {
  if (v == 0 || !std::isfinite(v)) {
    out += '0';
    return;
  }
  // Whole numbers below 10^15 are exact as integers and the most common
  // value in a drawing; they need no rounding.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    out.append(buf, r.ptr);
    return;
  }
  char digits[16];
  int nd = 0;
  int exp = 0;
  uint64_t q = 0;
  if (FifteenDigits(std::fabs(v), q, exp)) {
    for (int i = 14; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + q % 10);
      q /= 10;
    }
    nd = 15;
  } else {
    // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]xx
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    const size_t epos = sci.find('e');
    for (size_t i = 0; i < epos; ++i)
      if (sci[i] != '.') digits[nd++] = sci[i];
    std::from_chars(sci.data() + epos + (sci[epos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  }
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  AppendDigits(out, v < 0, digits, nd, exp);
}

void AppendText(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// ---- reading ----

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// Takes the fields one after another. A field ends at a comma or a line
// end; blank lines between fields are passed over.
class FieldReader {
 public:
  explicit FieldReader(std::string_view s) : s_(s) {}

  // True when only blanks and line ends are left.
  bool AtEnd() {
    SkipBlank();
    return p_ >= s_.size();
  }

  // A text field: quoted (a doubled quote inside is one quote; whatever
  // follows the closing quote up to the separator is passed over) or bare.
  // Like every field it must be followed by a separator or a line end.
  // Nothing at the end of the input or an unclosed quote: nullopt.
  std::optional<std::string> Text() {
    if (AtEnd()) return std::nullopt;
    std::string out;
    if (s_[p_] == '"') {
      ++p_;
      for (;;) {
        const size_t q = s_.find('"', p_);
        if (q == std::string_view::npos) return std::nullopt;
        out.append(s_.data() + p_, q - p_);
        p_ = q + 1;
        if (p_ < s_.size() && s_[p_] == '"') {
          out += '"';
          ++p_;
          continue;
        }
        break;
      }
      while (p_ < s_.size() && s_[p_] != ',' && !IsLineEnd(s_[p_])) ++p_;
      // Cut by the end of the input, the closing quote may be the first
      // half of a doubled one.
      if (p_ >= s_.size()) return std::nullopt;
      EndField();
      return out;
    }
    out = std::string(Bare());
    if (cutByEnd_) return std::nullopt;
    return out;
  }

  // A number field's text; nullopt at the end, when a text stands there,
  // or when the input stops right after it: every record the writer makes
  // ends with a line end, so a field cut by the end of the file may be
  // missing characters.
  std::optional<std::string_view> Raw() {
    if (AtEnd() || s_[p_] == '"') return std::nullopt;
    std::string_view f = Bare();
    if (cutByEnd_) return std::nullopt;
    return f;
  }

  // Decimal text with '.', an optional sign and exponent ("-.25",
  // "2.5E-07", "+3"); nothing else (no "inf", no "nan", no hex).
  std::optional<double> Number() {
    if (AtEnd()) return std::nullopt;
    double fast;
    if (PlainNumber(fast)) return fast;
    auto raw = Raw();
    if (!raw || raw->empty()) return std::nullopt;
    std::string_view f = *raw;
    if (f.front() == '+') f.remove_prefix(1);
    // from_chars reads the rest; a digit or point after the sign keeps
    // out its "inf" and "nan".
    const size_t lead = !f.empty() && f.front() == '-' ? 1 : 0;
    if (f.size() <= lead || !((f[lead] >= '0' && f[lead] <= '9') || f[lead] == '.')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  }

  std::optional<long long> Integer() {
    if (AtEnd()) return std::nullopt;
    // Plain digits up to the separator are read here.
    {
      size_t q = p_;
      const bool neg = s_[q] == '-';
      q += neg;
      const size_t d = q;
      long long v = 0;
      while (q < s_.size() && q - d < 18 && IsDigit(s_[q])) v = v * 10 + (s_[q++] - '0');
      if (q > d && q < s_.size() && IsSeparator(s_[q])) {
        p_ = q;
        EndField();
        return neg ? -v : v;
      }
    }
    auto raw = Raw();
    if (!raw || raw->empty()) return std::nullopt;
    std::string_view s = *raw;
    if (s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
  }

 private:
  static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
  static bool IsSeparator(char c) { return c == ',' || IsLineEnd(c); }

  // A number as the writer writes it, read where it stands: an optional
  // sign, up to 19 digits with a point among them, an optional exponent,
  // then a separator. When its digits make an integer below 2^53 and its
  // power of ten is at most 22 either way, one exact multiplication or
  // division gives the correctly rounded value, as from_chars would. False
  // (nothing taken) for anything else.
  bool PlainNumber(double& value) {
    const size_t n = s_.size();
    size_t q = p_;
    const bool neg = s_[q] == '-';
    if (neg || s_[q] == '+') ++q;
    uint64_t m = 0;
    int digits = 0, decimals = 0;
    while (q < n && IsDigit(s_[q])) {
      m = m * 10 + static_cast<unsigned>(s_[q++] - '0');
      ++digits;
    }
    if (q < n && s_[q] == '.') {
      ++q;
      while (q < n && IsDigit(s_[q])) {
        m = m * 10 + static_cast<unsigned>(s_[q++] - '0');
        ++digits;
        ++decimals;
      }
    }
    if (digits == 0 || digits > 19 || m > (uint64_t(1) << 53)) return false;
    int exp = -decimals;
    if (q < n && (s_[q] == 'E' || s_[q] == 'e')) {
      ++q;
      const bool eneg = q < n && s_[q] == '-';
      if (q < n && (s_[q] == '-' || s_[q] == '+')) ++q;
      const size_t d = q;
      int e = 0;
      while (q < n && q - d < 4 && IsDigit(s_[q])) e = e * 10 + (s_[q++] - '0');
      if (q == d) return false;
      exp += eneg ? -e : e;
    }
    if (q >= n || !IsSeparator(s_[q]) || exp < -22 || exp > 22) return false;
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v = static_cast<double>(m);
    v = exp < 0 ? v / kPow10[-exp] : v * kPow10[exp];
    value = neg ? -v : v;
    p_ = q;
    EndField();
    return true;
  }

  void SkipBlank() {
    while (p_ < s_.size() && (IsSpace(s_[p_]) || IsLineEnd(s_[p_]))) ++p_;
  }
  std::string_view Bare() {
    const size_t start = p_;
    while (p_ < s_.size() && s_[p_] != ',' && !IsLineEnd(s_[p_])) ++p_;
    std::string_view f = Trim(s_.substr(start, p_ - start));
    cutByEnd_ = p_ >= s_.size();
    EndField();
    return f;
  }
  void EndField() {
    if (p_ >= s_.size()) return;
    if (s_[p_] == ',') {
      ++p_;
    } else if (s_[p_] == '\r') {
      ++p_;
      if (p_ < s_.size() && s_[p_] == '\n') ++p_;
    } else if (s_[p_] == '\n') {
      ++p_;
    }
  }

  std::string_view s_;
  size_t p_ = 0;
  bool cutByEnd_ = false;  // the last bare field ran into the end of the input
};

bool InLimit(double v, double maxValue) { return std::fabs(v) <= maxValue; }

bool ValidObject(RitObjekt& o, const GeoLimits& lim) {
  switch (o.Typ) {
    case 1:
      return InLimit(o.X1, lim.MaxValue) && InLimit(o.Y1, lim.MaxValue) &&
             InLimit(o.X2, lim.MaxValue) && InLimit(o.Y2, lim.MaxValue);
    case 2:
      o.R = std::fabs(o.R);
      return o.R >= lim.MinRadius && o.R <= lim.MaxValue && InLimit(o.CX, lim.MaxValue) &&
             InLimit(o.CY, lim.MaxValue);
    case 3:
      return InLimit(o.X1, lim.MaxValue) && InLimit(o.Y1, lim.MaxValue);
    default:
      return false;
  }
}

bool ValidElementType(long long t) {
  return (t >= VVPoint && t <= VVArcCCW) || (t >= VVPoint + VVIncrement && t <= VVArcCCW + VVIncrement) ||
         t == VVText;
}

bool ValidElement(const VVElement& e, const GeoLimits& lim) {
  if (!ValidElementType(e.Typ)) return false;
  for (double v : {e.X1, e.Y1, e.X2, e.Y2, e.CX, e.CY, e.R})
    if (!InLimit(v, lim.MaxValue)) return false;
  return true;
}

// Reads one object record; false when a field is missing or not a number.
bool ReadObject(FieldReader& in, RitObjekt& o) {
  auto typ = in.Integer();
  if (!typ || *typ < -32768 || *typ > 32767) return false;
  o.Typ = static_cast<int>(*typ);
  for (double* f : {&o.CX, &o.CY, &o.R, &o.V, &o.X1, &o.Y1, &o.X2, &o.Y2}) {
    auto v = in.Number();
    if (!v) return false;
    *f = *v;
  }
  return true;
}

bool ReadElement(FieldReader& in, VVElement& e) {
  auto typ = in.Integer();
  if (!typ || *typ < -32768 || *typ > 32767) return false;
  e.Typ = static_cast<int>(*typ);
  for (double* f : {&e.CX, &e.CY, &e.R, &e.Reserved1, &e.Reserved2, &e.X1, &e.Y1, &e.X2, &e.Y2}) {
    auto v = in.Number();
    if (!v) return false;
    *f = *v;
  }
  auto name = in.Text();
  if (!name) return false;
  auto text = in.Text();
  if (!text) return false;
  e.Name = std::move(*name);
  e.Text = std::move(*text);
  return true;
}

// A count field: a whole number 0..MaxCount. The reserve is bounded by the
// input's size so a false count cannot ask for a huge block.
std::optional<int> ReadCount(FieldReader& in, const GeoLimits& lim, std::string& problem,
                             const char* what) {
  auto n = in.Integer();
  if (!n) {
    problem = std::string("antalet ") + what + " saknas eller är inget heltal";
    return std::nullopt;
  }
  if (*n < 0 || *n > lim.MaxCount) {
    problem = std::string("antalet ") + what + " (" + std::to_string(*n) + ") ligger utanför 0 till " +
              std::to_string(lim.MaxCount);
    return std::nullopt;
  }
  return static_cast<int>(*n);
}

std::string KText(Kernel& k, int id, const char* builtin) {
  if (k.GetText) {
    std::string s = k.GetText(id);
    if (!s.empty()) return s;
  }
  return builtin;
}

std::string OpenErrorTitle(Kernel& k) { return KText(k, 1065, "Fel vid öppning"); }

}  // namespace

GeoLimits KernelLimits(const Kernel& k) {
  GeoLimits limits;
  limits.MinRadius = k.MinRadius;
  limits.MaxValue = k.MaxValue;
  return limits;
}

std::optional<std::string> ReadDrawingText(Kernel& k, MsgBox* box, const std::string& FileName) {
  platform::ReadResult file = platform::ReadFileBytes(FileName);
  if (file.status == platform::ReadStatus::Missing) {
    ShowMissingFile(k, box, FileName);
    return std::nullopt;
  }
  if (file.status != platform::ReadStatus::Ok) {
    ShowFileRefused(k, box, FileName, "Filen kunde inte läsas: " + file.error);
    return std::nullopt;
  }
  return DecodeDrawingBytes(std::move(file.bytes));
}

std::string DecodeDrawingBytes(std::string bytes) {
  // Drawings are nearly always plain ASCII: test eight bytes at a time.
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    high |= w;
  }
  for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
  if ((high & 0x8080808080808080ull) == 0) return bytes;
  const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (!bom && platform::IsValidUtf8(bytes)) return bytes;
  return platform::DecodeText(bytes);
}

void ShowMissingFile(Kernel& k, MsgBox* box, const std::string& FileName) {
  if (!box) return;
  box->Show(KText(k, 1061, "Filen") + " \"" + FileName + "\" " +
                KText(k, 1062, "finns inte. Var god kontrollera filnamnet och försök igen"),
            OpenErrorTitle(k), MsgButtons::OK, MsgIcon::Critical);
}

void ShowFileRefused(Kernel& k, MsgBox* box, const std::string& FileName, const std::string& why) {
  if (!box) return;
  box->Show("Filen \"" + FileName + "\" öppnades inte.\r\n" + why + "\r\nRitningen är oförändrad.",
            OpenErrorTitle(k), MsgButtons::OK, MsgIcon::Critical);
}

void ShowFileWarning(Kernel& k, MsgBox* box, const std::string& FileName,
                     const std::vector<std::string>& notes) {
  if (!box) return;
  std::string text = "Filen \"" + FileName + "\" kunde inte läsas helt.";
  for (const std::string& n : notes) text += "\r\n" + n;
  box->Show(text, OpenErrorTitle(k), MsgButtons::OK, MsgIcon::Exclamation);
}

std::string FormatGeoNumber(double v) {
  std::string s;
  AppendNumber(s, v);
  return s;
}

std::string FormatGeoText(std::string_view text) {
  std::string s;
  AppendText(s, text);
  return s;
}

std::string WriteGeoText(const std::vector<RitObjekt>& RitObj, int objCount,
                         const std::vector<VVElement>& VVList, int vvCount, const std::string& header) {
  std::string out;
  out.reserve(64 + static_cast<size_t>(objCount) * 64 + static_cast<size_t>(vvCount) * 96);
  platform::AdviseHugePages(out.data(), out.capacity());
  AppendText(out, header);
  out += ",1\r\n";
  for (int i = 0; i < 5; ++i) out += "\"\"\r\n";
  AppendInt(out, objCount);
  out += "\r\n";
  for (int i = 1; i <= objCount; ++i) {
    const RitObjekt& o = RitObj[static_cast<size_t>(i)];
    AppendInt(out, o.Typ);
    for (double v : {o.CX, o.CY, o.R, o.V, o.X1, o.Y1, o.X2, o.Y2}) {
      out += ',';
      AppendNumber(out, v);
    }
    out += "\r\n";
  }
  AppendInt(out, vvCount);
  out += "\r\n";
  for (int i = 1; i <= vvCount; ++i) {
    const VVElement& e = VVList[static_cast<size_t>(i)];
    AppendInt(out, e.Typ);
    for (double v : {e.CX, e.CY, e.R, e.Reserved1, e.Reserved2, e.X1, e.Y1, e.X2, e.Y2}) {
      out += ',';
      AppendNumber(out, v);
    }
    out += ',';
    AppendText(out, e.Name);
    out += ',';
    AppendText(out, e.Text);
    out += "\r\n";
  }
  return out;
}

GeoReadResult ReadGeoText(std::string_view text, const std::string& header, const std::string& headerOld,
                          const GeoLimits& limits) {
  GeoReadResult res;
  FieldReader in(text);
  if (in.AtEnd()) {
    res.Status = GeoReadStatus::Empty;
    return res;
  }
  auto first = in.Text();
  if (!first || (*first != header && *first != headerOld)) {
    res.Status = GeoReadStatus::Foreign;
    res.Problem = "filen har inte en ritnings huvud";
    return res;
  }
  res.OldHeader = *first == headerOld;
  bool headOk = in.Integer().has_value();
  for (int i = 0; i < 5 && headOk; ++i) headOk = in.Text().has_value();
  if (!headOk) {
    res.Status = GeoReadStatus::Unreadable;
    res.Problem = "filens huvud är ofullständigt";
    return res;
  }

  auto objCount = ReadCount(in, limits, res.Problem, "objekt");
  if (!objCount) {
    res.Status = GeoReadStatus::Unreadable;
    return res;
  }
  res.ObjectsInFile = *objCount;
  // Every object record takes at least 18 characters.
  res.RitObj.reserve(1 + std::min<size_t>(static_cast<size_t>(*objCount), text.size() / 18));
  platform::AdviseHugePages(res.RitObj.data(), res.RitObj.capacity() * sizeof(RitObjekt));
  for (int i = 1; i <= *objCount; ++i) {
    RitObjekt o;
    if (!ReadObject(in, o)) {
      res.Status = GeoReadStatus::Truncated;
      res.Problem = "objekt " + std::to_string(i) + " av " + std::to_string(*objCount) +
                    " är ofullständigt eller felaktigt";
      return res;
    }
    if (ValidObject(o, limits))
      res.RitObj.push_back(o);
    else
      ++res.SkippedObjects;
  }
  if (res.OldHeader || in.AtEnd()) return res;

  std::string countProblem;
  auto vvCount = ReadCount(in, limits, countProblem, "NC-element");
  if (!vvCount) {
    res.Status = GeoReadStatus::Truncated;
    res.ToolpathCut = true;
    res.Problem = countProblem;
    return res;
  }
  res.ElementsInFile = *vvCount;
  res.VVList.reserve(1 + std::min<size_t>(static_cast<size_t>(*vvCount), text.size() / 28));
  platform::AdviseHugePages(res.VVList.data(), res.VVList.capacity() * sizeof(VVElement));
  for (int i = 1; i <= *vvCount; ++i) {
    VVElement e;
    if (!ReadElement(in, e)) {
      res.Status = GeoReadStatus::Truncated;
      res.ToolpathCut = true;
      res.Problem = "NC-element " + std::to_string(i) + " av " + std::to_string(*vvCount) +
                    " är ofullständigt eller felaktigt";
      return res;
    }
    if (ValidElement(e, limits))
      res.VVList.push_back(std::move(e));
    else
      ++res.SkippedElements;
  }
  return res;
}

void NewGEO(Kernel& k, DocumentState& doc) {
  AddCallTrace(k.ct, "NewGEO()");
  EmptyStore(k);
  k.Modified = false;
  doc.HasFileName = false;
  doc.GeoFileName.clear();
  if (doc.View) {
    doc.View->ClearNCCode();
    doc.View->SetMainCaption();
  }
  UpdatePoints(k);
}

bool SaveGEO(Kernel& k, DocumentState& doc, const std::string& FileName) {
  AddCallTrace(k.ct, "SaveGEO()");
  std::string error;
  bool ok = false;
  TrapErrors(k.ct, [&] {
    const std::string text = WriteGeoText(k.RitObj, k.RitObjCount, k.VVList, k.VVCount, doc.GeoHeader);
    ok = platform::WriteFileAtomic(FileName, text, &error);
    if (!ok) throw RunError(ErrFileAccess, "Ritningen kunde inte sparas i \"" + FileName + "\": " + error);
  });
  return ok;
}

GeoLoad LoadGEO(Kernel& k, DocumentState& doc, std::string& FileName) {
  AddCallTrace(k.ct, "LoadGEO() - " + FileName);
  FileName.erase(std::remove(FileName.begin(), FileName.end(), '"'), FileName.end());
  MsgBox* box = doc.Box ? doc.Box : KernelBox(k);

  std::optional<std::string> text = ReadDrawingText(k, box, FileName);
  if (!text) return GeoLoad::Refused;
  GeoReadResult r = ReadGeoText(*text, doc.GeoHeader, doc.GeoHeaderOld, KernelLimits(k));
  if (r.Status == GeoReadStatus::Foreign) {
    ShowFileRefused(k, box, FileName, "Filen är ingen ritning i Quendal-format.");
    return GeoLoad::Refused;
  }
  if (r.Status == GeoReadStatus::Unreadable) {
    ShowFileRefused(k, box, FileName, "Filen är skadad (" + r.Problem + ").");
    return GeoLoad::Refused;
  }

  NewGEO(k, doc);
  k.RitObjCount = static_cast<int>(r.RitObj.size()) - 1;
  k.RitObj = std::move(r.RitObj);
  k.VVCount = static_cast<int>(r.VVList.size()) - 1;
  k.VVList = std::move(r.VVList);
  UpdatePoints(k);
  if (doc.View) doc.View->RefreshDrawing();

  std::vector<std::string> notes;
  if (r.Status == GeoReadStatus::Truncated) {
    if (r.ToolpathCut)
      notes.push_back("NC-vägen är ofullständig (" + r.Problem + "). De " + std::to_string(k.VVCount) +
                      " NC-element som kunde läsas finns kvar.");
    else
      notes.push_back("Ritningen är ofullständig (" + r.Problem + "). De " + std::to_string(k.RitObjCount) +
                      " objekt som kunde läsas finns kvar; NC-vägen lästes inte.");
  }
  if (r.SkippedObjects + r.SkippedElements > 0)
    notes.push_back(std::to_string(r.SkippedObjects + r.SkippedElements) +
                    " poster med otillåtna värden lästes inte in.");
  if (notes.empty()) return GeoLoad::Loaded;
  ShowFileWarning(k, box, FileName, notes);
  return GeoLoad::Truncated;
}
