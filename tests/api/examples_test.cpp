// The example programs as a user runs them: the demo leaves no RF on when a
// step fails, says when it runs in simulation, and both programs print their
// usage for --help.
#include <string>

#include "api_support.h"
#include "common/run_program.h"

namespace {

using namespace qxtest;

struct ProgramOutput {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs a program of the build tree with `arguments` (its name first), with
// the "NAME=value ..." assignments of `environment` added.
ProgramOutput RunExample(const std::string &arguments, const std::string &environment = "") {
  std::vector<std::string> words = Words(arguments);
  ProgramCall call;
  call.program = BuiltProgram(words.front());
  call.args.assign(words.begin() + 1, words.end());
  call.env = Words(environment);
  call.errorsToOut = true;
  const qxtest::ProgramRun run = RunProgram(call);
  return {run.code, run.out};
}

class Demo : public EmulatorTest {};

// The measurement start fails at the instrument after the generator was
// switched on: the demo reports it, switches the RF output off and fails.
TEST_F(Demo, SwitchesTheRfOffWhenAStepFails) {
  qxemu::Fault refuse;
  refuse.kind = qxemu::FaultKind::QueueError;
  refuse.header = "INIT:MOLV:MEAS1:POW";
  refuse.errorCode = -221;
  refuse.text = "Settings conflict";
  qxemu::AddFault(emu_, refuse);
  const ProgramOutput run = RunExample("demo --resource " + SocketResource());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("quenrix_PwrMeasInit"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("RF output of generator 1 switched off."), std::string::npos) << run.output;
  const std::vector<std::string> received = Received();
  size_t on = received.size(), off = received.size();
  for (size_t i = 0; i < received.size(); ++i) {
    if (received[i] == "SOUR:MOLV:GEN1:STAT ON\n") on = i;
    if (received[i] == "SOUR:MOLV:GEN1:STAT OFF\n") off = i;
  }
  ASSERT_LT(on, received.size()) << ::testing::PrintToString(received);
  EXPECT_GT(off, on) << ::testing::PrintToString(received);
  EXPECT_LT(off, received.size()) << ::testing::PrintToString(received);
}

TEST_F(Demo, SuccessfulRunEndsWithTheRfOff) {
  const ProgramOutput run = RunExample("demo --resource " + SocketResource());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(ReceivedMessage("SOUR:MOLV:GEN1:STAT OFF")) << ::testing::PrintToString(Received());
}

// An emulator whose portmapper is not on port 111 (no root needed) is reached
// over VXI-11 when the environment names its port.
TEST_F(Demo, PortmapperPortFromTheEnvironment) {
  const std::string port = std::to_string(qxemu::PortmapperPort(emu_));
  const ProgramOutput run = RunExample("identify TCPIP::127.0.0.1::INSTR", "QUENRIX_VXI11_PORTMAPPER_PORT=" + port);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Identification:  Velmora,ZRM80"), std::string::npos) << run.output;
}

TEST(Examples, SimulationIsSaidSo) {
  const ProgramOutput run = RunExample("demo --simulate");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("the values shown are the simulation's defaults, not measurements"), std::string::npos)
      << run.output;
}

TEST(Examples, HelpPrintsUsage) {
  for (const char *program : {"demo --help", "identify --help"}) {
    SCOPED_TRACE(program);
    const ProgramOutput run = RunExample(program);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << run.output;
  }
  const ProgramOutput run = RunExample("quenrix-emulator --no-such-option");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("unknown option --no-such-option"), std::string::npos) << run.output;
}

}  // namespace
