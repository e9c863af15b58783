// Number, boolean and array conversions between instrument text and values.
// Word lists and special values are data; the number reading and writing
// itself is locale-free (numfmt.cpp).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/numfmt.h"
#include "core/vkcore.h"
#include "platform/trace.h"

// ---------------------------------------------------------------------------
// Word lists, searched first to last; a text matches a word only as a whole.
// ---------------------------------------------------------------------------
const char *const VkCore_TrueWords[] = {"1",  "TRUE", "True", "true", "VI_TRUE", "ON",
                                        "On", "on",   "ALL",  "All",  "all",     nullptr};
// Overlaps with the number lists are intended to coexist: "NONE" is false to the boolean parser
// but not-a-number to the numeric ones, and "OFF" is false here but an underflow there. Moving a
// word affects just the parser that searches that list.
const char *const VkCore_FalseWords[] = {"0",   "FALSE", "False", "false", "VI_FALSE", "OFF",
                                         "Off", "off",   "NONE",  "None",  "none",     nullptr};
// Matching is case-sensitive, so each accepted spelling needs its own entry, and the closing
// nullptr is what ends the search.
const char *const VkCore_NanWords[] = {"Nan", "NAN",  "nan", "NaN", "N/A",  "n/a",  "---",  "NAV", "NaV",
                                       "NCAP", "DTX", "INV", "NONE", "none", "None", "UND", nullptr};
const char *const VkCore_MinusInfWords[] = {"-Inf", "-INF", "-INFINITY", "-inf", "-Infinity", "-infinity", nullptr};
const char *const VkCore_PlusInfWords[] = {"Inf",       "INF",       "INFINITY", "+inf", "+Infinity",
                                           "+infinity", "+Inf",      "+INF",     "+INFINITY", nullptr};
// "OK" reads as an overflow in the numeric parsers: 2147483646 for 32 bits and 1e299 for reals.
const char *const VkCore_OverflowWords[] = {"OFL", "ofl", "Ofl", "OK", "ULEU", "Uleu", nullptr};
const char *const VkCore_UnderflowWords[] = {"UFL", "ufl", "Ufl", "OFF", "Off", "DC", "ULEL", "Ulel", nullptr};

