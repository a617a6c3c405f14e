// The own drawing format: the text reader keeps only whole, sound records
// and never more than the file's counts; loading a file that is refused
// leaves the drawing as it was, any other load leaves a sound store.
#include "app/files/drawingfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  GeoLimits limits;
  GeoReadResult r = ReadGeoText(text, kGeoHeader, kGeoHeaderOld, limits);
  FUZZ_CHECK(!r.RitObj.empty() && !r.VVList.empty());
  if (r.Status == GeoReadStatus::Foreign || r.Status == GeoReadStatus::Unreadable ||
      r.Status == GeoReadStatus::Empty) {
    FUZZ_CHECK(r.RitObj.size() == 1 && r.VVList.size() == 1);
  } else {
    FUZZ_CHECK(static_cast<int>(r.RitObj.size()) - 1 + r.SkippedObjects <= r.ObjectsInFile);
    FUZZ_CHECK(static_cast<int>(r.VVList.size()) - 1 + r.SkippedElements <= r.ElementsInFile);
    FUZZ_CHECK(r.ObjectsInFile <= limits.MaxCount && r.ElementsInFile <= limits.MaxCount);
  }
  if (r.Status == GeoReadStatus::Loaded) FUZZ_CHECK(r.Problem.empty());

  fuzz::KernelEnv env(scratch);
  fuzz::FillDrawing(env.k);
  fuzz::StoreSnapshot before = fuzz::Snapshot(env.k);
  DocumentState doc;
  doc.Box = &env.box;
  std::string name = scratch.Write("d.wge", data, size);
  GeoLoad got = LoadGEO(env.k, doc, name);
  if (got == GeoLoad::Refused) FUZZ_CHECK(fuzz::Snapshot(env.k) == before);
  fuzz::CheckStoreSound(env.k);
  return 0;
}
