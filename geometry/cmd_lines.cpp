// Line commands: to be filled by their family.
#include "geometry/cmd_families.h"

void CheckLines(Kernel&, float, float, double, double, double) {}
