// TCPIP::127.0.0.1::INSTR exactly as a user writes it: the portmapper on
// its standard port 111. Skipped when that port cannot be had here.
#include <gtest/gtest.h>

#include <string>

#include "emulator/emulator.h"
#include "visa/visa_ext.h"

namespace {

TEST(VisaPort111, OpensTheInstrumentThroughTheStandardPortmapper) {
  qxemu::Options options;
  options.portmapperPort = 111;
  options.rawPort = -1;
  std::string error;
  qxemu::Emulator *emu = qxemu::Start(options, &error);
  if (emu == nullptr) GTEST_SKIP() << "port 111 cannot be bound here (" << error << ")";
  qxvisa_SetPortmapperPort(0);  // the standard port
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(viOpen(rm, "TCPIP::127.0.0.1::INSTR", VI_NO_LOCK, 0, &vi), VI_SUCCESS);
  ViUInt32 n = 0;
  ASSERT_EQ(viWrite(vi, reinterpret_cast<const ViByte *>("*IDN?\n"), 6, &n), VI_SUCCESS);
  ViByte buf[256];
  ASSERT_EQ(viRead(vi, buf, sizeof buf, &n), VI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), n).rfind("Velmora,", 0), 0u);
  EXPECT_EQ(viClose(rm), VI_SUCCESS);
  qxemu::Stop(emu);
}

}  // namespace
