// The command-line tool against the emulator in this process, over each
// transport the emulator serves: what it prints, what it says on stderr and
// its exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "emulator/emulator.h"
#include "tests/cli/cli_run.h"

namespace {

using qxclitest::RunCli;

// Runs the built tool as a child process against an emulator living in the test process, and
// judges it by exit code, stdout and stderr. The Cli suite repeats its tests for each transport:
// Run puts the transport's resource in place of {R} and passes the portmapper port through the
// environment. One emulator serves the whole suite, so settings, queued errors and uploaded files
// outlast a single run of the tool. CliAlone holds the tests that need no transport. Both skip
// their tests when the tool was not built.
enum class Kind { Socket, Vxi11, Hislip };
struct Transport {
  const char *name;
  Kind kind;
};
constexpr Transport kTransports[] = {{"Socket", Kind::Socket}, {"Vxi11", Kind::Vxi11}, {"Hislip", Kind::Hislip}};
// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const Transport &t, std::ostream *os) { *os << t.name; }

// The emulator is started once per suite and not per test, so a test must not rely on untouched
// state: the tests below use a generator, a fault or file names of their own.
class Cli : public ::testing::TestWithParam<Transport> {
 protected:
  static void SetUpTestSuite() {
    qxemu::Options options;
    // The port really in use is asked for later through PortmapperPort, so no fixed number is
    // assumed here.
    options.portmapperPort = 0;
    std::string error;
    emu_ = qxemu::Start(options, &error);
    ASSERT_NE(emu_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    qxemu::Stop(emu_);
    emu_ = nullptr;
  }
  // A skip in SetUp keeps the test body from running, so a build without the tool does not show up
  // as a row of failures.
  void SetUp() override {
    if (!qxclitest::Built()) GTEST_SKIP() << "the command-line tool was not built (libcli11-dev, libedit-dev)";
  }

  // The VXI-11 form has no room for a port, which is why Env supplies one. HiSLIP carries its port
  // after the device name, and the socket form has it as a field of its own.
  std::string Resource() const {
    switch (GetParam().kind) {
      case Kind::Vxi11:
        return "TCPIP::127.0.0.1::INSTR";
      case Kind::Hislip:
        return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu_)) + "::INSTR";
      case Kind::Socket:
        break;
    }
    return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
  }
  // The library finds the emulator's portmapper through this variable.
  static std::string Env() {
    return "QUENRIX_VXI11_PORTMAPPER_PORT=" + std::to_string(qxemu::PortmapperPort(emu_));
  }
  qxclitest::Result Run(const std::string &args, const std::string &input = "") const {
    std::string expanded = args;
    // Replaces every {R}, searching from the start each time. The loop ends because no resource
    // string contains {R} itself.
    for (size_t at; (at = expanded.find("{R}")) != std::string::npos;) expanded.replace(at, 3, Resource());
    return RunCli(expanded, Env(), input);
  }

  static qxemu::Emulator *emu_;
};

qxemu::Emulator *Cli::emu_ = nullptr;

struct Case {
  const char *name;
  const char *args;  // {R}: the transport's resource
  const char *input;
  // 0 for success, 1 when the instrument or the library reports a failure, 2 when the command line
  // itself is at fault.
  int code;
  // An empty string is found in any output, so "" here leaves stdout unchecked.
  const char *out;  // stdout contains
  const char *err;  // stderr contains ("" : is empty)
};

