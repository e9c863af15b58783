// Conversions between instrument text and values: word lists, scalar parsers,
// array parsers and formatters, appenders. Compared against the C library in
// the "C" locale where the rules are the C library's.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "common/decimal_comma.h"

namespace {

// These four limits stand in for answers that are not numbers. In the integer tables the minimum
// marks not-a-number, minus infinity and out-of-range input, the maximum marks plus infinity, and
// the values one step inside them mark the underflow and overflow words.
constexpr ViInt32 kI32Min = std::numeric_limits<ViInt32>::min();
constexpr ViInt32 kI32Max = std::numeric_limits<ViInt32>::max();
constexpr ViInt64 kI64Min = std::numeric_limits<ViInt64>::min();
constexpr ViInt64 kI64Max = std::numeric_limits<ViInt64>::max();
const double kInf = std::numeric_limits<double>::infinity();

// Collects a word list up to the null pointer that ends it. A list without that end mark would
// send the loop past the array.
std::vector<std::string> Words(const char *const *list) {
  std::vector<std::string> out;
  for (; *list; ++list) out.emplace_back(*list);
  return out;
}

// Compares each list as a whole, because a word's position is itself a result: VkCore_FindWord
// returns it. Some spellings stand in two lists, so the parser decides their meaning: "OFF" is
// false to VkCore_ParseBoolean but an underflow word to VkCore_ParseInt32.
TEST(WordLists, ExactContentAndOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Words(VkCore_TrueWords), (V{"1", "TRUE", "True", "true", "VI_TRUE", "ON", "On", "on", "ALL", "All", "all"}));
  EXPECT_EQ(Words(VkCore_FalseWords),
            (V{"0", "FALSE", "False", "false", "VI_FALSE", "OFF", "Off", "off", "NONE", "None", "none"}));
  EXPECT_EQ(Words(VkCore_NanWords), (V{"Nan", "NAN", "nan", "NaN", "N/A", "n/a", "---", "NAV", "NaV", "NCAP", "DTX",
                                       "INV", "NONE", "none", "None", "UND"}));
  EXPECT_EQ(Words(VkCore_MinusInfWords), (V{"-Inf", "-INF", "-INFINITY", "-inf", "-Infinity", "-infinity"}));
  EXPECT_EQ(Words(VkCore_PlusInfWords),
            (V{"Inf", "INF", "INFINITY", "+inf", "+Infinity", "+infinity", "+Inf", "+INF", "+INFINITY"}));
  EXPECT_EQ(Words(VkCore_OverflowWords), (V{"OFL", "ofl", "Ofl", "OK", "ULEU", "Uleu"}));
  EXPECT_EQ(Words(VkCore_UnderflowWords), (V{"UFL", "ufl", "Ufl", "OFF", "Off", "DC", "ULEL", "Ulel"}));
}

struct FindCase {
  const char *const *list;
  const char *text;
  // Zero-based index in the list, or -1 when the text is not one of its words.
  ViInt32 position;
};

// A match needs the same letters, case and length. "ON " and " ON" fail on the blank, "oN" on its
// case, "NA" is only the start of "NAN", and "NAVX" runs on past "NAV". Empty and null texts match
// nothing.
TEST(WordLists, FindWordMatchesWholeWordsOnly) {
  const FindCase cases[] = {
      {VkCore_TrueWords, "1", 0},      {VkCore_TrueWords, "all", 10},  {VkCore_TrueWords, "ON ", -1},
      {VkCore_TrueWords, " ON", -1},   {VkCore_TrueWords, "oN", -1},   {VkCore_TrueWords, "", -1},
      {VkCore_NanWords, "UND", 15},    {VkCore_NanWords, "NAVX", -1},  {VkCore_NanWords, "NA", -1},
      {VkCore_UnderflowWords, "OFF", 3}, {VkCore_TrueWords, nullptr, -1},
  };
  for (const FindCase &c : cases) {
    EXPECT_EQ(VkCore_FindWord(c.list, c.text), c.position) << (c.text ? c.text : "(null)");
  }
  // The length cuts "ONxyz" down to "ON", which stands at index 5, after "1", "TRUE", "True",
  // "true" and "VI_TRUE".
  EXPECT_EQ(VkCore_FindWordN(VkCore_TrueWords, "ONxyz", 2), 5);
}

struct BoolCase {
  const char *text;
  ViBoolean expected;
};

