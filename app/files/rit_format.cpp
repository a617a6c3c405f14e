/*
 * Decodes and encodes the .rit byte stream, every number little-endian. ParseRit checks the magic,
 * then reads items of a 2-byte tag and 2-byte flags. A begin flag pushes a Frame, an end flag pops
 * it and turns its collected values into a point, line or arc, and any other item carries a 4-byte
 * length and a value stored in the innermost Frame. A fault stops parsing with a status and byte
 * offset, and only a file cut short keeps what was already collected. RitWriter appends items to
 * out_ in the same layout ParseRit reads.
 */
#include "app/files/rit_format.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Little-endian: bytes 0x34 0x12 give 0x1234.
std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t GetU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

double GetF64(const unsigned char* p) {
  std::uint64_t u = 0;
  // The loop starts at p[7], so p[0] ends up as the lowest byte; bit_cast then reads the 64 bits
  // as a double unchanged, NaN and infinity included.
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  return std::bit_cast<double>(u);
}

// The values one open group has read.
struct Frame {
  std::int16_t tag = 0;
  // Each has flag records that the group held that tag; a later item with the same tag overwrites
  // the earlier value.
  bool has9 = false, has11 = false, has13 = false, has14 = false, has15 = false, has18 = false;
  std::int16_t v9 = 0, v11 = 0;
  double p13[2] = {0, 0}, p14[2] = {0, 0}, p15[2] = {0, 0};
  double v18 = 0;
};

// Value bytes an understood tag needs; 0 for a tag that is skipped.
std::int32_t ValueSize(std::int16_t tag) {
  // These are minimum lengths: a longer value is accepted and its extra bytes are skipped.
  switch (tag) {
    case 9:
    case 10:
    case 11:
    case 12: return 2;
    case 13:
    case 14:
    case 15: return 16;
    case 18: return 8;
    default: return 0;
  }
}

bool Finite(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

}  // namespace

RitParseResult ParseRit(std::string_view bytes, int maxRecords) {
  RitParseResult res;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // A file cut short keeps the objects whose groups ended before the cut;
  // every other fault keeps nothing.
  auto fail = [&](RitStatus st, std::size_t at) {
    res.status = st;
    res.errorOffset = at;
    if (st != RitStatus::Truncated) {
      res.batch = ImportBatch{};
      res.leftOut = 0;
    }
    return res;
  };

  // A file shorter than the header is Truncated when its bytes match the start of the magic, an
  // empty file included, and NoMagic otherwise.
  if (size < RitHeaderSize) {
    std::size_t n = size < RitMagic.size() ? size : RitMagic.size();
    bool prefix = bytes.substr(0, n) == RitMagic.substr(0, n);
    return fail(prefix ? RitStatus::Truncated : RitStatus::NoMagic, size);
  }
  // Only the magic is checked; the remaining header bytes are skipped unread.
  if (bytes.substr(0, RitMagic.size()) != RitMagic) return fail(RitStatus::NoMagic, 0);

  // frames[0] stands for the level outside every group.
  std::vector<Frame> frames(1);
  auto add = [&](const ImportItem& item) {
    // Every record counts toward maxRecords; a false return here becomes TooMany at the group's
    // end.
    if (res.batch.records >= maxRecords) return false;
    ++res.batch.records;
    ++res.batch.entities;
    res.batch.items.push_back(item);
    return true;
  };

  std::size_t pos = RitHeaderSize;
  for (;;) {
    const std::size_t at = pos;
    if (pos == size) {
      // Running out of bytes is a clean end only at the outer level; inside an open group it is
      // Truncated.
      if (frames.size() > 1) return fail(RitStatus::Truncated, at);
      return res;
    }
    if (size - pos < 4) return fail(RitStatus::Truncated, at);
    const auto tag = static_cast<std::int16_t>(GetU16(data + pos));
    const std::uint16_t flags = GetU16(data + pos + 2);
    pos += 4;
    // An item with tag 0 and flags 0 ends the parse with what has been collected, whether groups
    // are still open or not.
    if (tag == 0 && flags == 0) return res;

    if (flags & RitGroupBegin) {
      // frames.size() includes the outer level, so at most RitMaxDepth groups can be open at once.
      if (static_cast<int>(frames.size()) > RitMaxDepth) return fail(RitStatus::TooDeep, at);
      frames.emplace_back();
      frames.back().tag = tag;
      continue;
    }
    if (flags & RitGroupEnd) {
      if (frames.size() == 1) return res;  // more ends than begins: stop here
      const Frame& g = frames.back();
      // A group whose tag 11 holds 8, or whose tag 9 has bit 0x200 set, gives no object.
      bool skip = (g.has11 && g.v11 == 8) || (g.has9 && (g.v9 & 0x200));
      if (!skip) {
        bool ok = true;
        if (g.tag == 5 && g.has13) {
          if (Finite(g.p13))
            ok = add({ImportItem::Kind::Point, g.p13[0], g.p13[1], 0, 0, 0});
          else
            ++res.leftOut;
        } else if (g.tag == 6 && g.has13 && g.has14) {
          if (Finite(g.p13) && Finite(g.p14))
            ok = add({ImportItem::Kind::Line, g.p13[0], g.p13[1], g.p14[0], g.p14[1], 0});
          else
            ++res.leftOut;
        } else if (g.tag == 7 && g.has15 && g.has18) {
          ok = add({ImportItem::Kind::Arc, g.p15[0], g.p15[1], 0, 0, g.v18});
        }
        if (!ok) return fail(RitStatus::TooMany, at);
      }
      // The frame is popped for skipped groups as well, so values of a nested group never reach
      // its parent.
      frames.pop_back();
      continue;
    }

    // A data item.
    if (size - pos < 4) return fail(RitStatus::Truncated, at);
    const auto length = static_cast<std::int32_t>(GetU32(data + pos));
    pos += 4;
    // A length with its top bit set reads as negative and is BadLength; one past the end of the
    // bytes is Truncated.
    if (length < 0) return fail(RitStatus::BadLength, at);
    if (static_cast<std::size_t>(length) > size - pos) return fail(RitStatus::Truncated, at);
    const std::int32_t need = ValueSize(tag);
    // A value shorter than its tag needs is BadLength, e.g. tag 13 with length 8 instead of 16.
    if (length < need) return fail(RitStatus::BadLength, at);
    const unsigned char* v = data + pos;
    pos += static_cast<std::size_t>(length);
    // Values go to the innermost open group; outside every group they land in frames[0], which
    // never becomes an object.
    Frame& g = frames.back();
    switch (tag) {
      case 9:
        g.v9 = static_cast<std::int16_t>(GetU16(v));
        g.has9 = true;
        break;
      case 11:
        g.v11 = static_cast<std::int16_t>(GetU16(v));
        g.has11 = true;
        break;
      // Values are checked only where an object uses them, at its end.
      case 13:
      case 14:
      case 15: {
        double* p = tag == 13 ? g.p13 : tag == 14 ? g.p14 : g.p15;
        p[0] = GetF64(v);
        p[1] = GetF64(v + 8);
        (tag == 13 ? g.has13 : tag == 14 ? g.has14 : g.has15) = true;
        break;
      }
      case 18:
        g.v18 = GetF64(v);
        g.has18 = true;
        break;
      default: break;  // 10, 12 and every other tag: not used
    }
  }
}

