// DXF import: a refused file adds nothing; an imported one only whole
// objects (the drawing before it is kept as the start of the store).
#include "app/files/dxf.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  fuzz::KernelEnv env(scratch);
  fuzz::FillDrawing(env.k);
  fuzz::StoreSnapshot before = fuzz::Snapshot(env.k);
  std::string name = scratch.Write("d.dxf", data, size);
  bool ok = LoadDXF(env.k, name);
  if (!ok) FUZZ_CHECK(fuzz::Snapshot(env.k) == before);
  fuzz::CheckStoreSound(env.k);
  return 0;
}