// A text that is no word counts as true only if its leading integer is above zero: "2" gives 1,
// "-1" gives 0, and "0.5" stops at the point and gives 0. " ON" is no word because of its blank
// and has no digits either, so it is false. Twenty nines must stay positive instead of wrapping
// round.
TEST(ParseBoolean, WordsThenLeadingInteger) {
  const BoolCase cases[] = {
      {"1", 1},    {"TRUE", 1},  {"VI_TRUE", 1}, {"All", 1},   {"on", 1},    {"ON", 1},    {"0", 0},
      {"NONE", 0}, {"oN", 0},    {"2", 1},       {"-1", 0},    {"yes", 0},   {"", 0},      {nullptr, 0},
      {"  7", 1},  {"\t+3x", 1}, {"-0", 0},      {"0009", 1},  {" ON", 0},   {"ON\n", 0},  {"99999999999999999999", 1},
      {"-99999999999999999999", 0}, {"+", 0},    {"1.5", 1},   {"0.5", 0},
  };
  for (const BoolCase &c : cases) {
    EXPECT_EQ(VkCore_ParseBoolean(c.text), c.expected) << (c.text ? c.text : "(null)");
  }
}

// One text with the result expected at each width, since the same number may fit in 64 bits but
// not in 32.
struct IntCase {
  const char *text;
  ViInt32 int32;
  ViInt64 int64;
};

// Covers three routes: special words, then "#" radix forms, then a real number cut towards zero. A
// real out of range gives the minimum whatever its sign, so "2147483648" is kI32Min in 32 bits yet
// exact in 64, while "2147483647.9" is cut first and still fits. Going through a real also costs
// precision above 2^53, which is why 9007199254740993 comes back one lower.
TEST(ParseInteger, SpecialWordsRadixFormsAndAtof) {
  const IntCase cases[] = {
      {"#HFF", 255, 255},
      {"#B1010", 10, 10},
      {"#Q17", 15, 15},
      {"#O17", 15, 15},
      {"#X12", 0, 0},
      {"3.7", 3, 3},
      {"-3.7", -3, -3},
      {"1e10", kI32Min, 10000000000LL},
      {"1e19", kI32Min, kI64Min},
      {"INV", kI32Min, kI64Min},
      {"NAV", kI32Min, kI64Min},
      {"OK", kI32Max - 1, kI64Max - 1},
      {"OFF", kI32Min + 1, kI64Min + 1},
      {"ULEL", kI32Min + 1, kI64Min + 1},
      {"INF", kI32Max, kI64Max},
      {"+INFINITY", kI32Max, kI64Max},
      {"-inf", kI32Min, kI64Min},
      {"", 0, 0},
      {nullptr, 0, 0},
      {"#", 0, 0},
      {"#H", 0, 0},
      {"#Hxyz", 0, 0},
      {"#H 1f", 31, 31},
      {"#H0x1f", 31, 31},
      {"#h1f", 0, 0},
      {"#HFFFFFFFF", -1, 0xFFFFFFFFLL},
      {"#H1FFFFFFFF", -1, 0x1FFFFFFFFLL},  // %lx of 32 bits saturates
      {"#H-1", -1, -1},
      {"#HFFFFFFFFFFFFFFFFF", -1, -1},
      {"#Q8", 0, 0},
      {"#O778", 63, 63},
      {"#B102", 2, 2},
      {"#B 1 0 1", 5, 5},
      {"#B" "11111111111111111111111111111111" "1", -1, 0x1FFFFFFFFLL},
      {" 42", 42, 42},
      {"\t\n-17abc", -17, -17},
      {"+8", 8, 8},
      {"0x10", 16, 16},  // atof reads hexadecimal floats
      {"2147483647", kI32Max, kI32Max},
      {"2147483647.9", kI32Max, kI32Max},
      {"2147483648", kI32Min, 2147483648LL},
      {"-2147483648.9", kI32Min, -2147483648LL},
      {"-2147483649", kI32Min, -2147483649LL},
      {"9007199254740993", kI32Min, 9007199254740992LL},  // through a real
      {"1,5", 1, 1},
      {"NAN\n", 0, 0},  // a word with its line feed is not a word; atof reads "NAN": not a number -> minimum
      {"abc", 0, 0},
  };
  for (const IntCase &c : cases) {
    const std::string label = c.text ? c.text : "(null)";
    if (c.text && std::strcmp(c.text, "NAN\n") == 0) {
      // atof("NAN\n") is a not-a-number real, which converts to the minimum.
      EXPECT_EQ(VkCore_ParseInt32(c.text), kI32Min) << label;
      EXPECT_EQ(VkCore_ParseInt64(c.text), kI64Min) << label;
      continue;
    }
    EXPECT_EQ(VkCore_ParseInt32(c.text), c.int32) << label;
    EXPECT_EQ(VkCore_ParseInt64(c.text), c.int64) << label;
  }
}

