// The sequencer's waveform pool: ARB files from the instrument's mass memory
// added, removed and cleared, the pool downloaded into the ARB RAM, its state
// and RAM figures, and every per-file and all-files query. The files are
// addressed by their index in the pool, which goes to the instrument as
// given, and so does the instance of every direct command here.
#include "driver/area_sequencer.h"
#include "driver/driver.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters, getters and events (shapes A, B, C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kAddFile = {.function = "quenrix_SequencerAddARBFile", .values = {{1150248, 3, "File Name"}}};
// An event row holds an attribute id and no values, because clearing takes nothing from the caller
// beyond the session and the instance. There is therefore no parameter position or display name to
// keep in step with the export.
constexpr QxEventRow kClearPool = {.function = "quenrix_SequencerClearARBPool", .id = 1150249};
constexpr QxEventRow kDownload = {.function = "quenrix_SequencerDownloadToARBRAM", .id = 1150250};
// The 3 is the place of the output pointer in the export's parameter list, counted from 1:
// instrumentHandle is 1, instance is 2 and valid is 3. Inserting a parameter before it means
// changing this number as well.
constexpr QxGetRow kPoolValid = {.function = "quenrix_QuerySequencerARBFilePoolValid",
                                 .values = {{1150251, 3, "Valid"}}};
// Validity and download state are two attributes with an export each, so a caller who needs both
// makes two separate calls and gets two answers taken at different moments.
constexpr QxGetRow kPoolDownloaded = {.function = "quenrix_QuerySequencerARBFilePoolDownloaded",
                                      .values = {{1150252, 3, "Downloaded"}}};
// The RAM requirement and the RAM total are read through unrelated rows. Nothing here compares
// them, so deciding whether the pool fits is left to the caller.
constexpr QxGetRow kRamRequired = {.function = "quenrix_QuerySequencerARBRAMRequired",
                                   .values = {{1150253, 3, "RAM Required"}}};
constexpr QxGetRow kRamTotal = {.function = "quenrix_QuerySequencerRAMTotal", .values = {{1150254, 3, "RAM Total"}}};
// This figure is only handed back to the caller. No row in this file uses it as a limit, so the
// index given to a per-file query is not held against it before the command is built.
constexpr QxGetRow kMaximumIndex = {.function = "quenrix_QuerySequencerMaximumIndex",
                                    .values = {{1150255, 3, "Maximum Index"}}};

// ---------------------------------------------------------------------------
// Removal (shape E) and the pool queries (shape F)
// ---------------------------------------------------------------------------
constexpr QxArrayRow kRemoveFiles = {.prefix = {.function = "quenrix_RemoveSequencerARBFiles",
                                                .format = "SOUR:MOLV:GEN%ld:SEQ:APO:REM ",
                                                .instance = QxInstance::Unchecked},
                                     .kind = QxArrayKind::Int32,
                                     .position = 4,
                                     .displayName = "Indices"};

// One file of the pool by its index.
constexpr QxQueryRow FileQuery(const char *function, const char *format, QxReplyKind reply) {
  // The format needs two %ld conversions: the first takes the instance, the second the index from
  // args[0]. With instance 2 and index 5, the file name query becomes SOUR:MOLV:GEN2:SEQ:APO:WAV?
  // 5. Fields not assigned below keep the defaults of the row type.
  QxQueryRow row;
  row.query.function = function;
  row.query.format = format;
  // Unchecked means that an unusual instance still reaches the command text: instance 0 produces
  // GEN0, and it is the instrument that has to accept or refuse it.
  row.query.instance = QxInstance::Unchecked;
  // The index is parameter 3 of the exports that use these rows, directly after the instance. No
  // limits are passed with it, so even -1 is written into the command.
  row.query.args[0] = Int(3, "Index");
  // The reply kind has to agree with the output that the export passes to QxQuery: Text goes with
  // a QxTextOut, Int with a ViInt32 pointer and Real with a ViReal64 pointer. Change the two
  // together.
  row.reply = reply;
  return row;
}
// Every file of the pool.
constexpr QxQueryRow AllQuery(const char *function, const char *format, QxReplyKind reply) {
  // The args stay at their defaults, so the format may contain a single %ld, which takes the
  // instance. A second conversion would have no value to print. With instance 1 the duration query
  // reads SOUR:MOLV:GEN1:SEQ:APO:DUR:ALL?.
  QxQueryRow row;
  row.query.function = function;
  row.query.format = format;
  row.query.instance = QxInstance::Unchecked;
  // The all-files rows use Text, IntArray or RealArray. The array kinds need an output built by
  // Values with the matching element type, while Text needs one built by the helper of the same
  // name.
  row.reply = reply;
  return row;
}

