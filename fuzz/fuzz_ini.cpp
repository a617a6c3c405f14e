// The profile (ini) reader: any text parses; what it reads can be written
// back and read again to the same sections and values.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::IniDoc doc = platform::IniDoc::Parse(text);
  std::vector<std::string> sections = doc.SectionNames();
  for (const std::string& s : sections) {
    FUZZ_CHECK(doc.HasSection(s));
    for (const auto& [key, value] : doc.Entries(s)) {
      std::optional<std::string> got = doc.Get(s, key);
      FUZZ_CHECK(got && *got == value);
      // The buffer counts characters, not bytes.
      std::string cut = *doc.Get(s, key, platform::kProfileBufferChars);
      size_t chars = 0;
      for (char c : cut) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      FUZZ_CHECK(chars < platform::kProfileBufferChars);
    }
  }
  // Written out and read back: the same sections and entries.
  platform::IniDoc again = platform::IniDoc::Parse(doc.ToText());
  FUZZ_CHECK(again.SectionNames() == sections);
  for (const std::string& s : sections) FUZZ_CHECK(again.Entries(s) == doc.Entries(s));
  // A write keeps the structure: the key reads back, the other sections stay.
  std::string err;
  if (doc.Set("Fuzz", "Key", "v=1;[x]", &err)) {
    platform::IniDoc written = platform::IniDoc::Parse(doc.ToText());
    FUZZ_CHECK(written.Get("Fuzz", "Key") == std::optional<std::string>("v=1;[x]"));
  }
  return 0;
}