struct RealCase {
  const char *text;
  double expected;
};

// Only exact words get the substitute values, such as 9.91e37 for "NAV"; "NAV\n" is no word, has
// no digits and reads as 0. Lower-case "inf" is not in the plus-infinity list either, and reaches
// infinity by the atof rules. An unfinished exponent is left unread, so "1e+" is 1.
TEST(ParseReal64, SpecialWordsAndAtofRules) {
  const RealCase cases[] = {
      {"NAV", 9.91e37},       {"N/A", 9.91e37},     {"---", 9.91e37},    {"UND", 9.91e37},   {"ULEU", 1e299},
      {"OFL", 1e299},         {"OK", 1e299},        {"UFL", -1e299},     {"DC", -1e299},     {"-INF", -kInf},
      {"-Infinity", -kInf},   {"INF", kInf},        {"+Inf", kInf},      {"", 0.0},          {nullptr, 0.0},
      {"1.5", 1.5},           {"  -2.5e3xyz", -2500}, {"+.5", 0.5},      {".5", 0.5},        {"5.", 5.0},
      {"1e", 1.0},            {"1e+", 1.0},         {"1E-2", 0.01},      {"0x1p3", 8.0},     {"-0x.8", -0.5},
      {"0x", 0.0},            {"0xg", 0.0},         {"inf", kInf},       {"infinity", kInf}, {"-inFinITy", -kInf},
      {"1e400", kInf},        {"-1e400", -kInf},    {"1e-400", 0.0},     {"4.9e-324", 4.9e-324},
      {"1,5", 1.0},           {"\v\f\r 7", 7.0},    {"--5", 0.0},        {"+-5", 0.0},       {"-", 0.0},
      {".", 0.0},             {"e5", 0.0},          {"1.5\n", 1.5},      {"NAV\n", 0.0},     {"0.000000000000000000000000001e27", 1.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const RealCase &c : cases) {
    const double got = VkCore_ParseReal64(c.text);
    EXPECT_EQ(got, c.expected) << (c.text ? c.text : "(null)");
  }
  EXPECT_EQ(VkCore_ParseReal64("nan"), 9.91e37);  // a word, before atof
  // "nAN" is not among the listed spellings, so it falls through to atof and yields a real
  // not-a-number. That value never equals itself, hence isnan here and not a table row.
  EXPECT_TRUE(std::isnan(VkCore_ParseReal64("nAN")));
  EXPECT_TRUE(std::isnan(VkCore_ParseReal64("nan(123)")));
  EXPECT_TRUE(std::isnan(VkCore_ParseReal64(" -nan")));
  // Equality treats -0 and 0 as the same, so only the sign bit shows that the minus survived, also
  // when "-1e-400" underflows to zero.
  EXPECT_TRUE(std::signbit(VkCore_ParseReal64("-0")));
  EXPECT_TRUE(std::signbit(VkCore_ParseReal64("-1e-400")));
}

TEST(ParseReal64, AgreesWithStrtodOnRandomText) {
  // strtod takes its decimal point from the process locale, so the reference is only valid once
  // "C" is set.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  // A fixed seed gives the same texts on every run, so a failing case can be reproduced.
  std::mt19937_64 rng(20261221);
  // Digits, signs, exponent and hexadecimal letters, the letters of "inf" and "nan", and
  // separators: even short random texts often come close to valid numbers and break off at awkward
  // places.
  const char alphabet[] = "0123456789+-.eExXpPinfatyINFATY() ,\t\nabcdef";
  for (int i = 0; i < 200000; ++i) {
    std::string s;
    const int n = static_cast<int>(rng() % 16);
    // The -1 leaves out the literal's terminating zero, which would otherwise end some texts
    // early.
    for (int k = 0; k < n; ++k) s += alphabet[rng() % (sizeof alphabet - 1)];
    bool special = false;
    for (const char *const *list : {VkCore_NanWords, VkCore_PlusInfWords, VkCore_MinusInfWords, VkCore_OverflowWords,
                                    VkCore_UnderflowWords}) {
      special = special || VkCore_FindWord(list, s.c_str()) >= 0;
    }
    // Special words differ from strtod on purpose: "NAN" gives 9.91e37 here and a not-a-number
    // there, so comparing them would fail.
    if (special) continue;
    char *end = nullptr;
    const double ours = VkCore_ParseReal64(s.c_str()), theirs = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) {
      // No number at all reads as zero, and a positive one: the C library
      // of mingw-w64 gives -0 for text such as "-x" here.
      EXPECT_EQ(ours, 0.0) << "'" << s << "'";
      EXPECT_FALSE(std::signbit(ours)) << "'" << s << "'";
    } else if (std::isnan(theirs)) {
      // Two not-a-number values may differ in sign or payload bits, so they are compared by kind
      // and not by bytes.
      EXPECT_TRUE(std::isnan(ours)) << s;
    } else {
      // Comparing the bytes demands the same rounding down to the last bit and also tells -0 from
      // 0, which == would not.
      EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << "'" << s << "' " << ours << " vs " << theirs;
    }
  }
}