// The row is used as a template argument of QxQuery, which an ordinary local variable could not
// be. Its function string repeats the name of the export letter for letter, so renaming an export
// means editing both places.
constexpr QxQueryRow kFileName =
    FileQuery("quenrix_QuerySequencerARBFileName", "SOUR:MOLV:GEN%ld:SEQ:APO:WAV? %ld", QxReplyKind::Text);
constexpr QxQueryRow kFilePath =
    FileQuery("quenrix_QuerySequencerARBFilePath", "SOUR:MOLV:GEN%ld:SEQ:APO:PATH? %ld", QxReplyKind::Text);
constexpr QxQueryRow kFileReqOptions =
    FileQuery("quenrix_QuerySequencerARBFileReqOptions", "SOUR:MOLV:GEN%ld:SEQ:APO:ROPT? %ld", QxReplyKind::Text);
constexpr QxQueryRow kFileReliabilityMessage = FileQuery("quenrix_QuerySequencerARBFileReliabilityMessage",
                                                         "SOUR:MOLV:GEN%ld:SEQ:APO:RMES? %ld", QxReplyKind::Text);
// The Int rows deliver into a ViInt32, which ends at 2147483647. Moving one of them to another
// reply kind also changes the pointer type in the exported signature, and so the interface seen by
// callers.
constexpr QxQueryRow kFileSampleRate =
    FileQuery("quenrix_QuerySequencerARBFileSampleRate", "SOUR:MOLV:GEN%ld:SEQ:APO:SRAT? %ld", QxReplyKind::Int);
constexpr QxQueryRow kFileSamples =
    FileQuery("quenrix_QuerySequencerARBFileNumberOfSamples", "SOUR:MOLV:GEN%ld:SEQ:APO:SAMP? %ld", QxReplyKind::Int);
constexpr QxQueryRow kFileCrcProtection =
    FileQuery("quenrix_QuerySequencerARBFileCRCProtection", "SOUR:MOLV:GEN%ld:SEQ:APO:CRCP? %ld", QxReplyKind::Int);
// The indicator is a number and the reliability message a text, and they come from separate
// queries. To get both for one file, a caller makes two calls with the same index.
constexpr QxQueryRow kFileReliabilityIndicator = FileQuery("quenrix_QuerySequencerARBFileReliabilityIndicator",
                                                           "SOUR:MOLV:GEN%ld:SEQ:APO:REL? %ld", QxReplyKind::Int);
// Duration, peak offset and peak-to-average ratio use Real because their exports return ViReal64.
// The rows carry no scale factor, so a unit conversion would have to be added deliberately.
constexpr QxQueryRow kFileDuration =
    FileQuery("quenrix_QuerySequencerARBFileDuration", "SOUR:MOLV:GEN%ld:SEQ:APO:DUR? %ld", QxReplyKind::Real);
constexpr QxQueryRow kFilePeakOffset =
    FileQuery("quenrix_QuerySequencerARBFilePeakOffset", "SOUR:MOLV:GEN%ld:SEQ:APO:POFF? %ld", QxReplyKind::Real);
constexpr QxQueryRow kFilePeakToAvgRatio =
    FileQuery("quenrix_QuerySequencerARBFilePeakToAvgRatio", "SOUR:MOLV:GEN%ld:SEQ:APO:PAR? %ld", QxReplyKind::Real);

