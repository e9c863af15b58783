// Instrument identification: the "*IDN?" fields and the model family, the
// installed options normalised into one sorted list, the check of the
// manufacturer, and the driver revision text that names compiler and VISA.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/vkcore.h"
#include "visa/visa.h"

#ifndef QUENRIX_COMPILER_NAME
#define QUENRIX_COMPILER_NAME "unknown"
#endif
#ifndef QUENRIX_COMPILER_VERSION
// Without a version from the build, CompilerVersion yields 0 and the revision text shows "0.00".
#define QUENRIX_COMPILER_VERSION "0"
#endif

namespace {

constexpr size_t kFieldMax = 254;  // identification response, option item, pattern
// "Acme,RX20-4,1234,2.10" yields "Acme", "RX20-4" and "2.10". The third field is read but not
// stored because of the "*", and the last one stops before a line end.
constexpr const char *kDefaultPattern = "%[^,],%[^,],%*[^,],%256[^\n]";
constexpr const char *kSimulatedVisa = "Velmora Visa 5.8.5";
constexpr double kEngineComponentVersion = 4.3;

std::string Cut(const char *text, size_t max) {
  if (!text) return {};
  // strnlen looks at no more than max bytes, so the text need not be terminated within them.
  return std::string(text, strnlen(text, max));
}

std::string Lower(std::string text) {
  // Changes A to Z only, independent of the locale; other bytes pass through untouched.
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// White space, then enclosing quotes (the core's trimming, mode 0).
std::string Trimmed(std::string_view text) {
  std::string copy(text);
  // VkCore_TrimString works in place on terminated text, which a string_view does not promise, so
  // a terminated copy is handed to it. The resize then drops the added byte and whatever the
  // trimming left behind the new end.
  copy.push_back('\0');
  VkCore_TrimString(copy.data(), VK_TRIM_ALL_QUOTES);
  copy.resize(std::strlen(copy.c_str()));
  return copy;
}

// Real number with two decimals and a point, whatever the process locale.
std::string Fixed2(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

// "major.minor[.patch]" of the build's compiler as a real number (12.2 for 12.2.0).
double CompilerVersion() {
  std::string_view text = QUENRIX_COMPILER_VERSION;
  size_t firstDot = text.find('.');
  // In "12.2.0" the dots are at 2 and 4, so the first four characters, "12.2", are converted. With
  // one dot or none the search finds nothing and the whole text is used.
  std::string_view majorMinor = text.substr(0, text.find('.', firstDot == std::string_view::npos ? text.size() : firstDot + 1));
  double value = 0;
  // Text that does not start with a number leaves value at 0. from_chars expects a point whatever
  // the locale.
  std::from_chars(majorMinor.data(), majorMinor.data() + majorMinor.size(), value);
  return value;
}

// The model family: the leading characters up to the first "-" or digit; the
// whole model when that is empty.
std::string ModelFamily(const std::string &model) {
  size_t end = 0;
  while (end < model.size() && model[end] != '-' && (model[end] < '0' || model[end] > '9')) ++end;
  // "RX20-4" gives "RX", while "7AB" starts with a digit and is returned whole.
  return end == 0 ? model : model.substr(0, end);
}

// How many of the fields of "%[KB]%ld" an option name converts, and the
// number read (0 when none).
struct KbForm {
  int fields = 0;
  std::string letters;
  long long number = 0;
};

// "B12" gives 2 fields, letters "B" and number 12. "K" and "K-" give 1 field, because no digit
// follows, and "FS" gives 0. Capital letters only; text after the digits is ignored.
KbForm ReadKbForm(std::string_view name) {
  KbForm form;
  size_t i = 0;
  while (i < name.size() && (name[i] == 'K' || name[i] == 'B')) ++i;
  if (i == 0) return form;
  form.fields = 1;
  form.letters = std::string(name.substr(0, i));
  while (i < name.size() && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
  if (i >= name.size() || name[i] < '0' || name[i] > '9') return form;
  form.fields = 2;
  long long number = 0;
  // Capping at 10^12 after each digit keeps the next multiplication by ten well inside long long,
  // however many digits follow.
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    number = std::min<long long>(number * 10 + (name[i] - '0'), 1000000000000LL);
  form.number = negative ? -number : number;
  return form;
}

// Ordering of the options list: K options by number, then B options, then
// every other name.
long long SortKey(std::string_view name) {
  // K7 gets key 7, B4 gets 1000004 and "FS" gets 2000000. The groups stay apart as long as the
  // option numbers remain below one million.
  KbForm form = ReadKbForm(name);
  if (form.fields == 0) return 2000000;
  if (form.letters == "B") return 1000000 + form.number;
  return form.number;
}

// Without a colon, find gives npos and substr returns the whole part.
std::string_view BeforeColon(std::string_view part) { return part.substr(0, part.find(':')); }

// The option name of one item of the "*OPT?" answer, by parse mode.
std::string OptionName(std::string_view item, ViInt32 mode) {
  size_t dash = item.find('-');
  switch (mode) {
    case 1:
      // "K7-AM" gives "K7". Without a dash the item is taken whole, up to its colon.
      return Trimmed(BeforeColon(item.substr(0, dash)));
    case 2:
      // "FS-K7" gives "K7". A dash in first position does not count as a separator, so such an
      // item goes to the next line.
      if (dash != std::string_view::npos && dash > 0) return Trimmed(BeforeColon(item.substr(dash + 1)));
      return Trimmed(BeforeColon(item));
    case 3: {
      std::string_view name = BeforeColon(item);
      if (name.empty()) name = item;
      size_t split = name.find('-');
      if (split == std::string_view::npos) return Trimmed(name);
      std::string before = Trimmed(name.substr(0, split));
      std::string after = Trimmed(name.substr(split + 1));
      // The half that looks more like an option wins: "K7-FS" gives "K7" with 2 fields against 0,
      // and "FS-K7" gives "K7" as well. On a tie the half after the dash is taken, so "K7-B2"
      // gives "B2".
      return ReadKbForm(before).fields > ReadKbForm(after).fields ? before : after;
    }
    default:
      return Trimmed(BeforeColon(item));
  }
}

// A model substitution entry "pattern->replacement" matches when the pattern,
// used as a scan format against the lower-case model, converts exactly one
// field, or converts none and the model begins with it. Patterns with more
// than one conversion never match: the scan gets a single destination.
bool SubstitutionMatches(const std::string &model, const std::string &pattern) {
  int conversions = 0;
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    // "%%" stands for a literal percent sign; stepping over its second character keeps that from
    // being taken as the start of a conversion. A "%*" conversion stores nothing, so it is not
    // counted either.
    if (pattern[i + 1] == '%') {
      ++i;
    } else if (pattern[i + 1] != '*') {
      ++conversions;
    }
  }
  if (conversions > 1) return false;
  if (conversions == 1) {
    // The alignment lets the single conversion store a number as well as text. The model is cut to
    // 254 characters, so converted text and its terminator fit in these 318 bytes.
    alignas(16) char destination[kFieldMax + 64] = {};
    std::string bounded = model.substr(0, kFieldMax);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int converted = std::sscanf(bounded.c_str(), pattern.c_str(), destination);
#pragma GCC diagnostic pop
    // sscanf reports the conversion even if pattern text after it does not fit, so "rx%d-a"
    // matches "rx20". When nothing was converted, the literal prefix comparison below decides.
    if (converted == 1) return true;
    if (converted > 0) return false;
  }
  return model.compare(0, pattern.size(), pattern) == 0;
}

ViStatus SetText(ViSession vi, ViUInt32 id, const char *text) {
  return VkCoreInt_SetAttribute(vi, "", id, 0, VK_VAL_STRING, text);
}

}  // namespace

// Must run before VkCore_CheckIdentification, which reads the response stored here in the session.
// It publishes manufacturer, firmware and model as attributes, and stops at the first attribute
// that fails, leaving those already set.
ViStatus VkCore_ParseIdentification(ViSession vi, const char *simulatedResponse, const char *pattern,
                                    const char *modelSubstitutions) {
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status != VI_SUCCESS) return status;
  try {
    std::string response;
    if (VkCore_Simulating(vi)) {
      response = Cut(simulatedResponse, kFieldMax);
    } else {
      std::vector<ViChar> answer(4096, '\0');
      ViInt32 length = 0;
      status = VkCore_Query(vi, "*IDN?", VI_TRUE, static_cast<ViInt32>(answer.size()), answer.data(), &length);
      if (status < VI_SUCCESS) return status;
      response = Cut(answer.data(), kFieldMax);
    }
    std::snprintf(session->idnResponse, sizeof session->idnResponse, "%s", response.c_str());

    // The response has at most 254 characters, so no field can overflow these.
    char manufacturer[kFieldMax + 3] = "Velmora";
    char model[kFieldMax + 3] = "DummyModel-Full";
    char firmware[kFieldMax + 3] = "1.0.0";
    const char *format = pattern && *pattern ? pattern : kDefaultPattern;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Fields the scan does not reach keep their initial texts: "Acme,RX20" replaces manufacturer
    // and model while firmware stays "1.0.0". A pattern from the caller may store at most three
    // fields, all text, in the order manufacturer, model, firmware.
    std::sscanf(response.c_str(), format, manufacturer, model, firmware);
#pragma GCC diagnostic pop

    if ((status = SetText(vi, VK_ATTR_INSTRUMENT_MANUFACTURER, manufacturer)) < VI_SUCCESS) return status;
    if ((status = SetText(vi, VK_ATTR_INSTRUMENT_FIRMWARE_REVISION, firmware)) < VI_SUCCESS) return status;
    std::string modelText = model;
    // "RX20-4" is published as "RX" unless the session asks for exact matching. The substitutions
    // below still compare the full model, not the family.
    const std::string published = session->exactModelMatching ? modelText : ModelFamily(modelText);
    if ((status = SetText(vi, VK_ATTR_INSTRUMENT_MODEL, published.c_str())) < VI_SUCCESS) return status;
    std::snprintf(session->instrumentModelText, sizeof session->instrumentModelText, "'%s'", modelText.c_str());

    if (!modelSubstitutions) return status;
    const std::string lowerModel = Lower(modelText);
    std::string_view rest(modelSubstitutions);
    // Entries are tried from left to right and the first match ends the search. For model "RX20-4"
    // and "tx->T,rx2->RXA" the second entry matches as a prefix, so the attribute becomes "RXA"
    // and the session text "'RX20-4' (treated as 'RXA')".
    for (;;) {
      size_t comma = rest.find(',');
      std::string_view entry = rest.substr(0, comma);
      size_t arrow = entry.find("->");
      std::string from = Trimmed(entry.substr(0, arrow)).substr(0, kFieldMax);
      std::string to = arrow == std::string_view::npos ? std::string() : Trimmed(entry.substr(arrow + 2)).substr(0, kFieldMax);
      // Both sides are lower case, so matching ignores case, while the replacement keeps the
      // spelling of the list.
      if (SubstitutionMatches(lowerModel, Lower(from))) {
        std::snprintf(session->instrumentModelText, sizeof session->instrumentModelText, "'%s' (treated as '%s')",
                      modelText.c_str(), to.c_str());
        // Replaces the family or exact model published above.
        return SetText(vi, VK_ATTR_INSTRUMENT_MODEL, to.c_str());
      }
      if (comma == std::string_view::npos) return status;
      rest.remove_prefix(comma + 1);
    }
  } catch (const std::bad_alloc &) {
    return VK_ERROR_ALLOCATION;
  }
}

// Rewrites the text in place. "B4,K7,FS,K0,K7" in mode 0 becomes "K0,K7,B4,FS" and sets the K0
// flag.
ViStatus VkCore_ParseOptions(ViChar *options, ViInt32 mode, ViBoolean *k0Present) {
  if (!options) return VK_ERROR_NULL_POINTER;
  // Cleared before the early return for an empty list, so the flag cannot keep a value from an
  // earlier call.
  if (k0Present) *k0Present = VI_FALSE;
  VkCore_TrimString(options, VK_TRIM_ALL_QUOTES);
  if (!*options) return VI_SUCCESS;
  try {
    struct Named {
      long long key;
      std::string name;
    };
    std::vector<Named> names;
    std::string_view rest(options);
    for (;;) {
      size_t comma = rest.find(',');
      std::string_view item = rest.substr(0, comma).substr(0, kFieldMax);
      std::string name = OptionName(item, mode);
      if (!name.empty()) {
        if (name == "K0" && k0Present) *k0Present = VI_TRUE;
        bool known = std::any_of(names.begin(), names.end(), [&](const Named &n) { return n.name == name; });
        // Braced initialisers are evaluated from left to right, so the key is computed before the
        // name is moved away.
        if (!known) names.push_back({SortKey(name), std::move(name)});
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    // Names outside the K and B groups share one key; the stable sort keeps them in the order the
    // instrument gave.
    std::stable_sort(names.begin(), names.end(), [](const Named &a, const Named &b) { return a.key < b.key; });
    std::string joined;
    for (const Named &n : names) {
      if (!joined.empty()) joined.push_back(',');
      joined += n.name;
    }
    // Names are pieces of the items and the separators no more than the
    // commas between them, so the list fits where the text was.
    std::memcpy(options, joined.c_str(), joined.size() + 1);
    return VI_SUCCESS;
  } catch (const std::bad_alloc &) {
    return VK_ERROR_ALLOCATION;
  }
}

// Stores the sorted list as an attribute and the K0 flag in the session. The attribute is set only
// if parsing succeeded.
ViStatus VkCore_QueryOptions(ViSession vi, const char *simulatedOptions, ViInt32 mode) {
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status != VI_SUCCESS) return status;
  char *text = nullptr;
  if (VkCore_Simulating(vi)) {
    const char *source = simulatedOptions ? simulatedOptions : "";
    // A private copy is needed because VkCore_ParseOptions writes into its text. It comes from
    // malloc so that the same free below serves both branches.
    text = static_cast<char *>(std::malloc(std::strlen(source) + 1));
    if (!text) return VK_ERROR_ALLOCATION;
    std::strcpy(text, source);
  } else {
    status = VkCore_QueryViStringUnknownLength(vi, "*OPT?", &text);
    if (status < VI_SUCCESS) {
      // The pointer starts as null, and free accepts null, so this is correct whether or not the
      // query allocated anything.
      std::free(text);
      return status;
    }
    if (!text) return VK_ERROR_UNEXPECTED_RESPONSE;
  }
  status = VkCore_ParseOptions(text, mode, &session->k0OptionPresent);
  if (status >= VI_SUCCESS) status = SetText(vi, VK_ATTR_OPTIONS_LIST, text);
  // Must come after SetText, which still reads the text. VkCore_ParseOptions turns bad_alloc into
  // a status, so that exception cannot skip this line.
  std::free(text);
  return status;
}

ViStatus VkCore_CheckIdentification(ViSession vi, const char *required, const char *alternative) {
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status != VI_SUCCESS) return status;
  try {
    const std::string response = Cut(session->idnResponse, kFieldMax);
    const std::string lowerResponse = Lower(response);
    const std::string pattern = Cut(required, kFieldMax);
    // The pattern may stand anywhere in the response: "acme,rx" fits "ACME,RX20-4,1234,2.10". A
    // null or empty pattern is found in any response and so demands nothing.
    if (lowerResponse.find(Lower(pattern)) != std::string::npos) return VI_SUCCESS;
    const std::string other = Cut(alternative, kFieldMax);
    // An empty alternative is left out, because an empty text would be found everywhere and turn
    // the check into a pass.
    if (!other.empty() && lowerResponse.find(Lower(other)) != std::string::npos) return VI_SUCCESS;
    // The pointer, not the content, picks the message: an empty alternative is still listed, as
    // ''. The texts are quoted in their original case.
    if (alternative) {
      return VkCoreInt_RecordErrorF(
          vi, VK_ERROR_FAIL_ID_QUERY, 0,
          "*IDN? string '%s' does not fit (case insensitive) either of the required patterns '%s' or '%s'",
          response.c_str(), pattern.c_str(), other.c_str());
    }
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_FAIL_ID_QUERY, 0,
                                  "*IDN? string '%s' does not fit (case insensitive) the required pattern '%s'",
                                  response.c_str(), pattern.c_str());
  } catch (const std::bad_alloc &) {
    return VK_ERROR_ALLOCATION;
  }
}

