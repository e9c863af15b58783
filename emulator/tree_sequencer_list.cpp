// The sequencer list area of the emulator's command tree: up to 2000 entries
// per generator, each a signal of the pool, a frequency, an RMS level, a
// digital gain, a dwell time, ARB cycles, an increment, a transition and its
// TX connectors; created, inserted, deleted, moved and cleared, set one by
// one or all at once, filled from start values and increments, and read
// back. The model is tree_sequencer.cpp.
//
// An entry's index must be one the list has; a query for one it does not
// have answers NAV and queues -222. A whole-list set gives the first entries
// their values and grows the list to their number; it never shrinks it. A
// signal must be a file of the pool.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/scpi_errors.h"
#include "emulator/tree_index.h"
#include "emulator/tree_sequencer.h"

namespace qxemu {
namespace {

using namespace seq;

constexpr std::string_view kNotAvailable = "NAV";
constexpr const char *kListFull = "the list holds 2000 entries";

int Generator(const TreeCall &call) { return call.Suffix(0); }

bool InList(const TreeCall &call, double index) { return index >= 0 && index < ListCount(call, Generator(call)); }

void SetStart(TreeCall &call, int g, int index) { WriteSetting(call, kCurrentIndex, g, FormatInt(index)); }

// ---------------------------------------------------------------------------
// Entries: create, insert, delete, move, clear, current index
// ---------------------------------------------------------------------------
int Create(TreeCall &call) {
    const int g = Generator(call);
    const double wanted = ListCount(call, g) + call.Number(0);
    if (wanted > kListEntries) return call.Error(kScpiTooMuchData, kListFull);
    SetListCount(call, g, static_cast<int>(wanted));
    return 0;
}

// The entries from `index` on move down by one; the new one has the defaults.
int Insert(TreeCall &call) {
    const int g = Generator(call);
    const int count = ListCount(call, g);
    const double index = call.Number(0);
    if (!(index >= 0 && index <= count)) return kScpiDataOutOfRange;
    if (count >= kListEntries) return call.Error(kScpiTooMuchData, kListFull);
    SetListCount(call, g, count + 1);
    const int at = static_cast<int>(index);
    for (int i = count; i > at; --i) CopyEntry(call, g, i - 1, i);
    for (const Field *field : kFields) SetEntry(call, g, *field, at, "");
    return 0;
}

// The entries after `index` move up by one; the start entry stays within
// the list.
int Delete(TreeCall &call) {
    const int g = Generator(call);
    if (!InList(call, call.Number(0))) return kScpiDataOutOfRange;
    const int count = ListCount(call, g);
    for (int i = static_cast<int>(call.Number(0)); i + 1 < count; ++i) CopyEntry(call, g, i + 1, i);
    SetListCount(call, g, count - 1);
    if (ReadNumber(call, kCurrentIndex, g) > count - 2) SetStart(call, g, std::max(count - 2, 0));
    return 0;
}

// Up is towards index 0: the entry swaps with the one before it.
int MoveUp(TreeCall &call) {
    const double index = call.Number(0);
    if (!InList(call, index) || index < 1) return kScpiDataOutOfRange;
    SwapEntries(call, Generator(call), static_cast<int>(index) - 1, static_cast<int>(index));
    return 0;
}

int MoveDown(TreeCall &call) {
    const double index = call.Number(0);
    if (!InList(call, index) || !InList(call, index + 1)) return kScpiDataOutOfRange;
    SwapEntries(call, Generator(call), static_cast<int>(index), static_cast<int>(index) + 1);
    return 0;
}

int ClearAll(TreeCall &call) {
    SetListCount(call, Generator(call), 0);
    SetStart(call, Generator(call), 0);
    return 0;
}

// The entry the sequencer starts from; a running one starts there again.
int CurrentIndex(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    const int g = Generator(call);
    if (!InList(call, call.Number(0))) return kScpiDataOutOfRange;
    SetStart(call, g, static_cast<int>(call.Number(0)));
    if (RunState(call, g) == Run::Running) RunFrom(call, g, StartEntry(call, g));
    return 0;
}

int MaxIndex(TreeCall &call) {
    call.AnswerInt(ListCount(call, Generator(call)) - 1);
    return 0;
}

// ---------------------------------------------------------------------------
// The fields of one entry and of all entries
// ---------------------------------------------------------------------------
// How a field is stored and answered.
enum class Kind { Real, Int, Word, Signal };

// Names of the increments; the whole-list command takes their numbers too.
struct Increment {
    const char *shortForm;
    const char *longForm;
};
constexpr Increment kIncrements[] = {
    {"DTIM", "DTIME"}, {"ACYC", "ACYCLES"}, {"USER", "USER"}, {"MEAS", "MEASUREMENT"}, {"TRIG", "TRIGGER"}};

// The increment a whole-list value names ("4", "TRIG", "trigger"), or "".
std::string IncrementOf(std::string_view text) {
    std::string upper(text);
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t k = 0; k < std::size(kIncrements); ++k)
        if (upper == kIncrements[k].shortForm || upper == kIncrements[k].longForm || upper == std::to_string(k))
            return kIncrements[k].shortForm;
    return {};
}

// The stored form of parameter `k`, or "" when the instrument refuses it
// (with the error number in *error).
template <const Field &F, Kind K>
std::string StoredValue(TreeCall &call, size_t k, int *error) {
    switch (K) {
    case Kind::Real: return FormatReal(call.Number(k));
    case Kind::Int: return FormatInt(std::llround(call.Number(k)));
    case Kind::Word: {
        std::string word = &F == &kIncrement ? IncrementOf(call.Param(k)) : call.Param(k);
        if (word.empty()) *error = kScpiIllegalParameterValue;
        return word;
    }
    case Kind::Signal:
        if (FindPoolFile(call, Generator(call), call.Param(k)) < 0) *error = kScpiIllegalParameterValue;
        return call.Param(k);
    }
    return {};
}

template <const Field &F, Kind K>
void AnswerEntry(TreeCall &call, int g, int index) {
    switch (K) {
    case Kind::Real: call.AnswerReal(EntryNumber(call, g, F, index)); break;
    case Kind::Int: call.AnswerInt(std::llround(EntryNumber(call, g, F, index))); break;
    case Kind::Word: call.AnswerWord(EntryText(call, g, F, index)); break;
    case Kind::Signal: call.AnswerString(EntryText(call, g, F, index)); break;
    }
}

// "<leaf> <index>,<value>" sets one entry; "<leaf>? <index>" answers it.
template <const Field &F, Kind K>
int EntryValue(TreeCall &call) {
    const int g = Generator(call);
    if (call.ParamCount() < 1) return kScpiMissingParameter;
    const double index = call.Number(0);
    if (call.IsQuery()) {
        if (call.ParamCount() > 1) return kScpiParameterNotAllowed;
        if (!InList(call, index)) {
            call.AnswerWord(kNotAvailable);
            return call.Error(kScpiDataOutOfRange, "no such entry");
        }
        AnswerEntry<F, K>(call, g, static_cast<int>(index));
        return 0;
    }
    if (call.ParamCount() < 2) return kScpiMissingParameter;
    if (!InList(call, index)) return kScpiDataOutOfRange;
    int error = 0;
    const std::string value = StoredValue<F, K>(call, 1, &error);
    if (error) return call.Error(error, call.Param(1));
    SetEntry(call, g, F, static_cast<int>(index), value);
    return 0;
}

// "<leaf>:ALL <value>,..." sets the first entries, "<leaf>:ALL?" answers
// every entry. Every value is checked before any is set.
template <const Field &F, Kind K>
int AllValues(TreeCall &call) {
    const int g = Generator(call);
    if (call.IsQuery()) {
        if (call.ParamCount() > 0) return kScpiParameterNotAllowed;
        const int count = ListCount(call, g);
        if (count == 0) call.AnswerWord(kNotAvailable);
        for (int i = 0; i < count; ++i) AnswerEntry<F, K>(call, g, i);
        return 0;
    }
    const size_t n = call.ParamCount();
    if (n == 0) return kScpiMissingParameter;
    if (n > static_cast<size_t>(kListEntries)) return call.Error(kScpiTooMuchData, kListFull);
    std::vector<std::string> values(n);
    for (size_t k = 0; k < n; ++k) {
        int error = 0;
        values[k] = StoredValue<F, K>(call, k, &error);
        if (error) return call.Error(error, call.Param(k));
    }
    if (ListCount(call, g) < static_cast<int>(n)) SetListCount(call, g, static_cast<int>(n));
    for (size_t k = 0; k < n; ++k) SetEntry(call, g, F, static_cast<int>(k), values[k]);
    return 0;
}

// "ZIZI:USAG:TX <index>,<flag>,..." keeps the flags; the query answers them.
int ZiziUsage(TreeCall &call) {
    const int g = Generator(call);
    if (call.ParamCount() < 1) return kScpiMissingParameter;
    const double index = call.Number(0);
    if (call.IsQuery()) {
        if (!InList(call, index)) {
            call.AnswerWord(kNotAvailable);
            return call.Error(kScpiDataOutOfRange, "no such entry");
        }
        const std::string flags = EntryText(call, g, kZizi, static_cast<int>(index));
        call.AnswerRaw(flags.empty() ? std::string(kNotAvailable) : flags);
        return 0;
    }
    if (!InList(call, index)) return kScpiDataOutOfRange;
    std::string flags;
    for (size_t k = 1; k < call.ParamCount(); ++k) {
        if (k > 1) flags += ',';
        flags += call.Param(k);
    }
    SetEntry(call, g, kZizi, static_cast<int>(index), flags);
    return 0;
}

// ---------------------------------------------------------------------------
// Filling
// ---------------------------------------------------------------------------
struct FillPart {
    const Field &field;
    Read keep, start, step;
    double min, max;
};
// `range` entries from the start index, each field not kept as its start
// value plus the entry's position times its increment; nothing changes when
// the range passes the list's capacity or a value falls out of its range.
int Apply(TreeCall &call) {
    const int g = Generator(call);
    const FillPart parts[] = {
        {kFrequency, kFillFrequencyKeep, kFillFrequency, kFillFrequencyStep, 70e6, 6e9},
        {kGain, kFillGainKeep, kFillGain, kFillGainStep, -30, 0},
        {kLevel, kFillLevelKeep, kFillLevel, kFillLevelStep, -130, 0},
    };
    const int start = static_cast<int>(ReadNumber(call, kFillStart, g));
    const int range = static_cast<int>(ReadNumber(call, kFillRange, g));
    if (start + range > kListEntries) return call.Error(kScpiDataOutOfRange, "the fill passes the list's end");
    for (const FillPart &p : parts) {
        if (ReadNumber(call, p.keep, g) != 0) continue;
        const double first = ReadNumber(call, p.start, g);
        const double last = first + (range - 1) * ReadNumber(call, p.step, g);
        if (!(first >= p.min && first <= p.max && last >= p.min && last <= p.max))
            return call.Error(kScpiDataOutOfRange, "a filled value passes its range");
    }
    if (ListCount(call, g) < start + range) SetListCount(call, g, start + range);
    for (const FillPart &p : parts) {
        if (ReadNumber(call, p.keep, g) != 0) continue;
        const double first = ReadNumber(call, p.start, g), step = ReadNumber(call, p.step, g);
        for (int k = 0; k < range; ++k) SetEntry(call, g, p.field, start + k, FormatReal(first + k * step));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// What the list reads back
// ---------------------------------------------------------------------------
void AnswerSampleRate(TreeCall &call, int g, int index) {
    PoolFile wave;
    if (EntryWave(call, g, index, &wave)) call.AnswerInt(static_cast<long long>(wave.clockRateHz));
    else call.AnswerWord(kNotAvailable);
}

void AnswerTransitionTime(TreeCall &call, int g, int index) {
    const double seconds = EntrySeconds(call, g, index);
    if (seconds < 0) call.AnswerWord(kNotAvailable);
    else call.AnswerReal(seconds);
}

template <void (*Answer)(TreeCall &, int, int)>
int OneEntry(TreeCall &call) {
    if (!InList(call, call.Number(0))) {
        call.AnswerWord(kNotAvailable);
        return call.Error(kScpiDataOutOfRange, "no such entry");
    }
    Answer(call, Generator(call), static_cast<int>(call.Number(0)));
    return 0;
}

int AllSampleRates(TreeCall &call) {
    const int g = Generator(call);
    const int count = ListCount(call, g);
    if (count == 0) call.AnswerWord(kNotAvailable);
    for (int i = 0; i < count; ++i) AnswerSampleRate(call, g, i);
    return 0;
}

// The transition times of the entries from the index given to the last.
int TransitionTimesFrom(TreeCall &call) {
    const int g = Generator(call);
    if (!InList(call, call.Number(0))) {
        call.AnswerWord(kNotAvailable);
        return call.Error(kScpiDataOutOfRange, "no such entry");
    }
    for (int i = static_cast<int>(call.Number(0)); i < ListCount(call, g); ++i) AnswerTransitionTime(call, g, i);
    return 0;
}

// The signals an entry can take: the files of the pool.
int SignalCatalog(TreeCall &call) {
    const int g = Generator(call);
    const int count = PoolCount(call, g);
    if (count == 0) call.AnswerString("");
    for (int i = 0; i < count; ++i) call.AnswerString(PoolFileAt(call, g, i).name);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kFrequencyValue = Real(70e6, 6e9);
constexpr TreeParam kLevelValue = Real(-130, 0);
constexpr TreeParam kGainValue = Real(-30, 0);
constexpr TreeParam kDwellValue = Real(0.0002, 20);
constexpr TreeParam kCyclesValue = Int(1, 10000);
constexpr TreeParam kTransitionValue = Choice("IMMediate|RMARker|WMA1|WMA2|WMA3|WMA4");
constexpr TreeParam kIncrementValue = Choice("DTIMe|ACYCles|USER|MEASurement|TRIGger");

#define QX_LIST "SOURce:MOLV:GEN<1..32>:SEQuencer:LIST"
#define QX_FIELD_ROWS(leaf, param, allParam, field, kind)                                                      \
    {.header = QX_LIST leaf, .params = {kIntAny, param}, .handler = EntryValue<field, kind>},                  \
    {.header = QX_LIST leaf ":ALL", .params = {allParam}, .repeatLast = true, .handler = AllValues<field, kind>}

constexpr TreeRow kRows[] = {
    // Entries
    {.header = QX_LIST ":INDex", .params = {kIntAny}, .rst = "0", .handler = CurrentIndex},
    {.header = QX_LIST ":CREate", .form = TreeForm::Set, .params = {Int(1, kTreeUnbounded)}, .handler = Create},
    {.header = QX_LIST ":ENTRy:INSert", .form = TreeForm::Set, .params = {kIntAny}, .handler = Insert},
    {.header = QX_LIST ":ENTRy:DELete", .form = TreeForm::Set, .params = {kIntAny}, .handler = Delete},
    {.header = QX_LIST ":ENTRy:MUP", .form = TreeForm::Set, .params = {kIntAny}, .handler = MoveUp},
    {.header = QX_LIST ":ENTRy:MDOWn", .form = TreeForm::Set, .params = {kIntAny}, .handler = MoveDown},
    {.header = QX_LIST ":ENTRy:CALL", .form = TreeForm::Event, .handler = ClearAll},
    {.header = QX_LIST ":MINDex", .form = TreeForm::Query, .handler = MaxIndex},
    // Fields, one entry and all of them; the increments of the whole list
    // come as numbers or names.
    QX_FIELD_ROWS(":SIGNal", kString, kString, kSignal, Kind::Signal),
    QX_FIELD_ROWS(":FREQuency", kFrequencyValue, kFrequencyValue, kFrequency, Kind::Real),
    QX_FIELD_ROWS(":LRMS", kLevelValue, kLevelValue, kLevel, Kind::Real),
    QX_FIELD_ROWS(":DGAin", kGainValue, kGainValue, kGain, Kind::Real),
    QX_FIELD_ROWS(":DTIMe", kDwellValue, kDwellValue, kDwell, Kind::Real),
    QX_FIELD_ROWS(":ACYCles", kCyclesValue, kCyclesValue, kCycles, Kind::Int),
    QX_FIELD_ROWS(":LINCrement", kIncrementValue, kText, kIncrement, Kind::Word),
    QX_FIELD_ROWS(":ITRansition", kTransitionValue, kTransitionValue, kTransition, Kind::Word),
    {.header = QX_LIST ":ZIZI:USAGe:TX", .params = {kIntAny, kBool}, .repeatLast = true, .handler = ZiziUsage},
    // Filling
    {.header = QX_LIST ":FILL:SINDex", .params = {Int(0, kListEntries - 1)}, .rst = "1"},
    {.header = QX_LIST ":FILL:RANGe", .params = {Int(1, kListEntries)}, .rst = "5"},
    {.header = QX_LIST ":FILL:FREQuency:KEEP", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = QX_LIST ":FILL:FREQuency:SVALue", .params = {kFrequencyValue}, .rst = "1200000000"},
    {.header = QX_LIST ":FILL:FREQuency:INCRement", .params = {kRealAny}, .rst = "0"},
    {.header = QX_LIST ":FILL:DGAin:KEEP", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = QX_LIST ":FILL:DGAin:SVALue", .params = {kGainValue}, .rst = "0"},
    {.header = QX_LIST ":FILL:DGAin:INCRement", .params = {kRealAny}, .rst = "0"},
    {.header = QX_LIST ":FILL:LRMS:KEEP", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = QX_LIST ":FILL:LRMS:SVALue", .params = {kRealAny}, .rst = "-30"},
    {.header = QX_LIST ":FILL:LRMS:INCRement", .params = {kRealAny}, .rst = "0"},
    {.header = QX_LIST ":FILL:APPLy", .form = TreeForm::Event, .handler = Apply},
    // Read back
    {.header = QX_LIST ":SRATe", .form = TreeForm::Query, .params = {kIntAny}, .handler = OneEntry<AnswerSampleRate>},
    {.header = QX_LIST ":SRATe:ALL", .form = TreeForm::Query, .handler = AllSampleRates},
    {.header = QX_LIST ":TTIMe", .form = TreeForm::Query, .params = {kIntAny},
     .handler = OneEntry<AnswerTransitionTime>},
    {.header = QX_LIST ":TTIMe:ALL", .form = TreeForm::Query, .params = {kIntAny}, .handler = TransitionTimesFrom},
    {.header = QX_LIST ":SIGNal:CATalog", .form = TreeForm::Query, .handler = SignalCatalog},
};
#undef QX_FIELD_ROWS
#undef QX_LIST
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeSequencerList = {"sequencer list", kRows, std::size(kRows)};

}  // namespace qxemu
