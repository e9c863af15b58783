// The IQ measurement tests use the common area fixture, with helpers that put
// a tone from generator 1 in front of analyzer 1 and read local files.
#ifndef QUENRIX_TESTS_DRIVER_IQ_IQ_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_IQ_IQ_SUPPORT_H

#include <string>

#include "common/area_session.h"
#include "common/file_bytes.h"
#include "emulator/tree_index.h"

namespace iqtest {

using namespace qxareatest;

inline std::string Number(double value) { return qxemu::FormatReal(value); }

class IqSession : public AreaSession {
 protected:
  // Generator 1 (routed to analyzer 1 by the scenarios after *RST) sends a
  // tone of `levelDbm` at `offsetHz` from the analyzer's centre `centreHz`;
  // the analyzer expects that level.
  void Tone(double centreHz, double offsetHz, double levelDbm) {
    Send("SOUR:MOLV:GEN1:RFS:FREQ " + Number(centreHz + offsetHz) + ";:SOUR:MOLV:GEN1:RFS:LEV " + Number(levelDbm) +
         ";:SOUR:MOLV:GEN1:STAT ON");
    Send("CONF:MOLV:MEAS1:RFS:FREQ " + Number(centreHz) + ";:CONF:MOLV:MEAS1:RFS:ENP " + Number(levelDbm));
  }
};

// A file name for this test in the temporary folder.
inline std::string TempPath(const std::string &name) {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "iq";
  for (char &c : test)
    if (c == '/') c = '_';
  return ::testing::TempDir() + "quenrix_" + test + "_" + name;
}

}  // namespace iqtest

#endif  // QUENRIX_TESTS_DRIVER_IQ_IQ_SUPPORT_H
