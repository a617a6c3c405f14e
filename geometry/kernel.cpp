/*
 * Reads kernel texts through the optional GetText hook, falling back to built-in texts.
 */
#include "geometry/kernel.h"

#include "services/texts.h"

std::string KernelText(const Kernel& k, int id) {
  return TextOrBuiltIn(k.GetText ? k.GetText(id) : std::string(), id);
}
