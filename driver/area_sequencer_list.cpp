// The sequencer's list: entries created, inserted, deleted, moved and
// cleared, the current index, the fields of one entry or of all entries at
// once, filling a range from start values and increments (the instrument
// computes the entries), and the sample rates, transition times, signal
// catalog and highest index read back. Entry indices, and the instance of
// every direct command here, go to the instrument as given.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/area_sequencer.h"
#include "driver/driver.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters, getters and events (shapes A, B, C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kCurrentIndex = {.function = "quenrix_ConfigureSequencerListCurrentIndex",
                                    .values = {{1150256, 3, "Current Index"}}};
// In these rows the number after the attribute id is the argument's position in the exported call,
// counting instrumentHandle as 1 and instance as 2, which makes index 3. If a signature changes,
// the position has to change with it, or a refusal would point at the wrong parameter.
constexpr QxSetRow kInsert = {.function = "quenrix_SequencerListEntryInsert", .values = {{1150257, 3, "Index"}}};
constexpr QxSetRow kDelete = {.function = "quenrix_SequencerListEntryDelete", .values = {{1150258, 3, "Index"}}};
constexpr QxSetRow kMoveUp = {.function = "quenrix_SequencerListEntryMoveUp", .values = {{1150259, 3, "Index"}}};
constexpr QxSetRow kMoveDown = {.function = "quenrix_SequencerListEntryMoveDown", .values = {{1150260, 3, "Index"}}};
// An event row holds one attribute id and no value list, because the exported call has nothing to
// pass beyond the handle and the instance.
constexpr QxEventRow kClear = {.function = "quenrix_SequencerListEntryClear", .id = 1150261};
// The values stand in the order in which the export passes its arguments, positions 3 to 7, and
// not in one unbroken run of ids: after 1150265 the ids jump to 1150270, since 1150266 to 1150269
// belong to the start values and increments of frequency and digital gain. Reordering the entries
// would write an argument to another attribute.
constexpr QxSetRow kFilling = {.function = "quenrix_ConfigureSequencerListFilling",
                               .values = {{1150263, 3, "Start Index"},
                                          {1150264, 4, "Range"},
                                          {1150265, 5, "Frequency Keep"},
                                          {1150270, 6, "Digital Gain Keep"},
                                          {1150271, 7, "Level Keep"}}};
// Start value and increment are two separate attributes behind one call. The rows for level and
// digital gain have the same layout, positions 3 and 4, and differ in their ids and function
// names.
constexpr QxSetRow kFillingFrequency = {.function = "quenrix_ConfigureSequencerListFillingFrequency",
                                        .values = {{1150266, 3, "Start Value"}, {1150267, 4, "Increment"}}};
constexpr QxSetRow kFillingLevel = {.function = "quenrix_ConfigureSequencerListFillingLevel",
                                    .values = {{1150272, 3, "Start Value"}, {1150273, 4, "Increment"}}};
constexpr QxSetRow kFillingDigitalGain = {.function = "quenrix_ConfigureSequencerListFillingDigitalGain",
                                          .values = {{1150268, 3, "Start Value"}, {1150269, 4, "Increment"}}};
// Applying is an event of its own. None of the filling setters sends this id, so a caller who has
// written the range, start values and increments still has to make this call.
constexpr QxEventRow kFillingApply = {.function = "quenrix_SequencerListFillingApply", .id = 1150274};
// Reads the sequencer's maximum index, not the list's own attribute.
constexpr QxGetRow kEntryMaxIndex = {.function = "quenrix_QuerySequencerListEntryMaxIndex",
                                     .values = {{1150255, 3, "Max Index"}}};
// Its instance is checked against the `instance` capability.
constexpr ViUInt32 kCreateNewEntriesId = 1150284;
// The id comes from the named constant because CreateNewEntries needs it twice, once to build the
// selector and once, through this row, to write the value. Both uses must mean the same attribute.
constexpr QxSetRow kCreateNewEntries = {.function = "quenrix_SequencerListCreateNewEntries",
                                        .values = {{kCreateNewEntriesId, 3, "Number Of New Entries"}}};

