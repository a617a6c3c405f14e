// Circle commands: to be filled by their family.
#include "geometry/cmd_families.h"

void CheckArcs(Kernel&, float, float, double, double, double) {}
