// Generator list mode: the exports that fill the list (all entries at once,
// one entry, or a start value and increment), set its range, stepping,
// statistics and ZIZI connector use, start and restart it, and read it back.
// The area's attribute rows are in attrs_list.h; the per-step rows have no
// export of their own and are reached through the generic attribute functions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "driver/driver.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters, getters and events (shapes A, B, C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kZiziConnectorSet = {.function = "quenrix_ConfigureGeneratorListZIZIConnectorSet",
                                        .values = {{1150232, 3, "Connector Set"}}};
// Positions count the export's parameters from 1, with the session as 1 and the instance as 2, so
// the first argument of its own is 3. Attribute 1150027 is the LIST:GOTO row with a range of 1 to
// 2000, not the LIST:STAR row 1150015, which counts from 0.
constexpr QxSetRow kStartPosition = {.function = "quenrix_ConfigureGeneratorListStartPosition",
                                     .values = {{1150027, 3, "Start Index"}}};
// The repetition is a discrete attribute: 0 stands for SING and 1 for CONT.
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigureGeneratorListStatistics",
                                  .values = {{1150028, 3, "Repetition"}}};
// Both values are text attributes without a table of words in their rows; the two catalog queries
// below ask the instrument for the names.
constexpr QxSetRow kStepping = {
    .function = "quenrix_ConfigureGeneratorListStepping",
    .values = {{1150029, 3, "Increment Mode"}, {1150030, 4, "Initial Trigger Condition"}}};
// The attribute is read-only and its command already ends in a question mark, so no setter row can
// be paired with it.
constexpr QxGetRow kListLength = {.function = "quenrix_QueryGeneratorListLength",
                                  .values = {{1150014, 3, "List Length"}}};
// Read-only as well, answered by LIST:AIND?.
constexpr QxGetRow kActiveListIndex = {.function = "quenrix_QueryGeneratorActiveListIndex",
                                       .values = {{1150219, 3, "List Index"}}};
// Triggers LIST:SLIS. The row gives only function and id, so position and display name keep the
// defaults of QxEventRow.
constexpr QxEventRow kCycling = {.function = "quenrix_InitiateListCycling", .id = 1150220};
// Triggers LIST:ESIN, a write-only event attribute that carries no value.
constexpr QxEventRow kSingleCycle = {.function = "quenrix_InitiateListSingleCycle",
                                     .id = 1150031,
                                     .position = 3,
                                     .displayName = "Initiate List Single Cycle"};
// Triggers LIST:RLIS, again an event without a value.
constexpr QxEventRow kRestart = {.function = "quenrix_RestartListGenerator",
                                 .id = 1150032,
                                 .position = 3,
                                 .displayName = "Restart List Generator"};

// ---------------------------------------------------------------------------
// Direct commands (shapes D, E, F, G)
// ---------------------------------------------------------------------------
constexpr QxArgRule kIndex = Int(3, "Index", 0, 1999);

// The whole list: five commands, each checked before the next.
constexpr QxCommandRow kListChecks = {.function = "quenrix_ConfigureGeneratorList", .format = "%ld"};

// Start values and increments in one command. The command has more values
// than a row holds: the row checks, WriteFill writes.
constexpr QxCommandRow kFillChecks = {
    .function = "quenrix_FillGeneratorList",
    .format = "%ld",
    .args = {Unsent(Int(3, "Start Index", 0, 1999)), Unsent(Int(5, "Index Repetition", 1, 10000))}};

// The row bounds each index on its own. That the start lies below the stop is a relation between
// two arguments, which the export checks before it writes.
constexpr QxCommandRow kRange = {.function = "quenrix_ConfigureGeneratorListRange",
                                 .format = "SOUR:MOLV:GEN%ld:LIST:SST %ld,%ld",
                                 .args = {Int(3, "Start Index", 0, 1999), Int(4, "Stop Index", 0, 1999)}};

