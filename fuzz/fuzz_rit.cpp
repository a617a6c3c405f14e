// .rit import: a file that is not whole and sound adds nothing.
#include "app/files/rit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  fuzz::KernelEnv env(scratch);
  fuzz::FillDrawing(env.k);
  fuzz::StoreSnapshot before = fuzz::Snapshot(env.k);
  std::string name = scratch.Write("d.rit", data, size);
  bool ok = ReadRit(env.k, name);
  if (!ok) FUZZ_CHECK(fuzz::Snapshot(env.k) == before);
  fuzz::CheckStoreSound(env.k);
  return 0;
}
