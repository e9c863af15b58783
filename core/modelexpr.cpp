// Model and option expressions of attribute records: which instruments an
// attribute exists on ("ZRM|XYZ", "!ZRM8") and which installed options it
// needs ("K100&K200", "ZRM80(K100&K200)|ZRM(K300)").
#include <cstring>
#include <string>
#include <string_view>

#include "core/numfmt.h"
#include "core/vkcore.h"

namespace {

// A list entry longer than this is compared by its first 254 characters only.
constexpr size_t kTokenWidth = 254;

// The result is a view into the caller's text: nothing is copied or terminated, so it must not
// outlive that text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && vknum::IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && vknum::IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Uses the session's cached record when there is one, else finds it by identifier. A failed lookup
// and a record without a value both read as empty text, so callers need no null check. The pointer
// leads into the record's own value, not to a copy.
const char *StoredText(ViSession vi, VkCoreAttribute *cached, ViUInt32 id) {
  VkCoreAttribute *attr = cached;
  if (!attr && VkCore_FindAttribute(vi, id, &attr) < 0) return "";
  return attr && attr->value ? static_cast<const char *>(attr->value) : "";
}

bool IsInstalled(const VkCoreSession *session, std::string_view token, std::string_view installed) {
  // An empty token, as left by a trailing operator, counts as not installed: "K1&" is false, while
  // "K1|" depends on K1 alone.
  if (token.empty()) return false;
  // With the override allowed and the K0 option present, every token starting with K passes
  // without a look at the list.
  if (session->k0OptionPresent && session->allowK0Override && token.front() == 'K') return true;
  while (true) {
    const size_t comma = installed.find(',');
    // Whole entries are compared, so "K10" does not match an installed "K100". Spaces are not
    // stripped here and count as part of an entry.
    if (installed.substr(0, comma) == token) return true;
    if (comma == std::string_view::npos) return false;
    installed.remove_prefix(comma + 1);
  }
}

// Strictly left to right, no precedence: "A|B&C" is (A or B) and C.
bool EvaluateOptions(const VkCoreSession *session, std::string_view expression, std::string_view installed) {
  bool result = false;
  char op = 0;
  while (true) {
    const size_t at = expression.find_first_of("&|");
    const bool present = IsInstalled(session, expression.substr(0, at), installed);
    // `op` is the operator before this token, 0 for the first one. With only K1 installed,
    // "K1|K2&K3" goes true, true, false.
    result = op == 0 ? present : op == '&' ? (result && present) : (result || present);
    if (at == std::string_view::npos) return result;
    op = expression[at];
    expression.remove_prefix(at + 1);
  }
}

ViStatus Malformed(ViSession vi, const char *message, std::string_view expression) {
  // The view need not end in a terminator, so its length goes along as the precision; `message`
  // must therefore hold exactly one %.*s.
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0, message, static_cast<int>(expression.size()),
                                expression.data());
}

// Picks the option expression that applies to the instrument model from an
// expression of model groups; `applies` false when no group names the model.
ViStatus SelectGroup(ViSession vi, std::string_view whole, std::string_view model, std::string_view *selected,
                     bool *applies) {
  *applies = true;
  // Without brackets the expression holds for every model.
  if (whole.find('(') == std::string_view::npos) {
    *selected = whole;
    return VI_SUCCESS;
  }
  size_t position = 0;
  while (true) {
    const size_t left = whole.find('(', position);
    if (left == std::string_view::npos) {
      *applies = false;
      return VI_SUCCESS;
    }
    if (left == position) {
      return Malformed(vi,
                       "VkCoreInt_CheckInstrumentOptions: Found left bracket without preceding instrument model string: "
                       "'%.*s'",
                       whole);
    }
    const size_t right = whole.find(')', left);
    if (right == std::string_view::npos) {
      return Malformed(vi,
                       "VkCoreInt_CheckInstrumentOptions: Unpaired brackets in the optionsExpression - found left "
                       "bracket, missing right bracket: '%.*s'",
                       whole);
    }
    // The group name is a model prefix and the first match wins, so longer names must come first.
    // In "ZRM80(K100&K200)|ZRM(K300)" a ZRM80 takes the first group and a ZRM8 the second; in
    // reverse order both would take K300.
    const std::string_view name = whole.substr(position, left - position);
    if (model.substr(0, name.size()) == name) {
      *selected = whole.substr(left + 1, right - left - 1);
      return VI_SUCCESS;
    }
    // Searching from the closing bracket skips any '|' inside the group, which belongs to the
    // option expression.
    const size_t bar = whole.find('|', right);
    if (bar == std::string_view::npos) {
      *applies = false;
      return VI_SUCCESS;
    }
    if (bar + 1 == whole.size()) {
      return Malformed(vi, "VkCoreInt_CheckInstrumentOptions: Semicolon at the end of the optionsExpression: '%.*s'",
                       whole);
    }
    position = bar + 1;
  }
}

}  // namespace