// The length is checked against 1 to 2000 but marked Unsent, since the format has a place for the
// instance only. The values follow the blank at its end, so that blank has to stay.
constexpr QxArrayRow kIndexRepetitionAll = {.prefix = {.function = "quenrix_ConfigureGeneratorListIndexRepetition",
                                                       .format = "SOUR:MOLV:GEN%ld:LIST:IREP:ALL ",
                                                       .args = {Unsent(Int(3, "List Length", 1, 2000))}},
                                            .kind = QxArrayKind::Int32,
                                            .position = 4,
                                            .displayName = "Repetitions"};
// The index rule is written out here, 0 to 3999, instead of using kIndex, so a change to kIndex
// does not reach this row. Index 7 with 3 repetitions on instance 1 gives
// "SOUR:MOLV:GEN1:LIST:IREP 7,3".
constexpr QxCommandRow kSingleIndexRepetition = {
    .function = "quenrix_ConfigureGeneratorListSingleIndexRepetition",
    .format = "SOUR:MOLV:GEN%ld:LIST:IREP %ld,%ld",
    .args = {Int(3, "Index", 0, 3999), Int(4, "Repetitions", 1, 9981)}};

// The only argument is the array itself, there for its null check; the format has no conversion
// for it. The list length has no rule in this row.
constexpr QxArrayRow kIndexReenableAll = {.prefix = {.function = "quenrix_ConfigureGeneratorListIndexReenable",
                                                     .format = "SOUR:MOLV:GEN%ld:LIST:REEN:ALL ",
                                                     .args = {NotNull(4, "Reenable")}},
                                          .kind = QxArrayKind::Boolean,
                                          .position = 4,
                                          .displayName = "Reenable"};
// The flag is sent as text, hence %s beside the %ld of the index.
constexpr QxCommandRow kSingleIndexReenable = {.function = "quenrix_ConfigureGeneratorListSingleIndexReenable",
                                               .format = "SOUR:MOLV:GEN%ld:LIST:REEN %ld, %s",  // a blank after the comma
                                               .args = {kIndex, Bool(4, "Reenable")}};

// The index and the array size go to the instrument as given.
constexpr QxArrayRow kIndexZiziUsage = {.prefix = {.function = "quenrix_ConfigureGeneratorListIndexZIZIUsage",
                                                   .format = "SOUR:MOLV:GEN%ld:LIST:ZIZI:USAG:TX %ld,",
                                                   .args = {Int(3, "Index"), NotNull(5, "ZIZI Usage")}},
                                        .kind = QxArrayKind::Boolean,
                                        .position = 5,
                                        .displayName = "ZIZI Usage"};

// A plain command row, not a query row: it supplies the checks and the command text, while
// ReadReenableList exchanges the data and decides itself when a null array is refused.
constexpr QxCommandRow kQueryIndexReenableAll = {.function = "quenrix_QueryGeneratorListIndexReenable",
                                                 .format = "SOUR:MOLV:GEN%ld:LIST:REEN:ALL?"};
// Here the shared query path reads the reply. The null check names parameter 4, the caller's array
// behind the length.
constexpr QxQueryRow kQueryIndexRepetitionAll = {
    .query = {.function = "quenrix_QueryGeneratorListIndexRepetition", .format = "SOUR:MOLV:GEN%ld:LIST:IREP:ALL?"},
    .reply = QxReplyKind::IntArray,
    .checkNull = true,
    .position = 4,
    .displayName = "Repetitions"};
// The index follows the question mark after a blank. The row has no rule for the output pointer,
// which goes to the raw query export.
constexpr QxCommandRow kQuerySingleIndexReenable = {.function = "quenrix_QueryGeneratorListSingleIndexReenable",
                                                    .format = "SOUR:MOLV:GEN%ld:LIST:REEN? %ld",
                                                    .args = {kIndex}};
constexpr QxCommandRow kQuerySingleIndexRepetition = {.function = "quenrix_QueryGeneratorListSingleIndexRepetition",
                                                      .format = "SOUR:MOLV:GEN%ld:LIST:IREP? %ld",
                                                      .args = {kIndex}};

