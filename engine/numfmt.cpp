#include "engine/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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
// the decimal fast path in Short, else those of RoundToDecimals in Slow.
struct RoundedDigits {
  bool Negative = false;
  bool Zero = true;
  std::string_view Int, Frac;
  ScaledDigits Short;
  std::optional<DecimalParts> Slow;
};

void RoundDigits(Extended v, int decimals, RoundedDigits& out) {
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
  if (fields.size() > 1) f.Factor = StrToNumChecked(fields[1], "faktorfältet");
  auto widthField = [&](std::size_t i, const char* name) {
    const int w = intField(i, 0);
    if (w > kMaxFormatWidth)
      throw EngineError(std::string(name) + " " + std::to_string(w) + " är mer än " +
                        std::to_string(kMaxFormatWidth));
    return w;
  };
  f.SignMode = intField(2, 0);
  f.ZeroWidth = widthField(3, "nollbredden");
  f.SpaceWidth = widthField(4, "blankbredden");
  f.Style = intField(5, 0);
  f.ForcePoint = intField(6, 0);
  f.TrailBlanks = widthField(7, "antalet avslutande blanksteg");
  return f;
}

namespace {

// The most significant digits a value text may have for the decimal fast path.
// Distinct decimals of at most 17 significant digits lie at least 10^-17 of
// their size apart, far more than an ulp of Extended (2^-63): each reads as
// its own Extended value, whose shortest text is the decimal itself. The
// rounding of that value (from its shortest text near a half, from the
// scaled value elsewhere) is then the exact decimal rounding of the text.
constexpr int kMaxDecimalFastPathDigits = 17;

// Whether a value of sign `negative` is written negative under a format's
// sign mode and a token's sign flags.
bool SignAfterRules(bool negative, int signMode, SignFlags flags) {
  switch (signMode) {
    case 1:
    case 2: negative = false; break;
    case -1: negative = true; break;
    case 3: negative = !negative; break;
    default: break;
  }
  if (flags.Positive) negative = false;
  if (flags.Negative) negative = true;
  return negative;
}

// The digits of a text RoundDecimalText took without rounding (it had no
// more decimals than asked for): the integer digits without leading zeros
// and the decimals as written.
struct ExactDigits {
  bool Exact = false;
  std::string_view Int, Frac;
};

// The decimal fast path of the rounding of FormatParsedValue for a format with
// factor 1: a value text of the form [sign] digits [mark digits] rounded to
// `decimals` decimals (halves away from zero) by integer arithmetic on its
// digits. `negative` is the sign after the format's sign mode and the
// token's flags. False for any other text, a text of more digits, one that
// equals -99999 (passed through unformatted) or a result past 64 bits: the
// Extended path then decides.
bool RoundDecimalText(std::string_view t, int decimals, int signMode, SignFlags flags, bool& negative,
                      std::uint64_t& scaled, ExactDigits& exact) {
  std::size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  const std::size_t intStart = i;
  std::size_t markAt = t.size();
  std::uint64_t m = 0;
  int digits = 0, significant = 0, dec = 0;
  bool mark = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (mark) ++dec;
      if (m == 0 && c == '0') continue;
      if (++significant > kMaxDecimalFastPathDigits) return false;
      m = m * 10 + std::uint64_t(c - '0');
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
      markAt = i;
    } else {
      return false;
    }
  }
  if (digits == 0 || dec > 27) return false;
  if (neg && dec <= 12 && m == 99999 * kPow10U64[dec]) return false;
  neg = SignAfterRules(neg, signMode, flags);
  const int d = std::clamp(decimals, 0, 18);
  exact.Exact = dec <= d;
  if (dec <= d) {
    if (__builtin_mul_overflow(m, kPow10U64[d - dec], &scaled)) return false;
    std::string_view whole = t.substr(intStart, markAt - intStart);
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    exact.Int = whole;
    exact.Frac = markAt < t.size() ? t.substr(markAt + 1) : std::string_view();
  } else if (dec - d > 19) {
    scaled = 0;  // m < 10^17, below half of 10^(dec - d)
  } else {
    const std::uint64_t div = kPow10U64[dec - d];
    scaled = m / div + (m % div >= div / 2 ? 1 : 0);
  }
  negative = neg && scaled != 0;
  return true;
}

