// What every measurement shares: the result readers, the reliability
// indicator texts, the error-code and connector mnemonics, and the helpers
// that pick a mnemonic from a table without ever reading outside it.
//
// The readers take a complete command text (instance already formatted in),
// neither lock nor check parameters (the calling export holds the lock and has
// checked), and never write a caller array past its arraySize; a negative
// arraySize copies nothing.
#ifndef QUENRIX_DRIVER_MEAS_COMMON_H
#define QUENRIX_DRIVER_MEAS_COMMON_H

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "core/vkcore.h"
#include "driver/shapes.h"
#include "driver/status_codes.h"

// Status codes of the measurement readers: QX_ERROR_RESPONSE_INCORRECT,
// QX_ERROR_INCORRECT_STATE, QX_ERROR_RELIABILITY_INDICATOR (status_codes.h) and
// the core's VK_WARN_STATUS_NOT_CHECKED for an unrecognised indicator.

// Size of a command text built by a measurement export.
constexpr int QX_MEAS_COMMAND_SIZE = 4096;
// Longest reliability field read in front of a result array.
constexpr int QX_RELIABILITY_FIELD_SIZE = 64;

// ---------------------------------------------------------------------------
// Reliability indicator codes and their texts
// ---------------------------------------------------------------------------
struct QxReliabilityText {
  ViInt32 code;
  const char *text;  // null ends the table
};
extern const QxReliabilityText QxReliabilityTexts[];
extern const ViInt32 QxReliabilityTextCount;  // rows with a text
extern const char QxReliabilityUnknownText[];
// Buffer size that holds every text the lookup may write, terminator included.
extern const ViInt32 QxReliabilityMessageSize;

// Looks `code` up and writes its text (or the unrecognised-indicator text)
// into `message` (null: nothing written), which must hold
// QxReliabilityMessageSize characters. Returns 0 for code 0,
// QX_ERROR_RELIABILITY_INDICATOR for any other listed code, VK_WARN_STATUS_NOT_CHECKED
// for an unlisted one.
ViStatus QxLookupReliabilityIndicator(ViInt32 code, ViChar *message);

// ---------------------------------------------------------------------------
// Mnemonic tables
// ---------------------------------------------------------------------------
// Error-code mnemonics of CALC responses; the integer is the index. Ends with null.
extern const char *const QxErrorCodeMnemonics[];
// The connectors a measurement export takes are the RX connectors of
// mnemonic_tables.h (kQxRxConnectors).
// The three state words of a status response, each list ending with null.
extern const char *const QxMainStateMnemonics[];
extern const char *const QxSyncStateMnemonics[];
extern const char *const QxResourcesStateMnemonics[];

// Entry `index` of a table of `count` texts, or null when the index lies
// outside it (whatever range checking let through).
const char *QxTableEntry(const char *const *table, ViInt32 count, ViInt32 index);

template <size_t N>
const char *QxTableEntry(const char *const (&table)[N], ViInt32 index) {
  return QxTableEntry(table, static_cast<ViInt32>(N), index);
}

// ---------------------------------------------------------------------------
// Result readers
// ---------------------------------------------------------------------------
// Reliability field, then reals (text list or binary block). Returns 0, the
// number of values the response held when more than arraySize, or a negative
// status. An empty result is success with *returnedValues 0 and the session's
// error information holding "Incorrect response to a measurement query".
ViStatus FetchMeasurementReals(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 *reliability,
                               ViReal64 values[], ViInt32 *returnedValues);
// The same with 32-bit integers (":BIN?" queries answer a block of them).
ViStatus FetchMeasurementInts(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 *reliability,
                              ViInt32 values[], ViInt32 *returnedValues);
// Per-value error-code mnemonics, each stored as its index (-1 if unknown).
ViStatus FetchMeasurementErrorCodes(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 codes[],
                                    ViInt32 *returnedValues);
// The sensor record: reliability, four powers, elapsed statistics count.
// timeout 0: plain query; otherwise a query with operation-complete wait.
ViStatus FetchSensorResults(ViSession vi, const char *command, ViInt32 timeout, ViInt32 arraySize,
                            ViInt32 *reliability, ViReal64 power[], ViInt32 *elapsedStatistics,
                            ViInt32 *returnedValues);
// Main, sync and resources state of a measurement instance.
ViStatus QueryMeasurementState(ViSession vi, const char *command, ViInt32 *mainState, ViInt32 *syncState,
                               ViInt32 *resourcesState);

// A block the core handed out (a response, an array), freed with its owner.
struct QxFree {
  void operator()(void *p) const noexcept { std::free(p); }
};
template <typename T>
using QxOwned = std::unique_ptr<T, QxFree>;

// A whole result export: guard, lock, the row's checks and query with `args`
// (the row's arguments in order), then the reader of the values' type (reals,
// or 32-bit integers) into the caller's array.
template <const QxCommandRow &Row, typename T, typename... A>
ViStatus QxFetchValues(ViSession vi, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability, T *values,
                       ViInt32 *returnedValues, A... args) noexcept {
  static_assert(std::is_same_v<T, ViReal64> || std::is_same_v<T, ViInt32>, "reals or 32-bit integers");
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) {
        if constexpr (std::is_same_v<T, ViInt32>)
          return FetchMeasurementInts(vi, command, arraySize, reliability, values, returnedValues);
        else
          return FetchMeasurementReals(vi, command, arraySize, reliability, values, returnedValues);
      },
      args...);
}

#endif  // QUENRIX_DRIVER_MEAS_COMMON_H