ViStatus VkCoreInt_CheckInstrumentModel(ViSession vi, const char *models, ViBoolean report, ViBoolean *supported) {
  ViBoolean ignored = VI_TRUE;
  if (!supported) supported = &ignored;
  *supported = VI_TRUE;
  // No list means no restriction, decided before the session is needed.
  if (!models || !*models) return VI_SUCCESS;
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status < 0 || !session) return status < 0 ? status : VK_ERROR_INVALID_SESSION;
  const std::string_view model = StoredText(vi, session->instrumentModelAttr, VK_ATTR_INSTRUMENT_MODEL);
  // Only a '!' as the very first character negates, and it covers the whole list: "!ZRM8|XYZ"
  // excludes both.
  const bool negated = models[0] == '!';
  std::string_view list(models + negated);
  bool matched = false;
  while (!matched) {
    const size_t bar = list.find('|');
    const std::string_view token = Trimmed(list.substr(0, bar)).substr(0, kTokenWidth);
    // Found only when the loop gets this far: "ZRM||XYZ" passes on a ZRM, which matches first, and
    // is an error on other models.
    if (token.empty()) {
      return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0,
                                    "VkCoreInt_CheckInstrumentModel: Empty token in the modelsList expression: '%s'",
                                    models);
    }
    // A token is a model prefix; exact matching adds the whole model, which a
    // prefix match already covers.
    matched = model.substr(0, token.size()) == token || (session->exactModelMatching && model == token);
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  // For a ZRM80, "!ZRM8" gives matched and negated both true, so the model is refused; for an XYZ
  // they differ and it passes.
  if (matched != negated) return VI_SUCCESS;
  *supported = VI_FALSE;
  // Without `report` a refusal shows only in `*supported`; the status stays VI_SUCCESS.
  if (!report) return VI_SUCCESS;
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_MODEL_NOT_PRESENT, 0,
                                negated ? "Current instrument model %s is in the list of not-supported models: '%s'"
                                        : "Current instrument model %s is not in the list of supported models: '%s'",
                                session->instrumentModelText, models);
}

ViStatus VkCoreInt_CheckInstrumentOptions(ViSession vi, const char *options, ViBoolean report, ViBoolean *supported) {
  ViBoolean ignored = VI_TRUE;
  if (!supported) supported = &ignored;
  if (!options || !*options) {
    *supported = VI_TRUE;
    return VI_SUCCESS;
  }
  std::string_view expression(options);
  if (vknum::IsSpace(expression.front())) {
    expression = Trimmed(expression);
    if (expression.empty()) return VI_SUCCESS;  // passes without asserting support
  }
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status < 0 || !session) return status < 0 ? status : VK_ERROR_INVALID_SESSION;
  const std::string_view model = StoredText(vi, session->instrumentModelAttr, VK_ATTR_INSTRUMENT_MODEL);
  // Kept as a terminated string because the report below prints it with %s.
  const char *installed = StoredText(vi, session->optionsListAttr, VK_ATTR_OPTIONS_LIST);
  std::string_view selected;
  bool applies = true;
  status = SelectGroup(vi, expression, model, &selected, &applies);
  // A malformed expression returns before `*supported` is written, so callers must look at the
  // status first.
  if (status < 0) return status;
  *supported = VI_TRUE;
  // A model that no group names, or one whose group is empty as in "ZRM()", needs no option and
  // passes.
  if (!applies || selected.empty() || EvaluateOptions(session, selected, installed)) return VI_SUCCESS;
  *supported = VI_FALSE;
  if (!report) return VI_SUCCESS;
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_OPTION_NOT_PRESENT, 0,
                                "Vk_CheckInstrumentOptions: Instrument option not installed. Required option: '%.*s', "
                                "current instrument model %s, installed options '%s'",
                                static_cast<int>(expression.size()), expression.data(), session->instrumentModelText,
                                installed);
}
