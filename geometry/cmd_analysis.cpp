// Information commands: to be filled by their family.
#include "geometry/cmd_families.h"

void CheckAnalyse(Kernel&, float, float) {}
