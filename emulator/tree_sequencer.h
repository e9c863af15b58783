// The sequencer of the emulator (tree_sequencer.cpp): its waveform pool and
// its list as the two areas of its command tree keep them
// (tree_sequencer_pool.cpp, tree_sequencer_list.cpp), how it plays, and what
// it tells the signal model.
//
// Everything lives in settings of the generator's own: the pool under
// "SOUR:MOLV:GEN<n>:SEQ#P...", the list under "SOUR:MOLV:GEN<n>:SEQ#L..." (one
// key per field of each entry; an empty or missing one has the field's
// default), the run under "SOUR:MOLV:GEN<n>:SEQ#R...".
#pragma once

#include <string>
#include <string_view>

#include "emulator/tree.h"

namespace qxemu {

// ---------------------------------------------------------------------------
// What the signal model reads
// ---------------------------------------------------------------------------
// The entry a running sequencer plays, with its waveform.
struct SequencerPlay {
    int index = 0;
    double frequencyHz = 0;
    double levelDbm = 0;       // RMS level of the entry
    double clockRateHz = 0;    // of the waveform
    double levelOffsetDb = 0;  // the waveform's RMS below full scale
    double peakOffsetDb = 0;   // its peak relative to full scale
};

// The sequencer is on: running, or waiting for its trigger.
bool SequencerOn(const TreeCall &call, int generator);
// False while it waits, is off, or its current entry's signal is not in the
// downloaded pool: then it sends nothing.
bool SequencerPlaying(const TreeCall &call, int generator, SequencerPlay *play);

namespace seq {

// ---------------------------------------------------------------------------
// The settings the sequencer reads, each by the key of its row (see tree.h);
// listed by its pool area.
// ---------------------------------------------------------------------------
#define QXEMU_SEQUENCER_READS(X)                                     \
    X(kState, "SOUR:MOLV:GEN<n>:SEQ:STAT")                           \
    X(kRepetition, "SOUR:MOLV:GEN<n>:SEQ:REP")                       \
    X(kTriggerSource, "TRIG:MOLV:GEN<n>:SEQ:ISTR:SOUR")              \
    X(kTriggerTimeout, "TRIG:MOLV:GEN<n>:SEQ:TOUT")                  \
    X(kRestartMarkerDelay, "SOUR:MOLV:GEN<n>:SEQ:RMAR:DEL")          \
    X(kMarker1Delay, "SOUR:MOLV:GEN<n>:SEQ:WMAR1:DEL")               \
    X(kMarker2Delay, "SOUR:MOLV:GEN<n>:SEQ:WMAR2:DEL")               \
    X(kMarker3Delay, "SOUR:MOLV:GEN<n>:SEQ:WMAR3:DEL")               \
    X(kMarker4Delay, "SOUR:MOLV:GEN<n>:SEQ:WMAR4:DEL")               \
    X(kCurrentIndex, "SOUR:MOLV:GEN<n>:SEQ:LIST:IND")                \
    X(kFillStart, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:SIND")             \
    X(kFillRange, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:RANG")             \
    X(kFillFrequencyKeep, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:FREQ:KEEP") \
    X(kFillFrequency, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:FREQ:SVAL")    \
    X(kFillFrequencyStep, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:FREQ:INCR") \
    X(kFillGainKeep, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:DGA:KEEP")      \
    X(kFillGain, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:DGA:SVAL")          \
    X(kFillGainStep, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:DGA:INCR")      \
    X(kFillLevelKeep, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:LRMS:KEEP")    \
    X(kFillLevel, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:LRMS:SVAL")        \
    X(kFillLevelStep, "SOUR:MOLV:GEN<n>:SEQ:LIST:FILL:LRMS:INCR")

enum Read : size_t { QXEMU_SEQUENCER_READS(QXEMU_TREE_READ_NAME) };
inline constexpr const char *kReads[] = {QXEMU_SEQUENCER_READS(QXEMU_TREE_READ_KEY)};

std::string ReadText(const TreeCall &call, Read read, int g);
// The checked rows all have a *RST value, so the fallback never applies.
double ReadNumber(const TreeCall &call, Read read, int g);
void WriteSetting(TreeCall &call, Read read, int g, std::string_view value);

// ---------------------------------------------------------------------------
// Limits of the instrument
// ---------------------------------------------------------------------------
inline constexpr int kListEntries = 2000;
inline constexpr int kPoolFiles = 256;
// The ARB RAM the pool is downloaded into, in samples.
inline constexpr long long kArbRamSamples = 1 << 20;

// ---------------------------------------------------------------------------
// The pool
// ---------------------------------------------------------------------------
struct PoolFile {
    std::string name;
    double clockRateHz = 0;
    double samples = 0;
    double levelOffsetDb = 0;
    double peakOffsetDb = 0;
    bool crc = false;
    std::string options;
};

int PoolCount(const TreeCall &call, int g);
PoolFile PoolFileAt(const TreeCall &call, int g, int index);
void SetPoolFile(TreeCall &call, int g, int index, const PoolFile &file);
void SetPoolCount(TreeCall &call, int g, int count);
// The pool index of the file `name`, or -1.
int FindPoolFile(const TreeCall &call, int g, std::string_view name);
// The samples the pool needs in the ARB RAM.
long long PoolSamples(const TreeCall &call, int g);
// The pool as it is now is downloaded; any change of the pool undoes it.
bool PoolDownloaded(const TreeCall &call, int g);
void SetPoolDownloaded(TreeCall &call, int g, bool downloaded);
// Reads and checks a file of the mass memory as the pool takes it; false
// when it is missing or damaged, with the instrument's error queued.
bool ReadPoolFile(TreeCall &call, const std::string &name, PoolFile *file);

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------
// One field of an entry: the letter of its key and its default as stored.
struct Field {
    char letter;
    const char *fallback;
};
inline constexpr Field kSignal = {'S', ""};
inline constexpr Field kFrequency = {'F', "1200000000"};
inline constexpr Field kLevel = {'L', "-30"};
inline constexpr Field kGain = {'G', "0"};
inline constexpr Field kDwell = {'D', "0.5"};
inline constexpr Field kCycles = {'A', "1"};
inline constexpr Field kIncrement = {'I', "DTIM"};
inline constexpr Field kTransition = {'T', "IMM"};
inline constexpr Field kZizi = {'Z', ""};
inline constexpr const Field *kFields[] = {&kSignal, &kFrequency, &kLevel, &kGain, &kDwell,
                                           &kCycles, &kIncrement, &kTransition, &kZizi};

int ListCount(const TreeCall &call, int g);
// Sets the count; entries that come in start with every field's default.
void SetListCount(TreeCall &call, int g, int count);
std::string EntryText(const TreeCall &call, int g, const Field &field, int index);
double EntryNumber(const TreeCall &call, int g, const Field &field, int index);
void SetEntry(TreeCall &call, int g, const Field &field, int index, std::string_view value);
// Every field of entry `from` to entry `to`.
void CopyEntry(TreeCall &call, int g, int from, int to);
void SwapEntries(TreeCall &call, int g, int a, int b);

// ---------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------
// How long entry `index` plays before the sequencer moves on, in seconds
// (its dwell time or its ARB cycles, up to its transition's marker); a
// negative value for an entry that waits for a trigger.
double EntrySeconds(const TreeCall &call, int g, int index);
// The entry that plays now (the start entry while the sequencer is off or
// waits).
int CurrentEntry(const TreeCall &call, int g);
// The entry the sequencer starts from.
int StartEntry(const TreeCall &call, int g);
enum class Run { Off, Waiting, Running };
Run RunState(const TreeCall &call, int g);
// Switches the run: off, waiting for the trigger, or playing from entry
// `from` as of now.
void StopRun(TreeCall &call, int g);
void WaitForTrigger(TreeCall &call, int g);
void RunFrom(TreeCall &call, int g, int from);
// How long the sequencer has waited for its trigger, in seconds.
double WaitedSeconds(const TreeCall &call, int g);
// The waveform of an entry's signal in the downloaded pool, false when none.
bool EntryWave(const TreeCall &call, int g, int index, PoolFile *file);

}  // namespace seq
}  // namespace qxemu
