// What the handlers of the measurements share: READ and FETCh against a
// measurement that runs on the device's clock (power, sensor, spectrum, FFT
// spectrum); and for the trace measurements (spectrum, FFT spectrum) the
// reliability of the results, and answering values in the data format the
// client chose with FORMat (text, or REAL,32 / REAL,64 binary blocks).
#pragma once

#include <string>
#include <vector>

#include "emulator/signal_model.h"
#include "emulator/tree.h"

namespace qxemu {

// The operation that INIT starts for measurement `kind` of an instance
// ("MEAS3:SPEC"), as the measurement control rows name it.
std::string MeasurementOperation(int instance, const char *kind);

// Waits for the operation while it runs; a call resumed after the wait goes
// on. True when the handler is to return kTreeWait.
bool WaitWhileRunning(TreeCall &call, const std::string &operation);
// READ starts the measurement and answers when it has ended; FETCh waits for
// a measurement still running. True when the handler is to return kTreeWait.
// A kind that makes its results when it starts gives `measure`, which READ
// runs just before the start.
bool MeasureFirst(TreeCall &call, const std::string &operation, void (*measure)(TreeCall &) = nullptr);
bool EverMeasured(const TreeCall &call, const std::string &operation);

// 3 (overdriven) when the power arriving at the analyzer lies more than 10 dB
// above its expected nominal power plus margin, else 0.
int Reliability(const TreeCall &call, int analyzer, const std::vector<Tone> &tones);

// The reliability indicator, then the values: comma-separated text, or one
// block of little-endian reals after "FORMat REAL,32" (or REAL,64).
void AnswerValues(TreeCall &call, int reliability, const std::vector<double> &values);
// The results of a measurement that never ran: indicator 0, `count` times NAV.
void AnswerNotAvailable(TreeCall &call, size_t count);

// The settings these helpers read (see tree.h, SETTINGS READ BY KEY); an
// area without rows, listed with the others so that its keys are checked.
extern const TreeArea kTreeTraceAnswer;

}  // namespace qxemu
