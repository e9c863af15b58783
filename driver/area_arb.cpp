// Arbitrary waveform playback: choosing the file and the part of it that is
// played, frequency offset, repetition, additional samples, marker delays and
// user-defined markers, the ARB trigger, and the file's properties. The
// multisegment queries and the file-processing progress are in
// area_arb_segments.cpp; the rows are in attrs_arb.h.
#include "driver/driver.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters, getters and events (shapes A, B, C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kFile = {.function = "quenrix_ConfigureGeneratorARBFile", .values = {{1150033, 3, "File Name"}}};
// The number after each attribute id is the argument's place in the exported function, counted
// from 1. The session is 1 and the instance 2, so the first value is 3. If a parameter is added or
// moved, the position in its row must move too.
constexpr QxSetRow kFrequencyOffset = {.function = "quenrix_ConfigureGeneratorARBFrequencyOffset",
                                       .values = {{1150180, 3, "Frequency Offset"}}};
constexpr QxSetRow kAdditionalSamples = {.function = "quenrix_ConfigureGeneratorARBAditionalSamples",
                                         .values = {{1150042, 3, "Additional Samples"}}};
// The two entries stand in the order in which the exported function passes its values to QxSet,
// repetition first and statistic count second.
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigureGeneratorARBStatistics",
                                  .values = {{1150040, 3, "Repetition"}, {1150041, 4, "Statistic Count"}}};
constexpr QxSetRow kTrigger = {.function = "quenrix_ConfigureGeneratorARBTrigger",
                               .values = {{1150043, 3, "Trigger State"}, {1150044, 4, "Automatic Download"}}};
constexpr QxSetRow kTriggerSource = {.function = "quenrix_ConfigureGeneratorARBTriggerSource",
                                     .values = {{1150234, 3, "Source"}}};
constexpr QxSetRow kTriggerSlope = {.function = "quenrix_ConfigureGeneratorARBTriggerSlope",
                                    .values = {{1150229, 3, "Slope"}}};
constexpr QxSetRow kTriggerDelay = {.function = "quenrix_ConfigureGeneratorARBTriggerDelay",
                                    .values = {{1150183, 3, "Delay"}}};
constexpr QxSetRow kSegmentTrigger = {.function = "quenrix_ConfigureGeneratorARBMultisegmentFileTrigger",
                                      .values = {{1150046, 3, "Trigger Mode"}}};
// An event carries no value, so the row names a single attribute id instead of a value list. Its
// position 3 lies behind the last parameter of the function, which takes only the session and the
// instance.
constexpr QxEventRow kTriggerExecute = {.function = "quenrix_TriggerGeneratorARB",
                                        .id = 1150045,
                                        .position = 3,
                                        .displayName = "ARB Trigger Execute"};
constexpr QxEventRow kSegmentExecute = {.function = "quenrix_TriggerGeneratorMultisegmentARB",
                                        .id = 1150047,
                                        .position = 3,
                                        .displayName = "ARB Trigger Segment Execute"};
// Unlike the two trigger rows, this one sets no position and no display name. Both keep the
// defaults of QxEventRow.
constexpr QxEventRow kClearMarkers = {.function = "quenrix_GeneratorARBClearUserDefinedMarker", .id = 1150235};

constexpr QxGetRow kClockRate = {.function = "quenrix_QueryGeneratorARBClockRate",
                                 .values = {{1150035, 3, "Clock Rate"}}};
constexpr QxGetRow kSamples = {.function = "quenrix_QueryGeneratorARBNumberOfSamples",
                               .values = {{1150036, 3, "Number Of Samples"}}};
constexpr QxGetRow kLevelOffset = {.function = "quenrix_QueryGeneratorARBLevelOffset",
                                   .values = {{1150037, 3, "Level Offset"}}};
constexpr QxGetRow kPeakOffset = {.function = "quenrix_QueryGeneratorARBPeakOffset",
                                  .values = {{1150038, 3, "Peak Offset"}}};
