// Arbitrary waveform playback, the queries of a multisegment file (current
// segment, names, numbers, samples, peak offsets and peak-to-average ratios),
// the trigger-source catalog and the progress of the file processing.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "driver/driver.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// The current segment (shape G): number, then name
// ---------------------------------------------------------------------------
struct CurrentSegment {
  // Capacity of `name` as handed to QxCopyOut; the number-only export passes 0 because nothing is
  // copied there.
  ViInt32 nameSize;
  ViInt32 *number;
  ViChar *name;  // null: the number only
};

// "NAV" stands for no segment.
constexpr std::string_view kNotAvailable = "NAV";

// The number runs up to the first comma (when a name follows) or up to the
// first comma or line feed (when it stands alone); the name runs from there
// up to the next comma or line feed. Quotes mean nothing here.
ViStatus ParseCurrentSegment(ViSession vi, const char *function, const char *response, void *outputs) {
  // The parser interface carries the outputs untyped, so an export using one of the two rows below
  // has to pass the address of a CurrentSegment.
  CurrentSegment &out = *static_cast<CurrentSegment *>(outputs);
  const std::string_view text = response != nullptr ? response : "";
  // A null or empty reply is refused before an output is touched, so the caller's variables keep
  // their old contents here.
  if (text.empty()) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, text);
  const bool named = out.name != nullptr;
  const size_t numberEnd = text.find_first_of(named ? "," : ",\n");
  // When no terminator was found, numberEnd is npos and substr takes the whole text: "4" without a
  // line feed still gives 4. "NAV" is compared as exact text and becomes -1.
  const std::string_view number = text.substr(0, numberEnd);
  *out.number = number == kNotAvailable ? -1 : VkCore_ParseInt32N(number.data(), number.size());
  if (named) {
    // The number has been stored by now, so a reply such as "3" without a name returns the error
    // with *number already set to 3.
    if (numberEnd == std::string_view::npos) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, text);
    // A comma at the very end is fine: substr at a position equal to the size gives an empty view,
    // and the name comes out empty.
    const std::string_view rest = text.substr(numberEnd + 1);
    // Example: "2,burst,x\n" gives number 2 and name "burst"; "NAV,NAV\n" gives -1 and an empty
    // name. Quotes around a name would be copied along with it.
    const std::string_view name = rest.substr(0, rest.find_first_of(",\n"));
    QxCopyOut(out.name, out.nameSize, name == kNotAvailable ? std::string_view() : name);
  }
  // The outputs are filled before this check, so an error it reports comes back together with
  // written values.
  return VkCore_CheckStatus(vi);
}

// The checks run over the pointers in the order the export passes them, the name (position 5)
// ahead of the number (position 4). The one conversion in the format takes the instance.
constexpr QxParseRow kCurrentSegment = {
    .query = {.function = "quenrix_QueryGeneratorARBMultisegmentCurrentSegment",
              .format = "SOUR:MOLV:GEN%ld:ARB:SEGM:CURR?",
              .args = {NotNull(5, "Segment Name"), NotNull(4, "Segment Number")}},
    .parse = ParseCurrentSegment};
// Shares the parser with the row above; the null name in the export's CurrentSegment is what makes
// the parser accept a number ended by a line feed.
constexpr QxParseRow kCurrentSegmentNumber = {
    .query = {.function = "quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber",
              .format = "SOUR:MOLV:GEN%ld:ARB:STAT?",
              .args = {NotNull(3, "Segment Number")}},
    .parse = ParseCurrentSegment};

// ---------------------------------------------------------------------------
// Segment names (text) and the per-segment arrays (shape F)
// ---------------------------------------------------------------------------
constexpr QxCommandRow kNames = {.function = "quenrix_QueryGeneratorARBMultisegmentName",
                                 .format = "SOUR:MOLV:GEN%ld:ARB:MSEG:NAME?",
                                 .args = {Unsent(IntMin(3, "Array Size", 1)), NotNull(4, "Names")}};