namespace {

// 9.91e37 is the SCPI value for not-a-number. It lies far outside the integer ranges, so the
// digits "9.91E37" reach the integer minimum through TruncateInt32, the same result the word "NAN"
// gets from the table.
constexpr ViReal64 kScpiNan = 9.91e37;
constexpr ViReal64 kRealOverflow = 1e299;
constexpr ViInt32 kInt32Min = std::numeric_limits<ViInt32>::min();
constexpr ViInt32 kInt32Max = std::numeric_limits<ViInt32>::max();
constexpr ViInt64 kInt64Min = std::numeric_limits<ViInt64>::min();
constexpr ViInt64 kInt64Max = std::numeric_limits<ViInt64>::max();

// A special word and what each parser makes of it, in the order the integer
// parsers look (the real parser's order differs but the lists are disjoint).
struct SpecialWord {
  const char *const *list;
  ViInt32 int32;
  ViInt64 int64;
  ViReal64 real64;
};
// Integers have no infinity or not-a-number, so the range ends serve instead: not-a-number and
// minus infinity share the minimum, plus infinity takes the maximum, and overflow and underflow
// sit one step inside the ends.
const SpecialWord kSpecialWords[] = {
    {VkCore_NanWords, kInt32Min, kInt64Min, kScpiNan},
    {VkCore_PlusInfWords, kInt32Max, kInt64Max, std::numeric_limits<ViReal64>::infinity()},
    {VkCore_MinusInfWords, kInt32Min, kInt64Min, -std::numeric_limits<ViReal64>::infinity()},
    {VkCore_OverflowWords, kInt32Max - 1, kInt64Max - 1, kRealOverflow},
    {VkCore_UnderflowWords, kInt32Min + 1, kInt64Min + 1, -kRealOverflow},
};

// IEEE 488.2 non-decimal numbers: "#H", "#Q", "#O" (scanf "%lx"/"%lo" rules)
// and "#B" (binary digits).
struct RadixMark {
  char mark;
  int base;
};
// Marks are compared exactly, in upper case. "#Q17" and "#O17" both give 15.
constexpr RadixMark kRadixMarks[] = {{'H', 16}, {'Q', 8}, {'O', 8}, {'B', 2}};

// The length is an upper limit: a zero byte before it ends the text early, so a 10-byte buffer
// holding "5", a zero byte and leftovers counts as 1. Null text counts as empty, which lets the
// parsers pass null through with length 0.
size_t BoundedLength(const char *text, size_t length) {
  if (!text) return 0;
  const void *nul = std::memchr(text, '\0', length);
  return nul ? static_cast<size_t>(static_cast<const char *>(nul) - text) : length;
}

// The bounded length without the white space at the end (the terminator).
size_t TrimmedLength(const char *text, size_t length) {
  // The zero byte is looked for first, so the white space removed is what stands before it, not
  // what follows it in the buffer.
  size_t n = BoundedLength(text, length);
  while (n > 0 && vknum::IsSpace(text[n - 1])) --n;
  return n;
}

// Gives the index of the word in the list, or -1. The text need not end in a zero byte; lengths
// are compared first, so memcmp reads exactly n bytes, and with n = 0 it is not reached because no
// list holds an empty word.
ViInt32 FindWordIn(const char *const *list, const char *p, size_t n) {
  if (!list) return -1;
  for (ViInt32 i = 0; list[i]; ++i) {
    if (std::strlen(list[i]) == n && std::memcmp(list[i], p, n) == 0) return i;
  }
  return -1;
}

// The special words are at most 9 characters and begin with a letter, '-' or
// '+': anything else skips the list search.
const SpecialWord *FindSpecial(const char *p, size_t n) {
  // The test for n == 0 must come first because p[0] is read after it. The limit of 9 is the
  // length of "+INFINITY"; a longer word added to the lists needs a higher limit here or it will
  // not be found.
  if (n == 0 || n > 9 || vknum::IsDigit(p[0]) || vknum::IsSpace(p[0])) return nullptr;
  for (const SpecialWord &special : kSpecialWords) {
    if (FindWordIn(special.list, p, n) >= 0) return &special;
  }
  return nullptr;
}

// Blanks between digits are skipped and any other character ends the number: "10 11" gives 11,
// "102" gives 2. Beyond 64 digits the leading ones are shifted out and the last 64 remain.
ViUInt64 BinaryDigits(const char *p, const char *end) {
  ViUInt64 result = 0;
  for (; p < end; ++p) {
    if (*p == ' ') continue;
    if (*p != '0' && *p != '1') break;
    result = (result << 1) | static_cast<ViUInt64>(*p - '0');
  }
  return result;
}

// "#<mark><digits>" read with `bits` of width into *value, 0 when the mark is
// unknown or nothing follows it; true when a digit follows the mark.
bool ReadNonDecimal(const char *p, const char *end, int bits, ViUInt64 *value) {
  *value = 0;
  // At least '#' and the mark must be there before p[1] is read.
  if (end - p < 2) return false;
  for (const RadixMark &radix : kRadixMarks) {
    if (radix.mark != p[1]) continue;
    const char *q = p + 2;
    // Binary digits ignore the bits argument; Int32N narrows the result itself. Blanks after the
    // mark are skipped here so that the return value tests the first real character: "#B 101"
    // gives 5 and true, "#B" gives 0 and false.
    if (radix.base == 2) {
      while (q < end && *q == ' ') ++q;
      *value = BinaryDigits(q, end);
      return q < end && (*q == '0' || *q == '1');
    }
    return vknum::ReadUnsigned(q, end, radix.base, bits, value);  // leaves *value when no digit follows
  }
  return false;
}

// For callers that need a value whatever the text: the success flag is dropped, and the zero set
// at the start of ReadNonDecimal stands when nothing could be read.
ViUInt64 NonDecimal(const char *p, const char *end, int bits) {
  ViUInt64 value = 0;
  ReadNonDecimal(p, end, bits, &value);
  return value;
}

// The C conversion of an out-of-range double to an integer gives the minimum
// on the processors the driver runs on; the same for not-a-number.
ViInt32 TruncateInt32(double d) {
  // The bounds are exclusive and one beyond the range at the bottom because the cast drops the
  // fraction: -2147483648.5 still becomes -2147483648, and 2147483647.9 becomes 2147483647.
  // Not-a-number fails both comparisons and so takes the minimum. Casting without this test would
  // be undefined behaviour in C++.
  return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<ViInt32>(d) : kInt32Min;
}
ViInt64 TruncateInt64(double d) {
  // The lower bound is inclusive here, unlike the 32-bit case: doubles of this size have no
  // fractions, and -2^63 is itself representable. The upper bound is exclusive since 2^63 is one
  // more than the largest ViInt64.
  return (d >= -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<ViInt64>(d) : kInt64Min;
}

// Words are tried before digits. Other text is true when it reads as an integer above zero, so "2"
// is true while "-1" and unreadable text are false.
ViBoolean BooleanN(const char *p, size_t n) {
  if (FindWordIn(VkCore_TrueWords, p, n) >= 0) return VI_TRUE;
  if (FindWordIn(VkCore_FalseWords, p, n) >= 0) return VI_FALSE;
  int64_t value = 0;
  return (vknum::ReadLong(p, p + n, &value) && value > 0) ? VI_TRUE : VI_FALSE;
}

ViInt32 Int32N(const char *p, size_t n) {
  // Empty text, such as the middle item of "1,,3", gives 0; returning here also protects the read
  // of p[0] below.
  if (n == 0) return 0;
  if (const SpecialWord *special = FindSpecial(p, n)) return special->int32;
  // Decimal text goes through a double, so "1.9" gives 1 and "2E3" gives 2000; the fraction is cut
  // off, not rounded.
  if (p[0] != '#') return TruncateInt32(vknum::Atof(p, p + n));
  // The bit pattern is kept rather than the magnitude: "#HFFFFFFFF" gives -1. For binary text
  // longer than 32 digits this cast keeps the low 32 bits.
  return static_cast<ViInt32>(static_cast<uint32_t>(NonDecimal(p, p + n, 32)));
}

// Takes the same steps as Int32N at 64 bits, so "#HFFFFFFFFFFFFFFFF" gives -1.
ViInt64 Int64N(const char *p, size_t n) {
  if (n == 0) return 0;
  if (const SpecialWord *special = FindSpecial(p, n)) return special->int64;
  if (p[0] != '#') return TruncateInt64(vknum::Atof(p, p + n));
  return static_cast<ViInt64>(NonDecimal(p, p + n, 64));
}

// The atof rules read at least one character.
bool HoldsDecimal(const char *p, size_t n) {
  const char *stop = p;
  // The value is ignored; what counts is whether the reader moved on from the start. This tells a
  // real "0" from text that merely converts to zero.
  vknum::Atof(p, p + n, &stop);
  return stop != p;
}

// The width does not matter to the answer, since the value is thrown away and the return flag
// alone is used.
bool HoldsNonDecimal(const char *p, const char *end) {
  ViUInt64 value = 0;
  return ReadNonDecimal(p, end, 64, &value);
}

bool HoldsReal(const char *p, size_t n) { return n > 0 && (FindSpecial(p, n) || HoldsDecimal(p, n)); }

// Follows the branches of Int32N and Int64N, so that a text is judged by the same reader that
// converts it. A change to what those accept belongs here as well.
bool HoldsInteger(const char *p, size_t n) {
  if (n == 0) return false;
  if (FindSpecial(p, n)) return true;
  return p[0] != '#' ? HoldsDecimal(p, n) : HoldsNonDecimal(p, p + n);
}

ViReal64 Real64N(const char *p, size_t n) {
  double value = 0.0;
  const char *stop = nullptr;
  // Plain numbers are the common case and leave here without a word search. Text the fast reader
  // declines is checked against the special words before the general reader gets it, so "OFL"
  // becomes 1e299.
  if (vknum::AtofFast(p, p + n, &value, &stop)) return value;
  if (const SpecialWord *special = FindSpecial(p, n)) return special->real64;
  return vknum::Atof(p, p + n);
}

// One pass over the text: where it ends (its length, or a zero byte within it)
// and how many commas it holds. The sizing pass of the array parsers must cost
// far less than the numbers themselves, so with SSE2 the bulk goes sixteen
// bytes at a time and the byte loop only does the rest.
#if defined(__SSE2__)
// Per-byte comma counters, summed every 255 blocks.
const char *ScanBlocks(const char *p, const char *end, size_t *count) {
  const __m128i comma = _mm_set1_epi8(','), zero = _mm_setzero_si128();
  bool nul = false;
  while (!nul && end - p >= 16) {
    __m128i counters = zero;
    // Each matching block adds at most 1 to a byte counter, and a byte holds at most 255, so a
    // batch must stop there before a counter wraps to 0.
    for (int blocks = 0; blocks < 255 && end - p >= 16; ++blocks, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
      // A block with a zero byte is left uncounted and p stays at its start. The byte loop in
      // ScanText then finds the exact end and counts the commas before it. The batch gathered so
      // far is still added below.
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) {
        nul = true;
        break;
      }
      // A match sets the byte to 0xFF, which is -1, so subtracting it adds one.
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v, comma));
    }
    // The sum of absolute differences against zero adds up the counters in two halves of eight
    // bytes. Each half is at most 8 * 255 = 2040, so reading the low part of each is enough.
    const __m128i sums = _mm_sad_epu8(counters, zero);
    *count += static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
  return p;
}
#endif