constexpr QxGetRow kCrcProtection = {.function = "quenrix_QueryGeneratorARBCRCProtection",
                                     .values = {{1150181, 3, "CRC Protection"}}};
// The text queries take the buffer size as parameter 3 and the buffer as parameter 4, so the
// value's position is 4 here and not 3 as for the numeric queries.
constexpr QxGetRow kFileDate = {.function = "quenrix_QueryGeneratorARBFileDate", .values = {{1150034, 4, "File Date"}}};
// These two check the buffer size before the instance.
constexpr QxGetRow kFileOption = {.function = "quenrix_QueryGeneratorARBFileOption",
                                  .values = {{1150182, 4, "File Option"}},
                                  .sizeCheck = {3, "Array Size", 1}};
// Because the size is looked at first, a call with both a bad size and a bad instance reports the
// size, at position 3.
constexpr QxGetRow kFileVersion = {.function = "quenrix_QueryGeneratorARBFileVersion",
                                   .values = {{1150039, 4, "File Version"}},
                                   .sizeCheck = {3, "Array Size", 1}};
constexpr QxGetRow kSegmentClockRate = {.function = "quenrix_QueryGeneratorARBMultisegmentClockRate",
                                        .values = {{1150049, 3, "Clock Rate"}}};
constexpr QxGetRow kSegmentDuration = {.function = "quenrix_QueryGeneratorARBMultisegmentDuration",
                                       .values = {{1150050, 3, "Duration"}}};
constexpr QxGetRow kNextSegment = {.function = "quenrix_QueryGeneratorARBMultisegmentNextSegment",
                                   .values = {{1150048, 3, "Segment Number"}}};

// The file path: type 0 the file as selected, 1 with its absolute path.
constexpr const char *kFilePathFunction = "quenrix_QueryGeneratorARBFilePath";
// This is the attribute that kFile sets, so it reads back what quenrix_ConfigureGeneratorARBFile
// wrote. The position is 5 because the type and the array size come before the buffer.
constexpr QxGetRow kFilePathAsSelected = {.function = kFilePathFunction, .values = {{1150033, 5, "File Path"}}};
// Differs from the row above only in the attribute id, so errors name the same function and
// parameter for either type.
constexpr QxGetRow kFilePathAbsolute = {.function = kFilePathFunction, .values = {{1150230, 5, "File Path"}}};

// ---------------------------------------------------------------------------
// Direct commands (shape D)
// ---------------------------------------------------------------------------
// The played part of the file: all of it, or samples start..stop.
constexpr QxCommandRow kSubrangeChecks = {
    .function = "quenrix_ConfigureGeneratorARBFileSamplesSubrange",
    .format = "%ld",
    .args = {Unsent(Int(3, "Range", 0, 1)), Unsent(Int(4, "Start", 0, 0)), Unsent(Int(5, "Stop"))}};
// The only placeholder is for the instance. Start and stop have no place in this form, so the row
// has no arguments. The function name is taken from the checks row so that all three rows report
// under one name.
constexpr QxCommandRow kSubrangeFull = {.function = kSubrangeChecks.function,
                                        .format = "SOUR:MOLV:GEN%ld:ARB:SAMP:RANG FULL"};
// The argument order is the order of the placeholders behind the instance: start 100 and stop 199
// end the command with "SUB,100,199". The limits are not repeated here, since ConfigureSubrange
// runs kSubrangeChecks first.
constexpr QxCommandRow kSubrangeSub = {.function = kSubrangeChecks.function,
                                       .format = "SOUR:MOLV:GEN%ld:ARB:SAMP:RANG SUB,%ld,%ld",
                                       .args = {Int(4, "Start"), Int(5, "Stop")}};
// These are the values a caller passes as range. They must agree with the limits 0 and 1 in
// kSubrangeChecks, which are what is enforced while range checking is on.
constexpr ViInt32 kRangeFull = 0;
constexpr ViInt32 kRangeSub = 1;

