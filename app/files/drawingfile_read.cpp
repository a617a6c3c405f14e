#include "app/files/drawingfile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "app/files/drawingfile_fields.h"
#include "platform/files.h"
#include "platform/textcodec.h"

namespace {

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
    GeoFieldInput in;
    in.Read = [&](char* to, size_t n) -> long {
      if (stop_) return 0;
      if (at < held) {
        n = std::min(n, held - at);
        std::memcpy(to, buf.data() + at, n);
        at += n;
        return static_cast<long>(n);
      }
      return f.Read(to, n);
    };
    in.Buffer.resize(std::max<size_t>(blockBytes, 1));
    in.Cp1252 = cp1252;
    in.Bytes = size;
    ReadToolpathFields(std::move(in), limits, part_, failed_);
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
  GeoFieldInput in;
  in.Read = [&f](char* to, size_t n) { return f.Read(to, n); };
  in.Buffer = std::move(buf);
  in.Cp1252 = !utf8;
  in.Bytes = f.Size();
  in.Start = bom ? 3 : 0;
  // A file of more than a few blocks has its toolpath read beside the
  // objects.
  std::optional<ToolpathAhead> ahead;
  if (f.Size() > 4 * blockBytes) {
    try {
      ahead.emplace(path, f.Size(), in.Cp1252, limits, blockBytes);
    } catch (const std::system_error&) {  // no thread to be had: all is read here
    }
  }
  GeoToolpathFrom toolpathFrom;
  if (ahead) toolpathFrom = [&ahead](size_t offset, GeoReadResult& res) { return ahead->Take(offset, res); };
  bool readFailed = false;
  out.Geo = ReadGeoFields(std::move(in), header, headerOld, limits, readFailed, toolpathFrom);
  ahead.reset();
  if (readFailed) return failed(f.Error());
  return out;
}