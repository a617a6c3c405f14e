#include "app/files/drawingfile_fields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/memory.h"
#include "platform/textcodec.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// Takes the fields one after another. A field ends at a comma or a line
// end; blank lines between fields are passed over. The input comes in
// blocks through one buffer: a field that runs past the bytes held is read
// again once more are there (the buffer grows for a field longer than
// itself), so the fields are what they would be in the whole text.
class FieldReader {
 public:
  FieldReader(GeoReadFn read, std::vector<char> buffer) : read_(std::move(read)), buf_(std::move(buffer)) {
    if (buf_.empty()) buf_.resize(1);
  }

  // Texts come from the input as Windows-1252 and are given as UTF-8.
  bool Cp1252 = false;
  // True when the input could not be read to its end.
  bool Failed() const { return failed_; }

  // True when only blanks and line ends are left.
  bool AtEnd() {
    for (;;) {
      SkipBlank();
      if (p_ < len_ || eof_) return p_ >= len_;
      Fill();
    }
  }

  // A text field: quoted (a doubled quote inside is one quote; whatever
  // follows the closing quote up to the separator is passed over) or bare.
  // Like every field it must be followed by a separator or a line end.
  // Nothing at the end of the input or an unclosed quote: nullopt.
  std::optional<std::string> Text() {
    std::string t;
    if (!Text(t)) return std::nullopt;
    return t;
  }
  // The same into out (which is left undefined when there is none).
  bool Text(std::string& out) {
    if (!(InPlace() && QuotedInPlace(out)) && !TextTaken(out)) return false;
    if (Cp1252) out = platform::Cp1252ToUtf8(out);
    return true;
  }

  // The number fields of a record one after another, each decimal text
  // with '.', an optional sign and exponent ("-.25", "2.5E-07", "+3");
  // nothing else (no "inf", no "nan", no hex). (Numbers come back through
  // pointers: an optional returned through memory costs a stalled load of
  // its flag in this hot loop.)
  bool Numbers(std::initializer_list<double*> fields) {
    auto f = fields.begin();
    while (f != fields.end()) {
      // With room for all the fields left, they are read in place one
      // after another without a look at p_ or the end of the bytes.
      if (p_ >= 16 && len_ - p_ >= kInPlaceRoom + static_cast<size_t>(fields.end() - f) * kInPlaceField) {
        const char* q = buf_.data() + p_;
        for (; f != fields.end(); ++f) {
          // A plain 0, the commonest field of all, costs no more than a look.
          if (q[0] == '0') {
            if (q[1] == ',') {
              **f = 0;
              q += 2;
              continue;
            }
            if (q[1] == '\r' && q[2] == '\n') {
              **f = 0;
              q += 3;
              continue;
            }
          }
          const char* next = PlainNumberAt(q, **f);
          if (next == nullptr) break;
          q = next;
        }
        p_ = static_cast<size_t>(q - buf_.data());
        if (f == fields.end()) return true;
      }
      if (!NumberTaken(**f)) return false;
      ++f;
    }
    return true;
  }

  bool Integer(long long& v) { return (InPlace() && PlainIntegerInPlace(v)) || IntegerTaken(v); }

 private:
  static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
  static bool IsSeparator(char c) { return c == ',' || IsLineEnd(c); }

  // The checked paths, apart from the in-place ones.
  [[gnu::noinline]] bool NumberTaken(double& v) {
    return Take([&] { return NumberHere(v); });
  }
  [[gnu::noinline]] bool IntegerTaken(long long& v) {
    return Take([&] { return IntegerHere(v); });
  }
  [[gnu::noinline]] bool TextTaken(std::string& out) {
    std::optional<std::string> t;
    if (!Take([&] { return (t = TextHere()).has_value(); })) return false;
    out = std::move(*t);
    return true;
  }