const char *ScanText(const char *p, size_t length, size_t *commas) {
  const char *end = p + length;
  size_t count = 0;
#if defined(__SSE2__)
  p = ScanBlocks(p, end, &count);
#endif
  // Finishes the fewer than sixteen bytes left over, or the block that holds the zero byte;
  // without SSE2 it does the whole text.
  for (; p < end && *p; ++p) count += *p == ',';
  *commas = count;
  return p;
}

// The messages for one element type. A null operation switches off the no-number error in
// ParseCsv, as the boolean array does.
struct CsvTexts {
  const char *nullInput;
  const char *resultAlloc;  // "%ld" elements
  const char *operation;    // names a response that holds no number
};

const char *ItemEnd(const char *p, const char *end) {
  const void *comma = std::memchr(p, ',', static_cast<size_t>(end - p));
  return comma ? static_cast<const char *>(comma) : end;
}

// The item parsers say whether any item held a number (`holds`, while none
// has: it is asked only until one does).
template <typename T>
bool ParseItems(const char *p, const char *end, T *out, size_t count, T (*parse)(const char *, size_t),
                bool (*holds)(const char *, size_t)) {
  // Without a check function the answer is true from the start, so the caller does not reject the
  // list.
  bool any = holds == nullptr;
  for (size_t k = 0; k < count; ++k) {
    const char *itemEnd = ItemEnd(p, end);
    const size_t n = static_cast<size_t>(itemEnd - p);
    out[k] = parse(p, n);
    if (!any) any = holds(p, n);
    // The step past the comma makes "1,2," end in a third, empty item. After the last item p rests
    // on end and does not go past it.
    p = itemEnd < end ? itemEnd + 1 : end;
  }
  return any;
}