// Decimal numbers of every length and exponent, alone and as list items:
// the same bits as strtod, and a list item ends where strtod stops.
TEST(ParseReal64, DecimalNumbersAgreeWithStrtod) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::mt19937_64 rng(4242);
  // Endings that must not change the number before them: broken exponents, a stray letter, a
  // second point. The last one, ",7", adds a list separator, so the text then holds two items.
  const char *const tails[] = {"", "e", "e+", "E-", "x", ".", ",7"};
  for (int i = 0; i < 300000; ++i) {
    std::string s = rng() % 3 == 0 ? "-" : "";
    // Up to 21 digits on each side of the point, far more than a double can hold, so correct
    // rounding of long inputs is exercised. Both counts may be 0, which leaves a text without
    // digits.
    const int whole = static_cast<int>(rng() % 22), fraction = static_cast<int>(rng() % 22);
    for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + rng() % 10);
    if (rng() % 4 != 0) s += '.';
    for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + rng() % 10);
    if (rng() % 2 == 0) {
      s += rng() % 2 ? 'e' : 'E';
      if (rng() % 2) s += rng() % 2 ? '-' : '+';
      s += std::to_string(rng() % 40);
    }
    s += tails[rng() % std::size(tails)];
    char *end = nullptr;
    const double ours = VkCore_ParseReal64(s.c_str()), theirs = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) {
      // No digits ("-.e+7"): a positive zero, whatever the C library gives.
      ASSERT_EQ(ours, 0.0) << "'" << s << "'";
      ASSERT_FALSE(std::signbit(ours)) << "'" << s << "'";
    } else {
      ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << "'" << s << "' " << ours << " vs " << theirs;
    }
    // As the items of a list: each one ends at its comma.
    const std::string list = s + "," + s;
    ViReal64 *values = nullptr;
    ViInt32 count = 0;
    const ViStatus status = Vk_ConvertCsvStringToViReal64Array(VI_NULL, list.c_str(), &values, &count);
    // The list parser may refuse a list, but only with this one status; such a list has no values
    // to compare.
    if (status != VI_SUCCESS) {
      EXPECT_EQ(status, VK_ERROR_INV_RESPONSE) << list;
      continue;
    }
    // The first item ends at the first comma, which may lie inside the text itself: for "1.5,7" it
    // is "1.5".
    const std::string item = s.substr(0, s.find(','));
    char *itemEnd = nullptr;
    double itemValue = std::strtod(item.c_str(), &itemEnd);
    if (itemEnd == item.c_str()) itemValue = 0.0;  // no digits: a positive zero
    ASSERT_GE(count, 2) << list;
    EXPECT_EQ(std::memcmp(&values[0], &itemValue, sizeof itemValue), 0) << list;
    // The parser allocates the array and the caller owns it, to be released with free.
    std::free(values);
  }
}

// Each digit shifts the value left by one bit. Blanks are skipped, but a tab ends the number, and
// so does the 2 in "102", leaving binary 10, which is 2. Beyond 64 digits the top bits are lost
// without saturating.
TEST(ParseBinaryDigits, SkipsSpacesStopsAtOtherCharacters) {
  EXPECT_EQ(VkCore_ParseBinaryDigits("1 0 1"), 5u);
  EXPECT_EQ(VkCore_ParseBinaryDigits("102"), 2u);
  EXPECT_EQ(VkCore_ParseBinaryDigits(""), 0u);
  EXPECT_EQ(VkCore_ParseBinaryDigits(nullptr), 0u);
  EXPECT_EQ(VkCore_ParseBinaryDigits("\t1"), 0u);
  EXPECT_EQ(VkCore_ParseBinaryDigits(std::string(64, '1').c_str()), ~0ull);
  EXPECT_EQ(VkCore_ParseBinaryDigits(("10" + std::string(64, '0')).c_str()), 0u);  // shifted out
}

