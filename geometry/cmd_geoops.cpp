// Edit commands (end point, origin): to be filled by their family.
#include "geometry/cmd_families.h"

void CheckGeoOps(Kernel&, float, float, double, double, double) {}
