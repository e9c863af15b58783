// `quenrix list` finds the emulator. The VXI-11 GETPORT only ever goes to
// loopback: to the in-process emulator's portmapper, and inside a network
// namespace of our own that has nothing but loopback, to the standalone
// emulator on the standard port 111 (by its address and by the loopback
// broadcast address).
#include <gtest/gtest.h>

#include <string>

#include "emulator/emulator.h"
#include "tests/cli/cli_run.h"

namespace {

using qxclitest::Program;
using qxclitest::RunCli;

class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qxclitest::Built()) GTEST_SKIP() << "the command-line tool was not built (libcli11-dev, libedit-dev)";
  }
};

TEST_F(Discovery, FindsTheEmulatorByItsPortmapper) {
  qxemu::Options options;
  options.portmapperPort = 0;
  std::string error;
  qxemu::Emulator *emu = qxemu::Start(options, &error);
  ASSERT_NE(emu, nullptr) << error;
  const std::string port = std::to_string(qxemu::PortmapperPort(emu));
  const qxclitest::Result plain = RunCli("list --no-mdns --wait 500 --address 127.0.0.1 --portmapper-port " + port);
  const qxclitest::Result json =
      RunCli("list --no-mdns --wait 500 --json --address 127.0.0.1 --portmapper-port " + port);
  const std::string core = std::to_string(qxemu::VxiCorePort(emu));
  qxemu::Stop(emu);
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.out, "TCPIP::127.0.0.1::INSTR\n");
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(json.out, "[{\"resource\": \"TCPIP::127.0.0.1::INSTR\", \"address\": \"127.0.0.1\", \"port\": " + core +
                          ", \"via\": \"vxi11\", \"name\": \"\"}]\n");
}

TEST_F(Discovery, NoAnswerIsAnEmptyList) {
  // A portmapper port where nothing listens: the wait passes, nothing is found.
  qxemu::Options options;
  options.portmapperPort = 0;
  std::string error;
  qxemu::Emulator *emu = qxemu::Start(options, &error);
  ASSERT_NE(emu, nullptr) << error;
  const std::string port = std::to_string(qxemu::PortmapperPort(emu));
  qxemu::Stop(emu);
  const qxclitest::Result r = RunCli("list --no-mdns --wait 200 --address 127.0.0.1 --portmapper-port " + port);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(Discovery, InANamespaceWithOnlyLoopback) {
  QUENRIX_SKIP_ON_WINDOWS("network namespaces (unshare) are Linux's");
#ifndef _WIN32
  using qxclitest::RunShell;
  if (RunShell("unshare -rn true").code != 0)
    GTEST_SKIP() << "unshare -rn is not permitted here: no network namespace of our own";
  if (RunShell("command -v ip").code != 0) GTEST_SKIP() << "no ip command (iproute2)";
  const std::string emulator = Program("quenrix-emulator");
  const std::string cli = Program("quenrix");
  // Inside: loopback up, the emulator on the standard ports of every local
  // address (there is only loopback), ready once it identifies itself.
  const std::string script =
      "ip link set lo up || exit 90; " + emulator +
      " --bind 0.0.0.0 --raw-port 5025 --portmapper-port 111 >/dev/null & emu=$!; "
      "for i in $(seq 200); do " + cli + " idn TCPIP::127.0.0.1::5025::SOCKET >/dev/null 2>&1 && break; sleep 0.05; "
      "done; " +
      cli + " list --no-mdns --wait 500 --address 127.0.0.1; echo \"code=$?\"; " + cli +
      " list --no-mdns --wait 500 --address 127.255.255.255; echo \"code=$?\"; " + cli +
      " list --wait 300 --address 127.0.0.1 >/dev/null; echo \"mdns-code=$?\"; "
      "kill $emu; wait $emu 2>/dev/null";
  const qxclitest::Result r = RunShell("unshare -rn sh -c '" + script + "'");
  ASSERT_NE(r.code, 90) << "loopback could not be brought up in the namespace: " << r.err;
  EXPECT_EQ(r.out.find("TCPIP::127.0.0.1::INSTR\ncode=0\n"), 0u) << r.out << r.err;
  EXPECT_NE(r.out.find("code=0\nTCPIP::127.0.0.1::INSTR\ncode=0\n"), std::string::npos)
      << "the loopback broadcast found nothing:\n" << r.out << r.err;
  // With or without an Avahi daemon, the VXI-11 result stands.
  EXPECT_NE(r.out.find("mdns-code=0\n"), std::string::npos) << r.out << r.err;
#endif
}

}  // namespace
