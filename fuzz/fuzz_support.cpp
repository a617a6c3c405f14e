/*
 * Builds the fixed drawing that the fuzz targets load over, turns a kernel's drawing objects and
 * toolpath elements into byte strings that can be compared with ==, and checks the store's own
 * rules. CheckImport uses all three in order: it fills the drawing, takes a snapshot, runs the
 * import on the written input, and compares snapshots when the import refuses the file, then
 * checks soundness either way.
 */
#include "fuzz/fuzz_support.h"

#include <cmath>

#include "geometry/store.h"

namespace fuzz {

void FillDrawing(Kernel& k) {
  AddRitPoint(k, 1, 2, false, true);
  AddLine(k, 0, 0, 10, 5, false, true);
  AddArc(k, 3, 4, 0, 0, 2.5, false, true);
  AddVV(k, VVRapid, 1, 1);
  // The fill is the starting drawing, not an edit, so Modified starts out false.
  k.Modified = false;
}

namespace {
// The raw bytes of the double are appended, so snapshots compare bit for bit: 0 and -0 differ, and
// two NaNs with the same bits are equal.
void Put(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
}  // namespace

StoreSnapshot Snapshot(const Kernel& k) {
  StoreSnapshot s;
  s.ObjCount = k.RitObjCount;
  s.VVCount = k.VVCount;
  // Every slot is recorded, slot 0 and deleted objects included, and the "d" mark makes a change
  // of the Deleted flag alone show up.
  for (const RitObjekt& o : k.RitObj) {
    s.Objects += std::to_string(o.Typ) + (o.Deleted ? "d" : "") + ";";
    for (double v : {o.X1, o.Y1, o.X2, o.Y2, o.CX, o.CY, o.R, o.V, o.V1, o.V2}) Put(s.Objects, v);
  }
  for (const VVElement& e : k.VVList) {
    s.Elements += std::to_string(e.Typ) + ";" + e.Name + ";" + e.Text + ";";
    for (double v : {e.X1, e.Y1, e.X2, e.Y2, e.CX, e.CY, e.R, e.Reserved1, e.Reserved2}) Put(s.Elements, v);
  }
  return s;
}

void CheckStoreSound(const Kernel& k) {
  FUZZ_CHECK(k.RitObjCount >= 0 && k.RitObjCount <= MaxStoreCount);
  FUZZ_CHECK(k.VVCount >= 0 && k.VVCount <= MaxStoreCount);
  // The stores are 1-based with slot 0 unused, so each array holds count + 1 records; the loop
  // below checks only 1..count.
  FUZZ_CHECK(static_cast<int>(k.RitObj.size()) == k.RitObjCount + 1);
  FUZZ_CHECK(static_cast<int>(k.VVList.size()) == k.VVCount + 1);
  for (int i = 1; i <= k.RitObjCount; ++i) {
    const RitObjekt& o = k.RitObj[static_cast<size_t>(i)];
    FUZZ_CHECK(o.Typ >= 1 && o.Typ <= 3);
    for (double v : {o.X1, o.Y1, o.X2, o.Y2, o.CX, o.CY, o.R}) {
      FUZZ_CHECK(std::isfinite(v));
    }
    if (o.Typ == 2) FUZZ_CHECK(o.R >= 0);  // only an arc's radius has a meaning
  }
}

void CheckImport(const Scratch& s, const std::string& name, const uint8_t* data, size_t size,
                 bool (*import)(Kernel&, const std::string&)) {
  KernelEnv env(s);
  FillDrawing(env.k);
  StoreSnapshot before = Snapshot(env.k);
  // On false the whole snapshot must be unchanged; on true only soundness is checked.
  if (!import(env.k, s.Write(name, data, size))) FUZZ_CHECK(Snapshot(env.k) == before);
  CheckStoreSound(env.k);
}

}  // namespace fuzz
