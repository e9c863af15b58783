// A VXI-11 reply whose record mark is cut short leaves the core channel out
// of step: the session is broken at once, and later calls and the close do
// not wait on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "stream_peer.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

namespace {

using streamtest::Line;
using streamtest::Peer;

std::string U32(uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  return std::string(b, 4);
}

uint32_t At(const std::string &s, size_t at) {
  if (s.size() < at + 4) return 0;
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// One call record (a single fragment is all our client sends); empty when none came.
std::string ReadCall(Line &line) {
  char mark[4];
  if (!line.Receive(mark, 4, 20000)) return "";
  std::string record(At(std::string(mark, 4), 0) & 0x7FFFFFFFu, '\0');
  if (!record.empty() && !line.Receive(record.data(), record.size())) return "";
  return record;
}

// An accepted, successful reply to the call `xid`, with its record mark.
std::string Reply(uint32_t xid, const std::string &results) {
  const std::string body = U32(xid) + U32(1) + U32(0) + U32(0) + U32(0) + U32(0) + results;
  return U32(0x80000000u | static_cast<uint32_t>(body.size())) + body;
}

constexpr uint32_t kCreateLink = 10, kDeviceWrite = 11, kDeviceRead = 12;

// The core channel: a link, writes accepted, and a device_read answered with
// `readReply` (then silence while the client stays).
void CoreChannel(Line &line, const std::string &readReply) {
  for (std::string call = ReadCall(line); !call.empty(); call = ReadCall(line)) {
    const uint32_t xid = At(call, 0), proc = At(call, 20);
    if (proc == kCreateLink) line.Send(Reply(xid, U32(0) + U32(1) + U32(0) + U32(4096)));
    else if (proc == kDeviceWrite) line.Send(Reply(xid, U32(0) + U32(At(call, 56))));
    else if (proc == kDeviceRead) line.Send(readReply);
    else line.Send(Reply(xid, U32(0)));
  }
}

long long MsTaken(const std::function<void()> &call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST(RecordMark, CutShortInAReadBreaksTheSessionAtOnce) {
  // Two of the four bytes of a record mark, then nothing.
  Peer core([](Line &line) { CoreChannel(line, std::string("\x80\x00", 2)); });
  Peer portmapper([&core](Line &line) {
    const std::string call = ReadCall(line);
    if (!call.empty()) line.Send(Reply(At(call, 0), U32(static_cast<uint32_t>(core.port()))));
  });
  ASSERT_TRUE(core.ok() && portmapper.ok());
  qxvisa_SetPortmapperPort(portmapper.port());
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(viOpen(rm, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
  ViUInt32 done = 0;
  ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &done), VI_SUCCESS);
  ViByte buffer[64];
  {
    streamtest::TraceLines trace;
    EXPECT_NE(viRead(vi, buffer, sizeof buffer, &done), VI_SUCCESS);
    EXPECT_TRUE(trace.Has("VXI-11 device_read -> VI_ERROR_TMO: reply cut short, link broken")) << trace.Text();
  }
  // Broken: every later call fails at once, the close does not wait either.
  ViStatus write = VI_SUCCESS, read = VI_SUCCESS, close = VI_ERROR_SYSTEM_ERROR;
  EXPECT_LT(MsTaken([&] { write = viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &done); }), 100);
  EXPECT_EQ(write, VI_ERROR_CONN_LOST);
  EXPECT_LT(MsTaken([&] { read = viRead(vi, buffer, sizeof buffer, &done); }), 100);
  EXPECT_EQ(read, VI_ERROR_CONN_LOST);
  EXPECT_LT(MsTaken([&] { close = viClose(vi); }), 100);
  EXPECT_EQ(close, VI_SUCCESS);
  viClose(rm);
  qxvisa_SetPortmapperPort(0);
}

}  // namespace
