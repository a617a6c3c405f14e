// Number formats: how a value is written into an NC word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert.h"

namespace engine {

struct TCfg;

// One number format. A value-initialised TNumFmt is the all-zero format
// (0 decimals, factor 0: every value becomes 0, style 0).
struct TNumFmt {
  int Decimals = 0;
  Extended Factor = 0;
  int SignMode = 0;     // 0 keep; 1, 2 make positive; -1 make negative; 3 invert
  int ZeroWidth = 0;    // styles 0, 1: '0' padding; 2, 3: integer digits
  int SpaceWidth = 0;   // blank padding to SpaceWidth + 1 characters
  int Style = 0;        // 0 fixed, 1 optional decimals, 2 and 3 digit fields
  int ForcePoint = 0;   // 1: the decimal character is always present
  int TrailBlanks = 0;  // blanks after the number

  bool operator==(const TNumFmt&) const = default;
};

// The modifiers of a word token: leading '+' (write |v|), leading '-'
// (write -|v|).
struct SignFlags {
  bool Positive = false;
  bool Negative = false;
};

// The default value of format 0.
inline constexpr std::string_view kDefaultFormat0 = "3,1,0,0,0,1,0,0";

// The widest padding a format or the word separator may ask for: a zero
// width, space width, trailing blanks or SPACES beyond it is refused (such
// a value would write megabytes of blanks or zeros into every word).
inline constexpr int kMaxFormatWidth = 255;

// Parses one FORMATDEFS value: eight comma-separated fields, missing fields 0.
// Decimals that are no integer give 3, the other integer fields 0. A factor
// that is not a number, or a zero width, space width or trailing blank
// count above kMaxFormatWidth, throws EngineError naming the field and its
// value.
TNumFmt ParseFormatDef(std::string_view text);

// Writes the value text with the format, the token's sign flags and
// DIGIT / POSITIVECHAR of `cfg`. A text that is not a number (or equals
// -99999) is passed through, padded and with ',' replaced by DIGIT.
std::string FormatValue(std::string_view value, const TNumFmt& fmt, SignFlags flags, const TCfg& cfg);

// FormatValue appended to `out`. A value text of plain decimal digits (the
// texts the element loader writes) in a format of factor 1 is rounded by
// integer arithmetic on its digits, giving the text the Extended rounding
// gives; any other text or format takes the Extended path.
void AppendFormattedValue(std::string& out, std::string_view value, const TNumFmt& fmt, SignFlags flags,
                          const TCfg& cfg);

// `letter`, the value as AppendFormattedValue writes it and `blanksAfter`
// blanks, appended to `out` (in one piece where it can).
void AppendFormattedWord(std::string& out, std::string_view letter, std::string_view value, const TNumFmt& fmt,
                         SignFlags flags, const TCfg& cfg, std::size_t blanksAfter);

// AppendFormattedWord for the text of a whole number, without sign flags
// (the sequence numbers).
void AppendIntegerWord(std::string& out, std::string_view letter, std::int64_t value, const TNumFmt& fmt,
                       const TCfg& cfg, std::size_t blanksAfter);

// FormatValue for a value text already read as a number, always on the
// Extended path: `v` is what
// StrToNum gives `value` (kNotANumber for a text that is not a number).
std::string FormatParsedValue(std::string_view value, Extended v, const TNumFmt& fmt, SignFlags flags,
                              const TCfg& cfg);

}  // namespace engine
