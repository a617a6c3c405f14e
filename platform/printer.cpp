/*
 * The test printer accepts only a listed name and a copy count from 1 to MaxCopies, otherwise
 * keeping its settings.
 */
#include "platform/printer.h"

#include <algorithm>

namespace platform {

bool HeadlessPrinter::Select(const std::string& name) {
  if (std::find(Names.begin(), Names.end(), name) == Names.end()) return false;
  Current = name;
  return true;
}

bool HeadlessPrinter::SetCopies(int n) {
  if (n < 1 || n > MaxCopies) return false;
  CopyCount = n;
  return true;
}

}  // namespace platform
