#include "engine/numfmt.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/records.h"

namespace engine {

namespace {

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  if (text.empty()) return fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// A value rounded to a number of decimals, as views of its digits: those of
// the short road in Buf, else those of RoundToDecimals in Slow.
struct RoundedDigits {
  bool Negative = false;
  bool Zero = true;
  std::string_view Int, Frac;
  ScaledDigits Short;
  std::optional<DecimalParts> Slow;
};

void RoundDigits(Extended v, int decimals, RoundedDigits& out) {
  std::uint64_t scaled = 0;
  if (TryRoundScaled(v, decimals, scaled)) {
    SplitScaled(scaled, decimals, out.Short);
    out.Int = out.Short.Int;
    out.Frac = out.Short.Frac;
    out.Zero = scaled == 0;
    out.Negative = v < 0 && !out.Zero;
    return;
  }
  const DecimalParts& slow = out.Slow.emplace(RoundToDecimals(v, decimals));
  out.Int = slow.IntDigits;
  out.Frac = slow.FracDigits;
  out.Zero = slow.IsZero();
  out.Negative = slow.Negative;
}

void AppendSignedDigits(std::string& out, const RoundedDigits& p, int zeroWidth) {
  if (p.Negative) out += '-';
  if (zeroWidth > static_cast<int>(p.Int.size()))
    out.append(static_cast<std::size_t>(zeroWidth) - p.Int.size(), '0');
  out += p.Int;
}

std::string_view TrimFractionZeros(std::string_view frac) {
  while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
  return frac;
}

}  // namespace

TNumFmt ParseFormatDef(std::string_view text) {
  TNumFmt f;
  std::vector<std::string_view> fields = SplitFields(text);
  auto intField = [&](std::size_t i, int def) {
    if (i >= fields.size()) return 0;
    return static_cast<int>(TryStrToInt(fields[i]).value_or(def));
  };
  f.Decimals = intField(0, 3);
  if (fields.size() > 1) f.Factor = StrToNumChecked(fields[1], "factor");
  auto widthField = [&](std::size_t i, const char* name) {
    const int w = intField(i, 0);
    if (w > kMaxFormatWidth)
      throw EngineError(std::string(name) + " " + std::to_string(w) + " is more than " +
                        std::to_string(kMaxFormatWidth));
    return w;
  };
  f.SignMode = intField(2, 0);
  f.ZeroWidth = widthField(3, "zero width");
  f.SpaceWidth = widthField(4, "space width");
  f.Style = intField(5, 0);
  f.ForcePoint = intField(6, 0);
  f.TrailBlanks = widthField(7, "trailing blanks");
  return f;
}

std::string FormatValue(std::string_view value, const TNumFmt& fmt,
                        SignFlags flags, const TCfg& cfg) {
  if (value.empty()) return {};
  return FormatParsedValue(value, TryStrToNum(value).value_or(kNotANumber), fmt, flags, cfg);
}

std::string FormatParsedValue(std::string_view value, Extended v, const TNumFmt& fmt,
                              SignFlags flags, const TCfg& cfg) {
  std::string text;
  if (v == kNotANumber) {
    text = value;
  } else {
    v *= fmt.Factor;
    switch (fmt.SignMode) {
      case 1:
      case 2: v = std::fabs(v); break;
      case -1: v = -std::fabs(v); break;
      case 3: v = -v; break;
      default: break;
    }
    if (flags.Positive) v = std::fabs(v);
    if (flags.Negative) v = -std::fabs(v);

    // Every numeric style rounds first and then splits, so a fraction that
    // rounds up carries into the integer part, and a value that rounds to
    // zero is written (and signed) as zero.
    if (fmt.Style >= 0 && fmt.Style <= 3) {
      RoundedDigits p;
      RoundDigits(v, fmt.Decimals, p);
      if (p.Zero) v = 0;
      switch (fmt.Style) {
        case 0:
        case 1: {
          const std::string_view frac = fmt.Style == 1 ? TrimFractionZeros(p.Frac) : p.Frac;
          AppendSignedDigits(text, p, 0);
          if (!frac.empty()) {
            text += ',';
            text += frac;
          }
          if (fmt.ZeroWidth > 0) text = PadZeros(text, fmt.ZeroWidth);
          break;
        }
        case 2:
          AppendSignedDigits(text, p, fmt.ZeroWidth);
          if (!cfg.DIGIT.empty()) text += ',';
          text += p.Frac;
          break;
        case 3:
          if (p.Zero) {
            text.assign(1, '0');
            break;
          }
          AppendSignedDigits(text, p, fmt.ZeroWidth);
          if (!cfg.DIGIT.empty()) text += ',';
          text += TrimFractionZeros(p.Frac);
          break;
      }
    } else {
      text = value;
    }
    if (!cfg.POSITIVECHAR.empty() && fmt.SignMode != 2 && v >= 0)
      text.insert(0, cfg.POSITIVECHAR);
  }

  if (fmt.SpaceWidth > 0) text = PadSpaces(text, fmt.SpaceWidth);
  // Each ',' in the text stands for the machine's decimal character.
  std::string out;
  if (cfg.DIGIT.size() == 1) {
    out = std::move(text);
    for (char& c : out)
      if (c == ',') c = cfg.DIGIT[0];
  } else {
    out.reserve(text.size() + cfg.DIGIT.size());
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
      out.append(text, start, comma - start);
      out += cfg.DIGIT;
    }
    out.append(text, start, std::string::npos);
  }
  // The forced decimal character belongs to the number: it goes before the
  // trailing blanks.
  if (fmt.ForcePoint == 1 && !cfg.DIGIT.empty() &&
      out.find(cfg.DIGIT) == std::string::npos)
    out += cfg.DIGIT;
  if (fmt.TrailBlanks > 0) out.append(static_cast<std::size_t>(fmt.TrailBlanks), ' ');
  return out;
}

}  // namespace engine
