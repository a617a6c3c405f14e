// NC toolpath commands: to be filled by their family.
#include "geometry/cmd_families.h"

void CheckVV(Kernel&, float, float, double, double, double, const std::string&) {}
