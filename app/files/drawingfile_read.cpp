#include "app/files/drawingfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/files/drawingfile_fields.h"
#include "platform/files.h"
#include "platform/textcodec.h"
#include "services/texts.h"

namespace {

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
    if (first && len >= 3) {
      from = platform::Utf8BomLength(std::string_view(buf.data(), len));
      bom = from != 0;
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
  GeoFieldInput in;
  in.Read = [text, &at](char* to, size_t n) -> long {
    n = std::min(n, text.size() - at);
    std::memcpy(to, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
  in.Buffer.resize(std::max<size_t>(blockBytes, 1));
  in.Bytes = text.size();
  bool failed = false;
  return ReadGeoFields(std::move(in), header, headerOld, limits, failed);
}

GeoFileRead ReadGeoFile(const std::string& path, const std::string& header, const std::string& headerOld,
                        const GeoLimits& limits, size_t blockBytes) {
  GeoFileRead out;
  const platform::FailureWords& words = PlatformWords();
  platform::FileReader f(words);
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
  if (f.Size() > platform::kMaxReadBytes) return failed(std::string(words.FileTooLarge) + ": " + path);
  // A small file needs no more than its size (the buffer grows if it grew).
  std::vector<char> buf(std::max<size_t>(std::min(blockBytes, f.Size() + 16), 4));
  bool bom = false, utf8 = true;
  if (!ScanEncoding(f, buf, bom, utf8)) return failed(f.Error());

  // The second pass reads the fields; texts of a file that is not UTF-8
  // are Windows-1252.
  if (f.Open(path) != platform::ReadStatus::Ok)
    return failed(f.Error().empty() ? std::string(words.CannotOpen) + " " + path : f.Error());
  char mark[3];
  if (bom && f.Read(mark, 3) != 3) return failed(f.Error());
  GeoFieldInput in;
  in.Read = [&f](char* to, size_t n) { return f.Read(to, n); };
  in.Buffer = std::move(buf);
  in.Cp1252 = !utf8;
  in.Bytes = f.Size();
  bool readFailed = false;
  out.Geo = ReadGeoFields(std::move(in), header, headerOld, limits, readFailed);
  if (readFailed) return failed(f.Error());
  return out;
}