// The rows run in this order against the same emulator. ErrorsEmpty expects an empty queue
// although earlier rows caused -113, so a run that reports an error must also have taken it off
// the queue. In ShellFromAPipe the two answers stand directly below each other, so neither the
// blank line nor the setting prints anything.
const Case kCases[] = {
    {"Idn", "idn {R}", "", 0, "Velmora,ZRM80,101234/042,4.0.200.12\n", ""},
    {"IdnJson", "idn {R} --json", "", 0, "\"manufacturer\": \"Velmora\", \"model\": \"ZRM80\"", ""},
    {"ScpiQuery", "scpi {R} '*IDN?'", "", 0, "Velmora,ZRM80", ""},
    {"ScpiSetThenQuery", "scpi {R} 'SOUR:MOLV:GEN1:RFS:FREQ 2.5e9' 'SOUR:MOLV:GEN1:RFS:FREQ?'", "", 0, "2500000000\n",
     ""},
    {"ScpiUnknownCommand", "scpi {R} 'FOO:BAR 1'", "", 1, "", "the instrument reports: -113,\"Undefined header\""},
    {"ShellFromAPipe", "scpi {R}", "*IDN?\n\nSOUR:MOLV:GEN2:RFS:LEV -12.5\nSOUR:MOLV:GEN2:RFS:LEV?\nexit\n*OPT?\n", 0,
     "Velmora,ZRM80,101234/042,4.0.200.12\n-12.5\n", ""},
    {"ShellGoesOnAfterAFailure", "scpi {R}", "FOO\n*IDN?\n", 1, "Velmora", "-113,\"Undefined header\""},
    {"GetByName", "get {R} 'Generator Frequency' --repcap i3 --json", "", 0,
     "{\"attribute\": \"GENERATOR_FREQUENCY\", \"id\": 1150005, \"type\": \"ViReal64\", \"repcap\": \"i3\", \"value\": ",
     ""},
    {"GetText", "get {R} QUENRIX_ATTR_INSTRUMENT_MODEL", "", 0, "ZRM\n", ""},
    {"GetBoolean", "get {R} range_check --json", "", 0, "\"value\": true", ""},
    {"SetOutOfRange", "set {R} 'Generator Frequency' 1e12 --repcap i1", "", 1, "",
     "quenrix_SetAttributeViReal64 failed with status 0xBFFC0010: Invalid value for parameter or property."},
    {"SetNotANumber", "set {R} 'Generator Frequency' fast --repcap i1", "", 2, "",
     "GENERATOR_FREQUENCY takes a number, not 'fast'"},
    {"SetWithoutValue", "set {R} 'Generator Frequency' --repcap i1", "", 2, "", "GENERATOR_FREQUENCY needs a VALUE"},
    {"SetEvent", "set {R} 'System Preset'", "", 0, "", ""},
    {"GetEvent", "get {R} 'System Preset'", "", 2, "", "SYSTEM_PRESET is an event: it can only be set"},
    {"GetUnknown", "get {R} 'Generator Frequncy'", "", 2, "", "no attribute named 'Generator Frequncy'"},
    {"GetUnknownIdentifier", "get {R} 42", "", 2, "", "no attribute has the identifier 42"},
    {"ErrorsEmpty", "errors {R} --json", "", 0, "[]\n", ""},
    {"ErrorsPlain", "errors {R}", "", 0, "0,\"No error\"\n", ""},
    {"Trace", "idn {R} --trace", "", 0, "Velmora", "viWrite \"*IDN?"},
    {"MissingResource", "idn", "", 2, "", "resource is required"},
    {"UnknownOption", "idn {R} --frobnicate", "", 2, "", "--frobnicate"},
};

TEST_P(Cli, Cases) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const qxclitest::Result r = Run(c.args, c.input);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    // Searching for an empty text would always succeed, so a row without an expected message is
    // compared for equality to prove that stderr is silent.
    if (*c.err == '\0')
      EXPECT_EQ(r.err, "");
    else
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

TEST_P(Cli, SetThenGetReachesTheInstrument) {
  // Written by name in small letters and read back below by number; both must lead to the same
  // attribute.
  ASSERT_EQ(Run("set {R} generator_base_level -37.25 --repcap i4").code, 0);
  // Looks at the emulator's own setting, so a value that stayed inside the tool would not pass.
  EXPECT_EQ(qxemu::Setting(emu_, "SOUR:MOLV:GEN4:RFS:LEV"), "-37.25");
  const qxclitest::Result r = Run("get {R} 1150006 --repcap i4");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "-37.25\n");
}

TEST_P(Cli, ErrorsListsTheQueue) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::QueueError;
  // The fault is tied to this header and, with a count of 1, is used up by the one command fed
  // below.
  fault.header = "SOUR:MOLV:GEN1:RFS:FREQ";
  fault.count = 1;
  fault.errorCode = -222;
  fault.text = "Data out of range";
  qxemu::AddFault(emu_, fault);
  // Goes straight into the emulator, so the error is already waiting when the tool connects and
  // must survive the opening of the session.
  qxemu::Feed(emu_, "SOUR:MOLV:GEN1:RFS:FREQ 1e9\n");
  const qxclitest::Result r = Run("errors {R} --json");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "[{\"code\": -222, \"message\": \"Data out of range\"}]\n");
}