TEST(BoundedParsers, NeverReadPastTheLength) {
  // Exactly sized heap blocks without a terminator: AddressSanitizer sees any
  // read past them.
  const char *texts[] = {"12345", "NAV", "#HFF", "1e5", "-", "0x1p", "ON", "1 0 1", "   "};
  for (const char *t : texts) {
    const size_t n = std::strlen(t);
    // The size is kept at 1 or more because malloc(0) may return a null pointer, which memcpy must
    // not be given.
    char *block = static_cast<char *>(std::malloc(n ? n : 1));
    std::memcpy(block, t, n);
    // Each bounded parser must agree with its terminated twin on the same text. Words, radix forms
    // and unfinished numbers such as "-" and "0x1p" matter most, as they tempt a parser to look
    // one character further.
    EXPECT_EQ(VkCore_ParseReal64N(block, n), VkCore_ParseReal64(t)) << t;
    EXPECT_EQ(VkCore_ParseInt32N(block, n), VkCore_ParseInt32(t)) << t;
    EXPECT_EQ(VkCore_ParseInt64N(block, n), VkCore_ParseInt64(t)) << t;
    EXPECT_EQ(VkCore_ParseBooleanN(block, n), VkCore_ParseBoolean(t)) << t;
    EXPECT_EQ(VkCore_ParseBinaryDigitsN(block, n), VkCore_ParseBinaryDigits(t)) << t;
    std::free(block);
  }
  // The literal is split in two because "\034" would be read as one octal escape. As written it
  // holds five bytes: 1, 2, a zero, 3 and 4.
  EXPECT_EQ(VkCore_ParseReal64N("12\0" "34", 5), 12.0);  // an embedded zero ends the text
  EXPECT_EQ(VkCore_ParseInt32N("123", 2), 12);
  EXPECT_EQ(VkCore_ParseReal64N(nullptr, 10), 0.0);
}

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------
std::string Format(double v) {
  char buffer[64];
  // The longest result, with sign, 12 digits and a three-digit exponent, takes 19 characters, so
  // 64 bytes never cut it short.
  VkCore_FormatReal64(buffer, sizeof buffer, v);
  return buffer;
}

TEST(FormatReal64, Table) {
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {1e9, "1000000000"},
      {1.5e9, "1500000000"},
      {0.1, "0.1"},
      {123456789012345.0, "1.23456789012E+14"},
      {1e20, "1E+20"},
      {1e5, "100000"},
      {1e-5, "1E-05"},
      {7, "7"},
      {-0.0, "-0"},
      {9.91e37, "9.91E+37"},
      {1e299, "1E+299"},
      {kInf, "INF"},
      {-kInf, "-INF"},
      {std::nan(""), "NAN"},
      {-std::nan(""), "NAN"},
      {999999999999.5, "1E+12"},
      {0.0001, "0.0001"},
      {5e-324, "4.94065645841E-324"},
  };
  for (const auto &c : cases) EXPECT_EQ(Format(c.value), c.text) << c.text;
}

TEST(FormatReal64, IdenticalToPrintfInTheCLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    double v;
    if (i % 3 == 0) {
      // Random bit patterns reach every exponent, including denormals and infinities; the other
      // two branches give everyday decimals and exact powers of two.
      const uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
    } else if (i % 3 == 1) {
      v = static_cast<double>(rng() % 100000000000ull) / std::pow(10.0, static_cast<double>(rng() % 30));
    } else {
      v = std::ldexp(1.0, static_cast<int>(rng() % 2000) - 1000);
    }
    // A C library may print a negative not-a-number as "-NAN", while the table above expects "NAN"
    // for both signs.
    if (std::isnan(v)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.12G", v);
    EXPECT_EQ(Format(v), expected);
  }
}

