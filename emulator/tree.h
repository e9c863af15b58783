// The emulator's command tree as data: one row per command, grouped in areas.
//
// ROW FORMAT
// ----------
// header   SCPI notation, declared once: upper case is the short form, the
//          whole word the long form; the parser accepts exactly one of them,
//          in any case. "<lo..hi>" after a mnemonic declares a numeric suffix
//          and its range (an omitted suffix means 1); "[...]" marks an
//          optional node; a leading "*" makes a common command. No "?": the
//          query form is chosen by `form`.
// form     which forms exist: Set+query, set only, query only, event (a set
//          without parameters, e.g. INIT).
// params   the parameters of the set form (and the stored value), in order,
//          at most kTreeMaxParams; the count is the number of entries whose
//          kind is not None. For a query-only row they are the query's
//          parameters; the query of a set+query row takes none, or
//          MINimum/MAXimum/DEFault for a number, or, when the row has a
//          handler, up to the declared ones (e.g. MMEM:DATA? 'name'). With `repeatLast` the last may appear 0..n times
//          (comma lists). Kinds: Real and Int (range min..max, MINimum/MAXimum/
//          DEFault accepted, NAN/INF are out of range unless min/max are
//          infinite), Bool (ON/OFF/1/0), Mnemonic (choices "CW|DTONe|ARB" in the
//          same SCPI notation; answered in short upper-case form; an empty
//          choice "" is written as "|" at the start, e.g. "|IQ1I|IQ3I"),
//          String (quoted; answered in double quotes), Block (arbitrary block,
//          answered as a definite block), Text (anything up to the next comma,
//          kept as sent).
// rst      the value after *RST, in the instrument's own answer format (e.g.
//          "1200000000", "-30", "CW", "OFF", "\"\""); nullptr: a query before
//          any set answers the handler's or the kind's empty value.
// boolStyle   how booleans are answered: OneZero ("1"/"0") or OnOff.
// handler  optional; called for the set and the query form after the
//          parameters are checked; computes answers or adds side effects
//          (see TreeCall). Result measurements ("FETC...?", "READ...?") are
//          query-only rows with a handler that answers e.g. AnswerInt(0)
//          (reliability) then AnswerReal(...) per value.
//
// A setting is stored under its expanded key: short forms, suffixes written
// out, optional nodes dropped, e.g. "SOUR:MOLV:GEN3:RFS:FREQ". Set then query
// gives back the value in the instrument's format: reals as an instrument
// prints them (integral values without fraction, others with up to 12
// significant digits, exponent "E"), mnemonics short upper case, booleans per
// row, strings in double quotes, several parameters joined by ",".
// Unknown headers give -113, a suffix out of range -114, a value out of range
// -222, an unknown mnemonic -224, wrong parameter counts -108/-109.
//
// AREAS
// -----
// Each area file defines its rows as a constant array and one TreeArea:
//
//   // emulator/tree_generator.cpp
//   #include "emulator/tree.h"
//   namespace qxemu {
//   namespace {
//   constexpr TreeRow kRows[] = {
//       {.header = "SOURce:MOLV:GEN<1..32>:RFSettings:FREQuency",
//        .params = {{.kind = TreeKind::Real, .min = 70e6, .max = 6e9}},
//        .rst = "1200000000"},
//       {.header = "SOURce:MOLV:GEN<1..32>:STATe",
//        .params = {{.kind = TreeKind::Bool}}, .rst = "OFF",
//        .boolStyle = TreeBool::OnOff},
//       {.header = "SOURce:MOLV:GEN<1..32>:BBMode",
//        .params = {{.kind = TreeKind::Mnemonic, .choices = "CW|DTONe|ARB"}}, .rst = "CW"},
//       {.header = "ROUTe:MOLV:GEN<1..32>", .form = TreeForm::Query, .handler = GeneratorRouting},
//   };
//   static_assert(TreeRowsValid(kRows));
//   }  // namespace
//   extern const TreeArea kTreeGenerator = {"generator", kRows, std::size(kRows)};
//   }  // namespace qxemu
//
// The areas of the tree, each defined in its own file and listed, in search
// order, in tree_areas.cpp:
//   kTreeSystem     emulator/tree_system.cpp     common commands, SYSTem, FORMat, MMEMory
//   kTreeGenerator  emulator/tree_generator.cpp  generator RF, IQ, dual tone, routing and scenarios,
//                                                the analyzer RF front-end
//   kTreePower      emulator/tree_power.cpp      power measurement configuration and results, and
//                                                the measurement control of every kind
//   kTreeList       emulator/tree_list.cpp       generator list mode: entries, range, stepping, running
//   kTreeArb        emulator/tree_arb.cpp        ARB playback: waveform files, markers, trigger, segments
//   kTreeSequencer  emulator/tree_sequencer_pool.cpp  sequencer state, triggering, markers, status and
//                                                its waveform pool (model: tree_sequencer.cpp)
//   kTreeSequencerList emulator/tree_sequencer_list.cpp  sequencer list: entries, fields, filling
//   kTreeSpectrum   emulator/tree_spectrum.cpp   spectrum measurement: sweep, zero span, traces, markers
//   kTreeFft        emulator/tree_fft.cpp        FFT spectrum measurement: capture, peak search, traces
//   kTreeSensor     emulator/tree_sensor.cpp     external power sensor: configuration, zeroing, results
//   kTreePathloss   emulator/tree_pathloss.cpp   path loss: frequency lists, steps, results, abort,
//                                                stop and clear
//   kTreeIqvsSlot   emulator/tree_iqvsslot.cpp   IQ versus slot configuration, start and results
//   kTreeIqRecorder emulator/tree_iqrecorder.cpp IQ recorder configuration, start, recording and file
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace qxemu {

enum class TreeKind : uint8_t { None, Real, Int, Bool, Mnemonic, String, Block, Text };
enum class TreeForm : uint8_t { SetQuery, Set, Query, Event };
enum class TreeBool : uint8_t { OneZero, OnOff };

inline constexpr int kTreeMaxParams = 6;
inline constexpr double kTreeUnbounded = std::numeric_limits<double>::infinity();

struct TreeParam {
    TreeKind kind = TreeKind::None;
    double min = -kTreeUnbounded;
    double max = kTreeUnbounded;
    const char *choices = nullptr;  // Mnemonic: "CW|DTONe|ARB"
};

// Shorthands for the parameters of an area's rows.
constexpr TreeParam Real(double min, double max) { return {.kind = TreeKind::Real, .min = min, .max = max}; }
constexpr TreeParam Int(double min, double max) { return {.kind = TreeKind::Int, .min = min, .max = max}; }
constexpr TreeParam Choice(const char *choices) { return {.kind = TreeKind::Mnemonic, .choices = choices}; }
inline constexpr TreeParam kBool = {.kind = TreeKind::Bool};
inline constexpr TreeParam kRealAny = {.kind = TreeKind::Real};
inline constexpr TreeParam kIntAny = {.kind = TreeKind::Int};
inline constexpr TreeParam kString = {.kind = TreeKind::String};
inline constexpr TreeParam kText = {.kind = TreeKind::Text};

class TreeCall;
// Returns 0 when done, a negative SCPI error number to queue that error, or
// kTreeDefault to let the engine store (set) or answer (query) as usual, or
// kTreeWait after call.WaitForOperation(): the engine calls again later.
using TreeHandler = int (*)(TreeCall &call);
inline constexpr int kTreeDefault = 1;
inline constexpr int kTreeWait = 2;

struct TreeRow {
    const char *header = nullptr;
    TreeForm form = TreeForm::SetQuery;
    TreeParam params[kTreeMaxParams] = {};
    bool repeatLast = false;
    const char *rst = nullptr;
    TreeBool boolStyle = TreeBool::OneZero;
    TreeHandler handler = nullptr;
};

// SETTINGS READ BY KEY
// A handler that reads a setting by key (its own area's or another's) names
// the row by its expanded key with "<n>" for the instance number, e.g.
// "SOUR:MOLV:GEN<n>:RFS:FREQ", and its area lists every such key in `reads`.
// Building the tree checks them: Start fails when one names no row, or a row
// without a *RST value. So a handler takes the row's own *RST value before any
// set, never a fallback of its own, and a renamed row cannot go unnoticed.
// An area declares its reads once, as an X-macro list of (name, key) from
// which both an enum and the key array are made:
//   #define POWER_READS(X) X(kAnalyzerFrequency, "CONF:MOLV:MEAS<n>:RFS:FREQ") ...
//   enum PowerRead : size_t { POWER_READS(QXEMU_TREE_READ_NAME) };
//   constexpr const char *kReads[] = {POWER_READS(QXEMU_TREE_READ_KEY)};
#define QXEMU_TREE_READ_NAME(name, key) name,
#define QXEMU_TREE_READ_KEY(name, key) key,

inline constexpr std::string_view kTreeInstance = "<n>";

// The key of `pattern` for one instance: "SOUR:MOLV:GEN<n>:STAT", 3 -> "SOUR:MOLV:GEN3:STAT".
inline std::string TreeReadKey(std::string_view pattern, int instance) {
    const size_t at = pattern.find(kTreeInstance);
    if (at == std::string_view::npos) return std::string(pattern);
    std::string key(pattern.substr(0, at));
    key += std::to_string(instance);
    key += pattern.substr(at + kTreeInstance.size());
    return key;
}

struct TreeArea {
    const char *name;
    const TreeRow *rows;
    size_t count;
    const char *const *reads = nullptr;  // settings its handlers read by key (see above)
    size_t readCount = 0;
};

extern const TreeArea kTreeSystem;
extern const TreeArea kTreeGenerator;
extern const TreeArea kTreePower;
extern const TreeArea kTreeList;
extern const TreeArea kTreeArb;
extern const TreeArea kTreeSequencer;
extern const TreeArea kTreeSequencerList;
extern const TreeArea kTreeSpectrum;
extern const TreeArea kTreeFft;
extern const TreeArea kTreeSensor;
extern const TreeArea kTreePathloss;
extern const TreeArea kTreeIqvsSlot;
extern const TreeArea kTreeIqRecorder;

// What a handler sees and may do. Valid only during the call; the device lock
// is held, so a handler must not block (use WaitForOperation instead).
struct CallContext;  // the engine's side of a call (device.h)
struct Station;      // emulator/station.h

class TreeCall {
public:
    explicit TreeCall(CallContext &context) : context_(context) {}

    const TreeRow &Row() const;
    bool IsQuery() const;
    // The expanded key of this command, e.g. "SOUR:MOLV:GEN3:RFS:FREQ".
    const std::string &Key() const;
    // Numeric suffixes of the header in order (an omitted one counts as 1);
    // Suffix(0) of "SOUR:MOLV:GEN3:DTON:OFR2" is 3, Suffix(1) is 2.
    int Suffix(size_t index) const;
    size_t SuffixCount() const;

    // Parameters as received and checked: numbers as their value, mnemonics in
    // short upper-case form, strings unquoted, blocks as their bytes. Queries
    // may carry parameters too (e.g. MMEM:DATA? 'name', FREQ? MAX).
    size_t ParamCount() const;
    const std::string &Param(size_t index) const;
    double Number(size_t index) const;  // NaN if not a number

    // Settings store (any key; a row's *RST value when never set, "" if none).
    std::string Setting(std::string_view key) const;
    double SettingNumber(std::string_view key, double fallback) const;
    void SetSetting(std::string_view key, std::string_view value);

    // The external power sensor and the cables attached to the connectors.
    const Station &Attached() const;
    // Mass memory: a file's bytes (0, or the SCPI error of MassMemory::Read),
    // and the absolute path the instrument reports for a name.
    int ReadFile(std::string_view name, std::string *data) const;
    std::string FilePath(std::string_view name) const;
    // Queues `code` with `info` after its standard text ("-230,\"Data corrupt
    // or stale;<info>\""); returns 0, for a handler that has then done its part.
    int Error(int code, std::string_view info);

    // Seeded noise, uniform in -1..1, repeatable for a given seed.
    double Noise();
    // Milliseconds since the device started, on the monotonic clock: the time
    // base of whatever runs by itself (list and sequencer steps, zeroing).
    double ElapsedMs() const;

    // Timed operations of the device (duration Options::operationMs unless
    // given): while one runs, *OPC? and *WAI wait and *OPC completes later.
    void StartOperation(std::string_view name, int durationMs = -1);
    void StopOperation(std::string_view name);
    bool OperationRunning(std::string_view name) const;
    bool OperationEverRun(std::string_view name) const;
    // Makes the engine call the handler again once `name` has ended; the
    // handler then returns kTreeWait. On that later call Resumed() is true.
    // READ-style queries: start, wait, then answer as FETC does:
    //   if (!call.Resumed()) { call.StartOperation(op); call.WaitForOperation(op); return kTreeWait; }
    void WaitForOperation(std::string_view name);
    bool Resumed() const;

    // Response building (queries). Several values are joined with ",".
    void AnswerReal(double value);       // instrument number format; NaN -> "NAN"
    void AnswerInt(long long value);
    void AnswerWord(std::string_view word);   // "NAV", "INV", "RUN", ... as is
    void AnswerString(std::string_view text); // in double quotes, quotes doubled
    // A definite block ("#(len)" from 10 digits on) of 32-bit integers,
    // little-endian (the integer format the driver reads by default).
    void AnswerInt32Block(const int32_t *values, size_t count);
    void AnswerBlock(std::string_view bytes);
    void AnswerRaw(std::string_view text);    // appended without separator

    CallContext &Internal() { return context_; }  // for the engine's own system area

private:
    CallContext &context_;
};

// Compile-time checks of an area's rows: header present, ranges ordered,
// parameters contiguous, choices only on mnemonic parameters.
consteval bool TreeRowValid(const TreeRow &row) {
    if (row.header == nullptr || row.header[0] == '\0') return false;
    bool ended = false;
    for (const TreeParam &p : row.params) {
        if (p.kind == TreeKind::None) { ended = true; continue; }
        if (ended) return false;
        if (!(p.min <= p.max)) return false;
        if ((p.kind == TreeKind::Mnemonic) != (p.choices != nullptr)) return false;
    }
    if (row.form == TreeForm::Event && row.params[0].kind != TreeKind::None) return false;
    return true;
}

template <size_t N>
consteval bool TreeRowsValid(const TreeRow (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (!TreeRowValid(rows[i])) return false;
    return true;
}

}  // namespace qxemu