// The reply is still Text and goes into one character buffer, so the names do not come back as
// separate strings. The buffer has to be sized for the names of the whole pool, not for a single
// one.
constexpr QxQueryRow kAllNames =
    AllQuery("quenrix_QuerySequencerARBFileAllNames", "SOUR:MOLV:GEN%ld:SEQ:APO:WAV:ALL?", QxReplyKind::Text);
constexpr QxQueryRow kAllPaths =
    AllQuery("quenrix_QuerySequencerARBFileAllPaths", "SOUR:MOLV:GEN%ld:SEQ:APO:PATH:ALL?", QxReplyKind::Text);
constexpr QxQueryRow kAllReqOptions =
    AllQuery("quenrix_QuerySequencerARBFileAllReqOptions", "SOUR:MOLV:GEN%ld:SEQ:APO:ROPT:ALL?", QxReplyKind::Text);
constexpr QxQueryRow kAllReliabilityMessages = AllQuery("quenrix_QuerySequencerARBFileAllReliabilityMessages",
                                                        "SOUR:MOLV:GEN%ld:SEQ:APO:RMES:ALL?", QxReplyKind::Text);
// Compared with the single-file query, :ALL is added to the header, the index disappears and the
// reply kind goes from Int to IntArray. The export accordingly takes an array, its size and a
// count instead of one pointer.
constexpr QxQueryRow kAllSampleRates = AllQuery("quenrix_QuerySequencerARBFileAllSampleRates",
                                                "SOUR:MOLV:GEN%ld:SEQ:APO:SRAT:ALL?", QxReplyKind::IntArray);
constexpr QxQueryRow kAllSamples = AllQuery("quenrix_QuerySequencerARBFileAllNumbersOfSamples",
                                            "SOUR:MOLV:GEN%ld:SEQ:APO:SAMP:ALL?", QxReplyKind::IntArray);
// In this function name All stands after CRC, unlike in the neighbouring rows. The exported
// function is spelled the same way, so do not align the string alone with the others.
constexpr QxQueryRow kAllCrcProtections = AllQuery("quenrix_QuerySequencerARBFileCRCAllProtections",
                                                   "SOUR:MOLV:GEN%ld:SEQ:APO:CRCP:ALL?", QxReplyKind::IntArray);
constexpr QxQueryRow kAllReliabilityIndicators = AllQuery("quenrix_QuerySequencerARBFileAllReliabilityIndicators",
                                                          "SOUR:MOLV:GEN%ld:SEQ:APO:REL:ALL?", QxReplyKind::IntArray);
// RealArray matches the ViReal64 arrays of the three exports that use this kind. The element type
// is taken from the caller's array, not from the row, so the two must be kept in agreement by
// hand.
constexpr QxQueryRow kAllDurations =
    AllQuery("quenrix_QuerySequencerARBFileAllDurations", "SOUR:MOLV:GEN%ld:SEQ:APO:DUR:ALL?", QxReplyKind::RealArray);
constexpr QxQueryRow kAllPeakOffsets = AllQuery("quenrix_QuerySequencerARBFileAllPeakOffsets",
                                                "SOUR:MOLV:GEN%ld:SEQ:APO:POFF:ALL?", QxReplyKind::RealArray);
constexpr QxQueryRow kAllPeakToAvgRatios = AllQuery("quenrix_QuerySequencerARBFileAllPeakToAvgRatios",
                                                    "SOUR:MOLV:GEN%ld:SEQ:APO:PAR:ALL?", QxReplyKind::RealArray);

// A text of the instrument into the caller's buffer of `arraySize` characters.
QxTextOut Text(ViUInt32 arraySize, ViChar *buffer) { return {QxSignedSize(arraySize), buffer}; }

// At most `arraySize` values into the caller's array; the number received
// goes to `returnedValues` when it is given.
template <typename T>
QxArrayOut<T> Values(ViUInt32 arraySize, T *values, ViInt32 *returnedValues) {
  // T is deduced from the array pointer: a ViInt32 array gives QxArrayOut<ViInt32> and a ViReal64
  // array gives QxArrayOut<ViReal64>. The caller's size is unsigned while the output descriptor
  // takes a signed one, hence the conversion.
  return {QxSignedSize(arraySize), values, returnedValues};
}

}  // namespace