// Reals: most items are a plain number directly followed by the comma, which
// also tells where the item ends without a separate search.
bool ParseRealItems(const char *p, const char *end, ViReal64 *out, size_t count) {
  bool any = false;
  for (size_t k = 0; k < count; ++k) {
    const char *stop = nullptr;
    double value = 0.0;
    // A number alone is not enough: it must run up to the comma or the end. For "5 ,6" the first
    // item takes the slower path below, which finds the comma first. Testing stop == end first
    // keeps *stop from reading past the text.
    if (vknum::AtofFast(p, end, &value, &stop) && (stop == end || *stop == ',')) {
      out[k] = value;
      any = true;
      p = stop < end ? stop + 1 : end;
      continue;
    }
    const char *itemEnd = ItemEnd(p, end);
    const size_t n = static_cast<size_t>(itemEnd - p);
    out[k] = Real64N(p, n);
    // A value of 0 cannot show whether a number was there, so the text is asked separately, and
    // just until one item has held one.
    if (!any) any = VkCore_HoldsReal64N(p, n);
    p = itemEnd < end ? itemEnd + 1 : end;
  }
  return any;
}

template <typename T, typename Fill>
ViStatus ParseCsv(ViSession vi, const char *text, size_t length, T **array, ViInt32 *count, const CsvTexts &texts,
                  Fill fill) {
  // The count pointer may be null; the text and array pointers may not.
  if (!text || !array) return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", texts.nullInput);
  // Trimming by bounds instead of on a copy: the text is never modified, so
  // no copy (and no copy failure) is needed. White space holds no comma.
  size_t commas = 0;
  // From here on end is the true end of the text, at most text + length, and the comma count
  // covers what lies before it.
  const char *end = ScanText(text, length, &commas);
  // The front is skipped first. In blank text begin then meets end, the trimming loop does not
  // run, and end still shows below whether a zero byte cut the text short.
  const char *begin = vknum::SkipSpace(text, end);
  while (end > begin && vknum::IsSpace(end[-1])) --end;
  // "1,2,3" has 2 commas and so 3 items. Empty or blank text has no items and succeeds with count
  // 0, unless a zero byte cut it short and the type reports that.
  const size_t items = begin == end ? 0 : commas + 1;
  // Zero bytes where the list should be: junk, not an empty list.
  if (items == 0 && end < text + length && texts.operation) return VkCore_ReportNoNumber(vi, texts.operation, text, length);
  // The count is handed back as a ViInt32, so a larger list is refused before memory is requested.
  if (items > static_cast<size_t>(kInt32Max)) {
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, texts.resultAlloc, static_cast<long>(kInt32Max));
  }
  // Every element is written below: no zero-filling of a large array.
  T *result = static_cast<T *>(std::malloc((items ? items : 1) * sizeof(T)));
  if (!result) return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, texts.resultAlloc, static_cast<long>(items));
  // An empty list still returns an allocated block of one element, which the fill step does not
  // touch; this gives it a defined value.
  result[0] = T{};
  // One readable item is enough to accept the list. On failure the block is freed here and *array
  // and *count are left as they were; on success the caller owns the block, which comes from
  // malloc.
  if (!fill(begin, end, result, items) && items > 0 && texts.operation) {
    std::free(result);
    return VkCore_ReportNoNumber(vi, texts.operation, text, length);
  }
  *array = result;
  if (count) *count = static_cast<ViInt32>(items);
  return VI_SUCCESS;
}

