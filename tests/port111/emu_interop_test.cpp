// Independent clients talk to the emulator: PyVISA-py (pure-Python VISA) and
// lxi-tools query *IDN?, set and read back a generator frequency and read a
// binary block, over raw TCP and over VXI-11 through the portmapper on its
// standard port 111. A missing client or an unavailable port 111 skips.
#include "emulator/emulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/host.h"

namespace {

// Runs a shell command; its standard output, and the exit status.
#ifdef _WIN32
std::string RunShell(const std::string &, int *status) {  // never reached: SetUp skips on Windows
    *status = -1;
    return {};
}
#else
// Only standard output is captured; a caller that wants error messages as well adds 2>&1 to the
// command. The status is -1 when the shell cannot be started or does not exit normally, for
// example after a signal.
std::string RunShell(const std::string &command, int *status) {
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for the command to end and returns its wait status, so the exit code has to be
    // unpacked from it.
    int rc = ::pclose(pipe);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}
#endif

// The output is thrown away and only exit status 0 counts. A missing program gives the shell's 127
// and so reads as not available.
bool Available(const std::string &probe) {
    int status = 0;
    RunShell(probe + " >/dev/null 2>&1", &status);
    return status == 0;
}

// GoogleTest calls TearDown even after SetUp has skipped, so emu_ needs its null initialiser: Stop
// then receives null, not a stray pointer.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        QUENRIX_SKIP_ON_WINDOWS("PyVISA-py and lxi-tools are Linux programs, started through a POSIX shell");
        qxemu::Options o;
        // The clients look for the portmapper on its fixed port and cannot be told another. The
        // raw socket has no such tie: it asks for port 0, and RawPort reports the one in use.
        o.portmapperPort = 111;
        o.rawPort = 0;
        std::string error;
        emu_ = qxemu::Start(o, &error);
        if (emu_ == nullptr) GTEST_SKIP() << "the portmapper port 111 cannot be bound here: " << error;
        raw_ = std::to_string(qxemu::RawPort(emu_));
    }
    void TearDown() override { qxemu::Stop(emu_); }
    qxemu::Emulator *emu_ = nullptr;
    std::string raw_;
};

// The block is 256*3 = 768 bytes, hence #3768: three length digits, then the length. It contains
// every byte value, line feeds included, so it has to be read by length. Setting 1.2E+09 at the
// end keeps the next resource from passing on a frequency the previous one left behind.
constexpr const char *kPyVisaScript = R"(
import sys, pyvisa
rm = pyvisa.ResourceManager('@py')
for res in sys.argv[1:]:
    inst = rm.open_resource(res)
    inst.timeout = 5000
    inst.read_termination = '\n'
    inst.write_termination = '\n'
    print('IDN', inst.query('*IDN?'))
    inst.write('SOUR:MOLV:GEN1:RFS:FREQ 2.5E+09')
    print('FREQ', inst.query('SOUR:MOLV:GEN1:RFS:FREQ?'))
    data = bytes(range(256)) * 3
    inst.write_raw(b"MMEM:DATA 'iop.bin',#3768" + data + b"\n")
    back = inst.query_binary_values("MMEM:DATA? 'iop.bin'", datatype='B', container=bytes)
    print('BLOCK', 'same' if back == data else 'differs')
    print('ERR', inst.query('SYST:ERR?'))
    inst.write('SOUR:MOLV:GEN1:RFS:FREQ 1.2E+09')
    inst.close()
)";

TEST_F(InteropTest, PyVisaPy) {
    std::string python;
    for (const char *candidate : {"/usr/bin/python3", "python3"})
        if (python.empty() && Available(std::string(candidate) + " -c 'import pyvisa, pyvisa_py'")) python = candidate;
    if (python.empty()) GTEST_SKIP() << "PyVISA-py is not installed (Debian package python3-pyvisa-py)";
    std::string script = "/tmp/qxemu-interop-" + std::to_string(qxtest::ProcessId()) + ".py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python opens it.
    std::ofstream(script) << kPyVisaScript;
    int status = 0;
    std::string out = RunShell(python + " " + script + " TCPIP::127.0.0.1::" + raw_ + "::SOCKET TCPIP::127.0.0.1::inst0::INSTR 2>&1",
                          &status);
    std::remove(script.c_str());
    const std::string once =
        "IDN Velmora,ZRM80,101234/042,4.0.200.12\n"
        "FREQ 2500000000\n"
        "BLOCK same\n"
        "ERR 0,\"No error\"\n";
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, once + once);  // raw socket, then VXI-11
}

TEST_F(InteropTest, LxiTools) {
    if (!Available("command -v lxi")) GTEST_SKIP() << "lxi-tools is not installed (Debian package lxi-tools)";
    struct Transport {
        const char *name;
        std::string options;
    };
    const Transport transports[] = {{"VXI-11", "-a 127.0.0.1"}, {"raw", "-r -a 127.0.0.1 -p " + raw_}};
    for (const Transport &t : transports) {
        SCOPED_TRACE(t.name);
        int status = 0;
        auto scpi = [&](const std::string &args) { return RunShell("lxi scpi " + t.options + " " + args + " 2>&1", &status); };
        EXPECT_EQ(scpi("'*IDN?'"), "Velmora,ZRM80,101234/042,4.0.200.12\n");
        scpi("'SOUR:MOLV:GEN1:RFS:FREQ 3.1E+09'");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(scpi("'SOUR:MOLV:GEN1:RFS:FREQ?'"), "3100000000\n");
        // After C++ and the shell have removed their escapes, the block is #14 followed by the
        // four bytes a"cd.
        scpi("\"MMEM:DATA 'lxi.bin',#14a\\\"cd\"");
        // With -x the reply is printed in hex: 23 31 34 is "#14", 61 22 63 64 is a"cd, and 0a is
        // the line feed that ends the message.
        EXPECT_EQ(scpi("-x \"MMEM:DATA? 'lxi.bin'\""), "0x23 0x31 0x34 0x61 0x22 0x63 0x64 0x0a ");
        EXPECT_EQ(scpi("'SYST:ERR?'"), "0,\"No error\"\n");
    }
}

}  // namespace