// ---------------------------------------------------------------------------
// Building the pool
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_SequencerAddARBFile(ViSession instrumentHandle, ViInt32 instance, ViString fileName) {
  // The one argument after the instance pairs with the one entry of the row. This function passes
  // on the name alone and does not open the file.
  return QxSet<kAddFile>(instrumentHandle, instance, fileName);
}

// The array size comes before the array, which makes indices parameter 4. That is the position
// recorded in kRemoveFiles, so the order of these two parameters must not change without it.
QUENRIX_EXPORT(ViStatus)
quenrix_RemoveSequencerARBFiles(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                const ViInt32 indices[]) {
  // The size counts elements, not bytes: removing the files 0, 3 and 4 takes an arraySize of 3.
  // The list is neither sorted nor stripped of duplicates here. The row's format ends in a space
  // because the list follows it directly.
  return QxArrayCommand<kRemoveFiles>(instrumentHandle, instance, QxSignedSize(arraySize), indices);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerClearARBPool(ViSession instrumentHandle, ViInt32 instance) {
  // No index is taken, so this acts on the pool as a whole. Use quenrix_RemoveSequencerARBFiles to
  // drop selected files.
  return QxEvent<kClearPool>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerDownloadToARBRAM(ViSession instrumentHandle, ViInt32 instance) {
  // The download is triggered without first reading the pool's validity or its RAM requirement. A
  // caller who wants to know these beforehand has to query them before this call.
  return QxEvent<kDownload>(instrumentHandle, instance);
}

// ---------------------------------------------------------------------------
// The pool's state
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFilePoolValid(ViSession instrumentHandle, ViInt32 instance, ViInt32 *valid) {
  // The answer is a ViInt32 and not a ViBoolean, as is the downloaded state below. Narrowing the
  // type would change the exported signature.
  return QxGet<kPoolValid>(instrumentHandle, instance, valid);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFilePoolDownloaded(ViSession instrumentHandle, ViInt32 instance, ViInt32 *downloaded) {
  return QxGet<kPoolDownloaded>(instrumentHandle, instance, downloaded);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBRAMRequired(ViSession instrumentHandle, ViInt32 instance, ViInt32 *ramRequired) {
  return QxGet<kRamRequired>(instrumentHandle, instance, ramRequired);
}

QUENRIX_EXPORT(ViStatus) quenrix_QuerySequencerRAMTotal(ViSession instrumentHandle, ViInt32 instance, ViInt32 *ramTotal) {
  return QxGet<kRamTotal>(instrumentHandle, instance, ramTotal);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerMaximumIndex(ViSession instrumentHandle, ViInt32 instance, ViInt32 *maximumIndex) {
  return QxGet<kMaximumIndex>(instrumentHandle, instance, maximumIndex);
}

// ---------------------------------------------------------------------------
// One file
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileName(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViUInt32 arraySize,
                                  ViChar fileName[]) {
  // The index follows the output here although it precedes the buffer in the signature: QxQuery
  // takes the output first and then the values for the row's args. Text joins the size and the
  // buffer into that single output.
  return QxQuery<kFileName>(instrumentHandle, instance, Text(arraySize, fileName), index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFilePath(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViUInt32 arraySize,
                                  ViChar filePath[]) {
  return QxQuery<kFilePath>(instrumentHandle, instance, Text(arraySize, filePath), index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileReqOptions(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViUInt32 arraySize, ViChar requiredOptions[]) {
  return QxQuery<kFileReqOptions>(instrumentHandle, instance, Text(arraySize, requiredOptions), index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileReliabilityMessage(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                ViUInt32 arraySize, ViChar reliabilityMessage[]) {
  return QxQuery<kFileReliabilityMessage>(instrumentHandle, instance, Text(arraySize, reliabilityMessage), index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileSampleRate(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViInt32 *sampleRate) {
  // A single number needs no size, so the caller's pointer is passed as the output directly,
  // without a wrapper.
  return QxQuery<kFileSampleRate>(instrumentHandle, instance, sampleRate, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileNumberOfSamples(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                             ViInt32 *numberOfSamples) {
  return QxQuery<kFileSamples>(instrumentHandle, instance, numberOfSamples, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileCRCProtection(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                           ViInt32 *crcProtection) {
  return QxQuery<kFileCrcProtection>(instrumentHandle, instance, crcProtection, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileReliabilityIndicator(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                  ViInt32 *reliabilityIndicator) {
  return QxQuery<kFileReliabilityIndicator>(instrumentHandle, instance, reliabilityIndicator, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileDuration(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                      ViReal64 *duration) {
  return QxQuery<kFileDuration>(instrumentHandle, instance, duration, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFilePeakOffset(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViReal64 *peakOffset) {
  return QxQuery<kFilePeakOffset>(instrumentHandle, instance, peakOffset, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFilePeakToAvgRatio(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                            ViReal64 *peakToAvgRatio) {
  return QxQuery<kFilePeakToAvgRatio>(instrumentHandle, instance, peakToAvgRatio, index);
}

// ---------------------------------------------------------------------------
// Every file
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllNames(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                      ViChar fileNames[]) {
  // There is no argument after the output because AllQuery declares none. Passing an index here
  // would not match the row.
  return QxQuery<kAllNames>(instrumentHandle, instance, Text(arraySize, fileNames));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllPaths(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                      ViChar filePaths[]) {
  return QxQuery<kAllPaths>(instrumentHandle, instance, Text(arraySize, filePaths));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllReqOptions(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                           ViChar requiredOptions[]) {
  return QxQuery<kAllReqOptions>(instrumentHandle, instance, Text(arraySize, requiredOptions));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllReliabilityMessages(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                                    ViChar reliabilityMessages[]) {
  return QxQuery<kAllReliabilityMessages>(instrumentHandle, instance, Text(arraySize, reliabilityMessages));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllSampleRates(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                            ViInt32 sampleRates[], ViInt32 *returnedValues) {
  // Values binds the size, the array and the count into one output. A caller with no interest in
  // the count may pass null for returnedValues.
  return QxQuery<kAllSampleRates>(instrumentHandle, instance, Values(arraySize, sampleRates, returnedValues));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllNumbersOfSamples(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                                 ViInt32 numberOfSamples[], ViInt32 *returnedValues) {
  return QxQuery<kAllSamples>(instrumentHandle, instance, Values(arraySize, numberOfSamples, returnedValues));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileCRCAllProtections(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                               ViInt32 crcProtection[], ViInt32 *returnedValues) {
  // The parameter has a singular name but is an array, with arraySize giving the room for its
  // elements.
  return QxQuery<kAllCrcProtections>(instrumentHandle, instance, Values(arraySize, crcProtection, returnedValues));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllReliabilityIndicators(ViSession instrumentHandle, ViInt32 instance,
                                                      ViUInt32 arraySize, ViInt32 reliabilityIndicators[],
                                                      ViInt32 *returnedValues) {
  return QxQuery<kAllReliabilityIndicators>(instrumentHandle, instance,
                                            Values(arraySize, reliabilityIndicators, returnedValues));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllDurations(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                          ViReal64 duration[], ViInt32 *returnedValues) {
  return QxQuery<kAllDurations>(instrumentHandle, instance, Values(arraySize, duration, returnedValues));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllPeakOffsets(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                            ViReal64 peakOffset[], ViInt32 *returnedValues) {
  return QxQuery<kAllPeakOffsets>(instrumentHandle, instance, Values(arraySize, peakOffset, returnedValues));
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerARBFileAllPeakToAvgRatios(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                                ViReal64 peakToAvgRatio[], ViInt32 *returnedValues) {
  // The ratio of a single file goes through a plain pointer, while this form needs room for the
  // whole pool. Both use ViReal64, so a caller can handle the values alike.
  return QxQuery<kAllPeakToAvgRatios>(instrumentHandle, instance, Values(arraySize, peakToAvgRatio, returnedValues));
}
