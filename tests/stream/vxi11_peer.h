// A VXI-11 device of the tests' own making on the loopback peer: a
// portmapper that names the core channel, and a core channel that links,
// accepts writes and clears, and answers device_read as the test says.
#ifndef QUENRIX_TESTS_STREAM_VXI11_PEER_H
#define QUENRIX_TESTS_STREAM_VXI11_PEER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "stream_peer.h"
#include "visa/visa_ext.h"
#include "tests/visa/visa_fake_peer.h"

namespace streamtest {

using visatest::GetU32;
using visatest::U32;

// One call record (our client sends each as a single fragment); empty when none came.
inline std::string ReadCall(Line &line) {
  char mark[4];
  if (!line.Receive(mark, 4, 20000)) return "";
  std::string record(GetU32(std::string(mark, 4), 0) & 0x7FFFFFFFu, '\0');
  if (!record.empty() && !line.Receive(record.data(), record.size())) return "";
  return record;
}

// An accepted, successful reply to the call `xid`, with its record mark.
inline std::string Reply(uint32_t xid, const std::string &results) {
  return visatest::Record(visatest::ReplyBody(xid, results));
}

// device_read results: no error, the reason bits, the data.
inline std::string ReadResults(uint32_t reason, const std::string &data) {
  return U32(0) + U32(reason) + visatest::Opaque(data);
}
constexpr uint32_t kReasonEnd = 4;

class Vxi11Device {
 public:
  // Answers a device_read with the call's xid, of at most `requestSize`
  // bytes; `clears` counts device_clear calls so far. May send nothing.
  using OnRead = std::function<void(Line &, uint32_t xid, uint32_t requestSize, int clears)>;

  explicit Vxi11Device(OnRead onRead)
      : onRead_(std::move(onRead)), core_([this](Line &line) { Serve(line); }), portmapper_([this](Line &line) {
          const std::string call = ReadCall(line);
          if (!call.empty()) line.Send(Reply(GetU32(call, 0), U32(static_cast<uint32_t>(core_.port()))));
        }) {
    qxvisa_SetPortmapperPort(portmapper_.port());
  }
  ~Vxi11Device() { qxvisa_SetPortmapperPort(0); }
  bool ok() const { return core_.ok() && portmapper_.ok(); }

 private:
  static constexpr uint32_t kCreateLink = 10, kDeviceWrite = 11, kDeviceRead = 12, kDeviceClear = 15;

  void Serve(Line &line) {
    for (std::string call = ReadCall(line); !call.empty(); call = ReadCall(line)) {
      const uint32_t xid = GetU32(call, 0), proc = GetU32(call, 20);
      if (proc == kCreateLink)
        line.Send(Reply(xid, U32(0) + U32(1) + U32(0) + U32(4096)));
      else if (proc == kDeviceWrite)
        line.Send(Reply(xid, U32(0) + U32(GetU32(call, 56))));
      else if (proc == kDeviceRead)
        onRead_(line, xid, GetU32(call, 44), clears_);
      else {
        if (proc == kDeviceClear) ++clears_;
        line.Send(Reply(xid, U32(0)));
      }
    }
  }

  OnRead onRead_;
  std::atomic<int> clears_{0};
  Peer core_;
  Peer portmapper_;
};

}  // namespace streamtest

#endif  // QUENRIX_TESTS_STREAM_VXI11_PEER_H
