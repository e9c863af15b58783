// The FFT tests use the common area fixture with a generator tone helper.
#ifndef QUENRIX_TESTS_DRIVER_FFT_FFT_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_FFT_FFT_SUPPORT_H

#include <string>
#include <vector>

#include "common/area_session.h"

namespace ffttest {
using namespace qxareatest;

constexpr ViInt32 kUntouched = 99;

// Everything a reader may write; each starts with a recognisable value.
struct Out {
  ViInt32 reliability = kUntouched;
  ViInt32 count = kUntouched;
  std::vector<ViReal64> values = std::vector<ViReal64>(20000, kUnwritten);
  std::vector<ViReal64> frequency = std::vector<ViReal64>(10, kUnwritten);
  std::vector<ViReal64> power = std::vector<ViReal64>(10, kUnwritten);
};

class FftSession : public AreaSession {
 protected:
  // Generator 1 on, sending on RF1C where analyzer 1 (centre frequency
  // `analyzerHz`) listens.
  void SendTone(double frequencyHz, double levelDbm, double analyzerHz = 1e9) {
    Send("CONF:MOLV:MEAS1:RFS:FREQ " + std::to_string(analyzerHz));
    AreaSession::SendTone(frequencyHz, levelDbm);
  }
  // Tones at -1 MHz (-21.76 dBm) and +1 MHz (-24.76 dBm) from the analyzer's 1 GHz.
  void SendDualTone() {
    SendDualToneSignal();
    SendTone(1e9, -20.0);
  }
  void Measure() { Send("INIT:MOLV:MEAS1:FFTS;*WAI"); }
};

}  // namespace ffttest

#endif  // QUENRIX_TESTS_DRIVER_FFT_FFT_SUPPORT_H
