// External power sensor: statistics, frequency, attenuation, resolution and
// timeout, zeroing and its result, the sensor's identification, and its
// results (four powers and the statistics cycles elapsed). The area's
// attribute rows are in attrs_sensor.h; starting, aborting, stopping and the
// status query are in meas_common.cpp.
#include <cstring>
#include <string_view>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/shapes.h"
#include "driver/word_reply.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters and getters (shapes A, B, C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigurePwrSensorStatistics",
                                  .values = {{1150134, 3, "Repetition"}, {1150135, 4, "Statistic Count"}}};
constexpr QxSetRow kFrequency = {.function = "quenrix_ConfigurePwrSensorFrequency",
                                 .values = {{1150136, 3, "Frequency"}}};
// The attenuation is written whatever the state.
constexpr QxSetRow kAttenuation = {.function = "quenrix_ConfigurePwrSensorAttenuation",
                                   .values = {{1150137, 3, "State"}, {1150138, 4, "Attenuation"}}};
constexpr QxSetRow kResolution = {.function = "quenrix_ConfigurePwrSensorResolution",
                                  .values = {{1150139, 3, "Resolution"}}};
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigurePwrSensorMeasTimeout",
                               .values = {{1150170, 3, "Timeout"}}};
// Zeroing reports no failure of its own; the status tells.
constexpr QxEventRow kZeroing = {.function = "quenrix_ConfigurePwrSensorZeroing", .id = 1150133};
// The buffer size is checked before the instance.
constexpr QxGetRow kIdn = {.function = "quenrix_QueryPowerSensorIDN",
                           .values = {{1150237, 4, "IDN"}},
                           .sizeCheck = {.position = 3, .displayName = "Array Size", .minimum = 1}};

// ---------------------------------------------------------------------------
// Direct queries
// ---------------------------------------------------------------------------
// The zeroing result: a reliability indicator and a verdict, "PASS..." when
// the zeroing passed.
constexpr QxCommandRow kZeroingStatus = {.function = "quenrix_QueryPwrSensorZeroingStatus",
                                         .format = "CAL:MOLV:MEAS%ld:EPS:ZERO?",
                                         .args = {NotNull(4, "Zeroing Status")}};
constexpr std::string_view kPassed = "PASS";

// The result record. A null elapsed-statistics output is refused with the
// power array, before anything is sent.
constexpr QxCommandRow kFetch = {.function = "quenrix_FetchPwrSensor",
                                 .format = "FETC:MOLV:MEAS%ld:EPS?",
                                 .args = {NotNull(5, "Power"), NotNull(6, "Elapsed Statistics")}};
constexpr QxCommandRow kRead = {.function = "quenrix_ReadPwrSensor",
                                .format = "READ:MOLV:MEAS%ld:EPS?",
                                .args = {NotNull(5, "Power"), NotNull(6, "Elapsed Statistics")}};
// FETC answers at once; READ measures first, with the operation-complete wait
// bounded by this time in milliseconds.
constexpr ViInt32 kFetchTimeout = 0;
constexpr ViInt32 kReadTimeout = 15000;

ViStatus QueryZeroingStatus(ViSession vi, const char *command, ViInt32 *reliability, ViBoolean *zeroingStatus) {
  ViChar response[QX_MEAS_COMMAND_SIZE] = {};
  ViInt32 length = 0;
  ViStatus status = VkCore_Query(vi, command, VI_TRUE, QX_MEAS_COMMAND_SIZE, response, &length);
  if (status < 0) return status;
  std::string_view verdict;
  // The reply ends at its terminator, or at the buffer's end if it filled it.
  const void *end = std::memchr(response, '\0', sizeof response);
  const std::string_view reply(response,
                               end ? static_cast<size_t>(static_cast<const char *>(end) - response) : sizeof response);
  const ViStatus parsed = QxParseWordReply(vi, kZeroingStatus.function, reply, reliability, &verdict);
  if (parsed < 0) return parsed;
  // Failed (true) unless the verdict begins with "PASS".
  *zeroingStatus = verdict.substr(0, kPassed.size()) == kPassed ? VI_FALSE : VI_TRUE;
  return status;
}

template <const QxCommandRow &Row, ViInt32 Timeout>
ViStatus SensorResults(ViSession vi, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[],
                       ViInt32 *elapsedStatistics, ViInt32 *returnedValues) {
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) {
        return FetchSensorResults(vi, command, Timeout, arraySize, reliability, power, elapsedStatistics,
                                  returnedValues);
      },
      power, elapsedStatistics);
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrSensorStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition,
                                     ViInt32 statisticCount) {
  return QxSet<kStatistics>(instrumentHandle, instance, repetition, statisticCount);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrSensorFrequency(ViSession instrumentHandle, ViInt32 instance, ViReal64 frequency) {
  return QxSet<kFrequency>(instrumentHandle, instance, frequency);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrSensorAttenuation(ViSession instrumentHandle, ViInt32 instance, ViBoolean state,
                                      ViReal64 attenuation) {
  return QxSet<kAttenuation>(instrumentHandle, instance, state, attenuation);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrSensorResolution(ViSession instrumentHandle, ViInt32 instance, ViInt32 resolution) {
  return QxSet<kResolution>(instrumentHandle, instance, resolution);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrSensorMeasTimeout(ViSession instrumentHandle, ViInt32 instance, ViInt32 timeout) {
  return QxSet<kTimeout>(instrumentHandle, instance, timeout);
}

// ---------------------------------------------------------------------------
// Zeroing and identification
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrSensorZeroing(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kZeroing>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPwrSensorZeroingStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *reliability,
                                    ViBoolean *zeroingStatus) {
  // The query's own status is the result; no instrument status check follows.
  return QxWithCommand<kZeroingStatus>(
      instrumentHandle, instance,
      [&](const char *command) { return QueryZeroingStatus(instrumentHandle, command, reliability, zeroingStatus); },
      zeroingStatus);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPowerSensorIDN(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViChar idn[]) {
  return QxGet<kIdn>(instrumentHandle, instance, QxTextOut{arraySize, idn});
}

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrSensor(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability,
                       ViReal64 power[], ViInt32 *elapsedStatistics, ViInt32 *returnedValues) {
  return SensorResults<kFetch, kFetchTimeout>(instrumentHandle, instance, arraySize, reliability, power,
                                              elapsedStatistics, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrSensor(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability,
                      ViReal64 power[], ViInt32 *elapsedStatistics, ViInt32 *returnedValues) {
  return SensorResults<kRead, kReadTimeout>(instrumentHandle, instance, arraySize, reliability, power,
                                            elapsedStatistics, returnedValues);
}
