// The driver's repeated capabilities, in registration order. The numbered
// lists (i1..i32, x0..x1999, ...) are generated at compile time, so they are
// complete sequences by construction.
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "driver/driver.h"

namespace {

// Builds the selector and command texts of the numbered capabilities and sets them beside two
// hand-written pairs in one table. ListLength measures a list with Digits, and its result sizes
// the array that MakeList fills, so both must count prefix, digits and commas alike. The table
// holds pointers into these arrays, which therefore need static storage. Paired texts run in the
// same order: i3 stands third in one, 3 third in the other.
constexpr std::size_t Digits(int n) {
  std::size_t digits = 1;
  // 1999 is divided three times and gives 4; 0 skips the loop and gives 1.
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// Length of "<prefix>first,<prefix>first+1,...,<prefix>last" without terminator.
constexpr std::size_t ListLength(std::string_view prefix, int first, int last) {
  std::size_t length = 0;
  for (int n = first; n <= last; ++n) length += prefix.size() + Digits(n) + (n < last ? 1 : 0);
  return length;
}

template <std::size_t N>
constexpr std::array<char, N + 1> MakeList(std::string_view prefix, int first, int last) {
  std::array<char, N + 1> text{};
  std::size_t at = 0;
  for (int n = first; n <= last; ++n) {
    for (char c : prefix) text[at++] = c;
    char digits[12] = {};
    std::size_t count = 0;
    // Digits come out lowest first, so the next loop copies them backwards. The count == 0 test
    // lets 0 produce one digit; n must not be negative.
    for (int v = n; count == 0 || v > 0; v /= 10) digits[count++] = static_cast<char>('0' + v % 10);
    while (count > 0) text[at++] = digits[--count];
    if (n < last) text[at++] = ',';
  }
  text[at] = '\0';
  return text;
}

// A macro, because function parameters cannot serve as the template argument that sets the array
// size.
#define QX_NUMBERED_LIST(prefix, first, last) MakeList<ListLength(prefix, first, last)>(prefix, first, last)

constexpr auto kInstanceSelectors = QX_NUMBERED_LIST("i", 1, 32);
constexpr auto kInstanceCommands = QX_NUMBERED_LIST("", 1, 32);
constexpr auto kSourceSelectors = QX_NUMBERED_LIST("s", 1, 2);
constexpr auto kSourceCommands = QX_NUMBERED_LIST("", 1, 2);
constexpr auto kIndexSelectors = QX_NUMBERED_LIST("x", 0, 1999);
constexpr auto kIndexCommands = QX_NUMBERED_LIST("", 0, 1999);
constexpr auto kParameterListSelectors = QX_NUMBERED_LIST("l", 0, 31);
constexpr auto kParameterListCommands = QX_NUMBERED_LIST("", 0, 31);

#undef QX_NUMBERED_LIST

// 2000 prefixes, 6890 digits and 1999 commas; size() also counts the terminator, hence the - 1.
static_assert(kIndexSelectors.size() - 1 == 10889, "x0..x1999 is one text of 10889 characters");
static_assert(std::string_view(kInstanceSelectors.data()).starts_with("i1,i2,"));
static_assert(std::string_view(kInstanceSelectors.data()).ends_with(",i32"));
static_assert(std::string_view(kIndexCommands.data()).ends_with(",1998,1999"));

}  // namespace

constexpr VkCoreRepCapDef QxRepCaps[] = {
    {.name = "instance", .selectors = kInstanceSelectors.data(), .commands = kInstanceCommands.data()},
    {.name = "source", .selectors = kSourceSelectors.data(), .commands = kSourceCommands.data()},
    {.name = "Index", .selectors = kIndexSelectors.data(), .commands = kIndexCommands.data()},
    {.name = "ParameterList", .selectors = kParameterListSelectors.data(), .commands = kParameterListCommands.data()},
    {.name = "IQResult", .selectors = "Level,PEP,Crest", .commands = "LEV,PEP,CRES"},
    {.name = "WaveformMarker", .selectors = "WM1,WM2,WM3,WM4", .commands = "1,2,3,4"},
};

constexpr ViInt32 QxRepCapCount = static_cast<ViInt32>(std::size(QxRepCaps));

// Adding or removing a row stops the build until this number is changed too.
static_assert(QxRepCapCount == 6, "six repeated capabilities");