TEST(FormatReal64, NeverWritesPastTheBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // As with snprintf, the result is the length of the full text, 6 for "123456", even though 4
  // bytes hold only "123" and its terminator. A caller can see the cut by comparing the result
  // with the size.
  EXPECT_EQ(VkCore_FormatReal64(buffer, 4, 123456.0), 6);
  EXPECT_STREQ(buffer, "123");
  EXPECT_EQ(buffer[4], 'x');
  EXPECT_EQ(VkCore_FormatReal64(buffer, 0, 1.0), 1);
  EXPECT_EQ(buffer[0], '1');
  EXPECT_EQ(VkCore_FormatReal64(nullptr, 10, 1.0), 1);
}

// ---------------------------------------------------------------------------
// Locale independence
// ---------------------------------------------------------------------------
TEST(Locale, DecimalCommaLocaleChangesNothing) {
  std::string why;
  // Not every system has a locale with a decimal comma installed; the test is then skipped with
  // the reason.
  if (!qxtestlocale::SetDecimalCommaLocale(&why)) GTEST_SKIP() << why;
  char probe[16];
  // Shows that printf really writes a comma now. Without this check the expectations below could
  // pass with the "C" locale still active.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5") << "the locale is not in effect";
  EXPECT_EQ(VkCore_ParseReal64("1.5"), 1.5);
  EXPECT_EQ(VkCore_ParseReal64("1,5"), 1.0);
  EXPECT_EQ(VkCore_ParseInt32("3.7"), 3);
  EXPECT_EQ(Format(1.25), "1.25");
  EXPECT_EQ(Format(123456789012345.0), "1.23456789012E+14");
  ViReal64 *values = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(Vk_ConvertCsvStringToViReal64Array(VI_NULL, "1.5,2.25", &values, &count), VI_SUCCESS);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], 2.25);
  std::free(values);
  const ViReal64 reals[] = {0.5, 1e-7};
  const ViReal64 *arrays[] = {reals};
  char *text = nullptr;
  ASSERT_EQ(Vk_Convert_ViReal64array_To_String(VI_NULL, 2, arrays, 1, "X ", &text), VI_SUCCESS);
  EXPECT_STREQ(text, "X 0.5,1E-07");
  std::free(text);
  // The locale belongs to the whole process, so it is put back for later tests that rely on the
  // point.
  qxtestlocale::RestoreCLocale();
}