// Low byte first, the order GetU16 reads.
void RitWriter::PutU16(std::uint16_t v) {
  out_ += static_cast<char>(v & 0xFF);
  out_ += static_cast<char>(v >> 8);
}

void RitWriter::PutU32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void RitWriter::PutF64(double v) {
  auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out_ += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// ParseRit checks only the magic of this header and starts reading items right after it.
void RitWriter::Header() {
  out_.append(RitMagic);
  PutU32(0);
  out_ += static_cast<char>(8);
}

void RitWriter::TagFlags(std::int16_t tag, std::uint16_t flags) {
  PutU16(static_cast<std::uint16_t>(tag));
  PutU16(flags);
}

void RitWriter::Begin(std::int16_t tag) { TagFlags(tag, 0xC000); }
// End carries tag 0; ParseRit closes the innermost group whatever the tag is.
void RitWriter::End() { TagFlags(0, 0xA000); }

void RitWriter::Data(std::int16_t tag, std::int32_t length) {
  // Callers follow this with exactly length value bytes, the count ParseRit skips past.
  TagFlags(tag, 0x8000);
  PutU32(static_cast<std::uint32_t>(length));
}

void RitWriter::Byte(std::int16_t tag, std::uint8_t v) {
  Data(tag, 1);
  out_ += static_cast<char>(v);
}

void RitWriter::Integer(std::int16_t tag, std::int16_t v) {
  Data(tag, 2);
  // The signed value is written as its two's-complement bits, so −1 becomes FF FF.
  PutU16(static_cast<std::uint16_t>(v));
}

void RitWriter::Long(std::int16_t tag, std::int32_t v) {
  Data(tag, 4);
  PutU32(static_cast<std::uint32_t>(v));
}

void RitWriter::Double(std::int16_t tag, double v) {
  Data(tag, 8);
  PutF64(v);
}

void RitWriter::Point(std::int16_t tag, double x, double y) {
  Data(tag, 16);
  PutF64(x);
  PutF64(y);
}
