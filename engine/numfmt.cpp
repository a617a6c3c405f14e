#include "engine/numfmt.h"

#include "engine/records.h"

namespace engine {

TNumFmt ParseFormatDef(std::string_view) { return TNumFmt{}; }
std::string FormatValue(std::string_view value, const TNumFmt&, SignFlags, const TCfg&) {
  return std::string(value);
}

}  // namespace engine