// Builds the rows of the four per-segment arrays, which differ in function, command, reply kind
// and reported name. Position 4 is the output array, counting the session as 1. The array size
// must be at least 1, but it is marked Unsent because the command has no place for it.
constexpr QxQueryRow SegmentArray(const char *function, const char *format, QxReplyKind reply,
                                  const char *displayName) {
  return {.query = {.function = function, .format = format, .args = {Unsent(IntMin(3, "Array Size", 1))}},
          .reply = reply,
          .checkNull = true,
          .position = 4,
          .displayName = displayName};
}
// IntArray goes with the QxArrayOut<ViInt32> of the export; the reply kind and the element type
// have to be changed together.
constexpr QxQueryRow kNumbers = SegmentArray("quenrix_QueryGeneratorARBMultisegmentNumber",
                                             "SOUR:MOLV:GEN%ld:ARB:MSEG:NUMB?", QxReplyKind::IntArray, "Numbers");
constexpr QxQueryRow kSegmentSamples = SegmentArray("quenrix_QueryGeneratorARBMultisegmentSamples",
                                                    "SOUR:MOLV:GEN%ld:ARB:MSEG:SAMP?", QxReplyKind::IntArray,
                                                    "Numbers");
// Offsets are reals, so this row and the next are paired with QxArrayOut<ViReal64> in their
// exports.
constexpr QxQueryRow kPeakOffsets = SegmentArray("quenrix_QueryGeneratorARBMultisegmentPeakOffset",
                                                 "SOUR:MOLV:GEN%ld:ARB:MSEG:POFF?", QxReplyKind::RealArray,
                                                 "Peak Offset");
constexpr QxQueryRow kPeakToAverage = SegmentArray("quenrix_QueryGeneratorARBMultisegmentPeakToAverageRatio",
                                                   "SOUR:MOLV:GEN%ld:ARB:MSEG:PAR?", QxReplyKind::RealArray,
                                                   "Level Offset");

// The row has no argument list: the export passes just the instance and the text buffer, and the
// null check on that buffer reports position 4.
constexpr QxQueryRow kTriggerSourceCatalog = {
    .query = {.function = "quenrix_QueryGeneratorARBTriggerSourceCatalog", .format = "TRIG:MOLV:GEN%ld:ARB:CAT:SOUR?"},
    .reply = QxReplyKind::Text,
    .checkNull = true,
    .position = 4,
    .displayName = "Catalog"};

// The names as one text, synchronised on operation complete, white space
// around it stripped; `returnedValues` gets the length of the whole text.
ViStatus ReadNames(ViSession vi, const char *command, ViInt32 arraySize, ViChar *names, ViInt32 *returnedValues) {
  // Filled by the query with a heap block this function owns; it starts as null so that the free
  // below is harmless when nothing was allocated.
  char *text = nullptr;
  ViStatus status = VkCore_QueryViStringWithOpcAlloc(vi, command, 0, &text);
  if (status >= 0) {
    // `whole` only views the allocated text, so both uses of it have to come before the free. A
    // missing text counts as an empty one.
    const std::string_view whole = text ? std::string_view(text) : std::string_view();
    QxCopyOut(names, arraySize, whole);
    // The length is that of the full reply and not of the copied part: a 20-character reply read
    // into an array of 8 reports 20, which lets the caller notice the cut and retry with a larger
    // buffer. The count is optional.
    if (returnedValues) *returnedValues = static_cast<ViInt32>(whole.size());
  }
  // Freed ahead of the status test so that the failing path releases the text too.
  std::free(text);
  if (status < 0) return status;
  return VkCore_CheckStatus(vi);
}

// ---------------------------------------------------------------------------
// File-processing progress: count time, cycles, current sample
// ---------------------------------------------------------------------------
constexpr QxCommandRow kProgress = {.function = "quenrix_QueryGeneratorARBProgressFileProcessing",
                                    .format = "SOURce:MOLV:GEN%ld:ARB:SCOunt?",
                                    .instance = QxInstance::Unchecked};
// Sizes the local buffer, the list of output pointers and both loops, so the three stay in step.
constexpr ViInt32 kProgressValues = 3;

