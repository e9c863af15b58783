// A VXI-11 reply whose record mark is cut short leaves the core channel out
// of step: the session is broken at once, and later calls and the close do
// not wait on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "visa/visa.h"
#include "tests/common/trace_capture.h"
#include "vxi11_peer.h"

namespace {

using streamtest::Line;

long long MsTaken(const std::function<void()> &call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST(RecordMark, CutShortInAReadBreaksTheSessionAtOnce) {
  // Two of the four bytes of a record mark, then nothing.
  streamtest::Vxi11Device device([](Line &line, uint32_t, uint32_t, int) { line.Send(std::string("\x80\x00", 2)); });
  ASSERT_TRUE(device.ok());
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(viOpen(rm, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
  ViUInt32 done = 0;
  ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &done), VI_SUCCESS);
  ViByte buffer[64];
  {
    qxtest::TraceCapture trace;
    EXPECT_NE(viRead(vi, buffer, sizeof buffer, &done), VI_SUCCESS);
    EXPECT_TRUE(trace.Has("VXI-11 device_read -> VI_ERROR_TMO: reply cut short, link broken")) << trace.Text();
  }
  // Broken: every later call fails at once, the close does not wait either.
  ViStatus write = VI_SUCCESS, read = VI_SUCCESS, close = VI_ERROR_SYSTEM_ERROR;
  EXPECT_LT(MsTaken([&] { write = viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &done); }), 250);
  EXPECT_EQ(write, VI_ERROR_CONN_LOST);
  EXPECT_LT(MsTaken([&] { read = viRead(vi, buffer, sizeof buffer, &done); }), 250);
  EXPECT_EQ(read, VI_ERROR_CONN_LOST);
  EXPECT_LT(MsTaken([&] { close = viClose(vi); }), 250);
  EXPECT_EQ(close, VI_SUCCESS);
  viClose(rm);
}

}  // namespace
