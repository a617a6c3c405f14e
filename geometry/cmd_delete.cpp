// Delete commands: to be filled by their family.
#include "geometry/cmd_families.h"

void CheckDelete(Kernel&, float, float, double, double, double) {}
