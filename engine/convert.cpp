#include "engine/convert.h"

namespace engine {

Extended Round8(Extended v) { return v; }
bool IsNumeric(std::string_view) { return false; }
std::string StripTokenChars(std::string_view t) { return std::string(t); }
std::string TrimBlanks(std::string_view t) { return std::string(t); }
std::string StripBrackets(std::string_view t) { return std::string(t); }
Extended StrToNum(std::string_view) { return 0; }
std::optional<Extended> TryStrToNum(std::string_view) { return std::nullopt; }
Extended StrToNumChecked(std::string_view, std::string_view) { return 0; }
std::optional<std::int32_t> TryStrToInt(std::string_view) { return std::nullopt; }
std::int32_t StrToIntChecked(std::string_view, std::string_view) { return 0; }
std::string NumToStr(Extended) { return "0"; }
std::string FixedToStr(Extended, int) { return "0"; }
std::string PadZeros(std::string_view t, int) { return std::string(t); }
std::string PadSpaces(std::string_view t, int) { return std::string(t); }
std::string Spaces(int, bool) { return {}; }
Extended PointDistance(Extended, Extended, Extended, Extended) { return 0; }
int CharCount(std::string_view t) { return static_cast<int>(t.size()); }
std::string CutChars(std::string_view t, int) { return std::string(t); }

}  // namespace engine