// ---------------------------------------------------------------------------
// One entry (shapes D, E)
// ---------------------------------------------------------------------------
constexpr QxArgRule kIndex = Int(3, "Index");

// Builds the row for a command that sets one field of one entry. The format takes instance, index
// and value in that order, and its last conversion has to suit the value rule: the Int rule here
// goes with %ld, while the Real, Index and Quoted rules go with %s. For example, kArbCycles with
// instance 1, index 4 and 100 cycles gives "SOUR:MOLV:GEN1:SEQ:LIST:ACYC 4,100".
constexpr QxCommandRow EntryCommand(const char *function, const char *format, QxArgRule value) {
  QxCommandRow row;
  row.function = function;
  row.format = format;
  // Unchecked means that the instance is not compared with the capability, unlike the one for
  // creating entries, which passes through QxSequencerInstanceSelector.
  row.instance = QxInstance::Unchecked;
  // The index has to be the first argument, since the second %ld of the format stands before the
  // value.
  row.args[0] = kIndex;
  row.args[1] = value;
  return row;
}

// The Quoted rule is for a single name. The call for all signals has no such rule and sends the
// caller's text unchanged.
constexpr QxCommandRow kSignal = EntryCommand("quenrix_ConfigureSequencerListSignal",
                                              "SOUR:MOLV:GEN%ld:SEQ:LIST:SIGN %ld,%s", Required(Quoted(4, "Signal")));
// The rule carries the limits 70000000 and 6000000000. The upper one is too large for a 32-bit
// integer, so the value has to stay a ViReal64 on its way here.
constexpr QxCommandRow kFrequency = EntryCommand("quenrix_ConfigureSequencerListFrequency",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:FREQ %ld,%s",
                                                 Real(4, "Frequency", 70000000, 6000000000));
// This rule has no limits, unlike its neighbours for frequency, digital gain and dwell time, so
// the row itself states no range for the level.
constexpr QxCommandRow kLevel =
    EntryCommand("quenrix_ConfigureSequencerListLevel", "SOUR:MOLV:GEN%ld:SEQ:LIST:LRMS %ld,%s", Real(4, "Level"));
// Both the lower limit, -30, and the upper limit, 0, are part of the rule, so a positive gain lies
// outside its range.
constexpr QxCommandRow kDigitalGain = EntryCommand("quenrix_ConfigureSequencerListDigitalGain",
                                                   "SOUR:MOLV:GEN%ld:SEQ:LIST:DGA %ld,%s", Real(4, "Digital Gain", -30, 0));
constexpr QxCommandRow kDwellTime = EntryCommand("quenrix_ConfigureSequencerListDwellTime",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:DTIM %ld,%s",
                                                 Real(4, "Dwell Time", 0.0002, 20));
