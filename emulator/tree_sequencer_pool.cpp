// The sequencer area of the emulator's command tree: its state, repetition,
// triggering, marker delays, status and reliability, and its waveform pool
// (files of the mass memory added, removed, cleared, downloaded into an ARB
// RAM of a fixed size, and queried one by one or all at once). The list is
// the area of tree_sequencer_list.cpp; the model is tree_sequencer.cpp.
//
// Switching the sequencer on needs a downloaded pool and a list; it then
// waits for its trigger (the manual one, or none with the source
// "Immediate"). A query for a pool index the pool does not have answers NAV
// and queues -222, so that the controller is not left waiting.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/scpi_errors.h"
#include "emulator/tree_catalog.h"
#include "emulator/tree_index.h"
#include "emulator/tree_sequencer.h"

namespace qxemu {
namespace {

using namespace seq;

constexpr std::string_view kNotAvailable = "NAV";
constexpr const char *kTriggerSources[] = {"Manual", "Immediate", "Base1: External TRIG A", "Base1: External TRIG B"};
constexpr std::string_view kImmediate = "Immediate";
constexpr const char *kMeasurements[] = {"None", "MEAS1: Power", "MEAS1: Spectrum", "MEAS1: IQ vs Slot"};

// Reliability indicators of the sequencer and its files.
constexpr int kReliable = 0;
constexpr int kTriggerTimedOut = 6;
constexpr int kFileNotFound = 44;
constexpr int kMemoryOverflow = 45;
const char *ReliabilityText(int code) {
    switch (code) {
    case kTriggerTimedOut: return "Trigger Timeout";
    case kFileNotFound: return "ARB File not Found";
    case kMemoryOverflow: return "ARB Memory Overflow";
    default: return "OK";
    }
}

int Generator(const TreeCall &call) { return call.Suffix(0); }

constexpr long long kInt32Max = 2147483647;
long long Clamped(long long value) { return std::min(value, kInt32Max); }

// ---------------------------------------------------------------------------
// State, trigger, status
// ---------------------------------------------------------------------------
// "STAT?" answers ON while the sequencer is on, waiting for its trigger or
// running (the signal query tells them apart), so that the state set reads
// back as the boolean it was.
int State(TreeCall &call) {
    const int g = Generator(call);
    const Run run = RunState(call, g);
    if (call.IsQuery()) {
        call.AnswerWord(run == Run::Off ? "OFF" : "ON");
        return 0;
    }
    if (call.Number(0) == 0) {
        StopRun(call, g);
        return kTreeDefault;
    }
    if (run != Run::Off) return 0;
    if (!PoolDownloaded(call, g)) return call.Error(kScpiSettingsConflict, "the pool is not downloaded");
    if (ListCount(call, g) == 0) return call.Error(kScpiSettingsConflict, "the list has no entry");
    call.SetSetting(call.Key(), "ON");
    if (ReadText(call, kTriggerSource, g) == QuoteString(kImmediate)) RunFrom(call, g, StartEntry(call, g));
    else WaitForTrigger(call, g);
    return 0;
}

// The manual trigger starts a waiting sequencer, or moves a running one on
// from an entry that waits for it; otherwise it is ignored.
int Trigger(TreeCall &call) {
    const int g = Generator(call);
    switch (RunState(call, g)) {
    case Run::Off: return kScpiTriggerIgnored;
    case Run::Waiting: RunFrom(call, g, StartEntry(call, g)); return 0;
    case Run::Running: break;
    }
    const int current = CurrentEntry(call, g);
    if (EntrySeconds(call, g, current) >= 0) return kScpiTriggerIgnored;
    const int count = ListCount(call, g);
    if (current + 1 < count) RunFrom(call, g, current + 1);
    else if (ReadText(call, kRepetition, g) != "SING") RunFrom(call, g, 0);
    return 0;
}

int Signal(TreeCall &call) {
    SequencerPlay play;
    call.AnswerInt(SequencerPlaying(call, Generator(call), &play) ? 1 : 0);
    return 0;
}

int Current(TreeCall &call) {
    call.AnswerInt(CurrentEntry(call, Generator(call)));
    return 0;
}

// The options of the pool files the list plays, each once, in pool order.
int UsedOptions(TreeCall &call) {
    const int g = Generator(call);
    const int files = PoolCount(call, g), entries = ListCount(call, g);
    std::vector<bool> used(static_cast<size_t>(files), false);
    for (int i = 0; i < entries; ++i) {
        const int at = FindPoolFile(call, g, EntryText(call, g, kSignal, i));
        if (at >= 0) used[static_cast<size_t>(at)] = true;
    }
    std::vector<std::string> options;
    for (int k = 0; k < files; ++k) {
        if (!used[static_cast<size_t>(k)]) continue;
        const std::string text = PoolFileAt(call, g, k).options;
        if (!text.empty() && std::find(options.begin(), options.end(), text) == options.end()) options.push_back(text);
    }
    std::string joined;
    for (const std::string &o : options) {
        if (!joined.empty()) joined += ',';
        joined += o;
    }
    call.AnswerString(joined);
    return 0;
}

// Waiting past the trigger timeout, or playing an entry whose signal the
// downloaded pool does not have, shows here.
int Reliability(TreeCall &call) {
    const int g = Generator(call);
    int code = kReliable;
    std::string info;
    const Run run = RunState(call, g);
    if (run == Run::Waiting && WaitedSeconds(call, g) > ReadNumber(call, kTriggerTimeout, g)) code = kTriggerTimedOut;
    if (run == Run::Running && ListCount(call, g) > 0) {
        SequencerPlay play;
        if (!SequencerPlaying(call, g, &play)) {
            code = kFileNotFound;
            info = EntryText(call, g, kSignal, CurrentEntry(call, g));
        }
    }
    call.AnswerInt(code);
    call.AnswerString(ReliabilityText(code));
    call.AnswerString(info);
    return 0;
}

// "MARK:DEL <restart>,<marker 2>,<marker 3>,<marker 4>" sets those delays.
int MarkerDelays(TreeCall &call) {
    const int g = Generator(call);
    constexpr Read kDelays[] = {kRestartMarkerDelay, kMarker2Delay, kMarker3Delay, kMarker4Delay};
    for (size_t k = 0; k < std::size(kDelays); ++k) {
        if (call.IsQuery()) call.AnswerReal(ReadNumber(call, kDelays[k], g));
        else WriteSetting(call, kDelays[k], g, FormatReal(call.Number(k)));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Building the pool
// ---------------------------------------------------------------------------
// A file is read and checked as it is added; one already in the pool stays
// where it is.
int AddFile(TreeCall &call) {
    const int g = Generator(call);
    const std::string name = call.Param(0);
    if (FindPoolFile(call, g, name) >= 0) return 0;
    const int count = PoolCount(call, g);
    if (count >= kPoolFiles) return call.Error(kScpiTooMuchData, "the pool is full");
    PoolFile file;
    if (!ReadPoolFile(call, name, &file)) return 0;
    SetPoolFile(call, g, count, file);
    SetPoolCount(call, g, count + 1);
    SetPoolDownloaded(call, g, false);
    return 0;
}

// "REM <index>,...": every index must be in the pool, or nothing goes; the
// files after a removed one move up.
int RemoveFiles(TreeCall &call) {
    const int g = Generator(call);
    if (call.ParamCount() == 0) return kScpiMissingParameter;
    const int count = PoolCount(call, g);
    std::vector<bool> removed(static_cast<size_t>(count), false);
    for (size_t k = 0; k < call.ParamCount(); ++k) {
        const double index = call.Number(k);
        if (!(index >= 0 && index < count)) return call.Error(kScpiDataOutOfRange, "no such pool index");
        removed[static_cast<size_t>(index)] = true;
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (removed[static_cast<size_t>(i)]) continue;
        if (kept != i) SetPoolFile(call, g, kept, PoolFileAt(call, g, i));
        ++kept;
    }
    SetPoolCount(call, g, kept);
    SetPoolDownloaded(call, g, false);
    return 0;
}

int ClearPool(TreeCall &call) {
    SetPoolCount(call, Generator(call), 0);
    SetPoolDownloaded(call, Generator(call), false);
    return 0;
}

std::string OverflowInfo(long long needed) {
    std::string info = "the pool needs ";
    info += FormatInt(needed);
    info += " samples, the ARB RAM holds ";
    info += FormatInt(kArbRamSamples);
    return info;
}

// The download reads every file again, as the RAM takes its samples: a file
// gone or damaged since it was added fails it, and nothing is downloaded.
int Download(TreeCall &call) {
    const int g = Generator(call);
    const int count = PoolCount(call, g);
    if (count == 0) return call.Error(kScpiSettingsConflict, "the pool is empty");
    if (PoolSamples(call, g) > kArbRamSamples) return call.Error(kScpiOutOfMemory, OverflowInfo(PoolSamples(call, g)));
    std::vector<PoolFile> files(static_cast<size_t>(count));
    long long samples = 0;
    for (int i = 0; i < count; ++i) {
        if (!ReadPoolFile(call, PoolFileAt(call, g, i).name, &files[static_cast<size_t>(i)])) return 0;
        samples += static_cast<long long>(files[static_cast<size_t>(i)].samples);
    }
    if (samples > kArbRamSamples) return call.Error(kScpiOutOfMemory, OverflowInfo(samples));
    for (int i = 0; i < count; ++i) SetPoolFile(call, g, i, files[static_cast<size_t>(i)]);
    SetPoolDownloaded(call, g, true);
    return 0;
}

void AnswerPoolState(TreeCall &call, bool yes) {
    if (PoolCount(call, Generator(call)) == 0) call.AnswerWord(kNotAvailable);
    else call.AnswerWord(yes ? "YES" : "NO");
}

int Valid(TreeCall &call) {
    AnswerPoolState(call, PoolSamples(call, Generator(call)) <= kArbRamSamples);
    return 0;
}

int Downloaded(TreeCall &call) {
    AnswerPoolState(call, PoolDownloaded(call, Generator(call)));
    return 0;
}

int RamRequired(TreeCall &call) {
    call.AnswerInt(Clamped(PoolSamples(call, Generator(call))));
    return 0;
}

int RamTotal(TreeCall &call) {
    call.AnswerInt(kArbRamSamples);
    return 0;
}

int MaximumIndex(TreeCall &call) {
    call.AnswerInt(PoolCount(call, Generator(call)) - 1);
    return 0;
}

// ---------------------------------------------------------------------------
// Queries per file and for all files
// ---------------------------------------------------------------------------
enum class FileValue { Name, Path, Options, Message, SampleRate, Samples, Crc, Reliability, Duration, Peak, PeakToAverage };

// A file whose samples, with those of the files before it, pass the RAM.
int FileReliability(const TreeCall &call, int g, int index) {
    long long samples = 0;
    for (int i = 0; i <= index; ++i) samples += static_cast<long long>(PoolFileAt(call, g, i).samples);
    return samples > kArbRamSamples ? kMemoryOverflow : kReliable;
}

template <FileValue What>
void AnswerFile(TreeCall &call, int g, int index) {
    const PoolFile f = PoolFileAt(call, g, index);
    switch (What) {
    case FileValue::Name: call.AnswerString(f.name); break;
    case FileValue::Path: call.AnswerString(call.FilePath(f.name)); break;
    case FileValue::Options: call.AnswerString(f.options); break;
    case FileValue::Message: call.AnswerString(ReliabilityText(FileReliability(call, g, index))); break;
    case FileValue::SampleRate: call.AnswerInt(static_cast<long long>(f.clockRateHz)); break;
    case FileValue::Samples: call.AnswerInt(static_cast<long long>(f.samples)); break;
    case FileValue::Crc: call.AnswerInt(f.crc ? 1 : 0); break;
    case FileValue::Reliability: call.AnswerInt(FileReliability(call, g, index)); break;
    case FileValue::Duration: call.AnswerReal(f.samples / f.clockRateHz); break;
    case FileValue::Peak: call.AnswerReal(f.peakOffsetDb); break;
    case FileValue::PeakToAverage: call.AnswerReal(f.peakOffsetDb + f.levelOffsetDb); break;
    }
}

constexpr bool IsText(FileValue what) {
    return what == FileValue::Name || what == FileValue::Path || what == FileValue::Options ||
           what == FileValue::Message;
}

template <FileValue What>
int OneFile(TreeCall &call) {
    const int g = Generator(call);
    const double index = call.Number(0);
    if (!(index >= 0 && index < PoolCount(call, g))) {
        call.AnswerWord(kNotAvailable);
        return call.Error(kScpiDataOutOfRange, "no such pool index");
    }
    AnswerFile<What>(call, g, static_cast<int>(index));
    return 0;
}

template <FileValue What>
int AllFiles(TreeCall &call) {
    const int g = Generator(call);
    const int count = PoolCount(call, g);
    if (count == 0) {
        if (IsText(What)) call.AnswerString("");
        else call.AnswerWord(kNotAvailable);
    }
    for (int i = 0; i < count; ++i) AnswerFile<What>(call, g, i);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kDelay = Real(0, 0.1);

#define QX_SEQ "SOURce:MOLV:GEN<1..32>:SEQuencer"
#define QX_APO QX_SEQ ":APOol"
#define QX_TSEQ "TRIGger:MOLV:GEN<1..32>:SEQuencer"
#define QX_FILE_ROWS(leaf, what)                                                                    \
    {.header = QX_APO leaf, .form = TreeForm::Query, .params = {kIntAny}, .handler = OneFile<what>}, \
    {.header = QX_APO leaf ":ALL", .form = TreeForm::Query, .handler = AllFiles<what>}

constexpr TreeRow kRows[] = {
    // State, repetition, ZIZI connector set
    {.header = QX_SEQ ":STATe", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff, .handler = State},
    {.header = QX_SEQ ":REPetition", .params = {Choice("SINGle|CONTinuous")}, .rst = "SING"},
    {.header = QX_SEQ ":RFSettings:ZIZI:CSET", .params = {Choice("GLOBal|LIST")}, .rst = "GLOB"},
    // Status
    {.header = QX_SEQ ":SIGNal", .form = TreeForm::Query, .handler = Signal},
    {.header = QX_SEQ ":CENTry", .form = TreeForm::Query, .handler = Current},
    {.header = QX_SEQ ":UOPTions", .form = TreeForm::Query, .handler = UsedOptions},
    {.header = QX_SEQ ":RELiability:ALL", .form = TreeForm::Query, .handler = Reliability},
    // Markers
    {.header = QX_SEQ ":RMARker:DELay", .params = {kDelay}, .rst = "0"},
    {.header = QX_SEQ ":WMARker<1..4>:DELay", .params = {kDelay}, .rst = "0"},
    {.header = QX_SEQ ":MARKer:DELay", .params = {kDelay, kDelay, kDelay, kDelay}, .handler = MarkerDelays},
    // Triggering
    {.header = QX_TSEQ ":MANual:EXECute", .form = TreeForm::Event, .handler = Trigger},
    {.header = QX_TSEQ ":ISMeasurement:SOURce", .params = {kString}, .rst = "\"None\"", .handler = CatalogName<kMeasurements>},
    {.header = QX_TSEQ ":ISMeasurement:CATalog", .form = TreeForm::Query, .handler = AnswerCatalog<kMeasurements>},
    {.header = QX_TSEQ ":ISTRigger:SOURce", .params = {kString}, .rst = "\"Manual\"",
     .handler = CatalogName<kTriggerSources>},
    {.header = QX_TSEQ ":ISTRigger:CATalog", .form = TreeForm::Query, .handler = AnswerCatalog<kTriggerSources>},
    {.header = QX_TSEQ ":TOUT", .params = {Real(0.01, 300)}, .rst = "1"},
    // The pool
    {.header = QX_APO ":FILE", .form = TreeForm::Set, .params = {kString}, .handler = AddFile},
    {.header = QX_APO ":REMove", .form = TreeForm::Set, .params = {kIntAny}, .repeatLast = true,
     .handler = RemoveFiles},
    {.header = QX_APO ":CLEar", .form = TreeForm::Event, .handler = ClearPool},
    {.header = QX_APO ":DOWNload", .form = TreeForm::Event, .handler = Download},
    {.header = QX_APO ":VALid", .form = TreeForm::Query, .handler = Valid},
    {.header = QX_APO ":LOADed", .form = TreeForm::Query, .handler = Downloaded},
    {.header = QX_APO ":RREQuired", .form = TreeForm::Query, .handler = RamRequired},
    {.header = QX_APO ":RTOTal", .form = TreeForm::Query, .handler = RamTotal},
    {.header = QX_APO ":MINDex", .form = TreeForm::Query, .handler = MaximumIndex},
    QX_FILE_ROWS(":WAVeform", FileValue::Name),
    QX_FILE_ROWS(":PATH", FileValue::Path),
    QX_FILE_ROWS(":ROPTions", FileValue::Options),
    QX_FILE_ROWS(":RMESsage", FileValue::Message),
    QX_FILE_ROWS(":SRATe", FileValue::SampleRate),
    QX_FILE_ROWS(":SAMPles", FileValue::Samples),
    QX_FILE_ROWS(":CRCProtection", FileValue::Crc),
    QX_FILE_ROWS(":RELiability", FileValue::Reliability),
    QX_FILE_ROWS(":DURation", FileValue::Duration),
    QX_FILE_ROWS(":POFFset", FileValue::Peak),
    QX_FILE_ROWS(":PAR", FileValue::PeakToAverage),
};
#undef QX_FILE_ROWS
#undef QX_SEQ
#undef QX_APO
#undef QX_TSEQ
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeSequencer = {"sequencer", kRows, std::size(kRows), kReads, std::size(kReads)};

}  // namespace qxemu
