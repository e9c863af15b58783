// The spectrum tests use the common area fixture; a second one runs the
// emulator's measurements long enough to be seen running.
#ifndef QUENRIX_TESTS_DRIVER_SPECTRUM_SPECTRUM_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_SPECTRUM_SPECTRUM_SUPPORT_H

#include <cmath>
#include <string>
#include <vector>

#include "common/area_session.h"

namespace spectest {
using namespace qxareatest;

// What every reader may write; each starts with a recognisable value.
constexpr ViInt32 kUntouched = 99;

struct Out {
  ViInt32 reliability = kUntouched;
  ViInt32 count = kUntouched;
  ViReal64 x = kUnwritten;
  ViReal64 y = kUnwritten;
  std::vector<ViReal64> values = std::vector<ViReal64>(20000, kUnwritten);
};

class SpectrumSession : public AreaSession {
 protected:
  // Two tones at -1 MHz and +1 MHz from `frequencyHz`, the first 3 dB above
  // the second, together at `levelDbm`.
  void SendDualTone(double frequencyHz, double levelDbm) {
    SendDualToneSignal();
    SendTone(frequencyHz, levelDbm);
  }
  // Runs the measurement and waits for its end.
  void Measure(const char *kind = "SPEC") { Send(std::string("INIT:MOLV:MEAS1:") + kind + ";*WAI"); }
};

// The linear mean of a trace in dBm, in dBm.
inline double PowerMeanDbm(const std::vector<ViReal64> &trace, size_t count) {
  double mw = 0;
  for (size_t i = 0; i < count; ++i) mw += std::pow(10.0, trace[i] / 10.0);
  return 10.0 * std::log10(mw / static_cast<double>(count));
}

}  // namespace spectest

#endif  // QUENRIX_TESTS_DRIVER_SPECTRUM_SPECTRUM_SUPPORT_H