  // ---- the writer's plain forms, read in place ----
  //
  // Where the bytes held reach kInPlaceRoom past a field's start, a field
  // in the form the writer gives it is read right there, without checks
  // against the end of the bytes: no form taken here runs that far. Such a
  // field comes out as the checked readers below would give it; anything
  // else (blanks before it, more digits, a doubled quote...) is left to
  // them untouched.

  // Past the longest look: a sign, 16 bytes of digits and point, an
  // exponent of 3 digits and a CR LF.
  static constexpr size_t kInPlaceRoom = 64;
  // The most a number read in place takes: a sign, a point and 8 zeros,
  // 16 bytes of digits and point, an exponent and a CR LF.
  static constexpr size_t kInPlaceField = 34;

  bool InPlace() const { return p_ >= 16 && len_ - p_ >= kInPlaceRoom; }

  // Past the separator at q (a CR LF as one); nullptr when none is there.
  static const char* AfterSeparator(const char* q) {
    if (*q == ',' || *q == '\n') return q + 1;
    if (*q == '\r') return q + (q[1] == '\n' ? 2 : 1);
    return nullptr;
  }

  // Ends the field whose separator is at q: p_ after it.
  bool EndInPlace(const char* q) {
    q = AfterSeparator(q);
    if (q == nullptr) return false;
    p_ = static_cast<size_t>(q - buf_.data());
    return true;
  }

  // PlainNumber's form with a '-' or no sign, at most 8 digits before the
  // point, at most 16 significant digits after it and at most 3 exponent
  // digits. Where the digits and the point are is found in one look at 16
  // bytes, and the digit runs are read from words that end where they end,
  // without a branch on their lengths.
  // The field at q (16 bytes before it and kInPlaceRoom from it held):
  // where the next one starts, or nullptr when it is not in this form.
  [[gnu::always_inline]] static const char* PlainNumberAt(const char* q, double& value) {
    const bool neg = *q == '-';
    q += neg;
    // A number below 1 starts with the point: its zeros are passed over,
    // so the look starts at the first significant digit.
    const bool lead = *q == '.';
    uint64_t w;
    std::memcpy(&w, q + 1, 8);
    const char* d = q + lead * (1 + std::countr_zero(w ^ 0x3030303030303030u) / 8);
    const int skipped = static_cast<int>(d - q) - lead;
    uint64_t lo, hi;
    std::memcpy(&lo, d, 8);
    std::memcpy(&hi, d + 8, 8);
    // Bit i: byte i is not a digit; bit 16 stands for the bytes past the look.
    const uint32_t others = NonDigitBits(lo) | NonDigitBits(hi) << 8 | 1u << 16;
    const int first = std::countr_zero(others);
    const bool point = !lead & (d[first] == '.');
    const int end = point ? std::countr_zero(others & (others - 1)) : first;
    // The digits before the point and those after it (all of them when the
    // number starts with the point); fewer than 17 together, so m cannot
    // wrap.
    const int intDigits = lead ? 0 : first;
    const int fracDigits = lead ? first : end - first - point;
    if (intDigits > 8 || skipped + intDigits + fracDigits == 0) return nullptr;
    const uint64_t m =
        EightDigitsBefore(d + intDigits, intDigits) * kPow10U64[fracDigits] + DigitsBefore(d + end, fracDigits);
    if (m > (uint64_t(1) << 53)) return nullptr;
    q = d + end;
    int exp = -(skipped + fracDigits);
    if ((*q | 0x20) == 'e') {
      ++q;
      const bool eneg = *q == '-';
      q += *q == '-' || *q == '+';
      if (!IsDigit(*q)) return nullptr;
      int e = 0;
      for (int k = 0; k < 3 && IsDigit(*q); ++k) e = e * 10 + (*q++ - '0');
      exp += eneg ? -e : e;
    }
    if (exp < -22 || exp > 22) return nullptr;
    const double v = ExactScaled(m, exp);
    q = AfterSeparator(q);
    if (q == nullptr) return nullptr;
    value = std::bit_cast<double>(std::bit_cast<uint64_t>(v) | uint64_t(neg) << 63);  // v >= 0
    return q;
  }