const CsvTexts kBooleanCsv = {
    "VkCore_Convert_String_To_ViBooleanArray: NULL inputString or booleanArray pointer",
    "VkCore_Convert_String_To_ViBooleanArray: Allocation of the result ViBoolean array %ld elements", nullptr};
const CsvTexts kInt32Csv = {"Vk_ConvertCsvStringToViInt32Array: NULL inputString or outIntArray pointer",
                            "VkCore_Convert_String_To_ViInt32Array: Allocation of the result "
                            "VkCore_Convert_String_To_ViInt32Array array %ld elements",
                            "VkCore_Convert_String_To_ViInt32Array"};
const CsvTexts kReal64Csv = {"Vk_ConvertCsvStringToViReal64Array: NULL inputString or dblArray pointer",
                             "Vk_ConvertCsvStringToViReal64Array: Allocation of the result ViReal64 array %ld elements",
                             "Vk_ConvertCsvStringToViReal64Array"};

// Lets a null prefix or suffix count as empty.
size_t TextLength(const char *text) { return text ? std::strlen(text) : 0; }

// ---------------------------------------------------------------------------
// Array formatters
// ---------------------------------------------------------------------------
int BooleanItem(char *out, ViBoolean value) {
  // Exactly 1 gives "ON"; other values give "OFF". No zero byte is written, as FormatArrays goes
  // by the returned length and places the separators itself.
  if (value == 1) return std::memcpy(out, "ON", 2), 2;
  return std::memcpy(out, "OFF", 3), 3;
}
int Int32Item(char *out, ViInt32 value) { return vknum::FormatInt(out, value); }
int Real64Item(char *out, ViReal64 value) { return vknum::FormatG12(out, value); }

// Prefix, each element of each array interleaved and a comma after each, then
// the last character dropped.
template <typename T>
ViStatus FormatArrays(ViSession vi, ViInt32 count, const T *const *arrays, ViInt32 arrayCount, const char *prefix,
                      size_t budget, int (*item)(char *, T), char **text, const char *allocText,
                      bool withArrayCount) {
  // With a count of zero or less the arrays may be null, and the result is made from the prefix
  // alone.
  if (!text || arrayCount < 1 || arrayCount > 6 || (count > 0 && !arrays)) {
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", "");
  }
  const size_t elements = count > 0 ? static_cast<size_t>(count) : 0;
  for (ViInt32 a = 0; elements && a < arrayCount; ++a) {
    if (!arrays[a]) return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", "");
  }
  const size_t prefixLength = TextLength(prefix);
  // Must come before the size is computed: once the text is known to fit the command limit, the
  // multiplication below cannot overflow. The budget is the most bytes one element can take, its
  // comma included.
  const ViStatus room = VkCore_CheckCommandRoom(vi, allocText, count, budget * static_cast<size_t>(arrayCount),
                                                prefixLength + 1);
  if (room != VI_SUCCESS) return room;
  size_t size = prefixLength + budget * elements * static_cast<size_t>(arrayCount) + 1;
  if (size < 4096) size = 4096;
  char *out = static_cast<char *>(std::malloc(size));
  if (!out) {
    // The flag must agree with allocText, which has three "%ld" places when it is set and two when
    // it is not; a mismatch would pass the wrong arguments to the format.
    if (withArrayCount) {
      return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, allocText, static_cast<long>(count),
                                    static_cast<long>(arrayCount), static_cast<long>(size));
    }
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, allocText, static_cast<long>(count), static_cast<long>(size));
  }
  if (prefixLength) std::memcpy(out, prefix, prefixLength);
  size_t length = prefixLength;
  for (size_t i = 0; i < elements; ++i) {
    // Arrays {1,2} and {10,20} give "1,10,2,20", so each position across the arrays stays
    // together.
    for (ViInt32 a = 0; a < arrayCount; ++a) {
      length += static_cast<size_t>(item(out + length, arrays[a][i]));
      out[length++] = ',';
    }
  }
  // Drops the comma after the last element. With no elements it takes the last character of the
  // prefix instead, so "DATA " becomes "DATA". The length test covers an empty prefix with no
  // elements.
  if (length > 0) --length;
  out[length] = '\0';
  *text = out;
  return VI_SUCCESS;
}