// The one row in this group whose value is a plain integer, hence %ld in the last place. Its
// limits are 1 and 10000, so zero cycles lies outside the range.
constexpr QxCommandRow kArbCycles = EntryCommand("quenrix_ConfigureSequencerListARBCycles",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:ACYC %ld,%ld", Int(4, "ARB Cycles", 1, 10000));
// The caller's integer is looked up in kQxSequencerIncrements and goes out as text, hence %s. The
// call for all increments differs: it writes the integers themselves.
constexpr QxCommandRow kIncrement = EntryCommand("quenrix_ConfigureSequencerListIncrement",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:LINC %ld,%s",
                                                 Index(4, "List Increment", kQxSequencerIncrements));
// Uses the same table as ConfigureAllIncTransitions, so a change to kQxSequencerTransitions
// affects both the single entry and the whole list.
constexpr QxCommandRow kIncTransition = EntryCommand("quenrix_ConfigureSequencerListIncTransition",
                                                     "SOUR:MOLV:GEN%ld:SEQ:LIST:ITR %ld,%s",
                                                     Index(4, "Inc Transition", kQxSequencerTransitions));
// An array that belongs to one entry: the index is part of the prefix, whose format ends in a
// comma so that the usage values can follow directly. The array is at position 5 because index is
// 3 and its size is 4, whereas the arrays for all entries are at position 4.
constexpr QxArrayRow kZizi = {.prefix = {.function = "quenrix_ConfigureSequencerListZIZI",
                                         .format = "SOUR:MOLV:GEN%ld:SEQ:LIST:ZIZI:USAGE:TX %ld,",
                                         .instance = QxInstance::Unchecked,
                                         .args = {kIndex}},
                              .kind = QxArrayKind::Boolean,
                              .position = 5,
                              .displayName = "Usage"};

// ---------------------------------------------------------------------------
// All entries (shape E)
// ---------------------------------------------------------------------------
constexpr QxArrayRow AllEntries(const char *function, const char *format, QxArrayKind kind, const char *name) {
  // The row's prefix gets no index argument, because these commands address the whole list; the
  // formats therefore have a single %ld, for the instance, and end in the blank that separates the
  // header from the values. No limits can be given here either, so ranges such as 1..10000 for the
  // cycles of one entry are not part of these rows.
  QxArrayRow row;
  row.prefix.function = function;
  row.prefix.format = format;
  row.prefix.instance = QxInstance::Unchecked;
  row.kind = kind;
  // Position 3 is the array size in each of these exports, so the array itself is 4. A refusal of
  // the size and one of the contents can thus be told apart.
  row.position = 4;
  row.displayName = name;
  return row;
}

constexpr QxArrayRow kAllFrequencies = AllEntries("quenrix_ConfigureSequencerListAllFrequencies",
                                                  "SOUR:MOLV:GEN%ld:SEQ:LIST:FREQ:ALL ", QxArrayKind::Real64,
                                                  "Frequencies");
constexpr QxArrayRow kAllLevels = AllEntries("quenrix_ConfigureSequencerListAllLevels",
                                             "SOUR:MOLV:GEN%ld:SEQ:LIST:LRMS:ALL ", QxArrayKind::Real64, "Levels");
constexpr QxArrayRow kAllDigitalGains = AllEntries("quenrix_ConfigureSequencerListAllDigitalGains",
                                                   "SOUR:MOLV:GEN%ld:SEQ:LIST:DGA:ALL ", QxArrayKind::Real64,
                                                   "Digital Gains");
constexpr QxArrayRow kAllDwellTimes = AllEntries("quenrix_ConfigureSequencerListAllDwellTimes",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:DTIM:ALL ", QxArrayKind::Real64,
                                                 "Dwell Times");
// Int32 as the kind has to match the element type of the export's array, ViInt32, just as the
// Real64 rows go with ViReal64 arrays.
constexpr QxArrayRow kAllArbCycles = AllEntries("quenrix_ConfigureSequencerListAllARBCycles",
                                                "SOUR:MOLV:GEN%ld:SEQ:LIST:ACYC:ALL ", QxArrayKind::Int32, "ARB Cycles");
// The increments go in decimal, not as mnemonics.
constexpr QxArrayRow kAllIncrements = AllEntries("quenrix_ConfigureSequencerListAllIncrements",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:LINC:ALL ", QxArrayKind::Int32,
                                                 "List Increments");

// The transitions go as mnemonics, each checked before anything is sent.
constexpr const char *kAllIncTransitionsFunction = "quenrix_ConfigureSequencerListAllIncTransitions";
// The blank at the end matters beyond syntax: ConfigureAllIncTransitions removes the last
// character of the finished command, and with no values that character is this blank.
constexpr const char *kAllIncTransitionsFormat = "SOUR:MOLV:GEN%ld:SEQ:LIST:ITR:ALL ";
// The position of the array, used for a null pointer as well as for a bad element. A command that
// would grow too long is reported at position 3 instead, as the array size is the cause.
constexpr ViInt32 kIncTransitionsPosition = 4;
constexpr const char *kIncTransitionsName = "Inc Transitions";
// The longest mnemonic and its comma.
constexpr size_t kTransitionRoom = 5;

// The signals go as the caller wrote them, after the prefix.
constexpr const char *kAllSignalsFunction = "quenrix_ConfigureSequencerListAllSignals";
constexpr const char *kAllSignalsFormat = "SOUR:MOLV:GEN%ld:SEQ:LIST:SIGN:ALL ";
// An allowance for the prefix when memory is reserved, not a limit on the text. The fixed part has
// 32 characters and a 32-bit instance adds at most 11, so 100 leaves ample room.
constexpr size_t kAllSignalsRoom = 100;

// ---------------------------------------------------------------------------
// Queries (shape F)
// ---------------------------------------------------------------------------
constexpr QxQueryRow Query(const char *function, const char *format, QxReplyKind reply, bool indexed) {
  // Query rows wrap a command row: the inner one describes what is sent, and reply says how the
  // answer is to be read.
  QxQueryRow row;
  row.query.function = function;
  row.query.format = format;
  row.query.instance = QxInstance::Unchecked;
  row.reply = reply;
  // The flag and the format must agree: an indexed query needs a second %ld for the index, and one
  // without an index must not have it. Without the flag, the argument rules stay at their
  // defaults.
  if (indexed) row.query.args[0] = kIndex;
  return row;
}

constexpr QxQueryRow kSampleRate = Query("quenrix_QuerySequencerListSampleRate",
                                         "SOUR:MOLV:GEN%ld:SEQ:LIST:SRAT? %ld", QxReplyKind::Int, true);
constexpr QxQueryRow kAllSampleRates = Query("quenrix_QuerySequencerListAllSampleRates",
                                             "SOUR:MOLV:GEN%ld:SEQ:LIST:SRAT:ALL?", QxReplyKind::IntArray, false);
// The reply is a single real number, whereas the sample rate of an entry is read as an integer;
// the output pointers of the exports have matching types.
constexpr QxQueryRow kTransitionTime = Query("quenrix_QuerySequencerListTransitionTime",
                                             "SOUR:MOLV:GEN%ld:SEQ:LIST:TTIM? %ld", QxReplyKind::Real, true);
// Although it returns an array, this query takes an index, so the flag is true and the format has
// a second %ld. The query for all sample rates has neither.
constexpr QxQueryRow kAllTransitionTimes = Query("quenrix_QuerySequencerListAllTransitionTimes",
                                                 "SOUR:MOLV:GEN%ld:SEQ:LIST:TTIM:ALL? %ld", QxReplyKind::RealArray,
                                                 true);
// The reply is handled as one text and is not split into names here.
constexpr QxQueryRow kSignalsCatalog = Query("quenrix_QuerySequencerListSignalsCatalog",
                                             "SOUR:MOLV:GEN%ld:SEQ:LIST:SIGN:CAT?", QxReplyKind::Text, false);

// ---------------------------------------------------------------------------
// Helpers (the caller holds the session lock)
// ---------------------------------------------------------------------------
ViStatus CreateNewEntries(ViSession vi, ViInt32 instance, ViInt32 numberOfNewEntries) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  // The lock is taken here because QxSequencerInstanceSelector expects its caller to hold it. Its
  // scope is the whole function, so no other holder of the session lock can come between the check
  // and the write.
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // A lock status above zero is a warning in VISA terms and does not stop the call. The next test
  // is stricter and asks for exactly VI_SUCCESS, so the value is written only with a selector that
  // was accepted without reservation.
  if (status >= 0) status = QxSequencerInstanceSelector(vi, instance, kCreateNewEntriesId, selector);
  if (status == VI_SUCCESS) status = QxSetValues<kCreateNewEntries>(vi, selector, numberOfNewEntries);
  return status;
}