// ---------------------------------------------------------------------------
// Array parsers
// ---------------------------------------------------------------------------
TEST(ArrayParsers, Int32Items) {
  ViInt32 *values = nullptr;
  ViInt32 count = -1;
  // Blanks around the text and its items do not count. The empty third item still takes a place
  // and reads as 0, and "NAN" becomes the minimum, so there are four items.
  ASSERT_EQ(VkCore_Convert_String_To_ViInt32Array(VI_NULL, " 1,2,,NAN ", &values, &count), VI_SUCCESS);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(values[3], kI32Min);
  std::free(values);

  ASSERT_EQ(VkCore_Convert_String_To_ViInt32Array(VI_NULL, "   ", &values, &count), VI_SUCCESS);
  EXPECT_EQ(count, 0);
  // An empty list still returns an allocated array whose first element can be read as 0, and the
  // caller frees it as usual.
  EXPECT_EQ(values[0], 0);
  std::free(values);

  ASSERT_EQ(VkCore_Convert_String_To_ViInt32Array(VI_NULL, "#HFF,#B11, 7,OK,", &values, &count), VI_SUCCESS);
  ASSERT_EQ(count, 5);
  // The comma at the end of the text opens a fifth, empty item, hence the final 0.
  const ViInt32 expected[] = {255, 3, 7, kI32Max - 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(values[i], expected[i]) << i;
  std::free(values);
}

TEST(ArrayParsers, BooleanItemsAreNotTrimmed) {
  ViBoolean *values = nullptr;
  ViInt32 count = 0;
  // Unlike the integer items, " ON" keeps its blank, so it is no word and reads as false; the line
  // feed after the last comma is likewise an item of its own.
  ASSERT_EQ(VkCore_Convert_String_To_ViBooleanArray(VI_NULL, "ON, ON,OFF,2,all,\n", &values, &count), VI_SUCCESS);
  ASSERT_EQ(count, 6);
  const ViBoolean expected[] = {1, 0, 0, 1, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]) << i;
  std::free(values);
  ASSERT_EQ(VkCore_Convert_String_To_ViBooleanArray(VI_NULL, "", &values, &count), VI_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(values[0], VI_FALSE);
  std::free(values);
}

TEST(ArrayParsers, RealItemsFastAndRareShapes) {
  ViReal64 *values = nullptr;
  ViInt32 count = 0;
  // The line ends around the text are dropped. Inside are plain numbers, words, a hexadecimal
  // float, an overflow, an item with trailing letters, one without digits and an empty one; the
  // last two read as 0 and keep their places.
  const char *text = "\n1.5,-2E+3, 7,NAV,INV,OFL,-INF,+4,0x10,.25,abc,,1e400,3.5xyz,1e-5\r\n";
  ASSERT_EQ(Vk_ConvertCsvStringToViReal64Array(VI_NULL, text, &values, &count), VI_SUCCESS);
  const double expected[] = {1.5, -2000, 7, 9.91e37, 9.91e37, 1e299, -kInf, 4, 16, 0.25, 0, 0, kInf, 3.5, 1e-5};
  ASSERT_EQ(count, static_cast<ViInt32>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(values[i], expected[i]) << i;
  std::free(values);
}

TEST(ArrayParsers, BoundedRealsOnUnterminatedBlock) {
  const std::string text = "1,2,3,4.5";
  char *block = static_cast<char *>(std::malloc(text.size()));
  std::memcpy(block, text.data(), text.size());
  ViReal64 *values = nullptr;
  ViInt32 count = 0;
  ASSERT_EQ(Vk_ConvertCsvToViReal64Array(VI_NULL, block, text.size(), &values, &count), VI_SUCCESS);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(values[3], 4.5);
  std::free(values);
  ViInt32 *ints = nullptr;
  // A length of 3 covers only "1,2" of the block, so two items result although more text follows.
  ASSERT_EQ(VkCore_ConvertCsvToViInt32Array(VI_NULL, block, 3, &ints, &count), VI_SUCCESS);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ints[1], 2);
  std::free(ints);
  std::free(block);
}

TEST(ArrayParsers, AbsentInputRecordsTheMessage) {
  ViReal64 *reals = nullptr;
  ViInt32 *ints = nullptr;
  ViBoolean *booleans = nullptr;
  ViInt32 count = 0;
  // The braces run the calls in the order written, so the real array parser fails last and its
  // message is the one left in the store.
  struct {
    ViStatus status;
    const char *message;
  } cases[] = {
      {VkCore_Convert_String_To_ViBooleanArray(VI_NULL, nullptr, &booleans, &count),
       "VkCore_Convert_String_To_ViBooleanArray: NULL inputString or booleanArray pointer"},
      {VkCore_Convert_String_To_ViInt32Array(VI_NULL, "1", nullptr, &count),
       "Vk_ConvertCsvStringToViInt32Array: NULL inputString or outIntArray pointer"},
      {Vk_ConvertCsvStringToViReal64Array(VI_NULL, nullptr, &reals, &count),
       "Vk_ConvertCsvStringToViReal64Array: NULL inputString or dblArray pointer"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.status, VK_ERROR_NULL_POINTER);
  }
  // The process-wide store holds the last one.
  ViStatus primary = 0;
  ViChar elaboration[VK_ELAB_SIZE] = "";
  VkCore_GetErrorInfo(VI_NULL, &primary, nullptr, elaboration);
  EXPECT_EQ(primary, VK_ERROR_NULL_POINTER);
  EXPECT_STREQ(elaboration, cases[2].message);
  // After a failed call the output pointers are still null, so there is nothing to free.
  EXPECT_EQ(reals, nullptr);
  EXPECT_EQ(ints, nullptr);
  EXPECT_EQ(booleans, nullptr);
}

// ---------------------------------------------------------------------------
// Array formatters and appenders
// ---------------------------------------------------------------------------
TEST(ArrayFormatters, Examples) {
  char *text = nullptr;
  const ViReal64 freqs[] = {1e9, 1.5e9};
  const ViReal64 *realArrays[] = {freqs};
  ASSERT_EQ(Vk_Convert_ViReal64array_To_String(VI_NULL, 2, realArrays, 1, "SOUR:MOLV:GEN1:LIST:FREQ:ALL ", &text),
            VI_SUCCESS);
  EXPECT_STREQ(text, "SOUR:MOLV:GEN1:LIST:FREQ:ALL 1000000000,1500000000");
  std::free(text);

  const ViBoolean flags[] = {1, 0, 2};
  // Only 1 is written as ON; the 2 becomes OFF, although VkCore_ParseBoolean reads the text "2" as
  // true. A null prefix adds nothing.
  ASSERT_EQ(VkCore_Convert_ViBooleanArray_To_String(VI_NULL, 3, flags, nullptr, &text), VI_SUCCESS);
  EXPECT_STREQ(text, "ON,OFF,OFF");
  std::free(text);

  const ViReal64 special[] = {std::nan(""), 0.1, 123456789012345.0, kInf, -kInf};
  const ViReal64 *specialArrays[] = {special};
  ASSERT_EQ(Vk_Convert_ViReal64array_To_String(VI_NULL, 5, specialArrays, 1, nullptr, &text), VI_SUCCESS);
  EXPECT_STREQ(text, "NAN,0.1,1.23456789012E+14,INF,-INF");
  std::free(text);
}

TEST(ArrayFormatters, InterleavesArraysAndDropsTheLastCharacter) {
  const ViInt32 a[] = {1, 2, 3}, b[] = {-10, -20, -30};
  const ViInt32 *arrays[] = {a, b};
  char *text = nullptr;
  // Takes the first element of every array, then the second of every array, and so on, as for
  // lists of value pairs.
  ASSERT_EQ(VkCore_Convert_ViInt32array_To_String(VI_NULL, 3, arrays, 2, "P ", &text), VI_SUCCESS);
  EXPECT_STREQ(text, "P 1,-10,2,-20,3,-30");
  std::free(text);
  // The formatter removes the last character, normally the comma after the last item. With no
  // items that is the blank of "CMD "; with no prefix either, the text simply stays empty.
  ASSERT_EQ(VkCore_Convert_ViInt32array_To_String(VI_NULL, 0, arrays, 1, "CMD ", &text), VI_SUCCESS);
  EXPECT_STREQ(text, "CMD");
  std::free(text);
  ASSERT_EQ(VkCore_Convert_ViInt32array_To_String(VI_NULL, 0, arrays, 1, nullptr, &text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  std::free(text);
  const ViInt32 extremes[] = {kI32Min, kI32Max};
  const ViInt32 *extremeArrays[] = {extremes};
  ASSERT_EQ(VkCore_Convert_ViInt32array_To_String(VI_NULL, 2, extremeArrays, 1, nullptr, &text), VI_SUCCESS);
  EXPECT_STREQ(text, "-2147483648,2147483647");
  std::free(text);
}

TEST(ArrayFormatters, LargeArraysFitTheirBudget) {
  // This value prints as "-1.23456789012E-300", 19 characters, or 20 with its comma. Six arrays of
  // 10000 make 60000 items; the 2 below is the prefix "X," and the -1 the dropped last comma.
  std::vector<ViReal64> values(10000, -1.23456789012e-300);
  const ViReal64 *arrays[] = {values.data(), values.data(), values.data(), values.data(), values.data(), values.data()};
  char *text = nullptr;
  ASSERT_EQ(Vk_Convert_ViReal64array_To_String(VI_NULL, 10000, arrays, 6, "X,", &text), VI_SUCCESS);
  EXPECT_EQ(std::strlen(text), 2 + 60000 * 20 - 1);
  std::free(text);
}

TEST(Appenders, GrowExactlyAndAppendPrefixNumberSuffix) {
  // Starts as null: the first call creates the text, and each later one extends it and may move
  // it, which is why the pointer is passed by address. One free at the end releases everything.
  char *text = nullptr;
  ASSERT_EQ(VkCore_StrCatInt32(VI_NULL, &text, "A", -42, nullptr), VI_SUCCESS);
  EXPECT_STREQ(text, "A-42");
  // The lowest 64-bit value is written as a subtraction because 9223372036854775808 does not fit a
  // signed literal before the minus applies.
  ASSERT_EQ(VkCore_StrCatInt64(VI_NULL, &text, " ", -9223372036854775807LL - 1, ";"), VI_SUCCESS);
  EXPECT_STREQ(text, "A-42 -9223372036854775808;");
  ASSERT_EQ(VkCore_StrCatReal64(VI_NULL, &text, nullptr, 1e20, nullptr), VI_SUCCESS);
  EXPECT_STREQ(text, "A-42 -9223372036854775808;1E+20");
  ASSERT_EQ(VkCore_StrCatReal64(VI_NULL, &text, " ", std::nan(""), nullptr), VI_SUCCESS);
  EXPECT_STREQ(text, "A-42 -9223372036854775808;1E+20 NAN");
  std::free(text);
}

}  // namespace