// The number appenders: exact growth to the new length, old text freed when
// the growth fails.
ViStatus StrCatNumber(ViSession vi, char **text, const char *prefix, const char *number, const char *suffix) {
  // *text must be null or a block from malloc, as it is resized and may move. The prefix and
  // suffix must not point into it, because they are copied after the move.
  if (!text) return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s", "");
  const size_t current = *text ? std::strlen(*text) : 0;
  const size_t prefixLength = TextLength(prefix), numberLength = std::strlen(number),
               suffixLength = TextLength(suffix);
  const size_t size = current + prefixLength + numberLength + suffixLength + 1;
  char *grown = static_cast<char *>(*text ? std::realloc(*text, size) : std::malloc(size));
  if (!grown) {
    if (*text) {
      // A failed realloc leaves the old block allocated. It is released and the pointer cleared,
      // so the caller loses the text built so far but holds no dangling pointer.
      std::free(*text);
      *text = nullptr;
      return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s", "VkCore_StrCatDynamicString: Reallocation of the buffer");
    }
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s",
                                  "VkCore_StrCatDynamicString: Allocation of a new buffer buffer");
  }
  char *p = grown + current;
  if (prefixLength) std::memcpy(p, prefix, prefixLength), p += prefixLength;
  std::memcpy(p, number, numberLength), p += numberLength;
  if (suffixLength) std::memcpy(p, suffix, suffixLength), p += suffixLength;
  *p = '\0';
  *text = grown;
  return VI_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scalar parsers: never fail, record nothing.
// ---------------------------------------------------------------------------
ViInt32 VkCore_FindWord(const char *const *wordList, const char *text) {
  return VkCore_FindWordN(wordList, text, TextLength(text));
}
ViInt32 VkCore_FindWordN(const char *const *wordList, const char *text, size_t length) {
  // A null text gives -1, the same answer as a word that is not in the list.
  return text ? FindWordIn(wordList, text, BoundedLength(text, length)) : -1;
}

ViBoolean VkCore_ParseBoolean(const char *text) { return VkCore_ParseBooleanN(text, TextLength(text)); }
ViBoolean VkCore_ParseBooleanN(const char *text, size_t length) {
  return BooleanN(text, BoundedLength(text, length));
}

ViInt32 VkCore_ParseInt32(const char *text) { return VkCore_ParseInt32N(text, TextLength(text)); }
ViInt32 VkCore_ParseInt32N(const char *text, size_t length) { return Int32N(text, BoundedLength(text, length)); }

ViInt64 VkCore_ParseInt64(const char *text) { return VkCore_ParseInt64N(text, TextLength(text)); }
ViInt64 VkCore_ParseInt64N(const char *text, size_t length) { return Int64N(text, BoundedLength(text, length)); }

ViReal64 VkCore_ParseReal64(const char *text) { return VkCore_ParseReal64N(text, TextLength(text)); }
ViReal64 VkCore_ParseReal64N(const char *text, size_t length) {
  return Real64N(text, BoundedLength(text, length));
}

bool VkCore_HoldsReal64N(const char *text, size_t length) {
  // The trailing white space is left out because words match as a whole: "NAN" followed by a line
  // feed would otherwise not be recognised.
  return text && HoldsReal(text, TrimmedLength(text, length));
}

bool VkCore_HoldsIntegerN(const char *text, size_t length) {
  return text && HoldsInteger(text, TrimmedLength(text, length));
}

ViStatus VkCore_ReportNoNumber(ViSession vi, const char *operation, const char *response, size_t length) {
  constexpr size_t kShown = 24;
  // Sized for the worst case: 24 bytes shown as four characters each make 96, then three dots and
  // the zero byte make 100.
  char shown[kShown * 4 + 4] = "";
  size_t at = 0;
  for (size_t i = 0; response && i < length && i < kShown; ++i) {
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and
    // index outside the hex digits.
    const unsigned char c = static_cast<unsigned char>(response[i]);
    // The backslash is escaped too, as "\x5C", so that a shown "\x0A" can stand for nothing but a
    // real line feed.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown[at++] = static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown[at++] = '\\', shown[at++] = 'x', shown[at++] = kHex[c >> 4], shown[at++] = kHex[c & 15];
    }
  }
  if (length > kShown) shown[at++] = '.', shown[at++] = '.', shown[at++] = '.';
  shown[at] = '\0';
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0, "%s: The response holds no number (%ld bytes): '%s'",
                                operation, static_cast<long>(length), shown);
}

