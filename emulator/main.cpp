// quenrix-emulator: the instrument emulator as a program.
#include "emulator/emulator.h"

#include <chrono>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Written by the signal handler and read by the wait loop in main. A handler may do little more
// than store to a volatile sig_atomic_t, so the shutdown work itself stays in main.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// The defaults quoted here are plain text. The raw, portmapper and HiSLIP ports are set at the top
// of main and the others come from qxemu::Options, so a changed default has to be changed here as
// well.
constexpr const char *kHelp =
    "Usage: quenrix-emulator [options]\n"
    "An IEEE 488.2 / SCPI instrument with the ZRM radio tester's command tree,\n"
    "served over raw TCP (SCPI socket), VXI-11 and HiSLIP.\n"
    "\n"
    "  --bind ADDRESS        IPv4 address to listen on (default 127.0.0.1;\n"
    "                        use 0.0.0.0 to serve other hosts)\n"
    "  --raw-port N          raw SCPI port (default 5025; 0 any free port, -1 off)\n"
    "  --portmapper-port N   VXI-11 portmapper port (default 111; 0 any, -1 off)\n"
    "  --vxi-port N          VXI-11 core channel port (default 0: any; -1 off)\n"
    "  --abort-port N        VXI-11 abort channel port (default 0: any)\n"
    "  --hislip-port N       HiSLIP port (default 4880; 0 any free port, -1 off)\n"
    "  --identity TEXT       *IDN? answer (default \"Velmora,ZRM80,101234/042,4.0.200.12\")\n"
    "  --options TEXT        *OPT? answer (default \"K22,B1,ZRM80-K10,K0,B12,K22,K102:2,KB36\")\n"
    "  --operation-ms N      duration of a measurement (INIT ... until *OPC) (default 200)\n"
    "  --reset-ms N          duration of *RST and SYST:PRES (default 50)\n"
    "  --storage DIR         folder for MMEM files (default: kept in memory);\n"
    "                        names resolve strictly inside it\n"
    "  --error-queue N       error queue entries before -350 Queue overflow (default 10)\n"
    "  --max-message BYTES   longest accepted program message (default 67108864)\n"
    "  --max-output BYTES    most queued response bytes per client (default 67108864)\n"
    "  --max-mass-memory BYTES\n"
    "                        all files of the in-memory mass memory together; a\n"
    "                        write beyond gives -254 Media full (default 268435456)\n"
    "  --max-connections N   connections each server (and VXI-11 channel) serves\n"
    "                        at once; more are refused and noted (default 256)\n"
    "  --idle-timeout-ms N   a connection silent this long with nothing running\n"
    "                        for it is closed and noted (default 300000; 0 never)\n"
    "  --max-links N         VXI-11 links of all connections together (default 1024)\n"
    "  --max-links-per-connection N\n"
    "                        VXI-11 links one connection may create (default 64)\n"
    "  --seed N              seed of the synthesised measurement noise (default 1)\n"
    "  --sensor CONN[,PATH]  an external power sensor at the end of path PATH (0..8,\n"
    "                        default 0) of connector CONN, e.g. RF1C,1; it reads what\n"
    "                        the generators send there, less that path's cable loss\n"
    "                        (default: no sensor; its measurements report 27)\n"
    "  --cable CONN,PATH,HZ:DB,HZ:DB\n"
    "                        a cable on connector CONN, path PATH, losing DB dB at\n"
    "                        HZ Hz at two frequencies, on a straight line in\n"
    "                        frequency; path-loss measurements find it, the sensor\n"
    "                        reads through it (repeatable; e.g. RF1C,1,1e9:1.5,6e9:4.2)\n"
    "  -v, --verbose         log connections; twice: every message and error\n"
    "  -h, --help            show this text\n"
    "\n"
    "Port 111 usually needs root and must not be taken by rpcbind; use\n"
    "--portmapper-port 0 (and tell the client the port) otherwise.\n";