  // Bit i set when byte i of the word is not a digit.
  static uint32_t NonDigitBits(uint64_t w) {
    // A digit's byte becomes its value; the high bit marks any other...
    const uint64_t x = w ^ 0x3030303030303030u;
    const uint64_t high = (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
    // ...and the eight high bits are gathered into the low byte.
    return static_cast<uint32_t>(((high >> 7) * 0x0102040810204080u) >> 56);
  }

  // The n <= 8 digits that end at e as a number (e - 8 is in the buffer):
  // the word's digits in its last bytes, the bytes before them dropped.
  static uint32_t EightDigitsBefore(const char* e, int n) {
    static constexpr uint64_t kLast[] = {0,
                                         0xFF00000000000000u,
                                         0xFFFF000000000000u,
                                         0xFFFFFF0000000000u,
                                         0xFFFFFFFF00000000u,
                                         0xFFFFFFFFFF000000u,
                                         0xFFFFFFFFFFFF0000u,
                                         0xFFFFFFFFFFFFFF00u,
                                         0xFFFFFFFFFFFFFFFFu};
    uint64_t w;
    std::memcpy(&w, e - 8, 8);
    return EightDigitValues((w ^ 0x3030303030303030u) & kLast[n]);
  }

  // The same for n <= 16 (e - 16 is in the buffer).
  static uint64_t DigitsBefore(const char* e, int n) {
    return uint64_t(EightDigitsBefore(e - 8, n > 8 ? n - 8 : 0)) * 100000000u +
           EightDigitsBefore(e, n < 8 ? n : 8);
  }

  // IntegerHere's plain digits.
  bool PlainIntegerInPlace(long long& value) {
    const char* q = buf_.data() + p_;
    const bool neg = *q == '-';
    q += neg;
    const char* d = q;
    long long v = 0;
    while (q - d < 18 && IsDigit(*q)) v = v * 10 + (*q++ - '0');
    if (q == d || !EndInPlace(q)) return false;
    value = neg ? -v : v;
    return true;
  }

  // A quoted text without a doubled quote, its separator right after the
  // closing quote.
  bool QuotedInPlace(std::string& out) {
    const char* s = buf_.data() + p_;
    if (*s != '"') return false;
    ++s;
    const char* end = buf_.data() + len_;
    const char* q = static_cast<const char*>(std::memchr(s, '"', static_cast<size_t>(end - s)));
    if (q == nullptr || end - q < 3 || q[1] == '"') return false;
    out.assign(s, q);
    return EndInPlace(q + 1);
  }

  // Reads one field with f (true: read); when f ran into the end of the
  // bytes held before the end of the input, reads it again with more.
  template <class F>
  bool Take(F&& f) {
    for (;;) {
      if (AtEnd()) return false;
      const size_t start = p_;
      more_ = false;
      const bool ok = f();
      if (!more_) return ok;
      p_ = start;
      Fill();
    }
  }

  // True when q is past the bytes held; before the end of the input that
  // means the field must be read again with more.
  bool Past(size_t q) {
    if (q < len_) return false;
    if (!eof_) more_ = true;
    return true;
  }

  // Keeps the bytes from p_ on and reads a block behind them.
  void Fill() {
    if (p_ > 0) {
      std::memmove(buf_.data(), buf_.data() + p_, len_ - p_);
      len_ -= p_;
      p_ = 0;
    }
    if (len_ == buf_.size()) buf_.resize(buf_.size() * 2);
    const long n = read_(buf_.data() + len_, buf_.size() - len_);
    if (n <= 0) {
      eof_ = true;
      failed_ = n < 0;
      return;
    }
    len_ += static_cast<size_t>(n);
  }

  char At(size_t q) const { return buf_[q]; }

  std::optional<std::string> TextHere() {
    std::string out;
    if (At(p_) == '"') {
      ++p_;
      for (;;) {
        const void* qp = std::memchr(buf_.data() + p_, '"', len_ - p_);
        if (qp == nullptr) {
          Past(len_);
          return std::nullopt;
        }
        const size_t q = static_cast<size_t>(static_cast<const char*>(qp) - buf_.data());
        out.append(buf_.data() + p_, q - p_);
        p_ = q + 1;
        if (!Past(p_) && At(p_) == '"') {
          out += '"';
          ++p_;
          continue;
        }
        if (more_) return std::nullopt;
        break;
      }
      while (!Past(p_) && At(p_) != ',' && !IsLineEnd(At(p_))) ++p_;
      // Cut by the end of the bytes held, the closing quote may be the
      // first half of a doubled one; at the real end of the input it
      // closes the text.
      if (more_) return std::nullopt;
      EndField();
      return out;
    }
    return std::string(Bare());
  }

  // A number field's text; nullopt when a text stands there. A field that
  // runs into the real end of the input is whole: a file need not end
  // with a line end.
  std::optional<std::string_view> Raw() {
    if (At(p_) == '"') return std::nullopt;
    return Bare();
  }

  bool NumberHere(double& value) {
    if (PlainNumber(value)) return true;
    if (more_) return false;
    auto raw = Raw();
    if (!raw || raw->empty()) return false;
    std::string_view f = *raw;
    if (f.front() == '+') f.remove_prefix(1);
    // from_chars reads the rest; a digit or point after the sign keeps
    // out its "inf" and "nan".
    const size_t lead = !f.empty() && f.front() == '-' ? 1 : 0;
    if (f.size() <= lead || !((f[lead] >= '0' && f[lead] <= '9') || f[lead] == '.')) return false;
    double v = 0;
    auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (r.ptr != f.data() + f.size()) return false;
    if (r.ec == std::errc::result_out_of_range) return LargestWritten(f, value);
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    value = v;
    return true;
  }

  // The writer's 15 digits of the largest doubles, 1.79769313486232E+308,
  // lie past the largest double: such a text is that double, so what the
  // drawing holds reads back. Anything larger is no number of a drawing.
  static bool LargestWritten(std::string_view f, double& value) {
    long double v = 0;
    auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size()) return false;
    const long double m = std::fabs(v);
    if (m < std::numeric_limits<double>::max() || m > 1.79769313486232e308L) return false;
    value = v < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return true;
  }