// Without a terminal no progress bar is drawn: stderr stays empty.
TEST_P(Cli, UploadAndDownloadAFile) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // An odd size, so the last block is unlikely to be a full one. The random bytes include zeros
  // and line ends, which a transfer treating the data as text would damage.
  std::string data(300001, '\0');
  for (char &c : data) c = static_cast<char>(random());
  const auto dir = qxclitest::Scratch();
  const std::string local = (dir / (std::string("up_") + GetParam().name)).string();
  const std::string back = (dir / (std::string("down_") + GetParam().name)).string();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the tool opens it. Binary mode keeps line ends unchanged.
  std::ofstream(local, std::ios::binary) << data;
  // Named after the transport because the emulator is shared: a download must not find the file
  // left by another transport's run.
  const std::string remote = std::string("cli_") + GetParam().name + ".bin";
  const qxclitest::Result up = Run("upload {R} " + local + " " + remote);
  EXPECT_EQ(up.code, 0) << up.err;
  EXPECT_EQ(up.err, "");
  const qxclitest::Result down = Run("download {R} " + back + " " + remote);
  EXPECT_EQ(down.code, 0) << down.err;
  EXPECT_EQ(down.err, "");
  EXPECT_EQ(qxtest::ReadAll(back), data);
}

// An unreadable local file is the user's mistake and exits with 2, while a file missing on the
// instrument is a failed library call and exits with 1.
TEST_P(Cli, MissingFiles) {
  const qxclitest::Result up = Run("upload {R} /nonexistent/file remote.bin");
  EXPECT_EQ(up.code, 2);
  EXPECT_NE(up.err.find("cannot read /nonexistent/file"), std::string::npos) << up.err;
  // The shorter timeout limits how long the tool waits for a file that will not come.
  const qxclitest::Result down = Run("download {R} " + (qxclitest::Scratch() / "x").string() + " absent.bin --timeout 300");
  EXPECT_EQ(down.code, 1);
  // The text is matched up to 0x, which leaves the status code itself open.
  EXPECT_NE(down.err.find("quenrix_ReadToFileFromInstrument failed with status 0x"), std::string::npos) << down.err;
}

// The names become part of the test names, which is why they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Transports, Cli, ::testing::ValuesIn(kTransports),
                         [](const auto &info) { return std::string(info.param.name); });

// Has no parameter and no shared emulator, so these tests run once and not once per transport.
class CliAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qxclitest::Built()) GTEST_SKIP() << "the command-line tool was not built (libcli11-dev, libedit-dev)";
  }
};

TEST_F(CliAlone, EveryCommandHasHelp) {
  // The empty entry asks for the help of the tool itself, without a command.
  for (const char *command : {"", "idn", "scpi", "get", "set", "attributes", "upload", "download", "errors", "list"}) {
    SCOPED_TRACE(command);
    const qxclitest::Result r = RunCli(std::string(command) + " --help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Usage:"), std::string::npos);
  }
}

TEST_F(CliAlone, UsageErrorsExitWithTwo) {
  // No command, an unknown one, a value out of range and too many arguments. The wording is left
  // open; it is enough that something is said on stderr.
  for (const char *args : {"", "frobnicate", "list --wait 0", "idn a b c"}) {
    SCOPED_TRACE(args);
    const qxclitest::Result r = RunCli(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err, "");
  }
}

TEST_F(CliAlone, SimulationNeedsNoInstrument) {
  // The address is from a block reserved for documentation, so a tool that tried to connect in
  // spite of --simulate would find no instrument there.
  const qxclitest::Result r = RunCli("get TCPIP::192.0.2.1::INSTR Simulate --simulate");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
}

TEST_F(CliAlone, AFailedOpenGivesStatusTextAndReport) {
  qxemu::Options options;
  std::string error;
  qxemu::Emulator *emu = qxemu::Start(options, &error);
  ASSERT_NE(emu, nullptr) << error;
  // The port has to be read while the emulator still exists. Starting and stopping one gives a
  // port that was free a moment ago, so the connection has nothing to answer it.
  const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu)) + "::SOCKET";
  qxemu::Stop(emu);  // nobody listens on its port now
  const qxclitest::Result r = RunCli("idn " + resource);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("opening " + resource + " failed with status 0xBFFF0011"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("VISA Open error"), std::string::npos) << r.err;
}

TEST_F(CliAlone, AttributesListsTheHeaderSAttributes) {
  // Takes no resource, since the list comes from the tool itself. The identifier expected below is
  // the one that GetByName sees for the same attribute.
  const qxclitest::Result r = RunCli("attributes --json");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("{\"attribute\": \"GENERATOR_FREQUENCY\", \"id\": 1150005, \"type\": \"ViReal64\", "
                       "\"access\": \"read-write\"}"),
            std::string::npos);
}

}  // namespace