ViUInt64 VkCore_ParseBinaryDigits(const char *text) { return VkCore_ParseBinaryDigitsN(text, TextLength(text)); }
ViUInt64 VkCore_ParseBinaryDigitsN(const char *text, size_t length) {
  return text ? BinaryDigits(text, text + BoundedLength(text, length)) : 0;
}

// ---------------------------------------------------------------------------
// Array parsers
// ---------------------------------------------------------------------------
ViStatus VkCore_Convert_String_To_ViBooleanArray(ViSession vi, const char *text, ViBoolean **array, ViInt32 *count) {
  return ParseCsv(vi, text, TextLength(text), array, count, kBooleanCsv,
                  [](const char *p, const char *end, ViBoolean *out, size_t n) {
                    // The null check function and the null operation in kBooleanCsv go together: a
                    // list without a recognisable boolean yields VI_FALSE elements, not an error.
                    return ParseItems<ViBoolean>(p, end, out, n, BooleanN, nullptr);
                  });
}

ViStatus VkCore_Convert_String_To_ViInt32Array(ViSession vi, const char *text, ViInt32 **array, ViInt32 *count) {
  return VkCore_ConvertCsvToViInt32Array(vi, text, TextLength(text), array, count);
}

ViStatus VkCore_ConvertCsvToViInt32Array(ViSession vi, const char *text, size_t length, ViInt32 **array,
                                         ViInt32 *count) {
  return ParseCsv(vi, text, length, array, count, kInt32Csv,
                  [](const char *p, const char *end, ViInt32 *out, size_t n) {
                    return ParseItems<ViInt32>(p, end, out, n, Int32N, VkCore_HoldsIntegerN);
                  });
}

ViStatus Vk_ConvertCsvStringToViReal64Array(ViSession vi, const char *text, ViReal64 **array, ViInt32 *count) {
  return Vk_ConvertCsvToViReal64Array(vi, text, TextLength(text), array, count);
}

ViStatus Vk_ConvertCsvToViReal64Array(ViSession vi, const char *text, size_t length, ViReal64 **array,
                                      ViInt32 *count) {
  return ParseCsv(vi, text, length, array, count, kReal64Csv, ParseRealItems);
}

// ---------------------------------------------------------------------------
// Array formatters and writers
// ---------------------------------------------------------------------------
ViStatus VkCore_CheckCommandRoom(ViSession vi, const char *operation, ViInt32 count, size_t bytesPerElement,
                                 size_t fixedBytes) {
  const size_t elements = count > 0 ? static_cast<size_t>(count) : 0;
  // Dividing the remaining room avoids the overflow that multiplying elements by bytes could
  // cause. The fixed part is compared first, because the subtraction is unsigned and would wrap if
  // it were larger than the limit.
  if (fixedBytes <= VK_MAX_COMMAND_BYTES &&
      (bytesPerElement == 0 || elements <= (VK_MAX_COMMAND_BYTES - fixedBytes) / bytesPerElement))
    return VI_SUCCESS;
  if (qxtrace::On())
    qxtrace::Line(vi, "command bound: %ld elements would exceed %ld bytes; refused", static_cast<long>(count),
                  static_cast<long>(VK_MAX_COMMAND_BYTES));
  // The operation is cut at its first colon, so callers can pass their whole allocation message
  // and just the function name in front of it is shown.
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0,
                                "%.*s: %ld elements do not fit into a command of at most %ld bytes",
                                static_cast<int>(std::strcspn(operation ? operation : "", ":")),
                                operation ? operation : "", static_cast<long>(count),
                                static_cast<long>(VK_MAX_COMMAND_BYTES));
}

ViStatus VkCore_Convert_ViBooleanArray_To_String(ViSession vi, ViInt32 count, const ViBoolean *array,
                                                 const char *prefix, char **text) {
  const ViBoolean *const arrays[1] = {array};
  // The longest element, "OFF" with its comma, takes 4 of the 5 bytes.
  return FormatArrays<ViBoolean>(vi, count, arrays, 1, prefix, 5, BooleanItem, text,
                                 "VkCore_Convert_ViBooleanArray_To_String: Allocation of the outResultString buffer "
                                 "for %ld ViBoolean elements, size %ld bytes",
                                 false);
}

