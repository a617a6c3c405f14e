// The older .geo format: every P, L or C line either becomes one record or
// is named as left out; a refused load leaves the drawing as it was.
#include "app/files/oldgeo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  OldGeoReadResult r = ReadOldGeoText(text, 50, GeoLimits{});
  for (const RitObjekt& o : r.Records) FUZZ_CHECK(o.Typ >= 1 && o.Typ <= 3);

  fuzz::KernelEnv env(scratch);
  fuzz::FillDrawing(env.k);
  fuzz::StoreSnapshot before = fuzz::Snapshot(env.k);
  DocumentState doc;
  doc.Box = &env.box;
  std::string name = scratch.Write("d.geo", data, size);
  GeoLoad got = LoadOldGEO(env.k, doc, name, 50);
  if (got == GeoLoad::Refused) FUZZ_CHECK(fuzz::Snapshot(env.k) == before);
  fuzz::CheckStoreSound(env.k);
  return 0;
}