// The four marker delays.
constexpr ViInt32 kMarkers = 4;
// Neither argument has a placeholder: the size is only checked and the pointer only tested for
// null. The format therefore yields just the command header, and ConfigureMarkerDelay appends the
// four values behind it.
constexpr QxCommandRow kMarkerDelay = {.function = "quenrix_ConfigureGeneratorARBMarkerDelay",
                                       .format = "SOUR:MOLV:GEN%ld:ARB:MARK:DEL ",  // the format ends with a blank
                                       .args = {Unsent(Int(3, "Array Size", kMarkers, kMarkers)),
                                                NotNull(4, "Markers")}};

// User-defined markers: the period, the edge they start with, one position
// (or OFF) per marker.
constexpr const char *kStartEdges[] = {"REDG", "FEDG"};
// The caller's number is an index into this table, 0 for REDG and 1 for FEDG, so the order of the
// entries is part of the function's interface.
constexpr QxMnemonics kStartEdgeTable = QxMnemonicTable(kStartEdges);
// The format ends with a comma because the position list is appended behind it. A period of 1000
// with start edge 1 gives "UDM 1000,FEDG," before the first entry. The array size is checked to be
// four but not sent.
constexpr QxCommandRow kUserMarker = {.function = "quenrix_ConfigureGeneratorARBUserDefinedMarker",
                                      .format = "SOUR:MOLV:GEN%ld:ARB:UDM %ld,%s,",
                                      .args = {Int(3, "Period"), Index(4, "Start With", kStartEdgeTable),
                                               Unsent(Int(5, "Array Size", kMarkers, kMarkers))}};

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------
// With range checking off a size below the four markers would read past the
// caller's array: refused whatever the setting.
ViStatus CheckMarkerCount(ViSession vi, const char *function, ViInt32 arraySize, ViInt32 position) {
  // A larger array passes here. With range checking on, the row has already insisted on exactly
  // four; with it off, a size of 6 is accepted and ConfigureMarkerDelay still uses only the first
  // four entries.
  if (arraySize >= kMarkers) return VI_SUCCESS;
  // The casts to long match the %ld placeholders, as variable arguments are not converted to the
  // type the format names.
  const ViStatus status =
      VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0, "%s: %ld markers given, %ld needed", function,
                             static_cast<long>(arraySize), static_cast<long>(kMarkers));
  return QxReportParameter(vi, status, position, "Array Size");
}

// Checks the arguments, formats the command header and appends the delays before anything is
// written, so a refused argument sends nothing. The session lock is taken first and held until
// return, which keeps the checks, the formatting and the write together.
ViStatus ConfigureMarkerDelay(ViSession vi, ViInt32 instance, ViInt32 arraySize, const ViInt32 *markers) {
  ViChar command[QX_COMMAND_SIZE];
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // A positive status from the lock is a warning and does not stop the call. From here on each
  // step needs exactly VI_SUCCESS, so a warning or an error from one step skips all the later ones
  // and is returned as it is.
  if (status >= 0) status = QxCheckArgs<kMarkerDelay>(vi, instance, arraySize, markers);
  // Has to come before the loop below, which reads markers[0] to markers[3] without looking at
  // arraySize again.
  if (status == VI_SUCCESS) status = CheckMarkerCount(vi, kMarkerDelay.function, arraySize, 3);
  if (status == VI_SUCCESS) status = QxFormat<kMarkerDelay>(vi, instance, command, arraySize, markers);
  if (status == VI_SUCCESS) {
    // The first marker is sent last: 10, 20, 30, 40 go as 20,30,40,10.
    QxCommandText text(command, QxCommandText::Behind{});
    // Each of these values is followed by its comma and the first marker closes the list, so this
    // command ends without a comma, unlike the one for the user-defined markers.
    for (ViInt32 i = 1; i < kMarkers; ++i) {
      text.AppendInt(markers[i]);
      text.AppendChar(',');
    }
    text.AppendInt(markers[0]);
    status = QxWriteChecked(vi, kMarkerDelay.function, text);
  }
  return status;
}