ViStatus VkCore_Convert_ViInt32array_To_String(ViSession vi, ViInt32 count, const ViInt32 *const *arrays,
                                               ViInt32 arrayCount, const char *prefix, char **text) {
  // The longest element, "-2147483648" with its comma, takes 12 of the 15 bytes.
  return FormatArrays<ViInt32>(vi, count, arrays, arrayCount, prefix, 15, Int32Item, text,
                               "VkCore_Convert_ViInt32array_To_String: Allocation of the outResultString buffer for "
                               "%ld x %ld ViInt32 elements, size %ld bytes",
                               true);
}

ViStatus Vk_Convert_ViReal64array_To_String(ViSession vi, ViInt32 count, const ViReal64 *const *arrays,
                                            ViInt32 arrayCount, const char *prefix, char **text) {
  // Twelve significant digits can take 19 characters, as in "-1.23456789012e-308", and the comma
  // makes 20. More digits would need a larger budget.
  return FormatArrays<ViReal64>(vi, count, arrays, arrayCount, prefix, 20, Real64Item, text,
                                "Vk_Convert_ViReal64array_To_String: Allocation of the outResultString buffer for "
                                "%ld x %ld ViReal64 elements, size %ld bytes",
                                true);
}

namespace {
ViStatus WriteFormatted(ViSession vi, ViStatus formatStatus, char *text) {
  // When formatting fails text was not set, so there is nothing to send or free. Otherwise this
  // takes ownership and frees the text whether or not the write succeeds.
  if (formatStatus < 0) return formatStatus;
  const ViStatus status = VkCore_Write(vi, text);
  std::free(text);
  return status;
}
}  // namespace

ViStatus VkCore_WriteViBooleanArray(ViSession vi, const char *prefix, const ViBoolean *array, ViInt32 count) {
  char *text = nullptr;
  const ViStatus status = VkCore_Convert_ViBooleanArray_To_String(vi, count, array, prefix, &text);
  return WriteFormatted(vi, status, text);
}

ViStatus VkCore_WriteViInt32Array(ViSession vi, const char *prefix, const ViInt32 *array, ViInt32 count) {
  char *text = nullptr;
  const ViInt32 *const arrays[1] = {array};
  const ViStatus status = VkCore_Convert_ViInt32array_To_String(vi, count, arrays, 1, prefix, &text);
  return WriteFormatted(vi, status, text);
}

ViStatus VkCore_WriteViReal64Array(ViSession vi, const char *prefix, const ViReal64 *array, ViInt32 count) {
  char *text = nullptr;
  const ViReal64 *const arrays[1] = {array};
  const ViStatus status = Vk_Convert_ViReal64array_To_String(vi, count, arrays, 1, prefix, &text);
  return WriteFormatted(vi, status, text);
}

// ---------------------------------------------------------------------------
// Number appenders and the real formatter
// ---------------------------------------------------------------------------
ViStatus VkCore_StrCatInt32(ViSession vi, char **text, const char *prefix, ViInt32 number, const char *suffix) {
  char digits[24];
  vknum::FormatInt(digits, number);
  return StrCatNumber(vi, text, prefix, digits, suffix);
}

ViStatus VkCore_StrCatInt64(ViSession vi, char **text, const char *prefix, ViInt64 number, const char *suffix) {
  // The longest value, "-9223372036854775808", has 20 characters and fits with its zero byte.
  char digits[24];
  vknum::FormatInt(digits, number);
  return StrCatNumber(vi, text, prefix, digits, suffix);
}

ViStatus VkCore_StrCatReal64(ViSession vi, char **text, const char *prefix, ViReal64 number, const char *suffix) {
  char digits[vknum::kReal64TextSize];
  vknum::FormatG12(digits, number);
  return StrCatNumber(vi, text, prefix, digits, suffix);
}

int VkCore_FormatReal64(char *buffer, size_t size, ViReal64 value) {
  char digits[vknum::kReal64TextSize];
  const int length = vknum::FormatG12(digits, value);
  if (buffer && size > 0) {
    // Works like snprintf: the text is cut to leave room for the zero byte, but the full length is
    // returned. With size 4, "1.25" is stored as "1.2" and 4 is returned, so a result of size or
    // more means it was cut. A null buffer just asks for the length.
    const size_t copied = static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
    std::memcpy(buffer, digits, copied);
    buffer[copied] = '\0';
  }
  return length;
}
