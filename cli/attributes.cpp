// get, set and attributes: attributes by name ("Generator Frequency",
// GENERATOR_FREQUENCY, QUENRIX_ATTR_GENERATOR_FREQUENCY) or identifier, read
// and written with the typed accessor of the type the header gives them.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace qxcli {
namespace {

// Backs three subcommands of the command line with one generated attribute table. Find turns the
// user's key, a number or a name, into a row, and the row's type string then picks the parser, the
// typed driver accessor and the output form. RunGet and RunSet find the row and check their
// arguments before they construct a Session, so a mistyped command ends in a UsageError before a
// session is opened. RunAttributes only prints the table and needs no session.
struct AttributeRow {
  const char *name;  // the header's name without QUENRIX_ATTR_
  ViAttr id;
  const char *type;    // ViInt32, ViReal64, ViBoolean, text, event
  const char *access;  // read-only, write-only, read-write
};

// Sorted by name (generated from include/quenrix.h at build time).
constexpr AttributeRow kAttributes[] = {
#include "cli_attribute_table.inc"
};

// The space RunGet offers the driver for a text value; the result is read as a C string, so its
// terminating null has to fit as well.
constexpr size_t kTextSize = 65536;

// "Generator Frequency" -> "GENERATOR_FREQUENCY", as the header spells it.
std::string ConstantName(std::string_view text) {
  constexpr std::string_view kPrefix = "QUENRIX_ATTR_";
  std::string out;
  // Set by any run of other characters and written as one underscore before the next letter or
  // digit, so "generator -- frequency " becomes "GENERATOR_FREQUENCY", with nothing added at
  // either end.
  bool gap = false;
  for (const char c : text) {
    // std::isalnum and std::toupper are undefined for negative values, which a plain char can have
    // for bytes above 127.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      if (gap && !out.empty()) out.push_back('_');
      out.push_back(static_cast<char>(std::toupper(u)));
      gap = false;
    } else {
      gap = true;
    }
  }
  // Removed only after the spelling is unified, so the prefix is also recognised in lower case or
  // with spaces.
  if (out.rfind(kPrefix, 0) == 0) out.erase(0, kPrefix.size());
  return out;
}

// True only when the whole text is a decimal number that fits: "12x", "-1", " 12" and the empty
// text are refused. After false, *value is not to be used.
bool ParseUnsigned(const std::string &text, unsigned long *value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

const AttributeRow &Find(const std::string &key) {
  unsigned long id = 0;
  // A key of digits alone is taken as an identifier and does not fall back to a name. The table is
  // sorted by name, so identifiers need a linear search.
  if (ParseUnsigned(key, &id)) {
    for (const AttributeRow &row : kAttributes)
      if (row.id == id) return row;
    throw UsageError("no attribute has the identifier " + key + " ('quenrix attributes' lists them)");
  }
  const std::string name = ConstantName(key);
  const auto *end = std::end(kAttributes);
  // The binary search relies on the rows being in byte order of their names, the order std::string
  // compares by.
  const auto *found = std::lower_bound(std::begin(kAttributes), end, name,
                                       [](const AttributeRow &row, const std::string &n) { return n > row.name; });
  // lower_bound gives the first row not less than the name, which for an unknown name is merely
  // its neighbour, so equality must be checked.
  if (found != end && name == found->name) return *found;
  throw UsageError("no attribute named '" + key + "' ('quenrix attributes' lists them)");
}

bool Is(const AttributeRow &row, const char *type) { return std::strcmp(row.type, type) == 0; }

ViInt32 ParseInt(const std::string &text, const AttributeRow &row) {
  long long value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsed as long long so that 3000000000 is seen to be out of range instead of being cut to 32
  // bits. The end pointer check refuses trailing text such as "10 dB".
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < INT32_MIN || value > INT32_MAX)
    throw UsageError(std::string(row.name) + " takes an integer, not '" + text + "'");
  return static_cast<ViInt32>(value);
}

ViReal64 ParseReal(const std::string &text, const AttributeRow &row) {
  double value = 0;
  // from_chars ignores the locale, so the decimal separator is always a point. "1e9" is accepted,
  // as are "inf" and "nan"; a leading plus sign is not.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw UsageError(std::string(row.name) + " takes a number, not '" + text + "'");
  return value;
}

// Upper and lower case are alike: "ON" and "True" both give VI_TRUE. Numbers other than 1 and 0
// are refused.
ViBoolean ParseBoolean(const std::string &text, const AttributeRow &row) {
  std::string word;
  for (const char c : text) word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (word == "1" || word == "on" || word == "true") return VI_TRUE;
  if (word == "0" || word == "off" || word == "false") return VI_FALSE;
  throw UsageError(std::string(row.name) + " takes 1/0, on/off or true/false, not '" + text + "'");
}

// `text` is the plain form, `json` the same value already written as JSON; it goes in unquoted, so
// the caller must have quoted strings.
void PrintValue(const SessionOptions &options, const AttributeRow &row, const std::string &repcap,
                const std::string &text, const std::string &json) {
  if (!options.json) {
    std::printf("%s\n", text.c_str());
    return;
  }
  std::printf("{\"attribute\": %s, \"id\": %lu, \"type\": %s, \"repcap\": %s, \"value\": %s}\n",
              JsonString(row.name).c_str(), static_cast<unsigned long>(row.id), JsonString(row.type).c_str(),
              JsonString(repcap).c_str(), json.c_str());
}

}  // namespace

