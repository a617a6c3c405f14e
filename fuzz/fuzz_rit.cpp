// .rit import: a refused file adds nothing; an imported one only whole,
// sound objects.
#include "app/files/rit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  fuzz::CheckImport(scratch, "d.rit", data, size, ReadRit);
  return 0;
}
