// Resource names as VPP-4.3 writes them:
//   TCPIP[board]::host::port::SOCKET
//   TCPIP[board]::host[::LAN device name][::INSTR]
//   TCPIP[board]::host::hislipN[,port][::INSTR]   (HiSLIP, default port 4880)
// plus those of interfaces registered from outside (RegisterInterface).
// Keywords and classes compare case-insensitively; host and device name
// stay as typed.
#include <atomic>
#include <cctype>
#include <cstring>
#include <iterator>

#include "proto/hislip.h"
#include "proto/vxi11.h"
#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

struct InterfaceKeyword {
  const char *keyword;
  bool served;  // false: a VISA interface we know but do not serve
};

// Longer keywords before their prefixes (GPIB-VXI before GPIB).
constexpr InterfaceKeyword kKeywords[] = {
    {"TCPIP", true}, {"GPIB-VXI", false}, {"GPIB", false}, {"ASRL", false},
    {"USB", false},  {"VXI", false},      {"PXI", false},
};

// Interfaces registered from outside; rows are only ever added.
constexpr size_t kMaxExtraInterfaces = 4;
// Filled from the front, so the first null slot marks the end for FindInterface. Only the pointer
// is kept: a registered row and its keyword must stay valid for as long as names are parsed.
std::atomic<const ExtraInterface *> extraInterfaces[kMaxExtraInterfaces];

constexpr unsigned kMaxBoard = 65535;
constexpr size_t kMaxNameLength = 1024;

// Only `text` is folded, so `prefix` must be in upper case. A text shorter than the prefix fails
// at its terminator, before anything past it is read.
bool StartsWithNoCase(const char *text, const char *prefix) {
  for (; *prefix != '\0'; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

// Splits on "::" without splitting inside [...]. False on an unclosed bracket.
bool SplitTokens(const std::string &rest, std::vector<std::string> *tokens) {
  std::string current;
  int depth = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '[') ++depth;
    if (c == ']' && --depth < 0) return false;
    // Brackets keep an IPv6 address whole: "[a::b]::inst0" gives "[a::b]" and "inst0".
    if (depth == 0 && c == ':' && i + 1 < rest.size() && rest[i + 1] == ':') {
      tokens->push_back(current);
      current.clear();
      ++i;
      continue;
    }
    current += c;
  }
  if (depth != 0) return false;
  // The last token is pushed even when empty, so success means at least one token and
  // ParseResourceName may call tokens.back() directly.
  tokens->push_back(current);
  return true;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// Host name, IPv4 literal or bracketed IPv6 literal; fills host without brackets.
bool ParseHost(const std::string &token, std::string *host) {
  if (token.empty()) return false;
  if (token.front() == '[') {
    // Four characters is the shortest form, "[::]". Brackets are for IPv6 only, so the check below
    // refuses a bracketed name without a colon.
    if (token.size() < 4 || token.back() != ']') return false;
    const std::string inner = token.substr(1, token.size() - 2);
    if (inner.find(':') == std::string::npos) return false;
    for (char c : inner)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '%' &&
          !IsNameChar(c))
        return false;
    *host = inner;
    return true;
  }
  for (char c : token)
    if (!IsNameChar(c)) return false;
  *host = token;
  return true;
}

bool ParseDecimal(const std::string &token, unsigned long maximum, unsigned long *value) {
  if (token.empty() || token.size() > 10) return false;
  unsigned long v = 0;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v > maximum) return false;
  *value = v;
  return true;
}

bool IsDeviceName(const std::string &token) {
  if (token.empty() || token.size() > vxi11::kMaxDeviceName) return false;
  for (char c : token)
    if (!(IsNameChar(c) || c == ',' || c == '[' || c == ']')) return false;
  return true;
}

// A LAN device name "hislipN[,port]" (any case): the sub-address with at
// least one digit, and the port. False when it is not one, or malformed.
bool IsHislipName(const std::string &token) { return StartsWithNoCase(token.c_str(), "HISLIP"); }

bool ParseHislipName(const std::string &token, std::string *subAddress, int *port) {
  constexpr size_t kPrefix = 6;  // "hislip"
  const size_t comma = token.find(',');
  // The caller has checked the prefix with IsHislipName, so `name` holds at least six characters
  // and substr(kPrefix) cannot throw. "hislip0,4881" gives "hislip0" and 4881; plain "hislip"
  // fails because no digits follow.
  const std::string name = token.substr(0, comma);
  unsigned long index = 0;
  if (!ParseDecimal(name.substr(kPrefix), 0xFFFFFFFFul, &index)) return false;
  unsigned long number = hislip::kDefaultPort;
  if (comma != std::string::npos && (!ParseDecimal(token.substr(comma + 1), 65535, &number) || number == 0))
    return false;
  *subAddress = name;
  *port = static_cast<int>(number);
  return true;
}

}  // namespace

bool RegisterInterface(const ExtraInterface *row) {
  if (row == nullptr || row->keyword == nullptr || row->attach == nullptr) return false;
  // Refused if either keyword begins with the other, since lookup takes the first prefix match and
  // one would hide the other: "USBX" clashes with "USB".
  for (const InterfaceKeyword &k : kKeywords)
    if (StartsWithNoCase(row->keyword, k.keyword) || StartsWithNoCase(k.keyword, row->keyword)) return false;
  for (std::atomic<const ExtraInterface *> &slot : extraInterfaces) {
    const ExtraInterface *expected = nullptr;
    // Claims the first free slot atomically. On failure `expected` receives the row already there,
    // which is then checked for a clash, so a concurrent registration that wins the slot is
    // checked as well.
    if (slot.compare_exchange_strong(expected, row)) return true;
    if (StartsWithNoCase(row->keyword, expected->keyword) || StartsWithNoCase(expected->keyword, row->keyword))
      return false;
  }
  return false;
}