// Works like ConfigureMarkerDelay, but the number of entries follows arraySize instead of being
// fixed at four, and each entry is either a position or OFF. Two parallel arrays describe the
// markers: positionState[i] decides whether position[i] is used.
ViStatus ConfigureUserMarker(ViSession vi, ViInt32 instance, ViInt32 period, ViInt32 startWith, ViInt32 arraySize,
                             const ViBoolean *positionState, const ViInt32 *position) {
  ViChar command[QX_COMMAND_SIZE];
  // A negative size counts as no entries, so the loop and the null checks can rely on count alone.
  // The unchanged arraySize still goes to the checks, which refuse anything but four while range
  // checking is on.
  const ViInt32 count = arraySize > 0 ? arraySize : 0;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckArgs<kUserMarker>(vi, instance, period, startWith, arraySize);
  // The arrays are read only when there are entries.
  if (status == VI_SUCCESS && count > 0)
    status = QxReportParameter(vi, InvalidNullPointer(vi, positionState), 6, "Position State");
  // The position array must be present even if every state is off and none of its values would be
  // used. The two pointers are tested in parameter order, so when both are null, Position State is
  // the one reported.
  if (status == VI_SUCCESS && count > 0)
    status = QxReportParameter(vi, InvalidNullPointer(vi, position), 7, "Position");
  if (status == VI_SUCCESS) status = QxFormat<kUserMarker>(vi, instance, command, period, startWith, arraySize);
  if (status == VI_SUCCESS) {
    // Every entry keeps its comma, the last one too. What does not fit is
    // refused, never cut: a shortened list would set other markers than asked.
    QxCommandText text(command, QxCommandText::Behind{});
    // States 1, 0, 1, 0 with positions 10, 20, 30, 40 append "10,OFF,30,OFF,". With range checking
    // off the size has no upper limit here, so the loop also stops as soon as the text no longer
    // fits in the command buffer.
    for (ViInt32 i = 0; i < count && !text.Overflow(); ++i) {
      // Only the value 1, which is VI_TRUE, selects the position. Any other value, even a nonzero
      // one, sends OFF.
      if (positionState[i] == 1)
        text.AppendInt(position[i]);
      else
        text.Append("OFF");
      text.AppendChar(',');
    }
    // Takes the text object and not the bare buffer, as only the object knows whether an append
    // overflowed. The function name is passed along with it.
    status = QxWriteChecked(vi, kUserMarker.function, text);
  }
  return status;
}

// The arguments are checked once against kSubrangeChecks, whichever range is asked for, and only
// then is one of the two command rows chosen. Start and stop therefore go through the check for
// the full range too, although they are not sent.
ViStatus ConfigureSubrange(ViSession vi, ViInt32 instance, ViInt32 range, ViInt32 start, ViInt32 stop) {
  ViChar command[QX_COMMAND_SIZE];
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckArgs<kSubrangeChecks>(vi, instance, range, start, stop);
  // Anything but VI_SUCCESS ends the call here, a warning included, and the lock is released by
  // its destructor.
  if (status != VI_SUCCESS) return status;
  if (range == kRangeFull) {
    status = QxFormat<kSubrangeFull>(vi, instance, command);
  } else if (range == kRangeSub) {
    // Start and stop are formatted as given. They are not compared with each other here or in the
    // rows.
    status = QxFormat<kSubrangeSub>(vi, instance, command, start, stop);
  } else {
    // Range checking is off; there is no command for another range.
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0, "%s: range %ld is neither 0 (full) nor 1 (sub)",
                                    kSubrangeChecks.function, static_cast<long>(range));
    QxReportParameter(vi, status, 3, "Range");
  }
  // The whole command comes from one format call with nothing appended, so the plain buffer is
  // enough and no QxCommandText is needed. The branch for an unknown range leaves its error in
  // status, which keeps the unformatted buffer from being sent.
  if (status == VI_SUCCESS) status = QxWriteChecked(vi, command);
  return status;
}