int RunGet(const SessionOptions &options, const std::string &attribute, const std::string &repcap) {
  const AttributeRow &row = Find(attribute);
  if (Is(row, "event")) throw UsageError(std::string(row.name) + " is an event: it can only be set");
  Session session(options);
  // A copy, because the driver takes a non-const character pointer and repcap is const; repcap
  // itself is still needed for the output.
  std::string selector = repcap;
  ViSession vi = session.handle();
  if (Is(row, "ViInt32")) {
    ViInt32 value = 0;
    session.Check(quenrix_GetAttributeViInt32(vi, selector.data(), row.id, &value), "quenrix_GetAttributeViInt32");
    PrintValue(options, row, repcap, std::to_string(value), std::to_string(value));
  } else if (Is(row, "ViReal64")) {
    ViReal64 value = 0;
    session.Check(quenrix_GetAttributeViReal64(vi, selector.data(), row.id, &value), "quenrix_GetAttributeViReal64");
    // JSON has no notation for infinity or NaN, so these become null there, while the plain output
    // goes through FormatReal as usual.
    PrintValue(options, row, repcap, FormatReal(value), std::isfinite(value) ? FormatReal(value) : "null");
  } else if (Is(row, "ViBoolean")) {
    ViBoolean value = VI_FALSE;
    session.Check(quenrix_GetAttributeViBoolean(vi, selector.data(), row.id, &value),
                  "quenrix_GetAttributeViBoolean");
    PrintValue(options, row, repcap, value ? "1" : "0", value ? "true" : "false");
  } else {
    // Reached by each type not named above, so a text row needs no test of its own.
    std::vector<ViChar> value(kTextSize);
    session.Check(quenrix_GetAttributeViString(vi, selector.data(), row.id, static_cast<ViInt32>(value.size()),
                                               value.data()),
                  "quenrix_GetAttributeViString");
    PrintValue(options, row, repcap, value.data(), JsonString(value.data()));
  }
  return kExitOk;
}

int RunSet(const SessionOptions &options, const std::string &attribute, const std::string &value, bool valueGiven,
           const std::string &repcap) {
  const AttributeRow &row = Find(attribute);
  // An event carries no value, so only the other types insist on one. valueGiven, not an empty
  // value, decides: a text attribute can be set to the empty string.
  if (!valueGiven && !Is(row, "event")) throw UsageError(std::string(row.name) + " needs a VALUE");
  // The value is checked before anything goes to the instrument.
  ViInt32 integer = Is(row, "ViInt32") ? ParseInt(value, row) : 0;
  ViReal64 real = Is(row, "ViReal64") ? ParseReal(value, row) : 0;
  // An event is set by writing VI_TRUE, and any value given with it is not looked at. The
  // variables that do not belong to the row's type just hold defaults.
  ViBoolean boolean = Is(row, "event") ? VI_TRUE : Is(row, "ViBoolean") ? ParseBoolean(value, row) : VI_FALSE;
  Session session(options);
  std::string selector = repcap;
  std::string text = value;
  ViSession vi = session.handle();
  if (Is(row, "ViInt32")) {
    session.Check(quenrix_SetAttributeViInt32(vi, selector.data(), row.id, integer), "quenrix_SetAttributeViInt32");
  } else if (Is(row, "ViReal64")) {
    session.Check(quenrix_SetAttributeViReal64(vi, selector.data(), row.id, real), "quenrix_SetAttributeViReal64");
  } else if (Is(row, "ViBoolean") || Is(row, "event")) {
    // Events have no accessor of their own and share the boolean one.
    session.Check(quenrix_SetAttributeViBoolean(vi, selector.data(), row.id, boolean),
                  "quenrix_SetAttributeViBoolean");
  } else {
    session.Check(quenrix_SetAttributeViString(vi, selector.data(), row.id, text.data()),
                  "quenrix_SetAttributeViString");
  }
  return kExitOk;
}

int RunAttributes(bool json) {
  if (json) std::printf("[");
  bool first = true;
  for (const AttributeRow &row : kAttributes) {
    if (json) {
      // The separator comes before each entry but the first, so the array has no trailing comma,
      // which JSON forbids.
      std::printf("%s{\"attribute\": %s, \"id\": %lu, \"type\": %s, \"access\": %s}", first ? "" : ", ",
                  JsonString(row.name).c_str(), static_cast<unsigned long>(row.id), JsonString(row.type).c_str(),
                  JsonString(row.access).c_str());
    } else {
      // Padded columns for reading; a name longer than 52 characters is not cut but pushes its own
      // line to the right.
      std::printf("%-52s %8lu  %-9s %s\n", row.name, static_cast<unsigned long>(row.id), row.type, row.access);
    }
    first = false;
  }
  if (json) std::printf("]\n");
  return kExitOk;
}

}  // namespace qxcli