// Steps 7 to 10 on the text at out[start..]: blank padding, the decimal
// character, the forced decimal character and the trailing blanks.
void FinishText(std::string& out, std::size_t start, const TNumFmt& fmt, const TCfg& cfg) {
  if (fmt.SpaceWidth > 0) {
    const int pad = fmt.SpaceWidth + 1 - CharCount(std::string_view(out).substr(start));
    if (pad > 0) out.insert(start, std::size_t(pad), ' ');
  }
  // Each ',' in the text stands for the machine's decimal character.
  if (cfg.DIGIT.size() == 1) {
    const char digit = cfg.DIGIT[0];
    for (std::size_t i = start; i < out.size(); ++i)
      if (out[i] == ',') out[i] = digit;
  } else {
    for (std::size_t i = start; (i = out.find(',', i)) != std::string::npos; i += cfg.DIGIT.size())
      out.replace(i, 1, cfg.DIGIT);
  }
  // The forced decimal character belongs to the number: it goes before the
  // trailing blanks.
  if (fmt.ForcePoint == 1 && !cfg.DIGIT.empty() && out.find(cfg.DIGIT, start) == std::string::npos)
    out += cfg.DIGIT;
  if (fmt.TrailBlanks > 0) out.append(static_cast<std::size_t>(fmt.TrailBlanks), ' ');
}

// Steps 5 and 6 for rounded digits, appended to `out`; `nonNegative` is
// v >= 0 after a value that rounds to zero became 0.
void AppendDigits(std::string& out, const RoundedDigits& p, bool nonNegative, const TNumFmt& fmt,
                  const TCfg& cfg) {
  const std::size_t start = out.size();
  switch (fmt.Style) {
    case 0:
    case 1: {
      const std::string_view frac = fmt.Style == 1 ? TrimFractionZeros(p.Frac) : p.Frac;
      if (p.Negative) out += '-';
      // PadZeros: the digits after the sign padded to ZeroWidth characters.
      const std::size_t len = p.Int.size() + (frac.empty() ? 0 : frac.size() + 1);
      if (fmt.ZeroWidth > 0 && std::size_t(fmt.ZeroWidth) > len) out.append(std::size_t(fmt.ZeroWidth) - len, '0');
      out += p.Int;
      if (!frac.empty()) {
        out += ',';
        out += frac;
      }
      break;
    }
    case 2:
      AppendSignedDigits(out, p, fmt.ZeroWidth);
      if (!cfg.DIGIT.empty()) out += ',';
      out += p.Frac;
      break;
    case 3:
      if (p.Zero) {
        out += '0';
        break;
      }
      AppendSignedDigits(out, p, fmt.ZeroWidth);
      if (!cfg.DIGIT.empty()) out += ',';
      out += TrimFractionZeros(p.Frac);
      break;
  }
  if (!cfg.POSITIVECHAR.empty() && fmt.SignMode != 2 && nonNegative) out.insert(start, cfg.POSITIVECHAR);
}

void AppendParsedValue(std::string& out, std::string_view value, Extended v, const TNumFmt& fmt, SignFlags flags,
                       const TCfg& cfg) {
  const std::size_t start = out.size();
  if (v == kNotANumber) {
    out += value;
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
      AppendDigits(out, p, v >= 0, fmt, cfg);
    } else {
      out += value;
      if (!cfg.POSITIVECHAR.empty() && fmt.SignMode != 2 && v >= 0) out.insert(start, cfg.POSITIVECHAR);
    }
  }
  FinishText(out, start, fmt, cfg);
}

}  // namespace