// The four driver attributes are read first, and a failure there returns before VISA is asked.
// While simulating, a fixed text takes the place of the VISA details.
ViStatus VkCore_DriverRevision(ViSession vi, ViUInt32 attributeId) {
  ViChar prefix[kFieldMax + 1] = {};
  ViInt32 major = 0, minor = 0, minorMinor = 0;
  ViStatus status = VkCore_GetAttributeViString(vi, "", VK_ATTR_DRIVER_PREFIX, 0, sizeof prefix, prefix);
  if (status < VI_SUCCESS) return status;
  if ((status = VkCore_GetAttributeViInt32(vi, "", VK_ATTR_DRIVER_MAJOR_VERSION, 0, &major)) < VI_SUCCESS)
    return status;
  if ((status = VkCore_GetAttributeViInt32(vi, "", VK_ATTR_DRIVER_MINOR_VERSION, 0, &minor)) < VI_SUCCESS)
    return status;
  if ((status = VkCore_GetAttributeViInt32(vi, "", VK_ATTR_DRIVER_MINOR_MINOR_VERSION, 0, &minorMinor)) <
      VI_SUCCESS)
    return status;

  try {
    std::string visa = kSimulatedVisa;
    if (!VkCore_Simulating(vi)) {
      ViChar manufacturer[VI_FIND_BUFLEN + 1] = {};
      ViUInt64 version = 0;  // wider than ViVersion, so that no VISA can write past it
      if ((status = viGetAttribute(vi, VI_ATTR_RSRC_MANF_NAME, manufacturer)) < VI_SUCCESS) return status;
      if ((status = viGetAttribute(vi, VI_ATTR_RSRC_IMPL_VERSION, &version)) < VI_SUCCESS) return status;
      manufacturer[VI_FIND_BUFLEN] = '\0';
      ViUInt32 v = static_cast<ViUInt32>(version);
      double number = (v >> 20) * 100.0 + ((v >> 8) & 0xFFF) * 10.0 + (v & 0xFF) / 100.0;
      visa = std::string(manufacturer) + " VISA " + Fixed2(number);
    }
    char text[1024];
    // The casts to long match "%ld" whatever type ViInt32 is. Fixed2 prints the component version
    // 4.3 as "4.30", and a text longer than the buffer is cut.
    std::snprintf(text, sizeof text,
                  "Driver: %s %ld.%ld.%ld, Compiler: %s %s, Components: VkCore Component %s, VISA-Spec %s", prefix,
                  static_cast<long>(major), static_cast<long>(minor), static_cast<long>(minorMinor),
                  QUENRIX_COMPILER_NAME, Fixed2(CompilerVersion()).c_str(), Fixed2(kEngineComponentVersion).c_str(),
                  visa.c_str());
    return SetText(vi, attributeId, text);
  } catch (const std::bad_alloc &) {
    return VK_ERROR_ALLOCATION;
  }
}
