#include "app/files/drawingfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/files/drawingfile_fields.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "services/texts.h"

namespace {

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
}  // namespace

std::string FormatGeoNumber(double v) {
  char buf[kNumberSpill];
  return std::string(buf, PutNumber(buf, v));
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
                  size_t chunkBytes, int* folderSyncError) {
  platform::AtomicFileWriter file(PlatformWords());
  if (!file.Open(path, error)) return false;
  if (!WriteGeoChunks(
          RitObj, objCount, VVList, vvCount, header,
          [&](std::string_view piece) { return file.Append(piece, error); }, chunkBytes) ||
      !file.Commit(error))
    return false;
  if (folderSyncError) *folderSyncError = file.FolderSyncError();
  return true;
}
