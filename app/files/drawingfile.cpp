#include "app/files/drawingfile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/msgbox.h"
#include "platform/textcodec.h"
#include "services/calltrace.h"

namespace {

// ---- writing ----

// The most characters a number takes: "-1.23456789012346E-308". Its writer
// may store garbage up to kNumberSpill bytes from its start, past its end.
constexpr size_t kMaxNumberChars = 24;
constexpr size_t kNumberSpill = 40;

// The eight decimal digits of v < 10^8 as characters in one word, the
// first digit in the lowest byte: the halves, the quarters, then the
// single digits, each lane split by a multiplication that is exact for
// its range.
[[gnu::always_inline]] inline uint64_t EightDigitChars(uint32_t v) {
  const uint64_t halves = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  const uint64_t high2 = ((halves * 10486) >> 20) & 0x0000007F0000007Fu;  // /100 below 43699
  const uint64_t quarters = high2 | ((halves - 100 * high2) << 16);
  const uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Fu;  // /10 below 179
  return (tens | ((quarters - 10 * tens) << 8)) + 0x3030303030303030u;
}

// "E+05", "E-100".
char* PutExponent(char* p, int exp) {
  *p++ = 'E';
  *p++ = exp < 0 ? '-' : '+';
  const int ae = std::abs(exp);
  if (ae < 10) *p++ = '0';
  return std::to_chars(p, p + 4, ae).ptr;
}

void Store16(char* p, unsigned __int128 v) { std::memcpy(p, &v, 16); }

// Writes the 15 digits of q in [1e14, 1e15) with the decimal exponent exp
// (the first digit's place) in the format's layout at p, without the
// digits' trailing zeros; gives the end. The digits stay in registers and
// are stored shifted to their places.
char* PutFifteenDigits(char* p, bool negative, uint64_t q, int exp) {
  const uint64_t first7 = EightDigitChars(static_cast<uint32_t>(q / 100000000u));  // "0" and 7 digits
  const uint64_t last8 = EightDigitChars(static_cast<uint32_t>(q % 100000000u));
  // Byte i is digit i; byte 15 is 0.
  const unsigned __int128 d = (static_cast<unsigned __int128>(last8) << 56) | (first7 >> 8);
  // The last digit that is not '0' ends the significant digits (the first
  // digit never is '0').
  const unsigned __int128 zeros =
      (static_cast<unsigned __int128>(0x0030303030303030u) << 64) | 0x3030303030303030u;
  const unsigned __int128 x = d ^ zeros;
  const uint64_t xh = static_cast<uint64_t>(x >> 64), xl = static_cast<uint64_t>(x);
  const int nd = xh != 0 ? 8 + (63 - __builtin_clzll(xh)) / 8 + 1 : (63 - __builtin_clzll(xl)) / 8 + 1;
  if (negative) *p++ = '-';
  if (exp >= 15 || exp < -4) {
    Store16(p, d);
    if (nd > 1) {
      p[1] = '.';
      Store16(p + 2, d >> 8);
      p += nd + 1;
    } else {
      ++p;
    }
    return PutExponent(p, exp);
  }
  if (exp >= 0) {
    const int intDigits = exp + 1;
    Store16(p, d);
    if (nd <= intDigits) return p + intDigits;  // the digits past nd are '0'
    p[intDigits] = '.';
    Store16(p + intDigits + 1, d >> (8 * intDigits));
    return p + nd + 1;
  }
  std::memcpy(p, ".0000000", 8);
  p += -exp;
  Store16(p, d);
  return p + nd;
}

// The same for nd digits given as characters (the rare values outside the
// range of FifteenDigits).
char* PutDigits(char* p, bool negative, const char* digits, int nd, int exp) {
  if (negative) *p++ = '-';
  if (exp >= 15 || exp < -4) {
    *p++ = digits[0];
    if (nd > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<size_t>(nd - 1));
      p += nd - 1;
    }
    return PutExponent(p, exp);
  }
  if (exp >= 0) {
    const int intDigits = exp + 1;
    for (int i = 0; i < intDigits; ++i) *p++ = i < nd ? digits[i] : '0';
    if (nd > intDigits) {
      *p++ = '.';
      std::memcpy(p, digits + intDigits, static_cast<size_t>(nd - intDigits));
      p += nd - intDigits;
    }
    return p;
  }
  *p++ = '.';
  std::memset(p, '0', static_cast<size_t>(-exp - 1));
  p += -exp - 1;
  std::memcpy(p, digits, static_cast<size_t>(nd));
  return p + nd;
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

// 10^-5 .. 10^15 as doubles (those below 1 only nearly).
constexpr double kPow10From1em5[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                     1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// The 15 significant digits of a in [1e-5, 1e15), rounded from its exact
// binary value with ties to even, as an integer q in [1e14, 1e15) and the
// decimal exponent of its first digit. a = m * 2^-s exactly, so
// a * 10^k = m * 10^k / 2^s is an integer division with a remainder.
// False when the value is outside that range.
bool FifteenDigits(double a, uint64_t& q, int& exp) {
  if (!(a >= 1e-5 && a < 1e15)) return false;
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t m = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int s = 1075 - biased;  // 3..69 in this range
  // floor(log10(a)) is floor(e2 * log10(2)) or one more, for a in
  // [2^e2, 2^(e2+1)); the table settles it but for values within a
  // rounding of a power of ten below 1, which the tries below mend.
  exp = ((biased - 1023) * 78913) >> 18;
  if (a >= kPow10From1em5[exp + 6]) ++exp;  // exp is -6..14 here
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

// Writes a number as the format has it at p (at most kMaxNumberChars,
// kNumberSpill bytes of room); gives the end.
char* PutNumber(char* p, double v) {
  if (v == 0 || !std::isfinite(v)) {
    *p = '0';
    return p + 1;
  }
  // Whole numbers below 10^15 are exact as integers and the most common
  // value in a drawing; they need no rounding.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) return std::to_chars(p, p + 24, static_cast<long long>(v)).ptr;
  int exp = 0;
  uint64_t q = 0;
  if (FifteenDigits(std::fabs(v), q, exp)) return PutFifteenDigits(p, v < 0, q, exp);
  // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]xx
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t epos = sci.find('e');
  char digits[16];
  int nd = 0;
  for (size_t i = 0; i < epos; ++i)
    if (sci[i] != '.') digits[nd++] = sci[i];
  std::from_chars(sci.data() + epos + (sci[epos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  return PutDigits(p, v < 0, digits, nd, exp);
}

// Gives the text in pieces to a sink through one buffer that the records
// are written into in place.
class GeoTextOut {
 public:
  // Room enough for any record's fields but its texts.
  static constexpr size_t kRecordRoom = 16 + 10 * (kMaxNumberChars + 1) + kNumberSpill;

  GeoTextOut(const GeoSink& sink, size_t bytes)
      : sink_(sink), size_(std::max(bytes, 2 * kRecordRoom)), buf_(new char[size_]), p_(buf_.get()) {}

  // At least n <= kRecordRoom free bytes at the pointer given; Put takes
  // the new end back.
  char* Room(size_t n) {
    if (static_cast<size_t>(buf_.get() + size_ - p_) < n) Flush();
    return p_;
  }
  void Put(char* end) { p_ = end; }

  void Text(std::string_view text) {
    Put(Room(1));
    *p_++ = '"';
    while (!text.empty()) {
      const void* q = std::memchr(text.data(), '"', text.size());
      const size_t run = q ? static_cast<size_t>(static_cast<const char*>(q) - text.data()) + 1 : text.size();
      Bytes(text.substr(0, run));
      if (q) Bytes("\"");  // doubled
      text.remove_prefix(run);
    }
    Put(Room(1));
    *p_++ = '"';
  }

  void Bytes(std::string_view b) {
    while (!b.empty()) {
      const size_t n = std::min(b.size(), static_cast<size_t>(buf_.get() + size_ - p_));
      std::memcpy(p_, b.data(), n);
      p_ += n;
      b.remove_prefix(n);
      if (!b.empty()) Flush();
    }
  }

  // Gives what is held to the sink. False once the sink refused a piece:
  // nothing more is given to it.
  bool Flush() {
    if (ok_ && p_ > buf_.get()) ok_ = sink_(std::string_view(buf_.get(), static_cast<size_t>(p_ - buf_.get())));
    p_ = buf_.get();
    return ok_;
  }
  bool Ok() const { return ok_; }

 private:
  const GeoSink& sink_;
  size_t size_;
  std::unique_ptr<char[]> buf_;
  char* p_;
  bool ok_ = true;
};

char* PutInt(char* p, long long v) { return std::to_chars(p, p + 24, v).ptr; }

char* PutLineEnd(char* p) {
  std::memcpy(p, "\r\n", 2);
  return p + 2;
}

// Runs write over a buffer of chunkBytes that gives its pieces to sink;
// false when the sink refused one.
template <class F>
bool WriteGeoPieces(const GeoSink& sink, F&& write, size_t chunkBytes) {
  GeoTextOut out(sink, chunkBytes);
  write(out);
  return out.Flush();
}

// ---- reading ----

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// Fills `to` with up to n bytes of the input: the number given, 0 at its
// end, -1 when it cannot be read.
using ReadFn = std::function<long(char*, size_t)>;

// Takes the fields one after another. A field ends at a comma or a line
// end; blank lines between fields are passed over. The input comes in
// blocks through one buffer: a field that runs past the bytes held is read
// again once more are there (the buffer grows for a field longer than
// itself), so the fields are what they would be in the whole text.
class FieldReader {
 public:
  FieldReader(ReadFn read, size_t blockBytes)
      : FieldReader(std::move(read), std::vector<char>(std::max<size_t>(blockBytes, 1))) {}
  // Over a buffer the caller had.
  FieldReader(ReadFn read, std::vector<char> buffer) : read_(std::move(read)), buf_(std::move(buffer)) {
    if (buf_.empty()) buf_.resize(1);
  }

  // Texts come from the input as Windows-1252 and are given as UTF-8.
  bool Cp1252 = false;
  // True when the input could not be read to its end.
  bool Failed() const { return failed_; }
  // Where in the input the next byte stands, counted from `start`, the
  // place of the first byte read.
  size_t Offset(size_t start) const { return start + read_total_ - (len_ - p_); }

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

  // Decimal text with '.', an optional sign and exponent ("-.25",
  // "2.5E-07", "+3"); nothing else (no "inf", no "nan", no hex).
  // (Numbers come back through a reference: an optional returned through
  // memory costs a stalled load of its flag in this hot loop.)
  bool Number(double& v) { return (InPlace() && PlainNumberInPlace(v)) || NumberTaken(v); }

  // The number fields of a record one after another, each as Number reads
  // it.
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

  // The checked roads, apart from the in-place ones.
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

  bool PlainNumberInPlace(double& value) {
    const char* next = PlainNumberAt(buf_.data() + p_, value);
    if (next == nullptr) return false;
    p_ = static_cast<size_t>(next - buf_.data());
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
    read_total_ += static_cast<size_t>(n);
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
      // Cut by the end of the input, the closing quote may be the first
      // half of a doubled one.
      if (p_ >= len_) return std::nullopt;
      EndField();
      return out;
    }
    std::string_view bare = Bare();
    if (cutByEnd_) return std::nullopt;
    return std::string(bare);
  }

  // A number field's text; nullopt when a text stands there or when the
  // input stops right after it: every record the writer makes ends with a
  // line end, so a field cut by the end of the file may be missing
  // characters.
  std::optional<std::string_view> Raw() {
    if (At(p_) == '"') return std::nullopt;
    std::string_view f = Bare();
    if (cutByEnd_) return std::nullopt;
    return f;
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
    if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v)) return false;
    value = v;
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

  // Reads the digits from q on into m (which wraps past 19 of them),
  // eight at a time where it can.
  void Digits(size_t& q, uint64_t& m, int& digits) {
    uint32_t eight;
    while (q + 8 <= len_ && EightDigits(buf_.data() + q, eight)) {
      m = m * 100000000u + eight;
      digits += 8;
      q += 8;
    }
    while (!Past(q) && IsDigit(At(q))) {
      m = m * 10 + static_cast<unsigned>(At(q++) - '0');
      ++digits;
    }
  }

  // The eight characters at p as a number, when they are all digits.
  static bool EightDigits(const char* p, uint32_t& value) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if (((v & 0xF0F0F0F0F0F0F0F0u) | (((v + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) !=
        0x3333333333333333u)
      return false;
    value = EightDigitValues(v - 0x3030303030303030u);
    return true;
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
    cutByEnd_ = p_ >= len_;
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

  ReadFn read_;
  std::vector<char> buf_;
  size_t len_ = 0;  // bytes held
  size_t p_ = 0;    // next byte
  size_t read_total_ = 0;
  bool eof_ = false, failed_ = false;
  bool more_ = false;      // the field ran past the bytes held
  bool cutByEnd_ = false;  // the last bare field ran into the end of the input
};

bool InLimit(double v, double maxValue) { return std::fabs(v) <= maxValue; }

bool ValidObject(RitObjekt& o, const GeoLimits& lim) {
  switch (o.Typ) {
    case 1:
      return InLimit(o.X1, lim.MaxValue) && InLimit(o.Y1, lim.MaxValue) && InLimit(o.X2, lim.MaxValue) &&
             InLimit(o.Y2, lim.MaxValue);
    case 2:
      o.R = std::fabs(o.R);
      return o.R >= lim.MinRadius && o.R <= lim.MaxValue && InLimit(o.CX, lim.MaxValue) &&
             InLimit(o.CY, lim.MaxValue);
    case 3: return InLimit(o.X1, lim.MaxValue) && InLimit(o.Y1, lim.MaxValue);
    default: return false;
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

void ShowFileWarning(Kernel& k, MsgBox* box, const std::string& FileName, const std::vector<std::string>& notes) {
  if (!box) return;
  std::string text = "Filen \"" + FileName + "\" kunde inte läsas helt.";
  for (const std::string& n : notes) text += "\r\n" + n;
  box->Show(text, OpenErrorTitle(k), MsgButtons::OK, MsgIcon::Exclamation);
}

std::string FormatGeoNumber(double v) {
  char buf[kNumberSpill];
  return std::string(buf, PutNumber(buf, v));
}

std::string FormatGeoText(std::string_view text) {
  std::string s;
  WriteGeoPieces(
      [&s](std::string_view piece) {
        s += piece;
        return true;
      },
      [&](GeoTextOut& out) { out.Text(text); }, 64);
  return s;
}

bool WriteGeoChunks(const std::vector<RitObjekt>& RitObj, int objCount, const std::vector<VVElement>& VVList,
                    int vvCount, const std::string& header, const GeoSink& sink, size_t chunkBytes) {
  return WriteGeoPieces(
      sink,
      [&](GeoTextOut& out) {
        out.Text(header);
        out.Bytes(",1\r\n");
        for (int i = 0; i < 5; ++i) out.Bytes("\"\"\r\n");
        out.Put(PutLineEnd(PutInt(out.Room(GeoTextOut::kRecordRoom), objCount)));
        for (int i = 1; i <= objCount && out.Ok(); ++i) {
          const RitObjekt& o = RitObj[static_cast<size_t>(i)];
          char* p = PutInt(out.Room(GeoTextOut::kRecordRoom), o.Typ);
          for (double v : {o.CX, o.CY, o.R, o.V, o.X1, o.Y1, o.X2, o.Y2}) {
            *p++ = ',';
            p = PutNumber(p, v);
          }
          out.Put(PutLineEnd(p));
        }
        out.Put(PutLineEnd(PutInt(out.Room(GeoTextOut::kRecordRoom), vvCount)));
        for (int i = 1; i <= vvCount && out.Ok(); ++i) {
          const VVElement& e = VVList[static_cast<size_t>(i)];
          char* p = PutInt(out.Room(GeoTextOut::kRecordRoom), e.Typ);
          for (double v : {e.CX, e.CY, e.R, e.Reserved1, e.Reserved2, e.X1, e.Y1, e.X2, e.Y2}) {
            *p++ = ',';
            p = PutNumber(p, v);
          }
          *p++ = ',';
          out.Put(p);
          out.Text(e.Name);
          out.Bytes(",");
          out.Text(e.Text);
          out.Bytes("\r\n");
        }
      },
      chunkBytes);
}

std::string WriteGeoText(const std::vector<RitObjekt>& RitObj, int objCount, const std::vector<VVElement>& VVList,
                         int vvCount, const std::string& header) {
  std::string out;
  out.reserve(64 + static_cast<size_t>(objCount) * 64 + static_cast<size_t>(vvCount) * 96);
  platform::AdviseHugePages(out.data(), out.capacity());
  WriteGeoChunks(RitObj, objCount, VVList, vvCount, header, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  return out;
}

bool WriteGeoFile(const std::string& path, const std::vector<RitObjekt>& RitObj, int objCount,
                  const std::vector<VVElement>& VVList, int vvCount, const std::string& header, std::string* error,
                  size_t chunkBytes) {
  platform::AtomicFileWriter file;
  if (!file.Open(path, error)) return false;
  return WriteGeoChunks(
             RitObj, objCount, VVList, vvCount, header,
             [&](std::string_view piece) { return file.Append(piece, error); }, chunkBytes) &&
         file.Commit(error);
}

namespace {

void ReadToolpath(FieldReader& in, size_t bytes, const GeoLimits& limits, GeoReadResult& res);

// The toolpath of a large file read on a thread of its own while the
// objects are read: it starts where the writer puts the toolpath's count,
// at the second line that holds nothing but digits (the first is the
// objects' count), found by a look at the lines only. The reader of the
// objects takes its result only when the objects end at that very place,
// so the fields and what is said of them are the same as when it reads on
// itself; anywhere else the thread is stopped and its result dropped.
class ToolpathAhead {
 public:
  ToolpathAhead(const std::string& path, size_t size, bool cp1252, const GeoLimits& limits, size_t blockBytes)
      : thread_([=, this] { Run(path, size, cp1252, limits, blockBytes); }) {}
  ~ToolpathAhead() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // When the toolpath was read from offset, its part of res is filled in
  // and true given.
  bool Take(size_t offset, GeoReadResult& res) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      found_.wait(lock, [this] { return offset_known_; });
    }
    if (offset_ != offset) {
      stop_ = true;
      return false;
    }
    thread_.join();
    thread_ = std::thread();
    if (failed_) return false;
    res.Status = part_.Status;
    res.Problem = std::move(part_.Problem);
    res.ElementsInFile = part_.ElementsInFile;
    res.ToolpathCut = part_.ToolpathCut;
    res.SkippedElements = part_.SkippedElements;
    res.VVList = std::move(part_.VVList);
    return true;
  }

 private:
  void Publish(size_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = offset;
    offset_known_ = true;
    found_.notify_one();
  }

  void Run(const std::string& path, size_t size, bool cp1252, const GeoLimits& limits, size_t blockBytes) {
    platform::FileReader f;
    std::vector<char> buf(std::max<size_t>(blockBytes, 1 << 16));
    size_t base = 0, held = 0, from = 0;  // file offset of buf[0]; bytes held; the next line's start
    int digitLines = 0;
    bool found = false;
    if (f.Open(path) == platform::ReadStatus::Ok) {
      while (!found && !stop_) {
        if (from > 0) {
          std::memmove(buf.data(), buf.data() + from, held - from);
          base += from;
          held -= from;
          from = 0;
        }
        if (held == buf.size()) break;  // a line longer than the buffer: not the writer's layout
        const long n = f.Read(buf.data() + held, buf.size() - held);
        if (n <= 0) break;
        held += static_cast<size_t>(n);
        for (;;) {
          const char* line = buf.data() + from;
          const void* lf = std::memchr(line, '\n', held - from);
          if (lf == nullptr) break;
          const size_t len = static_cast<size_t>(static_cast<const char*>(lf) - line);
          const size_t digits = len > 0 && line[len - 1] == '\r' ? len - 1 : len;
          if (digits > 0 && std::all_of(line, line + digits, [](char c) { return c >= '0' && c <= '9'; }) &&
              ++digitLines == 2) {
            found = true;
            break;
          }
          from += len + 1;
        }
      }
    }
    Publish(found ? base + from : SIZE_MAX);
    if (!found) return;
    // The bytes held from the count on, then the rest of the file.
    size_t at = from;
    FieldReader in(
        [&](char* to, size_t n) -> long {
          if (stop_) return 0;
          if (at < held) {
            n = std::min(n, held - at);
            std::memcpy(to, buf.data() + at, n);
            at += n;
            return static_cast<long>(n);
          }
          return f.Read(to, n);
        },
        blockBytes);
    in.Cp1252 = cp1252;
    ReadToolpath(in, size, limits, part_);
    failed_ = in.Failed();
  }

  std::mutex mutex_;
  std::condition_variable found_;
  bool offset_known_ = false;
  size_t offset_ = SIZE_MAX;
  std::atomic<bool> stop_{false};
  GeoReadResult part_;
  bool failed_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

// The format from a field reader over `bytes` bytes of input whose first
// byte stands at `start` in the file; the toolpath comes from ahead when
// that read it.
GeoReadResult ReadGeo(FieldReader& in, size_t bytes, const std::string& header, const std::string& headerOld,
                      const GeoLimits& limits, ToolpathAhead* ahead = nullptr, size_t start = 0) {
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
  if (ahead != nullptr && ahead->Take(in.Offset(start), res)) return res;
  ReadToolpath(in, bytes, limits, res);
  return res;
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
    if (!ValidElement(e, limits)) {
      res.VVList.pop_back();
      ++res.SkippedElements;
    }
  }
}

// Length of a UTF-8 sequence by its first byte; 1 for anything else.
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// The first pass over a file: whether it starts with a UTF-8 byte-order
// mark and whether the bytes after it are valid UTF-8, read block by
// block (a sequence cut by a block's end waits for the next block). False
// when the file cannot be read.
bool ScanEncoding(platform::FileReader& f, std::vector<char>& buf, bool& bom, bool& utf8) {
  bom = false;
  utf8 = true;
  size_t held = 0;
  bool first = true;
  for (;;) {
    const long n = f.Read(buf.data() + held, buf.size() - held);
    if (n < 0) return false;
    size_t len = held + static_cast<size_t>(n);
    size_t from = 0;
    if (first && len >= 3 && std::memcmp(buf.data(), "\xEF\xBB\xBF", 3) == 0) {
      bom = true;
      from = 3;
    }
    if (first && (len >= 3 || n == 0)) first = false;
    if (first) {  // fewer than 3 bytes so far: wait for more
      held = len;
      continue;
    }
    // Leave out a sequence the block's end cuts, unless the file ends here.
    size_t cut = len;
    if (n > 0) {
      for (size_t back = 1; back <= 3 && back <= len - from; ++back) {
        const unsigned char c = static_cast<unsigned char>(buf[len - back]);
        if (c >= 0xC0) {
          if (SequenceLength(c) > back) cut = len - back;
          break;
        }
        if (c < 0x80) break;
      }
    }
    if (!platform::IsValidUtf8(std::string_view(buf.data() + from, cut - from))) {
      utf8 = false;
      return true;
    }
    if (n == 0) return true;
    held = len - cut;
    std::memmove(buf.data(), buf.data() + cut, held);
  }
}

}  // namespace

GeoReadResult ReadGeoText(std::string_view text, const std::string& header, const std::string& headerOld,
                          const GeoLimits& limits, size_t blockBytes) {
  size_t at = 0;
  FieldReader in(
      [text, &at](char* to, size_t n) -> long {
        n = std::min(n, text.size() - at);
        std::memcpy(to, text.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      blockBytes);
  return ReadGeo(in, text.size(), header, headerOld, limits);
}

GeoFileRead ReadGeoFile(const std::string& path, const std::string& header, const std::string& headerOld,
                        const GeoLimits& limits, size_t blockBytes) {
  GeoFileRead out;
  platform::FileReader f;
  auto failed = [&](std::string why) {
    out.Status = platform::ReadStatus::Failed;
    out.Error = std::move(why);
    out.Geo = GeoReadResult{};
    return std::move(out);
  };
  out.Status = f.Open(path);
  if (out.Status != platform::ReadStatus::Ok) {
    out.Error = f.Error();
    return out;
  }
  if (f.Size() > platform::kMaxReadBytes) return failed("File too large: " + path);
  // A small file needs no more than its size (the buffer grows if it grew).
  std::vector<char> buf(std::max<size_t>(std::min(blockBytes, f.Size() + 16), 4));
  bool bom = false, utf8 = true;
  if (!ScanEncoding(f, buf, bom, utf8)) return failed(f.Error());

  // The second pass reads the fields; texts of a file that is not UTF-8
  // are Windows-1252.
  if (f.Open(path) != platform::ReadStatus::Ok)
    return failed(f.Error().empty() ? "Cannot open " + path : f.Error());
  char mark[3];
  if (bom && f.Read(mark, 3) != 3) return failed(f.Error());
  FieldReader in([&f](char* to, size_t n) { return f.Read(to, n); }, std::move(buf));
  in.Cp1252 = !utf8;
  // A file of more than a few blocks has its toolpath read beside the
  // objects.
  std::optional<ToolpathAhead> ahead;
  if (f.Size() > 4 * blockBytes) {
    try {
      ahead.emplace(path, f.Size(), in.Cp1252, limits, blockBytes);
    } catch (const std::system_error&) {  // no thread to be had: all is read here
    }
  }
  out.Geo = ReadGeo(in, f.Size(), header, headerOld, limits, ahead ? &*ahead : nullptr, bom ? 3 : 0);
  ahead.reset();
  if (in.Failed()) return failed(f.Error());
  return out;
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
    ok = WriteGeoFile(FileName, k.RitObj, k.RitObjCount, k.VVList, k.VVCount, doc.GeoHeader, &error);
    if (!ok) throw RunError(ErrFileAccess, "Ritningen kunde inte sparas i \"" + FileName + "\": " + error);
  });
  return ok;
}

GeoLoad LoadGEO(Kernel& k, DocumentState& doc, std::string& FileName) {
  AddCallTrace(k.ct, "LoadGEO() - " + FileName);
  FileName.erase(std::remove(FileName.begin(), FileName.end(), '"'), FileName.end());
  MsgBox* box = doc.Box ? doc.Box : KernelBox(k);

  GeoFileRead file = ReadGeoFile(FileName, doc.GeoHeader, doc.GeoHeaderOld, KernelLimits(k));
  if (file.Status == platform::ReadStatus::Missing) {
    ShowMissingFile(k, box, FileName);
    return GeoLoad::Refused;
  }
  if (file.Status != platform::ReadStatus::Ok) {
    ShowFileRefused(k, box, FileName, "Filen kunde inte läsas: " + file.Error);
    return GeoLoad::Refused;
  }
  GeoReadResult& r = file.Geo;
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