// Position 4 is the text buffer; its size is parameter 3. The command is the catalog form of
// LIST:INCR, the node behind the first value of kStepping.
constexpr QxQueryRow kIncrementModeCatalog = {
    .query = {.function = "quenrix_QueryGeneratorIncrementModeCatalog", .format = "SOUR:MOLV:GEN%ld:LIST:INCR:CAT?"},
    .reply = QxReplyKind::Text,
    .checkNull = true,
    .position = 4,
    .displayName = "Catalog"};
// The same for LIST:INCR:ENAB, the node behind the second value of kStepping.
constexpr QxQueryRow kInitialTriggerModeCatalog = {
    .query = {.function = "quenrix_QueryGeneratorIncrementInitialTriggerModeCatalog",
              .format = "SOUR:MOLV:GEN%ld:LIST:INCR:ENAB:CAT?"},
    .reply = QxReplyKind::Text,
    .checkNull = true,
    .position = 4,
    .displayName = "Catalog"};

// ---------------------------------------------------------------------------
// Helpers (the caller holds the session lock)
// ---------------------------------------------------------------------------
// One list of the whole-list export: its prefix and its values.
struct ListPart {
  const char *format;  // "%ld" for the instance, ends with a blank
  // One of the two pointers is meant to be set per part. Both borrow the caller's array, which has
  // to outlive the writes.
  const ViReal64 *reals = nullptr;
  // Stands last so that the parts with real values can leave it out of their braces.
  const ViBoolean *booleans = nullptr;
};

// Writes one part; a negative write ends the export with it, otherwise the
// status check's result (a warning lets the next part go).
ViStatus WriteListPart(ViSession vi, ViInt32 instance, const ListPart &part, ViInt32 count) {
  // The boolean pointer alone picks the overload: a part whose two pointers are both null takes
  // the branch for reals.
  return part.booleans ? QxWriteListChecked(vi, part.format, instance, part.booleans, count)
                       : QxWriteListChecked(vi, part.format, instance, part.reals, count);
}

// The fields stand in the order in which the command sends them, and the fill export initializes
// them by position. Swapping two neighbours of the same type still compiles but exchanges their
// values, so change both places together.
struct FillValues {
  ViInt32 startIndex, indexRange, indexRepetition;
  ViReal64 startFrequency, frequencyIncrement, startPower, powerIncrement, dwellTime;
  ViBoolean reenable, modulation;
  ViReal64 startGain, gainIncrement;
};

// The fill command: "%.12lG" reals and "ON"/"OFF", locale-independent.
ViStatus WriteFill(ViSession vi, ViInt32 instance, const FillValues &v) {
  // The buffer holds the complete command; the text object below writes into it and owns no
  // storage of its own.
  ViChar command[QX_COMMAND_SIZE];
  // The cast makes the argument match %ld, because ViInt32 need not be a long.
  std::snprintf(command, sizeof command, "SOUR:MOLV:GEN%ld:LIST:FILL ", static_cast<long>(instance));
  // Appending starts behind the prefix already in the buffer, so the snprintf has to come first.
  QxCommandText text(command, QxCommandText::Behind{});
  // Start 0, range 10 and repetition 1 become "0,10,1,". The comma after the last one is wanted,
  // since the reals follow.
  for (ViInt32 value : {v.startIndex, v.indexRange, v.indexRepetition}) {
    text.AppendInt(value);
    text.AppendChar(',');
  }
  // Again a comma after each value, the last one included, because the flags come next.
  for (ViReal64 real : {v.startFrequency, v.frequencyIncrement, v.startPower, v.powerIncrement, v.dwellTime}) {
    text.AppendReal(real);
    text.AppendChar(',');
  }
  // A nonzero flag counts as ON. The commas are part of the words, as the gains still follow.
  for (ViBoolean flag : {v.reenable, v.modulation}) text.Append(flag ? "ON," : "OFF,");
  // The gains are appended outside a loop so that no comma ends up behind the last value.
  text.AppendReal(v.startGain);
  text.AppendChar(',');
  text.AppendReal(v.gainIncrement);
  // Twelve numbers of at most 24 characters each: far below the command buffer.
  return QxWriteChecked(vi, kFillChecks.function, text);
}