  bool IntegerHere(long long& value) {
    // Plain digits up to the separator are read here.
    {
      size_t q = p_;
      const bool neg = At(q) == '-';
      q += neg;
      const size_t d = q;
      long long v = 0;
      while (!Past(q) && q - d < 18 && IsDigit(At(q))) v = v * 10 + (At(q++) - '0');
      if (more_) return false;
      if (q > d && !Past(q) && IsSeparator(At(q))) {
        p_ = q;
        EndField();
        value = neg ? -v : v;
        return true;
      }
      if (more_) return false;
    }
    auto raw = Raw();
    if (!raw || raw->empty()) return false;
    std::string_view s = *raw;
    if (s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
  }

  // A number as the writer writes it, read where it stands: an optional
  // sign, up to 19 digits with a point among them, an optional exponent,
  // then a separator. When its digits make an integer below 2^53 and its
  // power of ten is at most 22 either way, one exact multiplication or
  // division gives the correctly rounded value, as from_chars would. False
  // (nothing taken) for anything else.
  bool PlainNumber(double& value) {
    size_t q = p_;
    const bool neg = At(q) == '-';
    if (neg || At(q) == '+') ++q;
    uint64_t m = 0;
    int digits = 0, decimals = 0;
    Digits(q, m, digits);
    if (!Past(q) && At(q) == '.') {
      ++q;
      const int before = digits;
      Digits(q, m, digits);
      decimals = digits - before;
    }
    if (more_ || digits == 0 || digits > 19 || m > (uint64_t(1) << 53)) return false;
    int exp = -decimals;
    if (!Past(q) && (At(q) == 'E' || At(q) == 'e')) {
      ++q;
      const bool eneg = !Past(q) && At(q) == '-';
      if (!Past(q) && (At(q) == '-' || At(q) == '+')) ++q;
      const size_t d = q;
      int e = 0;
      while (!Past(q) && q - d < 4 && IsDigit(At(q))) e = e * 10 + (At(q++) - '0');
      if (q == d) return false;
      exp += eneg ? -e : e;
    }
    if (Past(q) || !IsSeparator(At(q)) || exp < -22 || exp > 22) return false;
    const double v = ExactScaled(m, exp);
    value = neg ? -v : v;
    p_ = q;
    EndField();
    return true;
  }

  // Reads the digits from q on into m (which wraps past 19 of them).
  void Digits(size_t& q, uint64_t& m, int& digits) {
    while (!Past(q) && IsDigit(At(q))) {
      m = m * 10 + static_cast<unsigned>(At(q++) - '0');
      ++digits;
    }
  }

  // Eight digit values, one a byte, as a number, the first byte the
  // highest digit: pairs, then fours, then all eight.
  static uint32_t EightDigitValues(uint64_t v) {
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    return static_cast<uint32_t>(v);
  }

  // m * 10^exp for m <= 2^53 and |exp| <= 22: both operands exact, so the
  // one operation rounds correctly, as from_chars does.
  static double ExactScaled(uint64_t m, int exp) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double v = static_cast<double>(m);
    return exp < 0 ? v / kPow10[-exp] : v * kPow10[exp];
  }

