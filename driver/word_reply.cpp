// Replies of a reliability indicator and a word (word_reply.h).
#include "driver/word_reply.h"

#include "driver/shapes.h"
#include "driver/status_codes.h"

namespace {

constexpr std::string_view kDelimiters = ",\n";

// The next field of `rest`, empty delimiters before it skipped; false when
// none is left.
bool NextField(std::string_view *rest, std::string_view *field) {
  const size_t start = rest->find_first_not_of(kDelimiters);
  if (start == std::string_view::npos) {
    *rest = {};
    return false;
  }
  const size_t end = rest->find_first_of(kDelimiters, start);
  *field = rest->substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  rest->remove_prefix(end == std::string_view::npos ? rest->size() : end + 1);
  return true;
}

}  // namespace

ViStatus QxParseWordReply(ViSession vi, const char *function, std::string_view reply, ViInt32 *reliability,
                          std::string_view *word) {
  std::string_view rest = reply;
  std::string_view field;
  if (!NextField(&rest, &field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, reply);
  if (reliability != nullptr) *reliability = VkCore_ParseInt32N(field.data(), field.size());
  if (!NextField(&rest, &field)) return QxReportResponse(vi, VK_ERROR_INV_RESPONSE, function, reply);
  *word = field;
  return VI_SUCCESS;
}