// The reenable flags the instrument reports, the first `listLength` of them
// into `reenable`. In simulation nothing is exchanged and the list holds one
// value, false.
ViStatus ReadReenableList(ViSession vi, const char *command, ViInt32 listLength, ViBoolean *reenable) {
  // A negative length counts as zero. The command is then still exchanged and the status checked,
  // but nothing is copied, so the array may be null.
  const ViInt32 wanted = listLength > 0 ? listLength : 0;
  // The caller's array is written only when it is there.
  if (wanted > 0) {
    // Runs before anything is sent, so a refused null array causes no traffic with the instrument.
    const ViStatus status = QxReportParameter(vi, InvalidNullPointer(vi, reenable), 4, "Reenable");
    if (status != VI_SUCCESS) return status;
  }
  // Filled either by calloc or by the conversion, and released by the single free at the end. Code
  // added in between must not return early.
  ViBoolean *values = nullptr;
  ViInt32 count = 0;
  ViStatus status = VI_SUCCESS;
  // With a length of 5 in simulation only reenable[0] is set, to false; the other four elements
  // keep what the caller had in them.
  if (VkCore_Simulating(vi)) {
    // calloc gives the zero that reads as false, and memory that the common free below can take.
    values = static_cast<ViBoolean *>(std::calloc(1, sizeof(ViBoolean)));
    count = 1;
    // Nothing else is held at this point, so the throw leaves no memory behind.
    if (values == nullptr) throw std::bad_alloc();
  } else {
    char *text = nullptr;
    // Write, read and convert form a chain: a negative status skips the steps after it and is what
    // the caller gets back.
    status = VkCore_Write(vi, command);
    if (status >= 0) status = VkCore_ReadViString(vi, &text);
    // A text pointer that is still null is replaced by an empty string, so the conversion is not
    // handed a null pointer.
    if (status >= 0) status = VkCore_Convert_String_To_ViBooleanArray(vi, text ? text : "", &values, &count);
    // Reached after a failed write or read too; freeing a null pointer does nothing.
    std::free(text);
  }
  // Runs in simulation as well. Its result replaces a warning from the steps before.
  if (status >= 0) status = VkCore_CheckStatus(vi);
  // Values are delivered only when the status check has not failed; on an error the caller's array
  // stays untouched.
  if (status >= 0) {
    // The shorter side wins. A reply of 20 flags for a length of 5 copies 5; a reply of 3 copies 3
    // and leaves elements 3 and 4 as they were. The caller is not told how many were set.
    const ViInt32 n = count < wanted ? count : wanted;
    for (ViInt32 i = 0; i < n; ++i) reenable[i] = values[i];
  }
  std::free(values);
  return status;
}

// One entry's flag or count through the raw query export, with its own checks
// and status check, followed by the status check once more.
template <typename Query>
ViStatus QueryEntry(ViSession vi, const char *command, Query query) {
  // The raw query exports take a non-const ViChar pointer, while the command arrives as const.
  ViStatus status = query(const_cast<ViChar *>(command));
  // Skipped after a failed query, so that the query's own error is returned. Otherwise this result
  // replaces a warning of the query.
  if (status >= 0) status = VkCore_CheckStatus(vi);
  return status;
}

// The largest value below `stop`, without overflow.
ViInt32 Below(ViInt32 stop) { return stop > INT32_MIN ? stop - 1 : stop; }

}  // namespace

