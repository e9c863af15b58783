// The list-mode area of the emulator's command tree: a list of up to 2000
// entries per generator (frequency, level, digital gain, dwell time,
// modulation, reenable flag, repetitions, ZIZI connector use), filled entry
// by entry, all at once or from start values and increments, and run from a
// start to a stop index.
//
// Entries live in settings of their own, "SOUR:MOLV:GEN<n>:LIST#F<index>" and
// so on (one letter per field); an entry never set has the field's default.
// The list's length is the number of entries filled (the longest whole list
// sent, or the highest entry set, plus one). Started by switching list mode
// on, by cycling, a single cycle or a restart, the active entry advances by
// dwell time on the device clock (tree_list.h).
#include "emulator/tree_list.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "emulator/scpi_errors.h"
#include "emulator/tree_catalog.h"
#include "emulator/tree_index.h"

namespace qxemu {
namespace {

constexpr int kEntries = 2000;

// One field of an entry: the letter of its key, its default and its range.
struct Field {
    char letter;
    double fallback;
    double min;
    double max;
    bool boolean = false;
    bool integer = false;
};
constexpr Field kFrequency = {'F', 70e6, 70e6, 6e9};
constexpr Field kLevel = {'L', -30, -130, 13};
constexpr Field kGain = {'G', 0, -30, 0};
constexpr Field kDwell = {'D', 0.5, 0.0002, 20};
constexpr Field kModulation = {'M', 1, 0, 1, true};
constexpr Field kReenable = {'R', 0, 0, 1, true};
constexpr Field kRepetition = {'N', 1, 1, 10000, false, true};

// The settings the list reads, each by the key of its row (see tree.h).
#define QXEMU_LIST_READS(X)                                 \
    X(kState, "SOUR:MOLV:GEN<n>:LIST")                      \
    X(kStart, "SOUR:MOLV:GEN<n>:LIST:STAR")                 \
    X(kStop, "SOUR:MOLV:GEN<n>:LIST:STOP")                  \
    X(kRepetitionMode, "SOUR:MOLV:GEN<n>:LIST:REP")         \
    X(kIncrement, "SOUR:MOLV:GEN<n>:LIST:INCR")             \
    X(kInitialTrigger, "SOUR:MOLV:GEN<n>:LIST:INCR:ENAB")

enum ListRead : size_t { QXEMU_LIST_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kListReads[] = {QXEMU_LIST_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_LIST_READS

std::string Read(const TreeCall &call, ListRead read, int generator) {
    return call.Setting(TreeReadKey(kListReads[read], generator));
}

int ReadInt(const TreeCall &call, ListRead read, int generator) {
    return static_cast<int>(call.SettingNumber(TreeReadKey(kListReads[read], generator), 0));
}

// Names the instrument offers for the stepping, answered quoted.
constexpr const char *kIncrementModes[] = {"Dwell Time", "Measurement", "Trigger"};
constexpr const char *kInitialTriggers[] = {"Immediate", "Trigger"};
constexpr std::string_view kDwellTime = "Dwell Time";
constexpr std::string_view kImmediate = "Immediate";

// How a started list runs: as its repetition setting says, or once.
constexpr std::string_view kRunAsSet = "REP";
constexpr std::string_view kRunOnce = "SING";
constexpr std::string_view kRunCycling = "CONT";

// Keys are appended piece by piece: GCC 12 at -O3 warns falsely about a
// literal joined with a temporary string (-Wrestrict).
std::string ListKey(int generator, std::string_view rest) {
    std::string key = "SOUR:MOLV:GEN";
    key += std::to_string(generator);
    key += ":LIST";
    key += rest;
    return key;
}

std::string EntryKey(int generator, const Field &field, int index) {
    std::string key = ListKey(generator, "#");
    key += field.letter;
    key += std::to_string(index);
    return key;
}

double Entry(const TreeCall &call, int generator, const Field &field, int index) {
    return call.SettingNumber(EntryKey(generator, field, index), field.fallback);
}

std::string EntryText(const Field &field, double value) {
    if (field.boolean) return value != 0 ? "1" : "0";
    if (field.integer) return FormatInt(std::llround(value));
    return FormatReal(value);
}

void SetEntry(TreeCall &call, int generator, const Field &field, int index, double value) {
    call.SetSetting(EntryKey(generator, field, index), EntryText(field, value));
}

void AnswerEntry(TreeCall &call, const Field &field, double value) {
    if (field.boolean || field.integer) call.AnswerInt(std::llround(value));
    else call.AnswerReal(value);
}

// ---------------------------------------------------------------------------
// Length and running
// ---------------------------------------------------------------------------
int Length(const TreeCall &call, int generator) {
    return static_cast<int>(call.SettingNumber(ListKey(generator, "#COUNT"), 0));
}

void SetLength(TreeCall &call, int generator, int length) {
    call.SetSetting(ListKey(generator, "#COUNT"), std::to_string(length));
}

void Grow(TreeCall &call, int generator, int length) {
    if (length > Length(call, generator)) SetLength(call, generator, length);
}

void Start(TreeCall &call, int generator, std::string_view run) {
    call.SetSetting(ListKey(generator, "#T0"), FormatReal(call.ElapsedMs()));
    call.SetSetting(ListKey(generator, "#RUN"), run);
}

// The range that plays: start..stop, within the entries filled.
struct Range {
    int start = 0;
    int stop = 0;
};

Range PlayedRange(const TreeCall &call, int generator) {
    Range r;
    r.start = ReadInt(call, kStart, generator);
    r.stop = ReadInt(call, kStop, generator);
    const int length = Length(call, generator);
    if (length > 0 && r.stop > length - 1) r.stop = length - 1;
    if (r.stop < r.start) r.stop = r.start;
    return r;
}

bool RunsOnce(const TreeCall &call, int generator) {
    const std::string run = call.Setting(ListKey(generator, "#RUN"));
    if (run == kRunOnce) return true;
    if (run == kRunCycling) return false;
    return Read(call, kRepetitionMode, generator) == "SING";
}

// How long entry `index` plays, in ms.
double EntryMs(const TreeCall &call, int generator, int index) {
    return 1000.0 * Entry(call, generator, kDwell, index) * Entry(call, generator, kRepetition, index);
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------
int Generator(const TreeCall &call) { return call.Suffix(0); }

// Switching list mode on starts the list.
int ListState(TreeCall &call) {
    if (!call.IsQuery() && call.Number(0) != 0 && !ListModeOn(call, Generator(call)))
        Start(call, Generator(call), kRunAsSet);
    return kTreeDefault;
}

int ListLength(TreeCall &call) {
    call.AnswerInt(Length(call, Generator(call)));
    return 0;
}

int ActiveIndex(TreeCall &call) {
    call.AnswerInt(ActiveListIndex(call, Generator(call)));
    return 0;
}

int CycleList(TreeCall &call) {
    Start(call, Generator(call), kRunCycling);
    return 0;
}

int SingleCycle(TreeCall &call) {
    Start(call, Generator(call), kRunOnce);
    return 0;
}

int RestartList(TreeCall &call) {
    Start(call, Generator(call), kRunAsSet);
    return 0;
}

// "SST <start>,<stop>": both at once; a start beyond the stop is out of range.
int StartStop(TreeCall &call) {
    const int start = static_cast<int>(call.Number(0));
    const int stop = static_cast<int>(call.Number(1));
    if (start > stop) return kScpiDataOutOfRange;
    call.SetSetting(TreeReadKey(kListReads[kStart], Generator(call)), FormatInt(start));
    call.SetSetting(TreeReadKey(kListReads[kStop], Generator(call)), FormatInt(stop));
    return 0;
}

// "<leaf> <index>,<value>" sets one entry, "<leaf>? <index>" answers it.
template <const Field &F>
int EntryValue(TreeCall &call) {
    if (call.ParamCount() < 1) return kScpiMissingParameter;
    const int index = static_cast<int>(call.Number(0));
    if (call.IsQuery()) {
        if (call.ParamCount() > 1) return kScpiParameterNotAllowed;
        AnswerEntry(call, F, Entry(call, Generator(call), F, index));
        return 0;
    }
    SetEntry(call, Generator(call), F, index, call.Number(1));
    Grow(call, Generator(call), index + 1);
    return 0;
}

// "<leaf>:ALL <value>,..." sets the first entries and the list's length;
// "<leaf>:ALL?" answers every entry of the list.
template <const Field &F>
int EntryList(TreeCall &call) {
    const int g = Generator(call);
    if (call.IsQuery()) {
        if (call.ParamCount() > 0) return kScpiParameterNotAllowed;
        const int length = Length(call, g);
        if (length == 0) call.AnswerWord("NAV");
        for (int i = 0; i < length; ++i) AnswerEntry(call, F, Entry(call, g, F, i));
        return 0;
    }
    if (call.ParamCount() > static_cast<size_t>(kEntries)) return kScpiTooMuchData;
    for (size_t i = 0; i < call.ParamCount(); ++i) SetEntry(call, g, F, static_cast<int>(i), call.Number(i));
    SetLength(call, g, static_cast<int>(call.ParamCount()));
    return 0;
}

// The TX connectors one entry uses, kept as sent.
int ZiziUsage(TreeCall &call) {
    std::string flags;
    for (size_t i = 1; i < call.ParamCount(); ++i) {
        if (i > 1) flags += ',';
        flags += call.Param(i);
    }
    std::string entry = "#Z";
    entry += call.Param(0);
    call.SetSetting(ListKey(Generator(call), entry), flags);
    return 0;
}

bool ParseReal(const std::string &text, double *value) {
    const char *end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, *value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*value);
}

bool ParseBool(const std::string &text, double *value) {
    if (text == "ON" || text == "1") *value = 1;
    else if (text == "OFF" || text == "0") *value = 0;
    else return false;
    return true;
}

bool InRange(const Field &field, double value) { return value >= field.min && value <= field.max; }

// "FILL <start>,<range>,<repetitions>,<f0>,<df>,<p0>,<dp>,<dwell>,<reenable>,
// <modulation>,<g0>,<dg>": `range` entries from `start`, each value stepped
// by its increment; nothing is filled when one of them falls out of range.
int Fill(TreeCall &call) {
    constexpr size_t kValues = 12;
    if (call.ParamCount() < kValues) return kScpiMissingParameter;
    if (call.ParamCount() > kValues) return kScpiParameterNotAllowed;
    const int start = static_cast<int>(call.Number(0));
    const int range = static_cast<int>(call.Number(1));
    const double repetitions = call.Number(2);
    double v[kValues] = {};
    for (size_t k = 3; k < kValues; ++k) {
        const bool flag = k == 8 || k == 9;
        if (!(flag ? ParseBool(call.Param(k), &v[k]) : ParseReal(call.Param(k), &v[k])))
            return flag ? kScpiIllegalParameterValue : kScpiDataTypeError;
    }
    if (start + range > kEntries) return kScpiDataOutOfRange;
    const int last = range - 1;
    if (!InRange(kFrequency, v[3]) || !InRange(kFrequency, v[3] + last * v[4]) || !InRange(kLevel, v[5]) ||
        !InRange(kLevel, v[5] + last * v[6]) || !InRange(kDwell, v[7]) || !InRange(kGain, v[10]) ||
        !InRange(kGain, v[10] + last * v[11]))
        return kScpiDataOutOfRange;
    const int g = Generator(call);
    for (int k = 0; k < range; ++k) {
        const int index = start + k;
        SetEntry(call, g, kFrequency, index, v[3] + k * v[4]);
        SetEntry(call, g, kLevel, index, v[5] + k * v[6]);
        SetEntry(call, g, kDwell, index, v[7]);
        SetEntry(call, g, kReenable, index, v[8]);
        SetEntry(call, g, kModulation, index, v[9]);
        SetEntry(call, g, kGain, index, v[10] + k * v[11]);
        SetEntry(call, g, kRepetition, index, repetitions);
    }
    Grow(call, g, start + range);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam RealOf(const Field &f) { return Real(f.min, f.max); }
constexpr TreeParam kIndex = Int(0, kEntries - 1);

#define QX_LIST "SOURce:MOLV:GEN<1..32>:LIST"

constexpr TreeRow kRows[] = {
    {.header = QX_LIST, .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff, .handler = ListState},
    {.header = QX_LIST ":COUNt", .form = TreeForm::Query, .handler = ListLength},
    {.header = QX_LIST ":AINDex", .form = TreeForm::Query, .handler = ActiveIndex},
    {.header = QX_LIST ":STARt", .params = {kIndex}, .rst = "0"},
    {.header = QX_LIST ":STOP", .params = {kIndex}, .rst = "19"},
    {.header = QX_LIST ":SSTop", .form = TreeForm::Set, .params = {kIndex, kIndex}, .handler = StartStop},
    {.header = QX_LIST ":GOTO", .params = {Int(1, kEntries)}, .rst = "1"},
    {.header = QX_LIST ":REPetition", .params = {Choice("SINGle|CONTinuous")}, .rst = "CONT"},
    {.header = QX_LIST ":INCRement", .params = {kString}, .rst = "\"Dwell Time\"", .handler = CatalogName<kIncrementModes>},
    {.header = QX_LIST ":INCRement:CATalog", .form = TreeForm::Query, .handler = AnswerCatalog<kIncrementModes>},
    {.header = QX_LIST ":INCRement:ENABle", .params = {kString}, .rst = "\"Immediate\"",
     .handler = CatalogName<kInitialTriggers>},
    {.header = QX_LIST ":INCRement:ENABle:CATalog", .form = TreeForm::Query, .handler = AnswerCatalog<kInitialTriggers>},
    {.header = QX_LIST ":ZIZI:CSET", .params = {Choice("GLOBal|LIST")}, .rst = "GLOB"},
    {.header = QX_LIST ":ZIZI:USAGe:TX", .form = TreeForm::Set, .params = {kIndex, kBool}, .repeatLast = true,
     .handler = ZiziUsage},
    {.header = QX_LIST ":ESINgle", .form = TreeForm::Event, .handler = SingleCycle},
    {.header = QX_LIST ":SLISt", .form = TreeForm::Event, .handler = CycleList},
    {.header = QX_LIST ":RLISt", .form = TreeForm::Event, .handler = RestartList},
    // Entries one by one and as whole lists
    {.header = QX_LIST ":FREQuency", .params = {kIndex, RealOf(kFrequency)}, .handler = EntryValue<kFrequency>},
    {.header = QX_LIST ":FREQuency:ALL", .params = {RealOf(kFrequency)}, .repeatLast = true,
     .handler = EntryList<kFrequency>},
    {.header = QX_LIST ":RFLevel", .params = {kIndex, RealOf(kLevel)}, .handler = EntryValue<kLevel>},
    {.header = QX_LIST ":RFLevel:ALL", .params = {RealOf(kLevel)}, .repeatLast = true, .handler = EntryList<kLevel>},
    {.header = QX_LIST ":DGAin", .params = {kIndex, RealOf(kGain)}, .handler = EntryValue<kGain>},
    {.header = QX_LIST ":DGAin:ALL", .params = {RealOf(kGain)}, .repeatLast = true, .handler = EntryList<kGain>},
    {.header = QX_LIST ":DTIMe", .params = {kIndex, RealOf(kDwell)}, .handler = EntryValue<kDwell>},
    {.header = QX_LIST ":DTIMe:ALL", .params = {RealOf(kDwell)}, .repeatLast = true, .handler = EntryList<kDwell>},
    {.header = QX_LIST ":MODulation", .params = {kIndex, kBool}, .handler = EntryValue<kModulation>},
    {.header = QX_LIST ":MODulation:ALL", .params = {kBool}, .repeatLast = true, .handler = EntryList<kModulation>},
    {.header = QX_LIST ":REENable", .params = {kIndex, kBool}, .handler = EntryValue<kReenable>},
    {.header = QX_LIST ":REENable:ALL", .params = {kBool}, .repeatLast = true, .handler = EntryList<kReenable>},
    {.header = QX_LIST ":IREPetition", .params = {kIndex, RealOf(kRepetition)}, .handler = EntryValue<kRepetition>},
    {.header = QX_LIST ":IREPetition:ALL", .params = {RealOf(kRepetition)}, .repeatLast = true,
     .handler = EntryList<kRepetition>},
    // start, range, repetitions, then nine values the handler checks
    {.header = QX_LIST ":FILL", .form = TreeForm::Set,
     .params = {kIndex, Int(1, kEntries), Int(1, 10000), kText}, .repeatLast = true, .handler = Fill},
};
#undef QX_LIST
static_assert(TreeRowsValid(kRows));

}  // namespace

// ---------------------------------------------------------------------------
// What the signal model reads
// ---------------------------------------------------------------------------
bool ListModeOn(const TreeCall &call, int generator) { return Read(call, kState, generator) == "ON"; }

int ActiveListIndex(const TreeCall &call, int generator) {
    const Range range = PlayedRange(call, generator);
    if (!ListModeOn(call, generator)) return range.start;
    // Other increment modes wait for triggers or measurements the emulator
    // does not send; a list waiting for its trigger does not start.
    if (Read(call, kIncrement, generator) != QuoteString(kDwellTime) ||
        Read(call, kInitialTrigger, generator) != QuoteString(kImmediate))
        return range.start;
    const double started = call.SettingNumber(ListKey(generator, "#T0"), call.ElapsedMs());
    double elapsed = call.ElapsedMs() - started;
    double total = 0;
    for (int i = range.start; i <= range.stop; ++i) total += EntryMs(call, generator, i);
    if (!(total > 0)) return range.start;
    if (elapsed >= total) {
        if (RunsOnce(call, generator)) return range.stop;
        elapsed = std::fmod(elapsed, total);
    }
    for (int i = range.start; i <= range.stop; ++i) {
        elapsed -= EntryMs(call, generator, i);
        if (elapsed < 0) return i;
    }
    return range.stop;
}

int ListIndexAtStep(const TreeCall &call, int generator, int step) {
    const Range range = PlayedRange(call, generator);
    const int steps = range.stop - range.start + 1;
    return range.start + (step < 0 ? 0 : step % steps);
}

ListEntry ListEntryAt(const TreeCall &call, int generator, int index) {
    ListEntry e;
    e.frequencyHz = Entry(call, generator, kFrequency, index);
    e.levelDbm = Entry(call, generator, kLevel, index);
    e.gainDb = Entry(call, generator, kGain, index);
    e.dwellS = Entry(call, generator, kDwell, index);
    e.modulation = Entry(call, generator, kModulation, index) != 0;
    return e;
}

extern const TreeArea kTreeList = {"list", kRows, std::size(kRows), kListReads, std::size(kListReads)};

}  // namespace qxemu