namespace {

// Whether AppendScaledWord may write a word under these settings: no
// positive sign text, and a one-character decimal character that no digit,
// sign or padding blank can be taken for (the forced decimal character then
// is missing exactly when no decimals were written).
bool ScaledWordSettings(const TCfg& cfg) {
  if (!cfg.POSITIVECHAR.empty() || cfg.DIGIT.size() != 1) return false;
  const char d = cfg.DIGIT[0];
  return !(d >= '0' && d <= '9') && d != '-' && d != ' ';
}

// The longest letter written in the same piece as its value; a longer one
// is appended on its own.
constexpr std::size_t kMaxPieceLetter = 64;

// The digits of a value rounded to the format's decimals: the integer
// digits without leading zeros (empty: a single '0'), then the decimals
// `frac` followed by `fracZeros` zeros.
struct WordDigits {
  bool Negative = false;  // after the sign rules, and only when not zero
  bool Zero = false;
  std::string_view Int, Frac;
  std::size_t FracZeros = 0;
};

// Steps 5 to 10 for such digits, written in one piece with the letter and
// `blanksAfter` blanks: the text AppendDigits and FinishText give them
// under settings ScaledWordSettings accepts.
void AppendWordDigits(std::string& out, std::string_view letter, const WordDigits& w, const TNumFmt& fmt,
                      char digit, std::size_t blanksAfter) {
  // The decimals written: all of them, or without trailing zeros for the
  // trimming styles.
  std::size_t fracText = w.Frac.size(), fracZeros = w.FracZeros;
  if (fmt.Style == 1 || fmt.Style == 3) {
    fracZeros = 0;
    while (fracText > 0 && w.Frac[fracText - 1] == '0') --fracText;
  }
  std::size_t fracLen = fracText + fracZeros;
  bool sign = w.Negative;
  bool mark;
  std::size_t zeros = 0;
  std::string_view intDigits = w.Int.empty() ? std::string_view("0") : w.Int;
  if (fmt.Style == 3 && w.Zero) {
    sign = false;
    mark = false;
    fracLen = 0;
    intDigits = "0";
  } else if (fmt.Style <= 1) {
    mark = fracLen > 0;
    const std::size_t len = intDigits.size() + (mark ? fracLen + 1 : 0);
    if (fmt.ZeroWidth > 0 && std::size_t(fmt.ZeroWidth) > len) zeros = std::size_t(fmt.ZeroWidth) - len;
  } else {
    mark = true;
    if (fmt.ZeroWidth > 0 && std::size_t(fmt.ZeroWidth) > intDigits.size())
      zeros = std::size_t(fmt.ZeroWidth) - intDigits.size();
  }
  const std::size_t textLen = (sign ? 1 : 0) + zeros + intDigits.size() + (mark ? 1 + fracLen : 0);
  std::size_t blanks = 0;
  if (fmt.SpaceWidth > 0 && std::size_t(fmt.SpaceWidth) + 1 > textLen)
    blanks = std::size_t(fmt.SpaceWidth) + 1 - textLen;
  const bool forced = fmt.ForcePoint == 1 && !mark;
  const std::size_t trail = fmt.TrailBlanks > 0 ? std::size_t(fmt.TrailBlanks) : 0;

  // Widths and the separator's blanks are at most kMaxFormatWidth each, the
  // digits at most 20 + 18.
  char buf[kMaxPieceLetter + 4 * kMaxFormatWidth + 64];
  char* p = buf;
  p = std::copy_n(letter.data(), letter.size(), p);
  // Paddings are mostly empty: no library call for those.
  if (blanks) p = std::fill_n(p, blanks, ' ');
  if (sign) *p++ = '-';
  if (zeros) p = std::fill_n(p, zeros, '0');
  p = std::copy_n(intDigits.data(), intDigits.size(), p);
  if (mark) {
    *p++ = digit;
    if (fracLen) {
      p = std::copy_n(w.Frac.data(), fracText, p);
      if (fracZeros) p = std::fill_n(p, fracZeros, '0');
    }
  }
  if (forced) *p++ = digit;
  if (trail) p = std::fill_n(p, trail, ' ');
  if (blanksAfter) p = std::fill_n(p, blanksAfter, ' ');
  out.append(buf, std::size_t(p - buf));
}

// AppendWordDigits for a value rounded to `scaled` (|v| * 10^decimals), or
// for the digits of a text RoundDecimalText took as they stand.
void AppendScaledWord(std::string& out, std::string_view letter, bool negative, std::uint64_t scaled,
                      const ExactDigits& exact, const TNumFmt& fmt, char digit, std::size_t blanksAfter) {
  const std::size_t dec = std::size_t(std::clamp(fmt.Decimals, 0, 18));
  WordDigits w;
  w.Negative = negative;
  w.Zero = scaled == 0;
  char d[48];
  if (exact.Exact) {
    w.Int = exact.Int;
    w.Frac = exact.Frac;
    w.FracZeros = dec - exact.Frac.size();
  } else {
    char* const dEnd = d + sizeof d;
    const char* const first = PutScaledDigits(scaled, int(dec), dEnd);
    w.Int = std::string_view(first, std::size_t(dEnd - first) - dec);
    w.Frac = std::string_view(dEnd - dec, dec);
  }
  AppendWordDigits(out, letter, w, fmt, digit, blanksAfter);
}

}  // namespace

