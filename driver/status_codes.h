// The driver's own status codes, defined once: name, value and the text that
// quenrix_error_message hands out for it (exactly as written here). The
// constants and the driver's status-text table (status_texts.cpp) are both
// generated from this list; the core's codes live in core/status_codes.h.
#ifndef QUENRIX_DRIVER_STATUS_CODES_H
#define QUENRIX_DRIVER_STATUS_CODES_H

#include "core/status_codes.h"

// X(name, code, text)
#define QX_DRIVER_STATUS_CODES(X) \
  X(QX_ERROR_MAX_TIME_EXCEEDED, 0xBFFC2001, "Max Time Exceeded") \
  X(QX_ERROR_RESPONSE_INCORRECT, 0xBFFC2002, "Response incorrect; report problem to Velmora support!") \
  X(QX_ERROR_INCORRECT_STATE, 0xBFFC2003, "Instrument in incorrect state") \
  X(QX_ERROR_RELIABILITY_INDICATOR, 0xBFFC4004, "Reliability Indicator error")

#define QX_STATUS_CONSTANT(name, code, text) constexpr ViStatus name = static_cast<ViStatus>(code);
QX_DRIVER_STATUS_CODES(QX_STATUS_CONSTANT)
#undef QX_STATUS_CONSTANT

#endif  // QUENRIX_DRIVER_STATUS_CODES_H