  void SkipBlank() {
    while (p_ < len_ && (IsSpace(At(p_)) || IsLineEnd(At(p_)))) ++p_;
  }
  std::string_view Bare() {
    const size_t start = p_;
    while (!Past(p_) && At(p_) != ',' && !IsLineEnd(At(p_))) ++p_;
    std::string_view f = Trim(std::string_view(buf_.data() + start, p_ - start));
    EndField();
    return f;
  }
  // A CR ending the bytes held leaves its LF behind: the next field
  // passes it over as a blank line end.
  void EndField() {
    if (p_ >= len_) return;
    if (At(p_) == ',') {
      ++p_;
    } else if (At(p_) == '\r') {
      ++p_;
      if (p_ < len_ && At(p_) == '\n') ++p_;
    } else if (At(p_) == '\n') {
      ++p_;
    }
  }

  GeoReadFn read_;
  std::vector<char> buf_;
  size_t len_ = 0;  // bytes held
  size_t p_ = 0;    // next byte
  bool eof_ = false, failed_ = false;
  bool more_ = false;  // the field ran past the bytes held
};

bool InLimit(double v, double maxValue) { return std::fabs(v) <= maxValue; }

// Every number read is finite, and the store takes every finite line and
// point: only an arc has bounds.
bool ValidObject(RitObjekt& o, const GeoLimits& lim) {
  switch (o.Typ) {
    case 1:
    case 3: return true;
    case 2:
      o.R = std::fabs(o.R);
      return o.R >= lim.MinRadius && o.R <= lim.MaxValue && InLimit(o.CX, lim.MaxValue) &&
             InLimit(o.CY, lim.MaxValue);
    default: return false;
  }
}

// The store takes a toolpath element of any finite values.
bool ValidElementType(long long t) {
  return (t >= VVPoint && t <= VVArcCCW) || (t >= VVPoint + VVIncrement && t <= VVArcCCW + VVIncrement) ||
         t == VVText;
}

// Reads one object record; false when a field is missing or not a number.
bool ReadObject(FieldReader& in, RitObjekt& o) {
  long long typ = 0;
  if (!in.Integer(typ) || typ < -32768 || typ > 32767) return false;
  o.Typ = static_cast<int>(typ);
  return in.Numbers({&o.CX, &o.CY, &o.R, &o.V, &o.X1, &o.Y1, &o.X2, &o.Y2});
}

