// Locale-free number reading and writing on top of std::from_chars and
// std::to_chars, reproducing the C library rules the instrument texts follow.
#include "core/numfmt.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vknum {
namespace {

bool IsHexDigit(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return (c | 0x20) - 'a' + 10;
  return 99;
}

// Reads a signed exponent ("e-12", "p+3") saturating far beyond any double.
long ReadExponent(const char *p, const char *end) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  long value = 0;
  for (; p < end && IsDigit(*p); ++p) {
    if (value < 100000000) value = value * 10 + (*p - '0');
  }
  return negative ? -value : value;
}

// from_chars reports range errors without a value, strtod gives +-inf or 0.
// Tell which by the magnitude: position of the first non-zero digit against
// the point, plus the exponent (digits of 4 bits for hexadecimal).
double OutOfRange(const char *first, const char *last, bool hex) {
  const long digitWeight = hex ? 4 : 1;
  const char exponentMark = hex ? 'p' : 'e';
  long magnitude = 0;
  bool seenPoint = false, seenNonZero = false;
  const char *p = first;
  for (; p < last; ++p) {
    const char c = *p;
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if ((c | 0x20) == exponentMark || !(hex ? IsHexDigit(c) : IsDigit(c))) break;
    if (!seenNonZero && c != '0') seenNonZero = true;
    if (!seenPoint && seenNonZero) magnitude += digitWeight;
    if (seenPoint && !seenNonZero) magnitude -= digitWeight;
  }
  if (p < last && (*p | 0x20) == exponentMark) magnitude += ReadExponent(p + 1, last);
  return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

bool StartsNumberText(char c) {
  const char lower = static_cast<char>(c | 0x20);
  return IsDigit(c) || c == '.' || lower == 'i' || lower == 'n';
}

}  // namespace

const char *SkipSpace(const char *p, const char *end) {
  while (p < end && IsSpace(*p)) ++p;
  return p;
}

double Atof(const char *p, const char *end, const char **stop) {
  const char *q = SkipSpace(p, end);
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  double value = 0.0;
  const char *read = nullptr;
  const bool hexMark = end - q >= 3 && q[0] == '0' && (q[1] | 0x20) == 'x';
  if (hexMark && (IsHexDigit(q[2]) || (q[2] == '.' && end - q >= 4 && IsHexDigit(q[3])))) {
    const auto r = std::from_chars(q + 2, end, value, std::chars_format::hex);
    if (r.ec == std::errc::result_out_of_range) value = OutOfRange(q + 2, r.ptr, true);
    if (r.ec != std::errc::invalid_argument) read = r.ptr;
  } else if (q < end && StartsNumberText(*q)) {
    const auto r = std::from_chars(q, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) value = OutOfRange(q, r.ptr, false);
    if (r.ec != std::errc::invalid_argument) read = r.ptr;
  }
  if (stop) *stop = read ? read : p;
  if (!read) return 0.0;
  return negative ? -value : value;
}

bool ReadLong(const char *p, const char *end, int64_t *value) {
  p = SkipSpace(p, end);
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= end || !IsDigit(*p)) return false;
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
  for (; p < end && IsDigit(*p); ++p) {
    const uint64_t digit = static_cast<uint64_t>(*p - '0');
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool ReadUnsigned(const char *p, const char *end, int base, int bits, uint64_t *value) {
  p = SkipSpace(p, end);
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (base == 16 && end - p >= 3 && p[0] == '0' && (p[1] | 0x20) == 'x' && IsHexDigit(p[2])) p += 2;
  const uint64_t limit = bits >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1;
  uint64_t magnitude = 0;
  bool any = false, overflow = false;
  for (; p < end && DigitValue(*p) < base; ++p) {
    const uint64_t digit = static_cast<uint64_t>(DigitValue(*p));
    any = true;
    if (magnitude > (limit - digit) / static_cast<uint64_t>(base)) overflow = true;
    if (!overflow) magnitude = magnitude * static_cast<uint64_t>(base) + digit;
  }
  if (!any) return false;
  if (overflow) {
    *value = limit;
  } else {
    *value = negative ? (0 - magnitude) & limit : magnitude;
  }
  return true;
}

int FormatG12(char *buffer, double value) {
  if (std::isnan(value)) {
    buffer[0] = 'N', buffer[1] = 'A', buffer[2] = 'N', buffer[3] = '\0';
    return 3;
  }
  // Whole numbers of at most twelve digits print as integers under %.12G; the
  // integer conversion is several times faster than the precision form.
  if (value != 0 && std::fabs(value) < 1e12 && std::trunc(value) == value) {
    return FormatInt(buffer, static_cast<int64_t>(value));
  }
  // to_chars in general form with a precision is printf's %g; %G differs
  // only in the case of the exponent mark and of "inf".
  const auto r = std::to_chars(buffer, buffer + kReal64TextSize - 1, value, std::chars_format::general, 12);
  *r.ptr = '\0';
  for (char *c = buffer; c < r.ptr; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
  return static_cast<int>(r.ptr - buffer);
}

int FormatInt(char *buffer, int64_t value) {
  const auto r = std::to_chars(buffer, buffer + 23, value);
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - buffer);
}

}  // namespace vknum
