// Point commands: to be filled by their family.
#include "geometry/cmd_families.h"

void CheckPoints(Kernel&, float, float, double, double, double) {}