// Written by hand because the type chooses the attribute, while QxGet is bound to a single row. It
// therefore takes the lock and builds the selector itself before it reads the value.
ViStatus QueryFilePath(ViSession vi, ViInt32 instance, ViInt32 type, ViInt32 arraySize, ViChar *filePath) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // The instance is turned into its selector before the type is looked at, so when both are bad
  // the instance is the one reported.
  if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
  if (status != VI_SUCCESS) return status;
  // Keeps the caller's buffer together with its size, so that both rows are read through the same
  // pair.
  const QxTextOut out{arraySize, filePath};
  // The row is a template argument and has to be known at compile time. That is why the type is
  // tested in separate branches and not used to pick a row at run time.
  if (type == 0) return QxGetValues<kFilePathAsSelected>(vi, selector, out);
  if (type == 1) return QxGetValues<kFilePathAbsolute>(vi, selector, out);
  // Neither: refused, or with range checking off nothing is read.
  return QxReportParameter(vi, InvalidViInt32Value(vi, type), 3, "Type");
}

}  // namespace

// ---------------------------------------------------------------------------
// File, played part, frequency offset, repetition
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBFile(ViSession instrumentHandle, ViInt32 instance, ViString fileName) {
  // The row supplies the function name, attribute, position and display name, so this function
  // only passes on its arguments. The other one-line setters, events and queries below are built
  // the same way.
  return QxSet<kFile>(instrumentHandle, instance, fileName);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBFileSamplesSubrange(ViSession instrumentHandle, ViInt32 instance, ViInt32 range,
                                                 ViInt32 start, ViInt32 stop) {
  // Functions with a body of their own run it through QxExport. The lambda captures the parameters
  // by reference, so it is valid only while this call lasts. The name comes from the row, so it
  // matches the one used in that row's errors.
  return QxExport(instrumentHandle, kSubrangeChecks.function,
                  [&] { return ConfigureSubrange(instrumentHandle, instance, range, start, stop); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBFrequencyOffset(ViSession instrumentHandle, ViInt32 instance, ViReal64 frequencyOffset) {
  return QxSet<kFrequencyOffset>(instrumentHandle, instance, frequencyOffset);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBAditionalSamples(ViSession instrumentHandle, ViInt32 instance,
                                              ViInt32 aditionalSamples) {
  return QxSet<kAdditionalSamples>(instrumentHandle, instance, aditionalSamples);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition,
                                        ViInt32 statisticCount) {
  // The values are matched to the row by order. Both are ViInt32, so the compiler would not notice
  // if they were swapped, and the repetition would end up in the statistic count.
  return QxSet<kStatistics>(instrumentHandle, instance, repetition, statisticCount);
}

// ---------------------------------------------------------------------------
// Trigger
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBTrigger(ViSession instrumentHandle, ViInt32 instance, ViBoolean triggerState,
                                     ViBoolean automaticDownload) {
  // Both values are ViBoolean, so here too only their order ties them to the right attribute in
  // kTrigger.
  return QxSet<kTrigger>(instrumentHandle, instance, triggerState, automaticDownload);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBTriggerSource(ViSession instrumentHandle, ViInt32 instance, ViString source) {
  // The source is passed as a string, whereas the slope below is an integer.
  return QxSet<kTriggerSource>(instrumentHandle, instance, source);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBTriggerSlope(ViSession instrumentHandle, ViInt32 instance, ViInt32 slope) {
  return QxSet<kTriggerSlope>(instrumentHandle, instance, slope);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBTriggerDelay(ViSession instrumentHandle, ViInt32 instance, ViReal64 delay) {
  return QxSet<kTriggerDelay>(instrumentHandle, instance, delay);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBMultisegmentFileTrigger(ViSession instrumentHandle, ViInt32 instance,
                                                     ViInt32 triggerMode) {
  return QxSet<kSegmentTrigger>(instrumentHandle, instance, triggerMode);
}

QUENRIX_EXPORT(ViStatus) quenrix_TriggerGeneratorARB(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kTriggerExecute>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_TriggerGeneratorMultisegmentARB(ViSession instrumentHandle, ViInt32 instance) {
  // Uses its own attribute, 1150047, so it is a separate event from the ARB trigger above, which
  // uses 1150045.
  return QxEvent<kSegmentExecute>(instrumentHandle, instance);
}

// ---------------------------------------------------------------------------
// Markers
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBMarkerDelay(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                         const ViInt32 markers[]) {
  // The array is handed on as a bare pointer. Its null check and the count check take place in
  // ConfigureMarkerDelay, under the session lock.
  return QxExport(instrumentHandle, kMarkerDelay.function,
                  [&] { return ConfigureMarkerDelay(instrumentHandle, instance, arraySize, markers); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorARBUserDefinedMarker(ViSession instrumentHandle, ViInt32 instance, ViInt32 period,
                                               ViInt32 startWith, ViInt32 arraySize, const ViBoolean positionState[],
                                               const ViInt32 position[]) {
  // Both arrays must hold at least arraySize entries, since that is how far ConfigureUserMarker
  // reads them. Their real length cannot be checked.
  return QxExport(instrumentHandle, kUserMarker.function, [&] {
    return ConfigureUserMarker(instrumentHandle, instance, period, startWith, arraySize, positionState, position);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_GeneratorARBClearUserDefinedMarker(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kClearMarkers>(instrumentHandle, instance);
}

// ---------------------------------------------------------------------------
// The file's properties
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBClockRate(ViSession instrumentHandle, ViInt32 instance, ViInt32 *clockRate) {
  return QxGet<kClockRate>(instrumentHandle, instance, clockRate);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBNumberOfSamples(ViSession instrumentHandle, ViInt32 instance, ViInt32 *numberOfSamples) {
  return QxGet<kSamples>(instrumentHandle, instance, numberOfSamples);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBLevelOffset(ViSession instrumentHandle, ViInt32 instance, ViReal64 *levelOffset) {
  return QxGet<kLevelOffset>(instrumentHandle, instance, levelOffset);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBPeakOffset(ViSession instrumentHandle, ViInt32 instance, ViReal64 *peakOffset) {
  return QxGet<kPeakOffset>(instrumentHandle, instance, peakOffset);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBCRCProtection(ViSession instrumentHandle, ViInt32 instance, ViInt32 *crcProtection) {
  return QxGet<kCrcProtection>(instrumentHandle, instance, crcProtection);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBFileDate(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                  ViChar fileDate[]) {
  // The size and the buffer travel as one QxTextOut, which makes them a single value for the one
  // entry in the row.
  return QxGet<kFileDate>(instrumentHandle, instance, QxTextOut{arraySize, fileDate});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBFileOption(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                    ViChar fileOption[]) {
  return QxGet<kFileOption>(instrumentHandle, instance, QxTextOut{arraySize, fileOption});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBFileVersion(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                     ViChar fileVersion[]) {
  return QxGet<kFileVersion>(instrumentHandle, instance, QxTextOut{arraySize, fileVersion});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBFilePath(ViSession instrumentHandle, ViInt32 instance, ViInt32 type, ViInt32 arraySize,
                                  ViChar filePath[]) {
  // The type is resolved in QueryFilePath: 0 and 1 select a row, and any other value is reported
  // against parameter 3.
  return QxExport(instrumentHandle, kFilePathFunction,
                  [&] { return QueryFilePath(instrumentHandle, instance, type, arraySize, filePath); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentClockRate(ViSession instrumentHandle, ViInt32 instance, ViInt32 *clockRate) {
  // Reads attribute 1150049, not the 1150035 behind quenrix_QueryGeneratorARBClockRate. Both rows
  // show the name "Clock Rate", so only the function name tells their errors apart.
  return QxGet<kSegmentClockRate>(instrumentHandle, instance, clockRate);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentDuration(ViSession instrumentHandle, ViInt32 instance, ViReal64 *duration) {
  // The duration is a ViReal64, while the other two multisegment queries here return a ViInt32.
  return QxGet<kSegmentDuration>(instrumentHandle, instance, duration);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentNextSegment(ViSession instrumentHandle, ViInt32 instance,
                                                 ViInt32 *segmentNumber) {
  return QxGet<kNextSegment>(instrumentHandle, instance, segmentNumber);
}