const ExtraInterface *FindInterface(const char *text) {
  for (const std::atomic<const ExtraInterface *> &slot : extraInterfaces) {
    const ExtraInterface *row = slot.load();
    if (row == nullptr) return nullptr;
    if (StartsWithNoCase(text, row->keyword)) return row;
  }
  return nullptr;
}

bool EqualsNoCase(const std::string &a, const char *b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Matches the keyword, reads the board, splits the rest into tokens, takes off a trailing class
// and interprets what remains by that class. `*out` is assigned only at the end, so a failed parse
// leaves it unchanged; `why` may be null.
ViStatus ParseResourceName(const char *text, ResourceName *out, const char **why) {
  const char *unused = nullptr;
  const char *&reason = why != nullptr ? *why : unused;
  auto refuse = [&](const char *because) {
    reason = because;
    return VI_ERROR_INV_RSRC_NAME;
  };
  if (text == nullptr) return refuse("no resource name");
  if (std::strlen(text) > kMaxNameLength) return refuse("longer than 1024 characters");
  const InterfaceKeyword *keyword = nullptr;
  for (const InterfaceKeyword &k : kKeywords) {
    if (StartsWithNoCase(text, k.keyword)) {
      keyword = &k;
      break;
    }
  }
  // Registered interfaces are consulted only when no built-in keyword matches.
  const ExtraInterface *extra = keyword == nullptr ? FindInterface(text) : nullptr;
  if (keyword == nullptr && extra == nullptr)
    return refuse("it does not begin with an interface keyword (TCPIP, GPIB, ASRL, USB, VXI, PXI)");
  const char *name = keyword != nullptr ? keyword->keyword : extra->keyword;
  const char *p = text + std::strlen(name);
  std::string boardDigits;
  while (std::isdigit(static_cast<unsigned char>(*p))) boardDigits += *p++;
  if (std::strncmp(p, "::", 2) != 0) return refuse("the interface keyword and board are not followed by \"::\"");
  unsigned long board = 0;
  // No digits mean board 0, so "TCPIP::" and "TCPIP0::" lead to the same canonical name.
  if (!boardDigits.empty() && !ParseDecimal(boardDigits, kMaxBoard, &board))
    return refuse("the board number is above 65535");
  // Tested after the "::" check, so "GPIB0" is an invalid name while "GPIB0::5" is reported as
  // unsupported.
  if (keyword != nullptr && !keyword->served) {
    reason = "this build does not support that interface";
    return VI_ERROR_NSUP_OPER;
  }

  std::vector<std::string> tokens;
  if (!SplitTokens(p + 2, &tokens)) return refuse("a '[' or ']' of an IPv6 address is unmatched");
  ResourceName r;
  r.keyword = name;
  r.board = static_cast<unsigned>(board);
  // The class is popped so that only the host and a port or device remain. A name with nothing but
  // a class, such as "TCPIP::INSTR", leaves no tokens and fails the host check.
  if (EqualsNoCase(tokens.back(), "SOCKET")) {
    r.rsrcClass = RsrcClass::Socket;
    tokens.pop_back();
  } else if (EqualsNoCase(tokens.back(), "INSTR")) {
    tokens.pop_back();
  }
  if (tokens.empty() || !ParseHost(tokens[0], &r.host))
    return refuse("the host is missing or is not a name, an IPv4 address or a bracketed IPv6 address");
  r.hostAsTyped = tokens[0];
  // Uses the table's keyword, an explicit board and the host with its brackets: "tcpip::scope"
  // becomes "TCPIP0::scope::inst0::INSTR".
  const std::string prefix = r.keyword + std::to_string(r.board) + "::" + r.hostAsTyped + "::";
  // Only a registered interface may leave out the port; r.port then keeps its default.
  if (r.rsrcClass == RsrcClass::Socket && extra != nullptr && tokens.size() == 1) {
    r.canonical = prefix + "SOCKET";  // the address alone names the peer
  } else if (r.rsrcClass == RsrcClass::Socket) {
    unsigned long port = 0;
    if (tokens.size() != 2) return refuse("a SOCKET resource is host::port::SOCKET");
    if (!ParseDecimal(tokens[1], 65535, &port) || port == 0) return refuse("the port is not a number from 1 to 65535");
    r.port = static_cast<int>(port);
    r.canonical = prefix + tokens[1] + "::SOCKET";
  } else {
    if (tokens.size() > 2) return refuse("an INSTR resource is host[::device name][::INSTR]");
    r.device = tokens.size() == 2 ? tokens[1] : "inst0";
    if (!IsDeviceName(r.device)) return refuse("the LAN device name is empty, too long or has a character it may not have");
    // Built before ParseHislipName replaces r.device with the bare sub-address, so the canonical
    // name keeps an explicit port: "hislip0,4881" stays in full here while r.device ends as
    // "hislip0". The tokens[1] below exists, because the default "inst0" is not a HiSLIP name.
    r.canonical = prefix + r.device + "::INSTR";
    if (IsHislipName(r.device) && !ParseHislipName(tokens[1], &r.device, &r.port)) return VI_ERROR_INV_RSRC_NAME;
  }
  *out = std::move(r);
  return VI_SUCCESS;
}

}  // namespace qxvisa
