// Path-loss measurement: trace mode and averaging, the frequency list of a
// connector and path, the open, short and evaluation steps, their results
// (gains and frequencies, as values or as a trace) and the state of each step.
// The exports that take a connector put the instance into the command as
// given. The area's attribute rows are in attrs_pathloss.h; abort, stop, clear
// and the status query are in meas_common.cpp.
#include <cstdint>
#include <string_view>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"
#include "driver/word_reply.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Shape A
// ---------------------------------------------------------------------------
constexpr QxSetRow kConfigure = {.function = "quenrix_ConfigurePathlossMeas",
                                 .values = {{1150279, 3, "Trace Mode"}, {1150280, 4, "Average Filter Taps"}}};

// ---------------------------------------------------------------------------
// Connector, path and the selectors that pick a command
// ---------------------------------------------------------------------------
// Path indexes, written "P0".."P8".
constexpr ViInt32 kPathMax = 8;

// The measurement steps (init and result state) and the result kinds; the
// integer is the index. The texts are the variable part of each command.
constexpr const char *kInitSteps[] = {"OPEN", "SHOR", "EVAL"};
constexpr QxMnemonics kInitStepTable = QxMnemonicTable(kInitSteps);
constexpr const char *kStateQueries[] = {"OPEN", "SHOR", "EVAL:STAT"};
constexpr QxMnemonics kStateQueryTable = QxMnemonicTable(kStateQueries);
constexpr const char *kResultQueries[] = {"GAIN", "TRAC:GAIN", "FREQ", "TRAC:FREQ"};
constexpr QxMnemonics kResultQueryTable = QxMnemonicTable(kResultQueries);

// One export's commands: the connector and path are checked first (in this
// order), then the selector by value; the command row formats the selector's
// text, the connector and the path. The instance is never checked.
struct PathlossCommand {
  QxCommandRow checks;  // connector and path, sent in no command
  ViInt32 selectorPosition;
  const char *selectorName;
  QxCommandRow command;  // selector text, connector, path
};

consteval PathlossCommand Command(const char *function, ViInt32 selectorPosition, const char *selectorName,
                                  const char *format, const QxMnemonics &selectors) {
  const ViInt32 connector = selectorPosition + 1;
  const ViInt32 path = selectorPosition + 2;
  return {.checks = {.function = function,
                     .format = "%ld",
                     .instance = QxInstance::Unchecked,
                     .args = {Unsent(Index(connector, "Connector", kQxRxConnectors)),
                              Unsent(Int(path, "Path Index", 0, kPathMax))}},
          .selectorPosition = selectorPosition,
          .selectorName = selectorName,
          .command = {.function = function,
                      .format = format,
                      .instance = QxInstance::Unchecked,
                      .args = {Index(selectorPosition, selectorName, selectors),
                               Index(connector, "Connector", kQxRxConnectors), Int(path, "Path Index")}}};
}

constexpr PathlossCommand kInit =
    Command("quenrix_PathlossMeasInit", 3, "Measurement Mode", "INIT:MOLV:MEAS%ld:PLOS:%s %s,P%ld", kInitStepTable);
constexpr PathlossCommand kFetchResults = Command("quenrix_FetchPathlossMeasurementResults", 3, "Measurement",
                                                  "FETC:MOLV:MEAS%ld:PLOS:EVAL:%s? %s,P%ld", kResultQueryTable);
constexpr PathlossCommand kResultStatus = Command("quenrix_QueryPathlossMeasurementResultStatus", 3, "Measurement Mode",
                                                  "FETC:MOLV:MEAS%ld:PLOS:%s? %s,P%ld", kStateQueryTable);

// Checks connector and path, then the selector (an invalid value outside its
// table), and formats the command. With range checking off the selector still
// picks no command outside its table: the formatting refuses it. The caller
// holds the session lock.
// Rows kept in a struct are checked here and used through the routines:
// a template argument cannot name a member of a constant in every compiler.
consteval bool CommandSound(const PathlossCommand &c) {
  return QxRowValid(c.checks) && QxArgsFit(c.checks, qx_detail::kTypes<ViInt32, ViInt32>) && QxRowValid(c.command) &&
         QxArgsFit(c.command, qx_detail::kTypes<ViInt32, ViInt32, ViInt32>);
}

template <const PathlossCommand &C>
ViStatus FormatPathlossCommand(ViSession vi, ViInt32 instance, ViInt32 selector, ViInt32 connector, ViInt32 path,
                               ViChar (&command)[QX_COMMAND_SIZE]) {
  static_assert(CommandSound(C), "the path-loss rows and what the exports hand them");
  const QxValue connectorValue = qx_detail::ValueOf(connector), pathValue = qx_detail::ValueOf(path);
  ViStatus status = qx_detail::CheckCommand(vi, instance, C.checks, {connectorValue, pathValue});
  if (status == VI_SUCCESS) {
    const QxMnemonics &table = *C.command.args[0].table;
    const bool known = selector >= table.first && selector < table.first + table.count;
    status = QxReportParameter(vi, known ? VI_SUCCESS : InvalidViInt32Value(vi, selector), C.selectorPosition,
                               C.selectorName);
  }
  if (status == VI_SUCCESS)
    status = qx_detail::FormatCommand(vi, instance, C.command,
                                      {qx_detail::ValueOf(selector), connectorValue, pathValue}, command);
  return status;
}