void AppendFormattedWord(std::string& out, std::string_view letter, std::string_view value, const TNumFmt& fmt,
                         SignFlags flags, const TCfg& cfg, std::size_t blanksAfter) {
  if (!value.empty() && letter.size() <= kMaxPieceLetter && blanksAfter <= std::size_t(kMaxFormatWidth) &&
      fmt.Factor == 1 && fmt.Style >= 0 && fmt.Style <= 3 && ScaledWordSettings(cfg)) {
    bool negative = false;
    std::uint64_t scaled = 0;
    ExactDigits exact;
    if (RoundDecimalText(value, fmt.Decimals, fmt.SignMode, flags, negative, scaled, exact)) {
      AppendScaledWord(out, letter, negative, scaled, exact, fmt, cfg.DIGIT[0], blanksAfter);
      return;
    }
  }
  out += letter;
  AppendFormattedValue(out, value, fmt, flags, cfg);
  out.append(blanksAfter, ' ');
}

void AppendIntegerWord(std::string& out, std::string_view letter, std::int64_t value, const TNumFmt& fmt,
                       const TCfg& cfg, std::size_t blanksAfter) {
  char text[24];
  const std::string_view digits(text, std::size_t(std::to_chars(text, text + sizeof text, value).ptr - text));
  AppendFormattedWord(out, letter, digits, fmt, SignFlags{}, cfg, blanksAfter);
}

void AppendFormattedValue(std::string& out, std::string_view value, const TNumFmt& fmt, SignFlags flags,
                          const TCfg& cfg) {
  if (value.empty()) return;
  if (fmt.Factor == 1 && fmt.Style >= 0 && fmt.Style <= 3) {
    RoundedDigits p;
    std::uint64_t scaled = 0;
    ExactDigits exact;
    const bool scaledSettings = ScaledWordSettings(cfg);
    if (RoundDecimalText(value, fmt.Decimals, fmt.SignMode, flags, p.Negative, scaled, exact)) {
      if (scaledSettings) {
        AppendScaledWord(out, {}, p.Negative, scaled, exact, fmt, cfg.DIGIT[0], 0);
        return;
      }
      SplitScaled(scaled, fmt.Decimals, p.Short);
      p.Int = p.Short.Int;
      p.Frac = p.Short.Frac;
      p.Zero = scaled == 0;
      const std::size_t start = out.size();
      AppendDigits(out, p, !p.Negative, fmt, cfg);
      FinishText(out, start, fmt, cfg);
      return;
    }
  }
  AppendParsedValue(out, value, TryStrToNum(value).value_or(kNotANumber), fmt, flags, cfg);
}

std::string FormatValue(std::string_view value, const TNumFmt& fmt, SignFlags flags, const TCfg& cfg) {
  std::string out;
  AppendFormattedValue(out, value, fmt, flags, cfg);
  return out;
}

std::string FormatParsedValue(std::string_view value, Extended v, const TNumFmt& fmt, SignFlags flags,
                              const TCfg& cfg) {
  std::string out;
  AppendParsedValue(out, value, v, fmt, flags, cfg);
  return out;
}

}  // namespace engine