// The command's start: the format with the instance as given.
std::string Prefix(const char *format, ViInt32 instance) {
  // Large enough for both formats used here: the longer one reaches 43 characters even with an
  // 11-character instance such as -2147483648. A much longer format would be cut off by snprintf
  // without an error.
  char prefix[128];
  // The cast makes the argument match %ld wherever ViInt32 is not itself a long.
  std::snprintf(prefix, sizeof prefix, format, static_cast<long>(instance));
  return prefix;
}

// Each value is checked (0..5) and mapped before anything is sent; with range
// checking off a value outside the table is refused all the same, as no
// mnemonic stands for it.
ViStatus ConfigureAllIncTransitions(ViSession vi, ViInt32 instance, ViInt32 count, const ViInt32 *transitions) {
  const QxMnemonics &table = kQxSequencerTransitions;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status < 0) return status;
  // A null array is accepted when there are no values, since the loop then never reads it. With a
  // positive count the pointer has to be checked before the first access.
  if (count > 0) {
    status = QxReportParameter(vi, InvalidNullPointer(vi, transitions), kIncTransitionsPosition, kIncTransitionsName);
    if (status != VI_SUCCESS) return status;
  }
  std::string command = Prefix(kAllIncTransitionsFormat, instance);
  // The length is checked before any memory is reserved for the values, so an excessive count is
  // refused early. The estimate uses the longest mnemonic for each value.
  status = VkCore_CheckCommandRoom(vi, kAllIncTransitionsFunction, count, kTransitionRoom, command.size() + 1);
  if (status != VI_SUCCESS) return QxReportParameter(vi, status, 3, "Array Size");
  // Reserves once for the worst case. With instance 1 the prefix has 32 characters, so ten values
  // reserve 32 + 5 * 10 = 82. A negative count is taken as 0, because the cast to size_t would
  // otherwise turn it into a huge number.
  command.reserve(command.size() + kTransitionRoom * static_cast<size_t>(count > 0 ? count : 0));
  for (ViInt32 i = 0; i < count; ++i) {
    const ViInt32 value = transitions[i];
    // The table gives the first valid value and how many follow from it, so the last one is first
    // + count - 1; with first 0 and six entries that is 5.
    status = InvalidViInt32Range(vi, value, table.first, table.first + table.count - 1);
    // The lookup runs only after the range check has succeeded and can itself change status. When
    // the check fails, mnemonic stays null, and the return below is reached before it could be
    // appended.
    const char *mnemonic =
        status == VI_SUCCESS ? QxMnemonicOf(vi, kAllIncTransitionsFunction, table, value, &status) : nullptr;
    // Leaving in the middle of the loop discards the partly built command, so one bad element
    // means that the instrument receives none of the list.
    if (status != VI_SUCCESS) return QxReportParameter(vi, status, kIncTransitionsPosition, kIncTransitionsName);
    command += mnemonic;
    command += ',';
  }
  // The final comma goes, or the prefix's blank when there is no value.
  command.pop_back();
  // The whole list goes out as one command in a single write.
  return QxWriteChecked(vi, command.c_str());
}