// A whole export around one path-loss command: guard, lock, checks, format,
// then `body(command)` with the lock held.
template <const PathlossCommand &C, typename Body>
ViStatus WithPathlossCommand(ViSession vi, ViInt32 instance, ViInt32 selector, ViInt32 connector, ViInt32 path,
                             Body &&body) noexcept {
  return QxExport(vi, C.command.function, [&] {
    ViChar command[QX_COMMAND_SIZE];
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    if (status >= 0) status = FormatPathlossCommand<C>(vi, instance, selector, connector, path, command);
    if (status == VI_SUCCESS) status = body(static_cast<const char *>(command));
    return status;
  });
}

// ---------------------------------------------------------------------------
// The frequency list: path 0 has no path field in its command
// ---------------------------------------------------------------------------
constexpr const char *kFrequencyListFunction = "quenrix_ConfigurePathlossMeasFrequencyList";
constexpr QxArgRule kListConnector = Index(3, "Connector", kQxRxConnectors);
constexpr QxArgRule kListPath = Int(4, "Path Index", 0, kPathMax);
// A count beyond what a ViInt32 holds describes no caller's array: it arrives
// negative and is refused (with range checking off no element is read).
constexpr QxArgRule kListEntries = Int(5, "Number Of Entries", 0, INT32_MAX);
constexpr ViInt32 kFrequenciesPosition = 6;

constexpr QxArrayRow kPathFrequencyList = {.prefix = {.function = kFrequencyListFunction,
                                                      .format = "CONF:MOLV:MEAS%ld:PLOS:MPAT:LIST:FREQ %s,P%ld,%ld,",
                                                      .instance = QxInstance::Unchecked,
                                                      .args = {kListConnector, kListPath, kListEntries}},
                                           .kind = QxArrayKind::Real64,
                                           .position = kFrequenciesPosition,
                                           .displayName = "Frequencies"};
constexpr QxArrayRow kDirectFrequencyList = {.prefix = {.function = kFrequencyListFunction,
                                                        .format = "CONF:MOLV:MEAS%ld:PLOS:LIST:FREQ %s,%ld,",
                                                        .instance = QxInstance::Unchecked,
                                                        .args = {kListConnector, Unsent(kListPath), kListEntries}},
                                             .kind = QxArrayKind::Real64,
                                             .position = kFrequenciesPosition,
                                             .displayName = "Frequencies"};

}  // namespace

// ---------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePathlossMeas(ViSession instrumentHandle, ViInt32 instance, ViBoolean traceMode,
                              ViInt32 averageFilterTaps) {
  return QxSet<kConfigure>(instrumentHandle, instance, traceMode, averageFilterTaps);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePathlossMeasFrequencyList(ViSession instrumentHandle, ViInt32 instance, ViInt32 connector,
                                           ViInt32 pathIndex, ViUInt32 numberOfEntries, ViReal64 frequencies[]) {
  const ViInt32 entries = static_cast<ViInt32>(numberOfEntries);
  if (pathIndex == 0)
    return QxArrayCommand<kDirectFrequencyList>(instrumentHandle, instance, entries, frequencies, connector, pathIndex,
                                                entries);
  return QxArrayCommand<kPathFrequencyList>(instrumentHandle, instance, entries, frequencies, connector, pathIndex,
                                            entries);
}

QUENRIX_EXPORT(ViStatus)
quenrix_PathlossMeasInit(ViSession instrumentHandle, ViInt32 instance, ViInt32 measurementMode, ViInt32 connector,
                         ViInt32 pathIndex) {
  return WithPathlossCommand<kInit>(instrumentHandle, instance, measurementMode, connector, pathIndex,
                                    [&](const char *command) { return QxWriteChecked(instrumentHandle, command); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPathlossMeasurementResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 measurement,
                                        ViInt32 connector, ViInt32 pathIndex, ViUInt32 arraySize, ViInt32 *reliability,
                                        ViReal64 results[], ViInt32 *returnedValues) {
  // A too-small array is not reported: the first arraySize values are
  // delivered and returnedValues tells how many the response held. The
  // reader has run the status check; only its count of values is dropped.
  return WithPathlossCommand<kFetchResults>(
      instrumentHandle, instance, measurement, connector, pathIndex, [&](const char *command) {
        const ViStatus status = FetchMeasurementReals(instrumentHandle, command, QxSignedSize(arraySize), reliability,
                                                      results, returnedValues);
        return status > 0 ? VI_SUCCESS : status;
      });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPathlossMeasurementResultStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 measurementMode,
                                             ViInt32 connector, ViInt32 pathIndex, ViInt32 *reliability,
                                             ViInt32 *resultStatus) {
  return WithPathlossCommand<kResultStatus>(
      instrumentHandle, instance, measurementMode, connector, pathIndex, [&](const char *command) {
        char *raw = nullptr;
        ViStatus status = VkCore_QueryViStringUnknownLength(instrumentHandle, command, &raw);
        QxOwned<char> response(raw);
        if (status >= 0) status = VkCore_CheckStatus(instrumentHandle);
        if (status < 0) return status;
        // Null outputs are left alone; the status check's result is returned.
        std::string_view state;
        const ViStatus parsed =
            QxParseWordReply(instrumentHandle, kResultStatus.command.function,
                             response ? std::string_view(response.get()) : std::string_view(), reliability, &state);
        if (parsed < 0) return parsed;
        // NCAP, PEND or RDY (kQxPathlossStates) by index; any other word is -1.
        if (resultStatus != nullptr) *resultStatus = QxFindMnemonic(kQxPathlossStates, state);
        return status;
      });
}
