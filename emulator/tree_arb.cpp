// The ARB area of the emulator's command tree: selecting a waveform file from
// mass memory (our own format, waveform_file.h), the part of it played,
// frequency offset, repetition, markers, the ARB trigger, the multisegment
// queries and the playback progress.
//
// Selecting a file reads and checks it once, as the instrument loads it: a
// missing file gives -256, a malformed one or one whose samples do not match
// their checksum -230 with the reason, and the file loaded before stays. The
// loaded file's header is kept in settings of its own
// ("SOUR:MOLV:GEN<n>:ARB#CRAT" and so on) that the queries answer from. Before
// any file is loaded the numeric queries answer NAV.
#include "emulator/tree_arb.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "emulator/scpi_errors.h"
#include "emulator/tree_index.h"
#include "emulator/waveform_file.h"

namespace qxemu {
namespace {

// Plain word the numeric queries give in place of a value; AnswerWord sends it without quotes, so
// a client can tell it from a string.
constexpr std::string_view kNotAvailable = "NAV";
constexpr std::string_view kAbsolutePath = "ABSP";
// Number of marker positions in a stored UDM setting. kUserMarkersReset spells out the same number
// of OFF entries by hand, so the two have to change together.
constexpr int kMarkers = 4;

// TriggerSource accepts exactly these texts and TriggerSources lists them in this order. "Manual"
// is also the reset value of the SOURce row, so renaming it here means changing that row too.
constexpr const char *kTriggerSources[] = {"Manual", "Base1: External TRIG A", "Base1: External TRIG B",
                                           "GEN1: Restart Marker"};

// The settings the area reads, each by the key of its row (see tree.h).
#define QXEMU_ARB_READS(X)                                  \
    X(kFrequencyOffset, "SOUR:MOLV:GEN<n>:ARB:FOFF")        \
    X(kRepetition, "SOUR:MOLV:GEN<n>:ARB:REP")              \
    X(kCycles, "SOUR:MOLV:GEN<n>:ARB:CYCL")                 \
    X(kAdditionalSamples, "SOUR:MOLV:GEN<n>:ARB:ASAM")      \
    X(kSampleRange, "SOUR:MOLV:GEN<n>:ARB:SAMP:RANG")       \
    X(kUserMarkers, "SOUR:MOLV:GEN<n>:ARB:UDM")

// The enumerators and the key table below expand from one list, so an ArbRead value is the index
// of its key in kArbReads. Adding a setting to the list extends both in step.
enum ArbRead : size_t { QXEMU_ARB_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kArbReads[] = {QXEMU_ARB_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_ARB_READS

// Written in the form UserMarkers stores: period, edge, then one entry per marker. It serves both
// as the row's reset value and as what CLISt puts back, so both lead to the same state.
constexpr const char *kUserMarkersReset = "1000,REDG,OFF,OFF,OFF,OFF";

// The names of the loaded file's values.
constexpr char kClockRate[] = "CRAT";
// These names are arrays with static storage because FileValue and FileText take them as template
// arguments, which a string literal cannot be.
constexpr char kSamples[] = "SAMP";
constexpr char kLevelOffset[] = "LOFF";
constexpr char kPeakOffset[] = "POFF";
constexpr char kDate[] = "DATE";
constexpr char kVersion[] = "VERS";
constexpr char kOptions[] = "OPT";
constexpr char kName[] = "NAME";
constexpr char kCrc[] = "CRC";
constexpr char kSegmentCount[] = "SEGS";
constexpr char kCurrent[] = "CUR";
constexpr char kStarted[] = "T0";

// GEN carries the first numeric suffix in both header prefixes below, hence index 0. Suffix
// answers 1 when there is no such suffix, so the result is a usable generator number either way.
int Generator(const TreeCall &call) { return call.Suffix(0); }

std::string ReadKey(ArbRead read, int generator) { return TreeReadKey(kArbReads[read], generator); }

// A value of the loaded file: "SOUR:MOLV:GEN<n>:ARB#<name>".
// Keys are appended piece by piece: GCC 12 at -O3 warns falsely about a
// literal joined with a temporary string (-Wrestrict).
std::string FileKey(int generator, std::string_view name) {
    std::string key = "SOUR:MOLV:GEN";
    key += std::to_string(generator);
    key += ":ARB#";
    key += name;
    return key;
}

// Segment 0 of generator 2 keeps its name under "SOUR:MOLV:GEN2:ARB#S0N". The digit after S keeps
// these keys apart from SAMP and SEGS. The field letters are N for name, L for samples, O for
// level offset and P for peak offset; Remember writes them and the segment queries read them.
std::string SegmentKey(int generator, int segment, char field) {
    std::string name = "S";
    name += std::to_string(segment);
    name += field;
    return FileKey(generator, name);
}

// The clock rate stands for the whole file: Remember writes it on each load, and an unset key
// reads as empty. Anything that cleared or skipped this one key would make the generator look
// unloaded.
bool Loaded(const TreeCall &call, int generator) { return !call.Setting(FileKey(generator, kClockRate)).empty(); }

// A missing value reads as 0, so a caller that must tell "no file" from a real zero has to ask
// Loaded first.
double FileNumber(const TreeCall &call, int generator, std::string_view name) {
    return call.SettingNumber(FileKey(generator, name), 0);
}

// 0 before any load and also for a loaded file without segments; Multisegment relies on this.
int Segments(const TreeCall &call, int generator) { return static_cast<int>(FileNumber(call, generator, kSegmentCount)); }
int CurrentSegment(const TreeCall &call, int generator) { return static_cast<int>(FileNumber(call, generator, kCurrent)); }

// Playback has no running state: only the start time is kept, and Progress works out the position
// from it when asked. Moving this time is therefore all a restart takes.
void Restart(TreeCall &call, int generator) { call.SetSetting(FileKey(generator, kStarted), FormatReal(call.ElapsedMs())); }

// Keeps what the queries answer about a freshly loaded file.
void Remember(TreeCall &call, int g, const std::string &name, const qxwave::Header &h) {
    // The name is kept as the command gave it; SelectFile adds the folder only when the absolute
    // path is asked for.
    call.SetSetting(FileKey(g, kName), name);
    // Numbers are stored as finished text, so FileValue can answer them without parsing and
    // formatting again.
    call.SetSetting(FileKey(g, kClockRate), FormatInt(h.clockRateHz));
    call.SetSetting(FileKey(g, kSamples), FormatInt(h.samples));
    call.SetSetting(FileKey(g, kLevelOffset), FormatReal(h.levelOffsetDb));
    call.SetSetting(FileKey(g, kPeakOffset), FormatReal(h.peakOffsetDb));
    call.SetSetting(FileKey(g, kCrc), h.crc ? "YES" : "NO");
    call.SetSetting(FileKey(g, kDate), h.date);
    call.SetSetting(FileKey(g, kVersion), h.version);
    call.SetSetting(FileKey(g, kOptions), h.options);
    // This count bounds all reading of segment keys. Keys left from an earlier file with more
    // segments stay in the settings but are not reached.
    call.SetSetting(FileKey(g, kSegmentCount), FormatInt(static_cast<long long>(h.segments.size())));
    // A new file begins at its first segment, whatever segment the file before had reached.
    call.SetSetting(FileKey(g, kCurrent), "0");
    for (size_t k = 0; k < h.segments.size(); ++k) {
        const int s = static_cast<int>(k);
        call.SetSetting(SegmentKey(g, s, 'N'), h.segments[k].name);
        call.SetSetting(SegmentKey(g, s, 'L'), FormatInt(h.segments[k].samples));
        call.SetSetting(SegmentKey(g, s, 'O'), FormatReal(h.segments[k].levelOffsetDb));
        call.SetSetting(SegmentKey(g, s, 'P'), FormatReal(h.segments[k].peakOffsetDb));
    }
    // The time base restarts with the load, so Progress counts from the new file and not from the
    // one it replaces.
    Restart(call, g);
}

// ---------------------------------------------------------------------------
// The file
// ---------------------------------------------------------------------------
// "FILE '<name>'" loads a file, "FILE?" answers its name, "FILE? ABSP" its
// absolute path.
int SelectFile(TreeCall &call) {
    // A load changes no setting until the file is read, its header parsed and its samples checked.
    // A failure at any of these steps returns before Remember, which is what keeps the former file
    // in place.
    const int g = Generator(call);
    if (call.IsQuery()) {
        // The plain query is left to the row's own handling; just the form with a parameter is
        // answered here.
        if (call.ParamCount() == 0) return kTreeDefault;
        if (call.ParamCount() > 1) return kScpiParameterNotAllowed;
        if (call.Param(0) != kAbsolutePath) return kScpiIllegalParameterValue;
        const std::string name = call.Setting(FileKey(g, kName));
        // Without a loaded file the answer is an empty string. Calling FilePath with an empty name
        // would give the bare folder instead.
        call.AnswerString(name.empty() ? std::string() : call.FilePath(name));
        return 0;
    }
    const std::string name = call.Param(0);
    std::string data;
    // Error queues the code together with the file name and returns 0, so the handler ends here
    // without handing back a second code.
    if (const int rc = call.ReadFile(name, &data)) return call.Error(rc, name);
    qxwave::Header header;
    qxwave::ReadError problem = qxwave::ReadHeader(data, &header);
    // The sample check needs the parsed header, so it runs only once ReadHeader has succeeded;
    // otherwise the header's own problem is the one reported.
    if (problem == qxwave::ReadError::None) problem = qxwave::SamplesIntact(data, header);
    if (problem != qxwave::ReadError::None) return call.Error(kScpiDataCorruptOrStale, qxwave::ReadErrorText(problem));
    // The loaded file's values are kept first, then kTreeDefault passes the command on to the
    // row's own handling.
    Remember(call, g, name, header);
    return kTreeDefault;
}

// A number of the loaded file, NAV before any.
template <const char *Name>
int FileValue(TreeCall &call) {
    const int g = Generator(call);
    // The explicit test matters: an unset value would otherwise go out as an empty word instead of
    // NAV.
    if (!Loaded(call, g)) call.AnswerWord(kNotAvailable);
    else call.AnswerWord(call.Setting(FileKey(g, Name)));
    return 0;
}

// Needs no Loaded test: before a load the setting is empty and AnswerString turns it into an empty
// quoted string. Text queries thus differ from the numeric ones, which answer NAV.
template <const char *Name>
int FileText(TreeCall &call) {
    call.AnswerString(call.Setting(FileKey(Generator(call), Name)));
    return 0;
}

// Answers the YES or NO that Remember derived from the header, as a word without quotes.
int CrcProtection(TreeCall &call) {
    const int g = Generator(call);
    call.AnswerWord(Loaded(call, g) ? call.Setting(FileKey(g, kCrc)) : std::string(kNotAvailable));
    return 0;
}

// "RANG FULL" or "RANG SUB,<start>,<stop>": start below stop, within the file.
int SampleRange(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    // The comparison is with the short form of SUBrange; PlayedSamples looks for the same "SUB" in
    // the stored text.
    const bool sub = call.Param(0) == "SUB";
    const size_t wanted = sub ? 3 : 1;
    // The row repeats its last parameter, so the exact count is checked here. "SUB,0" has 2 of 3
    // and gives the missing parameter error; "FULL,0,9" has 3 where 1 is allowed and gives the not
    // allowed error.
    if (call.ParamCount() != wanted) return call.ParamCount() < wanted ? kScpiMissingParameter : kScpiParameterNotAllowed;
    if (!sub) return kTreeDefault;
    const double start = call.Number(1), stop = call.Number(2);
    const int g = Generator(call);
    // Number gives NaN for a parameter that is no number. Every comparison with NaN is false, so
    // writing the test as !(start < stop) refuses NaN too, where start >= stop would let it
    // through.
    if (start < 0 || !(start < stop)) return kScpiDataOutOfRange;
    // Sample numbers start at 0 and stop is included, so a file of 1000 samples takes a stop of
    // 999 but not 1000. Without a file FileNumber would read 0 and refuse every range, hence the
    // Loaded test; the upper limit is then not applied.
    if (Loaded(call, g) && stop >= FileNumber(call, g, kSamples)) return kScpiDataOutOfRange;
    return kTreeDefault;
}

// "UDM <period>,<edge>,<position or OFF>...": one entry per marker at most; a
// comma after the last entry is accepted.
int UserMarkers(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    const double period = call.Number(0);
    // The setting is rebuilt piece by piece in one fixed form and stored only at the end, so an
    // entry refused halfway leaves the former markers untouched. "1000,REDG,10,OFF," has five
    // parameters, the last one empty; two entries count, and "1000,REDG,10,OFF,OFF,OFF" is stored.
    std::string stored = FormatInt(std::llround(period));
    stored += ',';
    stored += call.Param(1);
    size_t entries = call.ParamCount() - 2;
    // Just one empty parameter at the very end is dropped. An empty entry between two others
    // reaches stoll, which throws, and is refused as a wrong data type.
    if (entries > 0 && call.Param(call.ParamCount() - 1).empty()) --entries;
    if (entries > static_cast<size_t>(kMarkers)) return kScpiParameterNotAllowed;
    for (size_t k = 0; k < entries; ++k) {
        const std::string &entry = call.Param(2 + k);
        stored += ',';
        if (entry == "OFF") {
            stored += entry;
            continue;
        }
        long long position = 0;
        size_t used = 0;
        try {
            position = std::stoll(entry, &used);
        } catch (...) {
            // stoll throws both for text without a number and for one too large for long long;
            // both end as the same error instead of an exception leaving the handler.
            return kScpiDataTypeError;
        }
        // stoll stops at the first character it cannot use: "10.5" gives 10 with 2 of 4 characters
        // used. Comparing the lengths refuses such a remainder instead of cutting it off.
        if (used != entry.size()) return kScpiDataTypeError;
        // A position counts from 0 within the period: with a period of 1000, 0 to 999 are
        // accepted.
        if (position < 0 || position >= period) return kScpiDataOutOfRange;
        stored += FormatInt(position);
    }
    // Markers not named in the command are switched off, not left as they were, and the stored
    // text has an entry for every marker.
    for (size_t k = entries; k < static_cast<size_t>(kMarkers); ++k) stored += ",OFF";
    // The handler stores the completed text itself and returns 0 rather than kTreeDefault, since
    // the parameters as sent may be shorter or end in a comma.
    call.SetSetting(ReadKey(kUserMarkers, Generator(call)), stored);
    return 0;
}

int ClearUserMarkers(TreeCall &call) {
    call.SetSetting(ReadKey(kUserMarkers, Generator(call)), kUserMarkersReset);
    return 0;
}

// ---------------------------------------------------------------------------
// Trigger and segments
// ---------------------------------------------------------------------------
int TriggerSource(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    // The match is exact, including case and spaces; the texts come from the catalog query.
    for (const char *source : kTriggerSources)
        if (call.Param(0) == source) return kTreeDefault;
    return kScpiIllegalParameterValue;
}

int TriggerSources(TreeCall &call) {
    for (const char *source : kTriggerSources) call.AnswerString(source);
    return 0;
}

// The trigger starts the waveform again; there must be one.
int TriggerPlayback(TreeCall &call) {
    if (!Loaded(call, Generator(call))) return kScpiSettingsConflict;
    // Only the start time changes: the current segment, the range and the repetition stay as they
    // are.
    Restart(call, Generator(call));
    return 0;
}

// Wraps from the last segment to the first: with 3 segments, 2 is followed by (2 + 1) % 3 = 0.
// Callers must have made sure there is at least one segment, or this divides by zero.
// TriggerSegment and SegmentNext share it, so the query names the segment the trigger will go to.
int NextSegmentOf(const TreeCall &call, int g) { return (CurrentSegment(call, g) + 1) % Segments(call, g); }

int TriggerSegment(TreeCall &call) {
    const int g = Generator(call);
    if (!Loaded(call, g) || Segments(call, g) == 0) return kScpiSettingsConflict;
    // Apart from a load, this is where the current segment changes in this area; elapsed time
    // alone does not advance it.
    call.SetSetting(FileKey(g, kCurrent), FormatInt(NextSegmentOf(call, g)));
    Restart(call, g);
    return 0;
}

// A loaded file without segments counts as false, so its segment queries answer NAV although its
// clock rate and sample count are available.
bool Multisegment(const TreeCall &call, int g) { return Loaded(call, g) && Segments(call, g) > 0; }

// "<number>,<name>" of the segment that plays, NAV,NAV without segments.
int SegmentNow(TreeCall &call) {
    const int g = Generator(call);
    if (!Multisegment(call, g)) {
        // NAV goes out twice because the normal answer has two fields, number and name; a client
        // can split both answers alike.
        call.AnswerWord(kNotAvailable);
        call.AnswerWord(kNotAvailable);
        return 0;
    }
    const int current = CurrentSegment(call, g);
    call.AnswerInt(current);
    call.AnswerWord(call.Setting(SegmentKey(g, current, 'N')));
    return 0;
}

int SegmentNumberNow(TreeCall &call) {
    const int g = Generator(call);
    if (!Multisegment(call, g)) call.AnswerWord(kNotAvailable);
    else call.AnswerInt(CurrentSegment(call, g));
    return 0;
}

int SegmentNext(TreeCall &call) {
    const int g = Generator(call);
    if (!Multisegment(call, g)) call.AnswerWord(kNotAvailable);
    else call.AnswerInt(NextSegmentOf(call, g));
    return 0;
}

int SegmentNames(TreeCall &call) {
    const int g = Generator(call);
    const int n = Multisegment(call, g) ? Segments(call, g) : 0;
    // One empty string stands for an empty list, so the query still has an answer.
    if (n == 0) call.AnswerString("");
    for (int s = 0; s < n; ++s) call.AnswerString(call.Setting(SegmentKey(g, s, 'N')));
    return 0;
}

// One value per segment (NAV without segments).
enum class PerSegment { Number, Samples, PeakOffset, PeakToAverage };

// The row picks the value at compile time through the template argument, so one loop serves four
// queries and their answers line up segment by segment.
template <PerSegment What>
int SegmentValues(TreeCall &call) {
    const int g = Generator(call);
    if (!Multisegment(call, g)) {
        call.AnswerWord(kNotAvailable);
        return 0;
    }
    for (int s = 0; s < Segments(call, g); ++s) {
        const double peak = call.SettingNumber(SegmentKey(g, s, 'P'), 0);
        const double level = call.SettingNumber(SegmentKey(g, s, 'O'), 0);
        switch (What) {
        case PerSegment::Number: call.AnswerInt(s); break;
        case PerSegment::Samples: call.AnswerInt(std::llround(call.SettingNumber(SegmentKey(g, s, 'L'), 0))); break;
        case PerSegment::PeakOffset: call.AnswerReal(peak); break;
        // The level offset tells how far the RMS lies below full scale and the peak offset where
        // the peak lies relative to it, so their sum is the distance from RMS to peak: a peak at
        // -1 dB and a level offset of 12 dB give 11 dB.
        case PerSegment::PeakToAverage: call.AnswerReal(peak + level); break;
        }
    }
    return 0;
}

// The duration of the whole file, in seconds.
int Duration(TreeCall &call) {
    const int g = Generator(call);
    if (!Loaded(call, g)) call.AnswerWord(kNotAvailable);
    else call.AnswerReal(FileNumber(call, g, kSamples) / FileNumber(call, g, kClockRate));
    return 0;
}

// The samples one cycle plays: the range chosen, then the additional samples.
double PlayedSamples(const TreeCall &call, int g) {
    // The whole file is the starting value and stays in force for FULL, for an unset range and for
    // text that does not parse.
    double samples = FileNumber(call, g, kSamples);
    // "SUB,<start>,<stop>" as stored, the numbers locale-independent.
    const std::string range = call.Setting(ReadKey(kSampleRange, g));
    double start = 0, stop = 0;
    const char *end = range.data() + range.size();
    // rfind with position 0 tests the prefix only; the 4 below skips these same four characters.
    if (range.rfind("SUB,", 0) == 0) {
        const auto first = std::from_chars(range.data() + 4, end, start);
        // The second number is parsed only if the first ended at a comma. Both ends belong to the
        // range, hence the + 1: "SUB,100,299" plays 200 samples.
        if (first.ec == std::errc() && first.ptr < end && *first.ptr == ',' &&
            std::from_chars(first.ptr + 1, end, stop).ec == std::errc())
            samples = stop - start + 1;
    }
    return samples + call.SettingNumber(ReadKey(kAdditionalSamples, g), 0);
}

// time counted (ms), completed cycles, current sample, since the waveform started
int Progress(TreeCall &call) {
    const int g = Generator(call);
    if (!Loaded(call, g)) {
        // Three zeros instead of NAV: this query keeps its three integer fields without a file.
        for (int k = 0; k < 3; ++k) call.AnswerInt(0);
        return 0;
    }
    const double ms = call.ElapsedMs() - FileNumber(call, g, kStarted);
    const double played = PlayedSamples(call, g);
    // Position in samples since the start, across all cycles. At 1 MHz, 2.5 ms give 2500; with
    // 1000 samples per cycle that is 2 completed cycles and sample 500 of the third.
    const double position = ms / 1000.0 * FileNumber(call, g, kClockRate);
    double cycles = std::floor(position / played);
    double sample = position - cycles * played;
    if (call.Setting(ReadKey(kRepetition, g)) == "SING") {
        // A single playback stops after the set number of cycles and then rests on its last
        // sample. With a limit of 2 the example above reports 2 cycles and sample 999, however
        // much time passes. Continuous playback skips this and goes on counting.
        const double limit = call.SettingNumber(ReadKey(kCycles, g), 1);
        if (cycles >= limit) {
            cycles = limit;
            sample = played - 1;
        }
    }
    constexpr double kMax = 2147483647.0;
    // The values are capped at the largest 32-bit signed integer before the cast, as casting a
    // double too large for the integer type is undefined. The milliseconds reach the cap after
    // about 24.8 days.
    call.AnswerInt(static_cast<long long>(std::fmin(ms, kMax)));
    call.AnswerInt(static_cast<long long>(std::fmin(cycles, kMax)));
    call.AnswerInt(static_cast<long long>(std::fmin(sample, kMax)));
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

#define QX_ARB "SOURce:MOLV:GEN<1..32>:ARB"
#define QX_TRIG "TRIGger:MOLV:GEN<1..32>:ARB"

// Rows without a handler, such as FOFFset or CYCLes, rely on the tree alone; Progress,
// PlayedSamples and ArbLoaded read some of them later through kArbReads. A header changed here
// must therefore still match its key in that list. Rows with a handler add checks or answers that
// the parameter types cannot express.
constexpr TreeRow kRows[] = {
    // The file and its header
    {.header = QX_ARB ":FILE", .params = {kString}, .rst = "\"\"", .handler = SelectFile},
    {.header = QX_ARB ":FILE:DATE", .form = TreeForm::Query, .handler = FileText<kDate>},
    {.header = QX_ARB ":FILE:VERSion", .form = TreeForm::Query, .handler = FileText<kVersion>},
    {.header = QX_ARB ":FILE:OPTion", .form = TreeForm::Query, .handler = FileText<kOptions>},
    {.header = QX_ARB ":CRATe", .form = TreeForm::Query, .handler = FileValue<kClockRate>},
    {.header = QX_ARB ":SAMPles", .form = TreeForm::Query, .handler = FileValue<kSamples>},
    {.header = QX_ARB ":LOFFset", .form = TreeForm::Query, .handler = FileValue<kLevelOffset>},
    {.header = QX_ARB ":POFFset", .form = TreeForm::Query, .handler = FileValue<kPeakOffset>},
    {.header = QX_ARB ":CRCProtection", .form = TreeForm::Query, .handler = CrcProtection},
    // Playback
    {.header = QX_ARB ":SAMPles:RANGe", .params = {Choice("FULL|SUBrange"), kIntAny}, .repeatLast = true,
     .rst = "FULL", .handler = SampleRange},
    {.header = QX_ARB ":FOFFset", .params = {Real(-40e6, 40e6)}, .rst = "0"},
    {.header = QX_ARB ":REPetition", .params = {Choice("SINGle|CONTinuous")}, .rst = "CONT"},
    {.header = QX_ARB ":CYCLes", .params = {Int(1, 10000)}, .rst = "1"},
    {.header = QX_ARB ":ASAMples", .params = {Int(0, 2147483647)}, .rst = "0"},
    {.header = QX_ARB ":MARKer:DELay", .params = {kIntAny, kIntAny, kIntAny, kIntAny}, .rst = "0,0,0,0"},
    {.header = QX_ARB ":UDMarker", .params = {Int(1, 2147483647), Choice("REDGe|FEDGe"), kText}, .repeatLast = true,
     .rst = kUserMarkersReset, .handler = UserMarkers},
    {.header = QX_ARB ":UDMarker:CLISt", .form = TreeForm::Event, .handler = ClearUserMarkers},
    {.header = QX_ARB ":SCOunt", .form = TreeForm::Query, .handler = Progress},
    // Multisegment files
    {.header = QX_ARB ":SEGMent:CURRent", .form = TreeForm::Query, .handler = SegmentNow},
    {.header = QX_ARB ":SEGMent:NEXT", .form = TreeForm::Query, .handler = SegmentNext},
    {.header = QX_ARB ":STATe", .form = TreeForm::Query, .handler = SegmentNumberNow},
    {.header = QX_ARB ":MSEGment:NAME", .form = TreeForm::Query, .handler = SegmentNames},
    {.header = QX_ARB ":MSEGment:NUMBer", .form = TreeForm::Query, .handler = SegmentValues<PerSegment::Number>},
    {.header = QX_ARB ":MSEGment:SAMPles", .form = TreeForm::Query, .handler = SegmentValues<PerSegment::Samples>},
    {.header = QX_ARB ":MSEGment:POFFset", .form = TreeForm::Query,
     .handler = SegmentValues<PerSegment::PeakOffset>},
    {.header = QX_ARB ":MSEGment:PAR", .form = TreeForm::Query, .handler = SegmentValues<PerSegment::PeakToAverage>},
    {.header = QX_ARB ":MSEGment:CRATe", .form = TreeForm::Query, .handler = FileValue<kClockRate>},
    {.header = QX_ARB ":MSEGment:DURation", .form = TreeForm::Query, .handler = Duration},
    // Trigger
    {.header = QX_TRIG ":RETRigger", .params = {kBool}, .rst = "ON", .boolStyle = TreeBool::OnOff},
    {.header = QX_TRIG ":AUTomatic", .params = {kBool}, .rst = "ON", .boolStyle = TreeBool::OnOff},
    {.header = QX_TRIG ":SOURce", .params = {kString}, .rst = "\"Manual\"", .handler = TriggerSource},
    {.header = QX_TRIG ":CATalog:SOURce", .form = TreeForm::Query, .handler = TriggerSources},
    {.header = QX_TRIG ":SLOPe", .params = {Choice("REDGe|FEDGe")}, .rst = "REDG"},
    {.header = QX_TRIG ":DELay", .params = {Real(0, 100)}, .rst = "0"},
    {.header = QX_TRIG ":MANual:EXECute", .form = TreeForm::Event, .handler = TriggerPlayback},
    {.header = QX_TRIG ":SEGMent:MODE", .params = {Choice("CSEgment|CONTinuous|AUTO")}, .rst = "CONT"},
    {.header = QX_TRIG ":SEGMent:MANual:EXECute", .form = TreeForm::Event, .handler = TriggerSegment},
};
#undef QX_ARB
#undef QX_TRIG
// The table is checked while compiling, so a row that breaks the tree's rules stops the build
// instead of failing at run time.
static_assert(TreeRowsValid(kRows));

}  // namespace

// Gathers from the settings what the signal model needs, afresh on each call, so a new file,
// segment or frequency offset shows at the next call. Without a file it returns false and leaves
// *playback untouched.
bool ArbLoaded(const TreeCall &call, int generator, ArbPlayback *playback) {
    if (!Loaded(call, generator)) return false;
    playback->clockRateHz = FileNumber(call, generator, kClockRate);
    playback->levelOffsetDb = FileNumber(call, generator, kLevelOffset);
    playback->peakOffsetDb = FileNumber(call, generator, kPeakOffset);
    // In a multisegment file the current segment's offsets replace those of the whole file, which
    // remain the fallback if a segment value cannot be read. The clock rate is common to all
    // segments.
    if (Segments(call, generator) > 0) {
        const int current = CurrentSegment(call, generator);
        playback->levelOffsetDb = call.SettingNumber(SegmentKey(generator, current, 'O'), playback->levelOffsetDb);
        playback->peakOffsetDb = call.SettingNumber(SegmentKey(generator, current, 'P'), playback->peakOffsetDb);
    }
    playback->frequencyOffsetHz = call.SettingNumber(ReadKey(kFrequencyOffset, generator), 0);
    return true;
}

// A const object at namespace scope is private to its source file by default; extern makes it
// visible to the list of areas.
extern const TreeArea kTreeArb = {"ARB", kRows, std::size(kRows), kArbReads, std::size(kArbReads)};

}  // namespace qxemu