// A null text is refused; any other goes as written.
ViStatus ConfigureAllSignals(ViSession vi, ViInt32 instance, const char *signals) {
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status < 0) return status;
  // Position 3, because this call has no array size before the text. The check has to come before
  // strlen, which must not be given a null pointer.
  status = QxReportParameter(vi, InvalidNullPointer(vi, signals), 3, "Signals");
  if (status != VI_SUCCESS) return status;
  std::string command = Prefix(kAllSignalsFormat, instance);
  command.reserve(std::strlen(signals) + kAllSignalsRoom);
  // The text is appended and not passed through Prefix, so the 128-character buffer does not limit
  // it and a percent sign in it is not taken as a conversion there. An empty text leaves the
  // prefix with its trailing blank, as nothing is removed here.
  command += signals;
  return QxWriteChecked(vi, command.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries: create, insert, delete, move, clear, current index
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_SequencerListCreateNewEntries(ViSession instrumentHandle, ViInt32 instance, ViInt32 numberOfNewEntries) {
  // Goes through QxExport with its own helper, not through QxSet like the calls below, because the
  // instance has to be checked first. The lambda captures the parameters by reference and is
  // therefore valid only while this call runs.
  return QxExport(instrumentHandle, kCreateNewEntries.function,
                  [&] { return CreateNewEntries(instrumentHandle, instance, numberOfNewEntries); });
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryInsert(ViSession instrumentHandle, ViInt32 instance, ViInt32 index) {
  return QxSet<kInsert>(instrumentHandle, instance, index);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryDelete(ViSession instrumentHandle, ViInt32 instance, ViInt32 index) {
  return QxSet<kDelete>(instrumentHandle, instance, index);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryMoveUp(ViSession instrumentHandle, ViInt32 instance, ViInt32 index) {
  return QxSet<kMoveUp>(instrumentHandle, instance, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_SequencerListEntryMoveDown(ViSession instrumentHandle, ViInt32 instance, ViInt32 index) {
  return QxSet<kMoveDown>(instrumentHandle, instance, index);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerListEntryClear(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kClear>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListCurrentIndex(ViSession instrumentHandle, ViInt32 instance, ViInt32 currentIndex) {
  return QxSet<kCurrentIndex>(instrumentHandle, instance, currentIndex);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerListEntryMaxIndex(ViSession instrumentHandle, ViInt32 instance, ViInt32 *maxIndex) {
  return QxGet<kEntryMaxIndex>(instrumentHandle, instance, maxIndex);
}

// ---------------------------------------------------------------------------
// One entry
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListSignal(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViString signal) {
  return QxCommand<kSignal>(instrumentHandle, instance, index, signal);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListFrequency(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViReal64 frequency) {
  return QxCommand<kFrequency>(instrumentHandle, instance, index, frequency);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListLevel(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViReal64 level) {
  return QxCommand<kLevel>(instrumentHandle, instance, index, level);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListDigitalGain(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                          ViReal64 digitalGain) {
  return QxCommand<kDigitalGain>(instrumentHandle, instance, index, digitalGain);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListDwellTime(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViReal64 dwellTime) {
  return QxCommand<kDwellTime>(instrumentHandle, instance, index, dwellTime);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListARBCycles(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViInt32 arbCycles) {
  return QxCommand<kArbCycles>(instrumentHandle, instance, index, arbCycles);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListIncrement(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                        ViInt32 listIncrement) {
  return QxCommand<kIncrement>(instrumentHandle, instance, index, listIncrement);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListIncTransition(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                            ViInt32 incTransition) {
  return QxCommand<kIncTransition>(instrumentHandle, instance, index, incTransition);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListZIZI(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViUInt32 arraySize,
                                   const ViBoolean usage[]) {
  // The index comes last, after the array, although it is the third parameter of the export: the
  // arguments for the prefix follow the array data. The unsigned size is converted first, as the
  // array functions work with a signed count.
  return QxArrayCommand<kZizi>(instrumentHandle, instance, QxSignedSize(arraySize), usage, index);
}

// ---------------------------------------------------------------------------
// All entries
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllFrequencies(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                             const ViReal64 frequencies[]) {
  return QxArrayCommand<kAllFrequencies>(instrumentHandle, instance, QxSignedSize(arraySize), frequencies);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllLevels(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                        const ViReal64 levels[]) {
  return QxArrayCommand<kAllLevels>(instrumentHandle, instance, QxSignedSize(arraySize), levels);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllDigitalGains(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                              const ViReal64 digitalGains[]) {
  return QxArrayCommand<kAllDigitalGains>(instrumentHandle, instance, QxSignedSize(arraySize), digitalGains);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllDwellTimes(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                            const ViReal64 dwellTimes[]) {
  return QxArrayCommand<kAllDwellTimes>(instrumentHandle, instance, QxSignedSize(arraySize), dwellTimes);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllARBCycles(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                           const ViInt32 arbCycles[]) {
  return QxArrayCommand<kAllArbCycles>(instrumentHandle, instance, QxSignedSize(arraySize), arbCycles);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllIncrements(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                            const ViInt32 listIncrements[]) {
  return QxArrayCommand<kAllIncrements>(instrumentHandle, instance, QxSignedSize(arraySize), listIncrements);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllIncTransitions(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                                const ViInt32 incTransitions[]) {
  return QxExport(instrumentHandle, kAllIncTransitionsFunction, [&] {
    // The size becomes signed before the helper sees it, which is why the helper tests for count >
    // 0 and not just for zero.
    return ConfigureAllIncTransitions(instrumentHandle, instance, QxSignedSize(arraySize), incTransitions);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListAllSignals(ViSession instrumentHandle, ViInt32 instance, ViString signals) {
  return QxExport(instrumentHandle, kAllSignalsFunction,
                  [&] { return ConfigureAllSignals(instrumentHandle, instance, signals); });
}

// ---------------------------------------------------------------------------
// Filling a range from start values and increments
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListFilling(ViSession instrumentHandle, ViInt32 instance, ViInt32 startIndex, ViInt32 range,
                                      ViBoolean frequencyKeep, ViBoolean digitalGainKeep, ViBoolean levelKeep) {
  // The arguments must keep the order of the values in kFilling. The three keep flags share one
  // type, so swapping two of them would still compile and would set the wrong attributes.
  return QxSet<kFilling>(instrumentHandle, instance, startIndex, range, frequencyKeep, digitalGainKeep, levelKeep);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListFillingFrequency(ViSession instrumentHandle, ViInt32 instance, ViReal64 startValue,
                                               ViReal64 increment) {
  // Both arguments are ViReal64, so the compiler would not notice a swap; the start value has to
  // come first, as in the row.
  return QxSet<kFillingFrequency>(instrumentHandle, instance, startValue, increment);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListFillingLevel(ViSession instrumentHandle, ViInt32 instance, ViReal64 startValue,
                                           ViReal64 increment) {
  return QxSet<kFillingLevel>(instrumentHandle, instance, startValue, increment);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerListFillingDigitalGain(ViSession instrumentHandle, ViInt32 instance, ViReal64 startValue,
                                                 ViReal64 increment) {
  return QxSet<kFillingDigitalGain>(instrumentHandle, instance, startValue, increment);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerListFillingApply(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kFillingApply>(instrumentHandle, instance);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerListSampleRate(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                     ViInt32 *sampleRate) {
  // The output pointer stands before the index here, the reverse of the exported signature,
  // because the arguments for the command text come after the destination.
  return QxQuery<kSampleRate>(instrumentHandle, instance, sampleRate, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerListAllSampleRates(ViSession instrumentHandle, ViInt32 instance, ViUInt32 arraySize,
                                         ViInt32 sampleRates[], ViInt32 *returnedValues) {
  // Capacity, buffer and the pointer for the number of returned values travel together as one
  // destination, whose element type has to suit the IntArray reply of the row.
  return QxQuery<kAllSampleRates>(instrumentHandle, instance,
                                  QxArrayOut<ViInt32>{QxSignedSize(arraySize), sampleRates, returnedValues});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerListTransitionTime(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                         ViReal64 *transitionTime) {
  return QxQuery<kTransitionTime>(instrumentHandle, instance, transitionTime, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerListAllTransitionTimes(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                             ViInt32 arraySize, ViReal64 transitionTimes[], ViInt32 *returnedValues) {
  // The size is already a ViInt32 in this signature, so no conversion is needed, unlike in the
  // query for all sample rates. The index follows the destination and fills the second %ld.
  return QxQuery<kAllTransitionTimes>(instrumentHandle, instance,
                                      QxArrayOut<ViReal64>{arraySize, transitionTimes, returnedValues}, index);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerListSignalsCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                         ViChar catalog[]) {
  // The size is passed together with the buffer, so the catalog's destination carries its own
  // capacity; there is no pointer for a returned length as there is for the arrays.
  return QxQuery<kSignalsCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}
