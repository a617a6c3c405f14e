// The lines the engine writes on standard error that the editor reads
// back.
#pragma once

#include <string_view>

namespace engine {

// The engine writes the NC program in Windows-1252, and a character that
// code page lacks as '?'. A run that so wrote any says how many in a line of
// its own on standard error: kEngineLinePrefix, the count and
// kReplacedCharsText.
inline constexpr std::string_view kEngineLinePrefix = "qdengine: ";
inline constexpr std::string_view kReplacedCharsText =
    " tecken som maskinens teckentabell saknar skrevs som \"?\".";

}  // namespace engine
