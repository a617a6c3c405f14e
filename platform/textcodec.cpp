/*
 * Converts text between UTF-8 and Windows-1252 and steps through UTF-8 one character at a time.
 * Whole-text decoding first checks validity: FindNonAscii skips ASCII runs a word at a time and
 * ValidSequence checks each multibyte sequence. If any check fails, the whole text is read as
 * Windows-1252. Utf8Next is the stepper shared by length, prefix, upper-casing and encoding, and
 * it turns an invalid byte into its Windows-1252 character, so none of them stops on bad input.
 * kCp1252High serves both directions for bytes 0x80..0x9F.
 */
#include "platform/textcodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252Char(unsigned char b) {
  // Byte 0x85 reads slot 5; every other byte is its own code point.
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return b;
}

// Length of the valid UTF-8 sequence at pos, or 0 when it is not valid.
std::size_t ValidSequence(std::string_view s, std::size_t pos, char32_t* out) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    if (out) *out = b0;
    return 1;
  }
  std::size_t len;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, and no byte past the end is read.
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to cp 0, which is below 0x80, so it is
  // refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (out) *out = cp;
  return len;
}

}  // namespace

std::size_t FindNonAscii(std::string_view bytes, std::size_t from) {
  std::size_t pos = from;
  // Plain ASCII, 32 bytes and then eight bytes at a time.
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  while (pos + 32 <= bytes.size()) {
    std::uint64_t w[4];
    // memcpy reads the bytes without an alignment requirement. A high bit anywhere in the 32 bytes
    // only stops the coarse loop; the loops below find the exact byte.
    std::memcpy(w, bytes.data() + pos, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & kHigh) break;
    pos += 32;
  }
  while (pos + 8 <= bytes.size()) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + pos, 8);
    if (w & kHigh) break;
    pos += 8;
  }
  while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
  return pos;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // ASCII bytes are always valid, so only the byte at a non-ASCII position needs ValidSequence.
    pos = FindNonAscii(bytes, pos);
    if (pos >= bytes.size()) break;
    const std::size_t n = ValidSequence(bytes, pos, nullptr);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes of 0x80 and above grow to two or three bytes, so the reserve leaves some room past the
  // input size.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(c)));
  return out;
}

std::size_t Utf8BomLength(std::string_view bytes) { return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

std::string DecodeText(std::string_view bytes) {
  bytes.remove_prefix(Utf8BomLength(bytes));
  // Valid input is returned byte for byte, with only the byte-order mark gone.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Cp1252ToUtf8(bytes);
}

std::string EncodeText(std::string utf8, TextCoding coding) {
  return coding == TextCoding::Cp1252 ? Utf8ToCp1252(utf8) : utf8;
}

std::string DecodeText(std::string_view bytes, TextCoding coding) {
  return coding == TextCoding::Cp1252 ? Cp1252ToUtf8(bytes) : DecodeText(bytes);
}

char32_t Utf8Next(std::string_view utf8, std::size_t& pos) {
  char32_t cp = 0;
  const std::size_t n = ValidSequence(utf8, pos, &cp);
  if (n == 0) {
    // An invalid byte advances by exactly one, so the next byte gets its own chance to start a
    // valid sequence.
    cp = Cp1252Char(static_cast<unsigned char>(utf8[pos]));
    ++pos;
  } else {
    pos += n;
  }
  return cp;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement, std::size_t* replaced) {
  if (replaced) *replaced = 0;
  // Invalid input comes back unchanged, its bytes standing as Windows-1252, and *replaced stays 0.
  if (!IsValidUtf8(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // ASCII runs are kept as they stand, in one piece.
    const std::size_t high = FindNonAscii(utf8, pos);
    out.append(utf8, pos, high - pos);
    pos = high;
    if (pos >= utf8.size()) break;
    const char32_t cp = Utf8Next(utf8, pos);
    // U+00A0..U+00FF are the same byte in Windows-1252. Code points 0x80..0x9F fall through to the
    // table, which holds five of them at their own slots.
    if (cp >= 0xA0 && cp <= 0xFF) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    int found = -1;
    // A match at slot i is written as byte 0x80 + i; with no match the replacement is written and
    // counted.
    for (int i = 0; i < 32; ++i) {
      if (kCp1252High[static_cast<std::size_t>(i)] == cp) {
        found = i;
        break;
      }
    }
    if (found >= 0) {
      out.push_back(static_cast<char>(0x80 + found));
    } else {
      out.push_back(replacement);
      if (replaced) ++*replaced;
    }
  }
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t pos = 0, count = 0;
  while (pos < utf8.size()) {
    Utf8Next(utf8, pos);
    ++count;
  }
  return count;
}

std::string Utf8Left(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  // A count larger than the length gives the whole text; a count of 0 gives an empty string.
  for (std::size_t i = 0; i < count && pos < utf8.size(); ++i) Utf8Next(utf8, pos);
  return std::string(utf8.substr(0, pos));
}

}  // namespace platform

namespace platform {

std::string Utf8ToUpper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = Utf8Next(utf8, pos);
    if (cp >= 'a' && cp <= 'z') {
      cp -= 0x20;
    } else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
      cp -= 0x20;
    } else if (cp == 0xFF) {
      cp = 0x178;
    } else if (cp == 0x161 || cp == 0x17E || cp == 0x153) {
      cp -= 1;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace platform
