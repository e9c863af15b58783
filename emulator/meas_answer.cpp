// READ/FETCh, reliability and data format of the trace measurements.
#include "emulator/meas_answer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "emulator/spectrum_trace.h"

namespace qxemu {
namespace {

// The enumerators and the array of keys expand from these same rows, so each enumerator is the
// index of its own key. Adding or moving a row keeps the two in step.
#define QXEMU_ANSWER_READS(X)                          \
    X(kDataFormat, "FORM")                             \
    X(kExpectedPower, "CONF:MOLV:MEAS<n>:RFS:ENP")     \
    X(kUserMargin, "CONF:MOLV:MEAS<n>:RFS:UMAR")

enum AnswerRead : size_t { QXEMU_ANSWER_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kAnswerReads[] = {QXEMU_ANSWER_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_ANSWER_READS

constexpr double kOverdriveDb = 10.0;

// A setting without a value comes back as NaN, which Reliability relies on.
double Number(const TreeCall &call, AnswerRead read, int instance) {
    return call.SettingNumber(TreeReadKey(kAnswerReads[read], instance), std::nan(""));
}

// The bytes of the reals as one block, little-endian.
template <typename Real>
std::string RealBytes(const std::vector<double> &values) {
    // Sized in advance, so that each value is copied to its own offset: three values make 12 bytes
    // as float and 24 as double.
    std::string bytes(values.size() * sizeof(Real), '\0');
    for (size_t i = 0; i < values.size(); ++i) {
        const Real v = static_cast<Real>(values[i]);
        unsigned char raw[sizeof(Real)];
        std::memcpy(raw, &v, sizeof(Real));
        if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(Real));
        std::memcpy(&bytes[i * sizeof(Real)], raw, sizeof(Real));
    }
    return bytes;
}

}  // namespace

std::string MeasurementOperation(int instance, const char *kind) {
    return "MEAS" + std::to_string(instance) + ":" + kind;
}

bool WaitWhileRunning(TreeCall &call, const std::string &operation) {
    // A resumed call has done its waiting and goes on to answer, even if the operation has been
    // started again in the meantime.
    if (call.Resumed() || !call.OperationRunning(operation)) return false;
    call.WaitForOperation(operation);
    return true;
}

bool MeasureFirst(TreeCall &call, const std::string &operation, void (*measure)(TreeCall &)) {
    // A handler runs again from its start after the wait. Without this test a resumed READ would
    // start another measurement and never answer.
    if (call.Resumed()) return false;
    if (call.Key().rfind("READ", 0) == 0) {
        // Runs before the operation starts, so the results exist by the time the wait ends.
        if (measure != nullptr) measure(call);
        call.StartOperation(operation);
        call.WaitForOperation(operation);
        return true;
    }
    return WaitWhileRunning(call, operation);
}

bool EverMeasured(const TreeCall &call, const std::string &operation) {
    // The second test covers a first measurement that is still running.
    return call.OperationEverRun(operation) || call.OperationRunning(operation);
}

// Powers add in milliwatts, not in dB: two tones of 0 dBm make 2 mW, about 3 dBm. With an expected
// power of -10 dBm and no margin the limit is 0 dBm, so the answer is 3. If either setting is
// missing the limit is NaN, the comparison is false and the answer is 0.
int Reliability(const TreeCall &call, int analyzer, const std::vector<Tone> &tones) {
    double milliwatts = 0.0;
    for (const Tone &tone : tones) milliwatts += MilliwattsOf(tone.levelDbm);
    const double limit = Number(call, kExpectedPower, analyzer) + Number(call, kUserMargin, analyzer) + kOverdriveDb;
    return milliwatts > 0 && DbmOf(milliwatts) > limit ? 3 : 0;
}

void AnswerValues(TreeCall &call, int reliability, const std::vector<double> &values) {
    // The indicator goes out as a separate number in every format; only the values become a block.
    call.AnswerInt(reliability);
    const std::string format = call.Setting(kAnswerReads[kDataFormat]);
    if (format.rfind("REAL", 0) == 0) {
        // Any REAL format other than exactly "REAL,64" is sent as 32-bit floats.
        call.AnswerBlock(format == "REAL,64" ? RealBytes<double>(values) : RealBytes<float>(values));
        return;
    }
    for (double v : values) call.AnswerReal(v);
}

void AnswerNotAvailable(TreeCall &call, size_t count) {
    call.AnswerInt(0);
    for (size_t i = 0; i < count; ++i) call.AnswerWord("NAV");
}

extern const TreeArea kTreeTraceAnswer = {"trace results", nullptr, 0, kAnswerReads, std::size(kAnswerReads)};

}  // namespace qxemu