// ---------------------------------------------------------------------------
// Range, stepping, statistics, ZIZI connector set
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListZIZIConnectorSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 connectorSet) {
  // The connector set is discrete: 0 is GLOB, 1 is LIST.
  return QxSet<kZiziConnectorSet>(instrumentHandle, instance, connectorSet);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListStartPosition(ViSession instrumentHandle, ViInt32 instance, ViInt32 startIndex) {
  // Sets the second start index. The first one belongs to the range export below or to attribute
  // 1150015.
  return QxSet<kStartPosition>(instrumentHandle, instance, startIndex);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition) {
  return QxSet<kStatistics>(instrumentHandle, instance, repetition);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListStepping(ViSession instrumentHandle, ViInt32 instance, ViString incrementMode,
                                       ViString initialTriggerCondition) {
  return QxSet<kStepping>(instrumentHandle, instance, incrementMode, initialTriggerCondition);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListRange(ViSession instrumentHandle, ViInt32 instance, ViInt32 startIndex,
                                    ViInt32 stopIndex) {
  // Nothing is sent until the start has been compared with the stop. Start 4 with stop 5 passes,
  // since the largest allowed start is 4; start 5 with stop 5 is refused. A stop of 0 meets its
  // own bound but leaves no valid start, because the limit becomes -1.
  return QxWithCommand<kRange>(
      instrumentHandle, instance,
      [&](const char *command) {
        // The start lies below the stop; refused as a fault of the stop.
        const ViStatus status = QxReportParameter(
            instrumentHandle, InvalidViInt32RangeMax(instrumentHandle, startIndex, Below(stopIndex)), 4, "Stop Index");
        // Everything but plain success ends the export here, with the command unsent.
        return status != VI_SUCCESS ? status : QxWriteChecked(instrumentHandle, command);
      },
      startIndex, stopIndex);
}

// ---------------------------------------------------------------------------
// Filling the list
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorList(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                               const ViReal64 frequencies[], const ViReal64 levels[], const ViReal64 digitalGain[],
                               const ViReal64 dwelTime[], const ViBoolean modulation[]) {
  return QxExport(instrumentHandle, kListChecks.function, [&] {
    // The parts are applied in this order, and the table holds only the caller's pointers, no
    // copies. A further list of values needs one more row; the loop takes its bound from the
    // table.
    const ListPart parts[] = {
        {"SOUR:MOLV:GEN%ld:LIST:FREQ:ALL ", frequencies},
        {"SOUR:MOLV:GEN%ld:LIST:RFL:ALL ", levels},
        {"SOUR:MOLV:GEN%ld:LIST:DGA:ALL ", digitalGain},
        {"SOUR:MOLV:GEN%ld:LIST:DTIM:ALL ", dwelTime},
        {"SOUR:MOLV:GEN%ld:LIST:MOD:ALL ", nullptr, modulation},
    };
    // One lock spans the five writes, so the lists of one call stay together on the session.
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    // The row has no arguments, so only the instance is judged here; the list length goes on to
    // the writes as given.
    if (status >= 0) status = QxCheckArgs<kListChecks>(instrumentHandle, instance);
    // A part that fails ends the export; the parts before it stay applied.
    for (size_t k = 0; k < std::size(parts) && status >= 0; ++k)
      status = WriteListPart(instrumentHandle, instance, parts[k], listLength);
    // The result is that of the last part written: a warning from an earlier part is overwritten
    // by the next one.
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_FillGeneratorList(ViSession instrumentHandle, ViInt32 instance, ViInt32 startIndex, ViInt32 indexRange,
                          ViInt32 indexRepetition, ViReal64 startFrequency, ViReal64 frequencyIncrement,
                          ViReal64 startPower, ViReal64 powerIncrement, ViReal64 dwellTime, ViBoolean reenable,
                          ViBoolean modulation, ViReal64 startGain, ViReal64 gainIncrement) {
  return QxExport(instrumentHandle, kFillChecks.function, [&] {
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    // Checks the instance, the start index and the repetition. The index range has no rule and is
    // sent as given, like the levels, frequencies and gains.
    if (status >= 0) status = QxCheckArgs<kFillChecks>(instrumentHandle, instance, startIndex, indexRepetition);
    // Stricter than the whole-list export: a warning from the checks also keeps the command from
    // being sent.
    if (status == VI_SUCCESS)
      status = WriteFill(instrumentHandle, instance,
                         {startIndex, indexRange, indexRepetition, startFrequency, frequencyIncrement, startPower,
                          powerIncrement, dwellTime, reenable, modulation, startGain, gainIncrement});
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListIndexRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                              const ViInt32 repetitions[]) {
  // The length is passed twice: first as the number of elements to write, then as the argument for
  // the row's unsent rule.
  return QxArrayCommand<kIndexRepetitionAll>(instrumentHandle, instance, listLength, repetitions, listLength);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListSingleIndexRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                    ViInt32 repetitions) {
  return QxCommand<kSingleIndexRepetition>(instrumentHandle, instance, index, repetitions);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListIndexReenable(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                            const ViBoolean reenable[]) {
  // The array is passed twice, first as the data and then as the argument for the row's null
  // check.
  return QxArrayCommand<kIndexReenableAll>(instrumentHandle, instance, listLength, reenable, reenable);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListSingleIndexReenable(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                  ViBoolean reenable) {
  return QxCommand<kSingleIndexReenable>(instrumentHandle, instance, index, reenable);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorListIndexZIZIUsage(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                             ViInt32 arraySize, const ViBoolean ziziUsage[]) {
  // The array size and the array describe the data. The index fills the second %ld, and the second
  // mention of the array feeds the null check.
  return QxArrayCommand<kIndexZiziUsage>(instrumentHandle, instance, arraySize, ziziUsage, index, ziziUsage);
}

// ---------------------------------------------------------------------------
// Running the list
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_InitiateListCycling(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kCycling>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_InitiateListSingleCycle(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kSingleCycle>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_RestartListGenerator(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kRestart>(instrumentHandle, instance);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorListLength(ViSession instrumentHandle, ViInt32 instance, ViInt32 *listLength) {
  return QxGet<kListLength>(instrumentHandle, instance, listLength);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorActiveListIndex(ViSession instrumentHandle, ViInt32 instance, ViInt32 *listIndex) {
  return QxGet<kActiveListIndex>(instrumentHandle, instance, listIndex);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorListIndexReenable(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                        ViBoolean reenable[]) {
  // The row checks only the instance. The null check waits for the helper, because it depends on
  // the length.
  return QxWithCommand<kQueryIndexReenableAll>(instrumentHandle, instance, [&](const char *command) {
    return ReadReenableList(instrumentHandle, command, listLength, reenable);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorListIndexRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                          ViInt32 repetitions[]) {
  // The third member stays null, as this export has no further output parameter.
  return QxQuery<kQueryIndexRepetitionAll>(instrumentHandle, instance,
                                           QxArrayOut<ViInt32>{listLength, repetitions, nullptr});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorListSingleIndexReenable(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                              ViBoolean *reenable) {
  // The index is checked and formatted by the row, and the lambda then exchanges the finished
  // command.
  return QxWithCommand<kQuerySingleIndexReenable>(
      instrumentHandle, instance,
      [&](const char *command) {
        // The caller's pointer goes to the raw query export unchanged, so judging a null one is
        // left to that export.
        return QueryEntry(instrumentHandle, command,
                          [&](ViChar *text) { return quenrix_QueryViBoolean(instrumentHandle, text, reenable); });
      },
      index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorListSingleIndexRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                ViInt32 *repetitions) {
  return QxWithCommand<kQuerySingleIndexRepetition>(
      instrumentHandle, instance,
      [&](const char *command) {
        // The same path as for the flag, with the integer query in its place.
        return QueryEntry(instrumentHandle, command,
                          [&](ViChar *text) { return quenrix_QueryViInt32(instrumentHandle, text, repetitions); });
      },
      index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorIncrementModeCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                           ViChar catalog[]) {
  // The size describes the caller's buffer and travels with it to the shared text reply.
  return QxQuery<kIncrementModeCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorIncrementInitialTriggerModeCatalog(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 arraySize, ViChar catalog[]) {
  return QxQuery<kInitialTriggerModeCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}
