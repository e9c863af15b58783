// Replies of a reliability indicator followed by one word, as the sensor's
// zeroing result ("0,PASSED") and the path-loss step states ("0,RDY") are
// answered. Fields end at a comma or a line feed; empty fields are skipped.
// Nothing is read beyond the reply.
#ifndef QUENRIX_DRIVER_WORD_REPLY_H
#define QUENRIX_DRIVER_WORD_REPLY_H

#include <string_view>

#include "core/vkcore.h"

// Takes `reply` apart. Without any field: QX_ERROR_RESPONSE_INCORRECT and
// nothing stored. With the indicator only: it is stored (when `reliability` is
// not null) and VK_ERROR_INV_RESPONSE returned. Otherwise 0, with the
// indicator stored and `word` the second field (never null).
// Failures are recorded with `function` and the start of the reply.
ViStatus QxParseWordReply(ViSession vi, const char *function, std::string_view reply, ViInt32 *reliability,
                          std::string_view *word);

#endif  // QUENRIX_DRIVER_WORD_REPLY_H