// The outputs come as a reference to an array of pointers, which lets the export pass a braced
// list; a list of more than three does not compile. The position in the list decides which reply
// value a pointer receives.
ViStatus ReadProgress(ViSession vi, const char *command, ViInt32 *const (&outputs)[kProgressValues]) {
  // Zeroed so that a short reply is still usable: "12,3" delivers 12, 3 and 0.
  ViInt32 values[kProgressValues] = {};
  ViInt32 *received = nullptr;
  ViInt32 count = 0;
  ViStatus status = QueryIntegerArray(vi, command, 0, '\0', nullptr, &received, &count);
  if (status >= 0) {
    // Bounded by both limits: a reply with fewer values leaves the zeros in place, and surplus
    // values are dropped instead of running past the buffer.
    for (ViInt32 i = 0; i < count && i < kProgressValues; ++i) values[i] = received[i];
  }
  // The received array belongs to this function and is released before either early return.
  std::free(received);
  if (status < 0) return status;
  // Checked before the outputs are written, so on an error the caller's three variables stay as
  // they were. ReadNames does it the other way round and copies first.
  status = VkCore_CheckStatus(vi);
  if (status < 0) return status;
  // An output the caller left out is not written.
  for (ViInt32 i = 0; i < kProgressValues; ++i)
    if (outputs[i] != nullptr) *outputs[i] = values[i];
  return status;
}

}  // namespace

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentCurrentSegment(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                    ViInt32 *segmentNumber, ViChar segmentName[]) {
  // The size and pointers are bundled for the parser, while the same two pointers go to QxParse
  // again as arguments for the null checks of the row.
  CurrentSegment outputs = {arraySize, segmentNumber, segmentName};
  return QxParse<kCurrentSegment>(instrumentHandle, instance, &outputs, segmentName, segmentNumber);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentCurrentSegmentNumber(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 *segmentNumber) {
  // The null name selects the number-only path of the parser.
  CurrentSegment outputs = {0, segmentNumber, nullptr};
  return QxParse<kCurrentSegmentNumber>(instrumentHandle, instance, &outputs, segmentNumber);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentName(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                          ViChar names[], ViInt32 *returnedValues) {
  // arraySize and names follow the callable in the order of the arguments in kNames; the lambda
  // captures them as well, since the checks and the reading use them separately.
  return QxWithCommand<kNames>(
      instrumentHandle, instance,
      [&](const char *command) { return ReadNames(instrumentHandle, command, arraySize, names, returnedValues); },
      arraySize, names);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentNumber(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                            ViInt32 numbers[], ViInt32 *returnedValues) {
  // arraySize appears twice on purpose: inside QxArrayOut as the capacity of the array, and behind
  // it as the argument checked against the minimum of 1.
  return QxQuery<kNumbers>(instrumentHandle, instance, QxArrayOut<ViInt32>{arraySize, numbers, returnedValues},
                           arraySize);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentSamples(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                             ViInt32 samples[], ViInt32 *returnedValues) {
  return QxQuery<kSegmentSamples>(instrumentHandle, instance, QxArrayOut<ViInt32>{arraySize, samples, returnedValues},
                                  arraySize);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentPeakOffset(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                ViReal64 peakOffset[], ViInt32 *returnedValues) {
  return QxQuery<kPeakOffsets>(instrumentHandle, instance,
                               QxArrayOut<ViReal64>{arraySize, peakOffset, returnedValues}, arraySize);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBMultisegmentPeakToAverageRatio(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 arraySize, ViReal64 levelOffset[],
                                                        ViInt32 *returnedValues) {
  return QxQuery<kPeakToAverage>(instrumentHandle, instance,
                                 QxArrayOut<ViReal64>{arraySize, levelOffset, returnedValues}, arraySize);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBProgressFileProcessing(ViSession instrumentHandle, ViInt32 instance, ViInt32 *countTime,
                                                ViInt32 *cycles, ViInt32 *samplesCurrent) {
  return QxWithCommand<kProgress>(instrumentHandle, instance, [&](const char *command) {
    // The order of this list must match the order of the values in the reply. Null pointers are
    // allowed here, as ReadProgress skips them.
    return ReadProgress(instrumentHandle, command, {countTime, cycles, samplesCurrent});
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorARBTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                              ViChar catalog[]) {
  // No further argument follows the buffer, because the row declares none to check.
  return QxQuery<kTriggerSourceCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}