// True when the whole text is one decimal number: "5025x" stops at the x and fails, and so do an
// empty text, a leading space, a plus sign and a number too large for long long.
bool ParseInt(const char *text, long long *value) {
    std::string_view s(text);
    auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The options that take a value; anything else is not an option of ours.
constexpr const char *kValueOptions[] = {
    "--bind", "--identity", "--options", "--storage", "--raw-port", "--portmapper-port", "--vxi-port", "--hislip-port",
    "--abort-port", "--operation-ms", "--reset-ms", "--error-queue", "--max-message", "--max-output", "--seed",
    "--sensor", "--cable", "--max-mass-memory", "--max-connections", "--idle-timeout-ms", "--max-links",
    "--max-links-per-connection",
};

// The list and the chain of branches in main have to agree. An option missing from the list is
// reported as unknown before its branch is reached; one listed without a branch ends as a bad
// value.
bool TakesValue(const std::string &arg) {
    for (const char *option : kValueOptions)
        if (arg == option) return true;
    return false;
}

// Returns the exit status 2 instead of exiting, so that main can report and leave in one
// statement. The message goes to stderr, apart from the help and the port line on stdout.
int Fail(const std::string &message) {
    std::fprintf(stderr, "quenrix-emulator: %s\n", message.c_str());
    return 2;
}

}  // namespace

