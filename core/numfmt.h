// Locale-free number text: the C "atof", "%ld", "%lx"/"%lo" reading rules and
// the "%.12G" writing rule, on length-bounded text. Nothing here consults the
// process locale: a point is always the decimal separator.
#ifndef QUENRIX_CORE_NUMFMT_H
#define QUENRIX_CORE_NUMFMT_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace vknum {

// C isspace() of the "C" locale.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char *SkipSpace(const char *p, const char *end);

// C atof()/strtod() on [p, end): leading white space, optional sign, decimal
// digits with point and exponent, "0x" hexadecimal floats, "inf", "infinity",
// "nan" and "nan(...)" in any case. Out-of-range values become +-inf or +-0 as
// strtod gives them. Nothing readable gives 0. *stop (optional) receives where
// reading stopped (p when nothing was read).
double Atof(const char *p, const char *end, const char **stop = nullptr);

// Plain decimal text, [-]digits[.digits][(e|E)[+|-]digits], of at most 19
// digits whose value is exact as the quotient or product of two doubles (a
// mantissa below 2^53 and a power of ten up to 1e22): one correctly rounded
// operation gives what from_chars gives. False for anything else (the
// caller reads it the general way); *stop is where the number ended.
inline bool PlainDecimal(const char *p, const char *end, double *value, const char **stop) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char *q = p;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  uint64_t mantissa = 0;
  int digits = 0;
  const char *first = q;
  for (; q < end && IsDigit(*q); ++q, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
  const bool whole = q > first;
  int exponent = 0;
  if (q < end && *q == '.') {
    const char *fraction = ++q;
    for (; q < end && IsDigit(*q); ++q, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
    exponent = -static_cast<int>(q - fraction);
    if (!whole && q == fraction) return false;  // "." or "-." is no number
  } else if (!whole) {
    return false;
  }
  if (digits > 19) return false;
  if (q < end && (*q | 0x20) == 'e') {
    const char *e = q + 1;
    const bool minus = e < end && *e == '-';
    if (e < end && (*e == '-' || *e == '+')) ++e;
    if (e < end && IsDigit(*e)) {
      int power = 0;
      for (; e < end && IsDigit(*e); ++e) {
        if (power > 1000) return false;
        power = power * 10 + (*e - '0');
      }
      exponent += minus ? -power : power;
      q = e;
    }
  }
  if (mantissa > (uint64_t(1) << 53) || exponent < -22 || exponent > 22) {
    if (mantissa != 0) return false;
    exponent = 0;  // zero whatever the exponent
  }
  double v = static_cast<double>(mantissa);
  v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
  *value = negative ? -v : v;
  *stop = q;
  return true;
}

// The common token shape, a digit (or '-' or '.' and a digit) first, read
// straight by from_chars; false when the token needs Atof(). Inline: it is
// the per-value step of the array parser.
inline bool AtofFast(const char *p, const char *end, double *value, const char **stop) {
  const char *q = p;
  if (q < end && *q == '-') ++q;
  if (q >= end) return false;
  if (IsDigit(*q)) {
    if (*q == '0' && end - q >= 2 && (q[1] | 0x20) == 'x') return false;
  } else if (!(*q == '.' && end - q >= 2 && IsDigit(q[1]))) {
    return false;
  }
  if (PlainDecimal(p, end, value, stop)) return true;
  const auto r = std::from_chars(p, end, *value, std::chars_format::general);
  if (r.ec != std::errc()) return false;
  *stop = r.ptr;
  return true;
}

// C "%ld": white space, sign, decimal digits. Saturates like strtol. False when
// no digit was read.
bool ReadLong(const char *p, const char *end, int64_t *value);

// scanf "%lx"/"%llx" (base 16, optional 0x prefix) and "%lo"/"%llo" (base 8):
// white space, sign, digits; saturates at the all-ones value of `bits` (32 or
// 64) like strtoul, a '-' negates modulo 2^bits. False when no digit was read.
bool ReadUnsigned(const char *p, const char *end, int base, int bits, uint64_t *value);

// "%.12G" exactly as C prints it in the "C" locale, but "NAN" for every
// not-a-number value. `buffer` holds at least kReal64TextSize bytes; returns
// the length (the text is terminated).
constexpr size_t kReal64TextSize = 32;
int FormatG12(char *buffer, double value);

// "%ld" / "%lld"; `buffer` holds at least 24 bytes; returns the length.
int FormatInt(char *buffer, int64_t value);

}  // namespace vknum

#endif  // QUENRIX_CORE_NUMFMT_H
