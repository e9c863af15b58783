// The sequencer's model: the pool and the list in the generator's settings,
// and how a running sequencer moves from entry to entry on the device clock.
//
// A run starts from an entry at a moment ("#RI", "#RT"): from there each
// entry plays for its time (EntrySeconds), the list once or over and over as
// the repetition says; an entry that waits for a trigger holds the run until
// the manual trigger starts it again from the next entry.
#include "emulator/tree_sequencer.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "emulator/scpi_errors.h"
#include "emulator/tree_index.h"
#include "emulator/waveform_file.h"

namespace qxemu {
namespace seq {

std::string ReadText(const TreeCall &call, Read read, int g) { return call.Setting(TreeReadKey(kReads[read], g)); }

double ReadNumber(const TreeCall &call, Read read, int g) {
    return call.SettingNumber(TreeReadKey(kReads[read], g), std::nan(""));
}

void WriteSetting(TreeCall &call, Read read, int g, std::string_view value) {
    call.SetSetting(TreeReadKey(kReads[read], g), value);
}

namespace {

// "SOUR:MOLV:GEN<g>:SEQ#<rest>", appended piece by piece: GCC 12 at -O3
// warns falsely about a literal joined with a temporary string (-Wrestrict).
std::string Key(int g, std::string_view rest) {
    std::string key = "SOUR:MOLV:GEN";
    key += std::to_string(g);
    key += ":SEQ#";
    key += rest;
    return key;
}

// One field of a numbered item: "#P3N" is the name of pool file 3.
std::string ItemKey(int g, char kind, int index, char field) {
    std::string rest(1, kind);
    rest += std::to_string(index);
    rest += field;
    return Key(g, rest);
}

int Count(const TreeCall &call, std::string_view key) { return static_cast<int>(call.SettingNumber(key, 0)); }

// The pool files' fields.
constexpr char kPool = 'P';
constexpr char kName = 'N';
constexpr char kClock = 'C';
constexpr char kSamples = 'S';
constexpr char kLevelOffset = 'L';
constexpr char kPeakOffset = 'K';
constexpr char kCrc = 'R';
constexpr char kOptions = 'O';
constexpr char kList = 'L';

// The run: its state, the entry and the moment it (re)started from, and when
// it began to wait for its trigger.
constexpr std::string_view kRunState = "RS";
constexpr std::string_view kRunEntry = "RI";
constexpr std::string_view kRunStart = "RT";
constexpr std::string_view kRunWait = "RW";
constexpr std::string_view kWaiting = "WAIT";
constexpr std::string_view kRunning = "RUN";

constexpr std::string_view kIncrementWaits[] = {"USER", "MEAS", "TRIG"};
constexpr std::string_view kByCycles = "ACYC";
constexpr std::string_view kImmediately = "IMM";
constexpr std::string_view kRestartMarker = "RMAR";

bool WaitsForTrigger(std::string_view increment) {
    for (std::string_view w : kIncrementWaits)
        if (increment == w) return true;
    return false;
}

// The delay of the marker an entry's transition waits for, s.
double MarkerDelay(const TreeCall &call, int g, const std::string &transition) {
    if (transition == kRestartMarker) return ReadNumber(call, kRestartMarkerDelay, g);
    // "WMA1".."WMA4"
    const int marker = transition.size() == 4 ? transition[3] - '0' : 0;
    if (marker < 1 || marker > 4) return 0;
    return ReadNumber(call, static_cast<Read>(kMarker1Delay + (marker - 1)), g);
}

}  // namespace

// ---------------------------------------------------------------------------
// The pool
// ---------------------------------------------------------------------------
int PoolCount(const TreeCall &call, int g) { return Count(call, Key(g, "PN")); }
void SetPoolCount(TreeCall &call, int g, int count) { call.SetSetting(Key(g, "PN"), FormatInt(count)); }

PoolFile PoolFileAt(const TreeCall &call, int g, int index) {
    PoolFile f;
    f.name = call.Setting(ItemKey(g, kPool, index, kName));
    f.clockRateHz = call.SettingNumber(ItemKey(g, kPool, index, kClock), 0);
    f.samples = call.SettingNumber(ItemKey(g, kPool, index, kSamples), 0);
    f.levelOffsetDb = call.SettingNumber(ItemKey(g, kPool, index, kLevelOffset), 0);
    f.peakOffsetDb = call.SettingNumber(ItemKey(g, kPool, index, kPeakOffset), 0);
    f.crc = call.Setting(ItemKey(g, kPool, index, kCrc)) == "1";
    f.options = call.Setting(ItemKey(g, kPool, index, kOptions));
    return f;
}

void SetPoolFile(TreeCall &call, int g, int index, const PoolFile &f) {
    call.SetSetting(ItemKey(g, kPool, index, kName), f.name);
    call.SetSetting(ItemKey(g, kPool, index, kClock), FormatReal(f.clockRateHz));
    call.SetSetting(ItemKey(g, kPool, index, kSamples), FormatReal(f.samples));
    call.SetSetting(ItemKey(g, kPool, index, kLevelOffset), FormatReal(f.levelOffsetDb));
    call.SetSetting(ItemKey(g, kPool, index, kPeakOffset), FormatReal(f.peakOffsetDb));
    call.SetSetting(ItemKey(g, kPool, index, kCrc), f.crc ? "1" : "0");
    call.SetSetting(ItemKey(g, kPool, index, kOptions), f.options);
}

int FindPoolFile(const TreeCall &call, int g, std::string_view name) {
    const int count = PoolCount(call, g);
    for (int i = 0; i < count; ++i)
        if (call.Setting(ItemKey(g, kPool, i, kName)) == name) return i;
    return -1;
}

long long PoolSamples(const TreeCall &call, int g) {
    long long total = 0;
    const int count = PoolCount(call, g);
    for (int i = 0; i < count; ++i)
        total += static_cast<long long>(call.SettingNumber(ItemKey(g, kPool, i, kSamples), 0));
    return total;
}

bool PoolDownloaded(const TreeCall &call, int g) { return call.Setting(Key(g, "PD")) == "1"; }
void SetPoolDownloaded(TreeCall &call, int g, bool downloaded) { call.SetSetting(Key(g, "PD"), downloaded ? "1" : "0"); }

bool ReadPoolFile(TreeCall &call, const std::string &name, PoolFile *file) {
    std::string data;
    if (const int rc = call.ReadFile(name, &data)) {
        call.Error(rc, name);
        return false;
    }
    qxwave::Header header;
    qxwave::ReadError problem = qxwave::ReadHeader(data, &header);
    if (problem == qxwave::ReadError::None) problem = qxwave::SamplesIntact(data, header);
    if (problem != qxwave::ReadError::None) {
        std::string info = name;
        info += ": ";
        info += qxwave::ReadErrorText(problem);
        call.Error(kScpiDataCorruptOrStale, info);
        return false;
    }
    file->name = name;
    file->clockRateHz = header.clockRateHz;
    file->samples = header.samples;
    file->levelOffsetDb = header.levelOffsetDb;
    file->peakOffsetDb = header.peakOffsetDb;
    file->crc = header.crc;
    file->options = header.options;
    return true;
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------
int ListCount(const TreeCall &call, int g) { return Count(call, Key(g, "LN")); }

void SetListCount(TreeCall &call, int g, int count) {
    // Entries beyond the old count may hold what a longer list left there.
    for (int i = ListCount(call, g); i < count; ++i)
        for (const Field *field : kFields) SetEntry(call, g, *field, i, "");
    call.SetSetting(Key(g, "LN"), FormatInt(count));
}

std::string EntryText(const TreeCall &call, int g, const Field &field, int index) {
    std::string text = call.Setting(ItemKey(g, kList, index, field.letter));
    return text.empty() ? std::string(field.fallback) : text;
}

double EntryNumber(const TreeCall &call, int g, const Field &field, int index) {
    const std::string key = ItemKey(g, kList, index, field.letter);
    const double fallback = std::strtod(field.fallback, nullptr);
    return call.SettingNumber(key, fallback);
}

void SetEntry(TreeCall &call, int g, const Field &field, int index, std::string_view value) {
    call.SetSetting(ItemKey(g, kList, index, field.letter), value);
}

void CopyEntry(TreeCall &call, int g, int from, int to) {
    for (const Field *field : kFields)
        call.SetSetting(ItemKey(g, kList, to, field->letter), call.Setting(ItemKey(g, kList, from, field->letter)));
}

void SwapEntries(TreeCall &call, int g, int a, int b) {
    for (const Field *field : kFields) {
        const std::string ka = ItemKey(g, kList, a, field->letter), kb = ItemKey(g, kList, b, field->letter);
        const std::string va = call.Setting(ka);
        call.SetSetting(ka, call.Setting(kb));
        call.SetSetting(kb, va);
    }
}

// ---------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------
bool EntryWave(const TreeCall &call, int g, int index, PoolFile *file) {
    if (!PoolDownloaded(call, g)) return false;
    const int at = FindPoolFile(call, g, EntryText(call, g, kSignal, index));
    if (at < 0) return false;
    *file = PoolFileAt(call, g, at);
    return file->clockRateHz > 0;
}

// A timed entry plays its dwell time, or its ARB cycles of its waveform
// (its dwell time when it has none); a transition at a marker waits for the
// waveform's next restart after that, then for the marker's delay.
double EntrySeconds(const TreeCall &call, int g, int index) {
    const std::string increment = EntryText(call, g, kIncrement, index);
    if (WaitsForTrigger(increment)) return -1;
    PoolFile wave;
    const bool hasWave = EntryWave(call, g, index, &wave);
    const double waveSeconds = hasWave ? wave.samples / wave.clockRateHz : 0;
    double seconds = EntryNumber(call, g, kDwell, index);
    if (increment == kByCycles && hasWave) seconds = EntryNumber(call, g, kCycles, index) * waveSeconds;
    const std::string transition = EntryText(call, g, kTransition, index);
    if (transition != kImmediately && waveSeconds > 0) {
        seconds = std::ceil(seconds / waveSeconds - 1e-9) * waveSeconds;
        seconds += MarkerDelay(call, g, transition);
    }
    return seconds;
}

int StartEntry(const TreeCall &call, int g) {
    const int count = ListCount(call, g);
    const int index = static_cast<int>(ReadNumber(call, kCurrentIndex, g));
    return index < 0 || index >= count ? 0 : index;
}

Run RunState(const TreeCall &call, int g) {
    if (ReadText(call, kState, g) != "ON") return Run::Off;
    const std::string state = call.Setting(Key(g, kRunState));
    if (state == kRunning) return Run::Running;
    return state == kWaiting ? Run::Waiting : Run::Off;
}

void StopRun(TreeCall &call, int g) { call.SetSetting(Key(g, kRunState), ""); }

void WaitForTrigger(TreeCall &call, int g) {
    call.SetSetting(Key(g, kRunState), kWaiting);
    call.SetSetting(Key(g, kRunWait), FormatReal(call.ElapsedMs()));
}

void RunFrom(TreeCall &call, int g, int from) {
    call.SetSetting(Key(g, kRunState), kRunning);
    call.SetSetting(Key(g, kRunEntry), FormatInt(from));
    call.SetSetting(Key(g, kRunStart), FormatReal(call.ElapsedMs()));
}

double WaitedSeconds(const TreeCall &call, int g) {
    if (RunState(call, g) != Run::Waiting) return 0;
    return (call.ElapsedMs() - call.SettingNumber(Key(g, kRunWait), call.ElapsedMs())) / 1000.0;
}

// From the run's start entry, each entry's time is taken off the time since
// the start until it runs out. A run over and over that comes round with
// every entry timed goes on with the time left over one whole pass.
int CurrentEntry(const TreeCall &call, int g) {
    const int count = ListCount(call, g);
    if (count == 0) return 0;
    if (RunState(call, g) != Run::Running) return StartEntry(call, g);
    int index = static_cast<int>(call.SettingNumber(Key(g, kRunEntry), 0));
    if (index < 0 || index >= count) index = 0;
    double left = (call.ElapsedMs() - call.SettingNumber(Key(g, kRunStart), call.ElapsedMs())) / 1000.0;
    const bool once = ReadText(call, kRepetition, g) == "SING";
    bool wrapped = false;
    for (int steps = 0; steps < 2 * count + 1; ++steps) {
        const double seconds = EntrySeconds(call, g, index);
        if (seconds < 0 || left < seconds) return index;
        left -= seconds;
        if (index + 1 < count) {
            ++index;
            continue;
        }
        if (once) return index;
        index = 0;
        if (wrapped) continue;
        wrapped = true;
        double pass = 0;
        for (int i = 0; i < count && pass >= 0; ++i) {
            const double s = EntrySeconds(call, g, i);
            pass = s < 0 ? -1 : pass + s;
        }
        if (pass > 0) left = std::fmod(left, pass);
    }
    return index;
}

}  // namespace seq

// ---------------------------------------------------------------------------
// What the signal model reads
// ---------------------------------------------------------------------------
bool SequencerOn(const TreeCall &call, int generator) {
    return seq::RunState(call, generator) != seq::Run::Off;
}

bool SequencerPlaying(const TreeCall &call, int generator, SequencerPlay *play) {
    if (seq::RunState(call, generator) != seq::Run::Running || seq::ListCount(call, generator) == 0) return false;
    const int index = seq::CurrentEntry(call, generator);
    seq::PoolFile wave;
    if (!seq::EntryWave(call, generator, index, &wave)) return false;
    play->index = index;
    play->frequencyHz = seq::EntryNumber(call, generator, seq::kFrequency, index);
    play->levelDbm = seq::EntryNumber(call, generator, seq::kLevel, index);
    play->clockRateHz = wave.clockRateHz;
    play->levelOffsetDb = wave.levelOffsetDb;
    play->peakOffsetDb = wave.peakOffsetDb;
    return true;
}

}  // namespace qxemu