// Options are taken strictly from left to right, then the emulator runs until SIGINT or SIGTERM. A
// single-valued option given twice keeps the last value. The exit status is 0 after help or an
// ordered stop, and 2 for a bad option or a failed start.
int main(int argc, char **argv) {
    qxemu::Options options;
    options.rawPort = 5025;
    options.portmapperPort = 111;
    options.hislipPort = 4880;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Acts as soon as it is reached: options after it are not looked at, while a bad one
        // before it has already ended the program.
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Repeats add up, so "-v -v" gives the same level as "-vv".
        if (arg == "-v" || arg == "--verbose") {
            ++options.verbosity;
            continue;
        }
        if (arg == "-vv") {
            options.verbosity += 2;
            continue;
        }
        // Checked before the next argument is consumed, so a misspelt option is reported by its
        // own name and not as one lacking a value.
        if (!TakesValue(arg)) return Fail("unknown option " + arg + " (see --help)");
        if (i + 1 >= argc) return Fail("option " + arg + " needs a value (see --help)");
        // The next argument is the value whatever it looks like. This is what lets "--raw-port -1"
        // work, and it also means that "--bind -v" takes "-v" as the address.
        const char *value = argv[++i];
        long long n = 0;
        // Tried for every value, text options included; those simply ignore the outcome. Only the
        // numeric branches ask for it, through needNumber.
        bool numeric = ParseInt(value, &n);
        // Both bounds are inclusive. They are also what keeps the casts below within range:
        // 86400000, the largest duration taken as an int, fits in 32 bits.
        auto needNumber = [&](long long low, long long high) {
            return numeric && n >= low && n <= high;
        };
        // A numeric branch is entered only if both the name and the range match. With "--raw-port
        // 70000" the range test fails, no later name matches, and the last else reports the bad
        // value.
        if (arg == "--bind") options.bindAddress = value;
        else if (arg == "--identity") options.identity = value;
        else if (arg == "--options") options.options = value;
        else if (arg == "--storage") options.storageDir = value;
        else if (arg == "--raw-port" && needNumber(-1, 65535)) options.rawPort = static_cast<int>(n);
        else if (arg == "--portmapper-port" && needNumber(-1, 65535)) options.portmapperPort = static_cast<int>(n);
        else if (arg == "--vxi-port" && needNumber(-1, 65535)) options.vxiCorePort = static_cast<int>(n);
        else if (arg == "--abort-port" && needNumber(0, 65535)) options.vxiAbortPort = static_cast<int>(n);
        else if (arg == "--hislip-port" && needNumber(-1, 65535)) options.hislipPort = static_cast<int>(n);
        else if (arg == "--operation-ms" && needNumber(0, 86400000)) options.operationMs = static_cast<int>(n);
        else if (arg == "--reset-ms" && needNumber(0, 86400000)) options.resetMs = static_cast<int>(n);
        else if (arg == "--error-queue" && needNumber(1, 100000)) options.errorQueueSize = static_cast<size_t>(n);
        else if (arg == "--max-message" && needNumber(1024, 1ll << 40)) options.maxMessageBytes = static_cast<size_t>(n);
        else if (arg == "--max-output" && needNumber(1024, 1ll << 40)) options.maxOutputBytes = static_cast<size_t>(n);
        else if (arg == "--max-mass-memory" && needNumber(0, 1ll << 40)) options.maxMassMemoryBytes = static_cast<size_t>(n);
        else if (arg == "--max-connections" && needNumber(1, 100000)) options.maxConnections = static_cast<size_t>(n);
        else if (arg == "--idle-timeout-ms" && needNumber(0, 1ll << 40)) options.idleTimeoutMs = n;
        else if (arg == "--max-links" && needNumber(1, 1000000)) options.maxLinks = static_cast<size_t>(n);
        else if (arg == "--max-links-per-connection" && needNumber(1, 1000000))
            options.maxLinksPerConnection = static_cast<size_t>(n);
        else if (arg == "--seed" && needNumber(0, 0xFFFFFFFFll)) options.noiseSeed = static_cast<uint32_t>(n);
        else if (arg == "--sensor") {
            // The parser supplies its own message in `why`, which is shown in place of the general
            // "bad value" text.
            std::string why;
            if (!qxemu::ParseSensorOption(value, &options.station, &why)) return Fail(why);
        } else if (arg == "--cable") {
            // Cables are parsed into the same station as the sensor, one call per option, which is
            // how several --cable options come together.
            std::string why;
            if (!qxemu::ParseCableOption(value, &options.station, &why)) return Fail(why);
        } else return Fail("bad value for " + arg + ": " + value + " (see --help)");
    }
    // The portmapper is there to tell clients the VXI-11 core port, so without that channel it is
    // switched off too, even if --portmapper-port was given. This has to wait until all options
    // are read, because the two may come in either order.
    if (options.vxiCorePort < 0) options.portmapperPort = -1;

    std::string error;
    // A null result means that nothing is running, and `error` holds the text to show.
    qxemu::Emulator *emulator = qxemu::Start(options, &error);
    if (emulator == nullptr) return Fail(error);
    // Installed once the start has succeeded; until then either signal has its default effect and
    // ends the process.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The ports are asked from the emulator and not taken from the options, since an option of 0
    // leaves the choice of port open. A negative port means the server is off, and its part of the
    // line is left out.
    std::printf("quenrix-emulator listening on %s:", options.bindAddress.c_str());
    if (qxemu::RawPort(emulator) >= 0) std::printf(" raw SCPI %d", qxemu::RawPort(emulator));
    if (qxemu::VxiCorePort(emulator) >= 0)
        std::printf(", VXI-11 core %d, abort %d", qxemu::VxiCorePort(emulator), qxemu::VxiAbortPort(emulator));
    if (qxemu::PortmapperPort(emulator) >= 0) std::printf(", portmapper %d", qxemu::PortmapperPort(emulator));
    if (qxemu::HislipPort(emulator) >= 0) std::printf(", HiSLIP %d", qxemu::HislipPort(emulator));
    std::printf("\n");
    // Stdout into a pipe is buffered in full, so without the flush a program waiting for this line
    // to learn the ports would not see it while the emulator runs.
    std::fflush(stdout);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached within about a tenth of a second of the signal, as the loop above looks at gStop
    // every 100 ms. Stopping here and not in the handler keeps it in ordinary thread context.
    qxemu::Stop(emulator);
    return 0;
}