bool ReadElement(FieldReader& in, VVElement& e) {
  long long typ = 0;
  if (!in.Integer(typ) || typ < -32768 || typ > 32767) return false;
  e.Typ = static_cast<int>(typ);
  if (!in.Numbers({&e.CX, &e.CY, &e.R, &e.Reserved1, &e.Reserved2, &e.X1, &e.Y1, &e.X2, &e.Y2})) return false;
  return in.Text(e.Name) && in.Text(e.Text);
}

// A count field: a whole number 0..MaxCount. The reserve is bounded by the
// input's size so a false count cannot ask for a huge block.
std::optional<int> ReadCount(FieldReader& in, const GeoLimits& lim, std::string& problem, const char* what) {
  std::optional<long long> n;
  if (long long v = 0; in.Integer(v)) n = v;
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

// The toolpath part of the format, from its count on, into res.
void ReadToolpath(FieldReader& in, size_t bytes, const GeoLimits& limits, GeoReadResult& res) {
  std::string countProblem;
  auto vvCount = ReadCount(in, limits, countProblem, "NC-element");
  if (!vvCount) {
    res.Status = GeoReadStatus::Truncated;
    res.ToolpathCut = true;
    res.Problem = countProblem;
    return;
  }
  res.ElementsInFile = *vvCount;
  res.VVList.reserve(1 + std::min<size_t>(static_cast<size_t>(*vvCount), bytes / 28));
  platform::AdviseHugePages(res.VVList.data(), res.VVList.capacity() * sizeof(VVElement));
  for (int i = 1; i <= *vvCount; ++i) {
    VVElement& e = res.VVList.emplace_back();
    if (!ReadElement(in, e)) {
      res.VVList.pop_back();
      res.Status = GeoReadStatus::Truncated;
      res.ToolpathCut = true;
      res.Problem = "NC-element " + std::to_string(i) + " av " + std::to_string(*vvCount) +
                    " är ofullständigt eller felaktigt";
      return;
    }
    if (!ValidElementType(e.Typ)) {
      res.VVList.pop_back();
      ++res.SkippedElements;
    }
  }
}

// The format from a field reader over `bytes` bytes of input.
GeoReadResult ReadGeo(FieldReader& in, size_t bytes, const std::string& header, const std::string& headerOld,
                      const GeoLimits& limits) {
  GeoReadResult res;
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
  long long ignored = 0;
  bool headOk = in.Integer(ignored);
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
  res.RitObj.reserve(1 + std::min<size_t>(static_cast<size_t>(*objCount), bytes / 18));
  platform::AdviseHugePages(res.RitObj.data(), res.RitObj.capacity() * sizeof(RitObjekt));
  // Each record is read in the place it is kept in, and taken back when
  // it is not kept.
  for (int i = 1; i <= *objCount; ++i) {
    RitObjekt& o = res.RitObj.emplace_back();
    if (!ReadObject(in, o)) {
      res.RitObj.pop_back();
      res.Status = GeoReadStatus::Truncated;
      res.Problem =
          "objekt " + std::to_string(i) + " av " + std::to_string(*objCount) + " är ofullständigt eller felaktigt";
      return res;
    }
    if (!ValidObject(o, limits)) {
      res.RitObj.pop_back();
      ++res.SkippedObjects;
    }
  }
  if (res.OldHeader || in.AtEnd()) return res;
  ReadToolpath(in, bytes, limits, res);
  return res;
}

}  // namespace

GeoReadResult ReadGeoFields(GeoFieldInput input, const std::string& header, const std::string& headerOld,
                            const GeoLimits& limits, bool& failed) {
  FieldReader in(std::move(input.Read), std::move(input.Buffer));
  in.Cp1252 = input.Cp1252;
  GeoReadResult res = ReadGeo(in, input.Bytes, header, headerOld, limits);
  failed = in.Failed();
  return res;
}
