// The trace's lines while a test runs, and a VXI-11 device whose replies a
// test chooses procedure by procedure.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tests/common/trace_capture.h"
#include "visa/visa_ext.h"
#include "visa_fake_peer.h"

namespace visatest {

using qxtest::TraceCapture;

// Milliseconds a call took.
template <class Call>
long long MsTaken(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A VXI-11 device of our own: a portmapper that names the core channel, and a
// core channel that answers create_link with `linkError` (link 1, the abort
// port of `abortPort`) and hands every other call to `onCall`, which may
// answer it or not.
class ScriptedVxi11 {
 public:
  using OnCall = std::function<void(int fd, const CallInfo &call)>;
  ScriptedVxi11(OnCall onCall, int abortPort = 0, int32_t linkError = 0)
      : core_([this, onCall, abortPort, linkError](int fd) { Serve(fd, onCall, abortPort, linkError); }),
        portmapper_([this](int fd) {
          const CallInfo call = ParseCall(ReadRecord(fd));
          SendBytes(fd, Record(ReplyBody(call.xid, U32(core_.port()))));
        }) {
    qxvisa_SetPortmapperPort(portmapper_.port());
  }
  ~ScriptedVxi11() { qxvisa_SetPortmapperPort(0); }

  static void AnswerError(int fd, const CallInfo &call, uint32_t error) {
    SendBytes(fd, Record(ReplyBody(call.xid, U32(error))));
  }

 private:
  void Serve(int fd, const OnCall &onCall, int abortPort, int32_t linkError) {
    for (;;) {
      const std::string record = ReadRecord(fd, 20000);
      if (record.empty() || core_.stopping()) return;
      const CallInfo call = ParseCall(record);
      if (call.proc == 10) {  // create_link
        SendBytes(fd, Record(ReplyBody(call.xid, U32(static_cast<uint32_t>(linkError)) + U32(1) +
                                                     U32(static_cast<uint32_t>(abortPort)) + U32(4096))));
      } else {
        onCall(fd, call);
      }
    }
  }
  FakeServer core_;
  FakeServer portmapper_;
};

}  // namespace visatest
