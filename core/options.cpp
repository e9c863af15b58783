// The option string of a session start: comma-separated tokens "key=value".
// The keys and what each one sets are one table; the two passes (the pre-parse
// before the session exists and the full pass after the device clear) walk it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "core/vkcore.h"
#include "visa/visa.h"

namespace {

constexpr size_t kTokenMax = 254;  // a token, a key and a value are each cut to this

// What a key sets.
enum class OptionKind {
  PreParsed,      // took effect in the pre-parse; passed over by the full pass
  SessionBool,    // a ViBoolean field of the session record
  SessionInt,     // a ViInt32 field of the session record
  AttributeBool,  // a boolean attribute, set internally
  AttributeInt,   // an integer attribute, set internally
  VisaTimeout,    // VI_ATTR_TMO_VALUE of the VISA session (not in simulation)
  OpcWaitMode,    // one of the wait-mode names
};

struct OptionKey {
  const char *key;  // lower case, as compared
  OptionKind kind;
  ViBoolean VkCoreSession::*boolField;
  ViInt32 VkCoreSession::*intField;
  ViUInt32 attribute;
};

constexpr OptionKey kOptionKeys[] = {
    // key, kind, session field (boolean or integer), attribute
    {"simulate", OptionKind::PreParsed, nullptr, nullptr, 0},
    {"reusesession", OptionKind::PreParsed, nullptr, nullptr, 0},
    {"useexternalsession", OptionKind::PreParsed, nullptr, nullptr, 0},
    {"additionalflags", OptionKind::PreParsed, nullptr, nullptr, 0},
    {"multithreadlocking", OptionKind::SessionBool, &VkCoreSession::multiThreadLocking, nullptr, 0},
    {"rangecheck", OptionKind::AttributeBool, nullptr, nullptr, VK_ATTR_RANGE_CHECK},
    {"queryinstrstatus", OptionKind::AttributeBool, nullptr, nullptr, VK_ATTR_QUERY_INSTRUMENT_STATUS},
    {"fastsweep", OptionKind::SessionInt, nullptr, &VkCoreSession::fastSweep, 0},
    {"readdelay", OptionKind::SessionInt, nullptr, &VkCoreSession::readDelay, 0},
    {"writedelay", OptionKind::SessionInt, nullptr, &VkCoreSession::writeDelay, 0},
    {"visatimeout", OptionKind::VisaTimeout, nullptr, nullptr, 0},
    {"opctimeout", OptionKind::AttributeInt, nullptr, nullptr, VK_ATTR_OPC_TIMEOUT},
    {"sendopcqueryincheckstatus", OptionKind::SessionBool, &VkCoreSession::sendOpcQueryInCheckStatus, nullptr, 0},
    {"smartenummatching", OptionKind::SessionBool, &VkCoreSession::smartEnumMatching, nullptr, 0},
    {"reportattrdatatypemismatch", OptionKind::SessionBool, &VkCoreSession::reportAttrDataTypeMismatch, nullptr, 0},
    {"vireadstbvisatimeout", OptionKind::SessionInt, nullptr, &VkCoreSession::viReadStbVisaTimeout, 0},
    {"iosegmentsize", OptionKind::SessionInt, nullptr, &VkCoreSession::ioSegmentSize, 0},
    {"assurewritewithlf", OptionKind::SessionBool, &VkCoreSession::assureWriteWithLf, nullptr, 0},
    {"addtermchartowritebinblock", OptionKind::SessionBool, &VkCoreSession::addTermCharToWriteBinBlock, nullptr, 0},
    {"autosystemerrorquery", OptionKind::SessionBool, &VkCoreSession::autoSystemErrorQuery, nullptr, 0},
    {"recognisescalarnumberbinformat", OptionKind::SessionBool, &VkCoreSession::recogniseScalarNumberBinFormat, nullptr, 0},
    {"instrstatusstbqueryfirst", OptionKind::SessionBool, &VkCoreSession::stbQueryFirst, nullptr, 0},
    {"assureresponseendwithlf", OptionKind::SessionBool, &VkCoreSession::assureResponseEndWithLf, nullptr, 0},
    {"selftesttimeout", OptionKind::SessionInt, nullptr, &VkCoreSession::selfTestTimeout, 0},
    {"allowk0override", OptionKind::SessionBool, &VkCoreSession::allowK0Override, nullptr, 0},
    {"opcwaitmode", OptionKind::OpcWaitMode, nullptr, nullptr, 0},
    // Ours, beyond the engine's 26: the bound on a response held in memory.
    {"maxresponsesize", OptionKind::AttributeInt, nullptr, nullptr, VK_ATTR_MAX_RESPONSE_SIZE},
};
static_assert(std::size(kOptionKeys) == 27, "the option string has the engine's 26 keys and one of ours");

consteval bool KeysAreLowerCaseAndUnique() {
  for (size_t i = 0; i < std::size(kOptionKeys); ++i) {
    for (const char *c = kOptionKeys[i].key; *c; ++c)
      if (*c >= 'A' && *c <= 'Z') return false;
    for (size_t j = i + 1; j < std::size(kOptionKeys); ++j)
      if (std::string_view(kOptionKeys[i].key) == kOptionKeys[j].key) return false;
  }
  return true;
}
static_assert(KeysAreLowerCaseAndUnique(), "option keys are compared in lower case and appear once");

// Wait-mode names, in lower case, at the index of their VkOpcWaitMode value.
constexpr const char *kOpcWaitModes[] = {"stbpolling", "stbpollingslow", "stbpollingsuperslow", "servicerequest",
                                         "opcquery"};
static_assert(std::size(kOpcWaitModes) == VK_OPC_QUERY + 1);

const OptionKey *FindKey(const std::string &key) {
  for (const OptionKey &row : kOptionKeys)
    if (key == row.key) return &row;
  return nullptr;
}

void LowerAsciiLetters(std::string &text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Trims white space, then enclosing quotes (the trimming of the core, mode 0).
std::string Trimmed(std::string text) {
  text.push_back('\0');
  VkCore_TrimString(text.data(), VK_TRIM_ALL_QUOTES);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// One token of the option string, cut and split as the option string says.
struct Token {
  std::string whole;  // the token cut to 254 characters and trimmed
  bool hasKey = false;
  std::string key;    // trimmed, letters A to Z in lower case
  std::string value;  // trimmed, case kept
};

Token ReadToken(std::string_view raw) {
  Token token;
  std::string cut(raw.substr(0, kTokenMax));
  size_t equals = cut.find('=');
  if (equals != std::string::npos) {
    token.key = Trimmed(cut.substr(0, equals).substr(0, kTokenMax));
    token.value = Trimmed(cut.substr(equals + 1).substr(0, kTokenMax));
    LowerAsciiLetters(token.key);
    token.hasKey = !token.key.empty();
  }
  token.whole = Trimmed(std::move(cut));
  return token;
}

// Calls `visit` for every token, in order; a comma always separates. The first
// failure ends the walk.
template <typename Visit>
ViStatus ForEachToken(const char *optionString, Visit visit) {
  std::string_view rest(optionString);
  for (;;) {
    size_t comma = rest.find(',');
    ViStatus status = visit(ReadToken(rest.substr(0, comma)));
    if (status < VI_SUCCESS || comma == std::string_view::npos) return status;
    rest.remove_prefix(comma + 1);
  }
}

// Applies one recognised key of the full pass.
ViStatus ApplyKey(ViSession vi, VkCoreSession *session, const OptionKey &row, const std::string &value) {
  switch (row.kind) {
    case OptionKind::PreParsed:
      return VI_SUCCESS;
    case OptionKind::SessionBool:
      session->*row.boolField = VkCore_ParseBoolean(value.c_str());
      return VI_SUCCESS;
    case OptionKind::SessionInt:
      session->*row.intField = VkCore_ParseInt32(value.c_str());
      return VI_SUCCESS;
    case OptionKind::AttributeBool: {
      ViBoolean flag = VkCore_ParseBoolean(value.c_str());
      return VkCoreInt_SetAttribute(vi, "", row.attribute, 0, VK_VAL_BOOLEAN, &flag);
    }
    case OptionKind::AttributeInt: {
      ViInt32 number = VkCore_ParseInt32(value.c_str());
      return VkCoreInt_SetAttribute(vi, "", row.attribute, 0, VK_VAL_INT32, &number);
    }
    case OptionKind::VisaTimeout:
      if (VkCore_Simulating(vi)) return VI_SUCCESS;
      return viSetAttribute(vi, VI_ATTR_TMO_VALUE,
                            static_cast<ViAttrState>(static_cast<ViUInt32>(VkCore_ParseInt32(value.c_str()))));
    case OptionKind::OpcWaitMode: {
      std::string name = value;
      LowerAsciiLetters(name);
      for (size_t mode = 0; mode < std::size(kOpcWaitModes); ++mode) {
        if (name == kOpcWaitModes[mode]) {
          session->opcWaitMode = static_cast<ViInt32>(mode);
          return VI_SUCCESS;
        }
      }
      char text[255];
      std::snprintf(text, sizeof text,
                    "Option string token 'OpcWaitMode', value '%s' is unrecognised.Defined values: "
                    "'StbPolling / StbPollingSlow / StbPollingSuperSlow / ServiceRequest'",
                    value.c_str());
      VkCoreInt_RecordError(vi, VK_ERROR_INVALID_VALUE, 0, text);
      return VK_ERROR_INVALID_VALUE;
    }
  }
  return VI_SUCCESS;
}

}  // namespace

ViStatus VkCore_PreParseOptions(const char *optionString, ViBoolean *simulate, ViBoolean *reuse, ViBoolean *external,
                                ViInt32 *additionalFlags) {
  ViBoolean simulateValue = VI_FALSE, reuseValue = VI_FALSE, externalValue = VI_FALSE;
  ViInt32 flags = 0;
  if (optionString && *optionString) {
    try {
      ForEachToken(optionString, [&](const Token &token) {
        if (!token.hasKey) return VI_SUCCESS;
        if (token.key == "simulate") simulateValue = VkCore_ParseBoolean(token.value.c_str());
        else if (token.key == "reusesession") reuseValue = VkCore_ParseBoolean(token.value.c_str());
        else if (token.key == "useexternalsession") externalValue = VkCore_ParseBoolean(token.value.c_str());
        else if (token.key == "additionalflags") flags = VkCore_ParseInt32(token.value.c_str());
        return VI_SUCCESS;
      });
    } catch (...) {
      // Without memory the pre-parse sees nothing; the full pass reports it.
    }
  }
  if (externalValue) reuseValue = VI_TRUE;
  if (simulate) *simulate = simulateValue;
  if (reuse) *reuse = reuseValue;
  if (external) *external = externalValue;
  if (additionalFlags) *additionalFlags = flags;
  return VI_SUCCESS;
}

ViStatus VkCore_ApplyOptionString(ViSession vi, const char *optionString) {
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status != VI_SUCCESS) return status;
  if (!optionString || !*optionString) return VI_SUCCESS;
  try {
    std::string driverSetup;
    driverSetup.reserve(std::strlen(optionString));
    bool anyKept = false;
    status = ForEachToken(optionString, [&](const Token &token) {
      const OptionKey *row = token.hasKey ? FindKey(token.key) : nullptr;
      if (row) return ApplyKey(vi, session, *row, token.value);
      if (anyKept) driverSetup.push_back(',');
      driverSetup += token.whole;
      anyKept = true;
      return VI_SUCCESS;
    });
    if (status < VI_SUCCESS) return status;
    return VkCoreInt_SetAttribute(vi, "", VK_ATTR_DRIVER_SETUP, 0, VK_VAL_STRING, driverSetup.c_str());
  } catch (...) {
    VkCoreInt_RecordError(vi, VK_ERROR_ALLOCATION, 0, "Driver setup string in parsing vkxxx_InitWithOptions option string");
    return VK_ERROR_ALLOCATION;
  }
}
