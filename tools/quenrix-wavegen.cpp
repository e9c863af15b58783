// quenrix-wavegen: writes waveform files in the project's format
// (docs/waveform-format.md) for the ARB and the sequencer: a tone, a sum of
// tones, a multisegment file; and prints what a file's header says.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/waveform_file.h"
#include "emulator/waveform_synth.h"
#include "platform/file.h"

namespace {

// Turns command-line words into a waveform file, or reads one back and prints its header. main
// sorts out the kind; for the writing kinds ParseOptions fills a Request, Build checks that the
// tones or segments suit the kind and gets the finished bytes from qxwave, and main writes them
// and prints the header read back from them. Errors travel as text up to Fail, which prints them
// and yields exit code 2.
constexpr const char *kHelp =
    "Usage:\n"
    "  quenrix-wavegen tone FILE [--offset HZ] [common options]\n"
    "  quenrix-wavegen multitone FILE --tone HZ[:DB] --tone HZ[:DB] ... [common options]\n"
    "  quenrix-wavegen multisegment FILE --segment NAME:SAMPLES:HZ[:DB][,HZ[:DB]...] ... [common options]\n"
    "  quenrix-wavegen info FILE\n"
    "\n"
    "Writes a waveform file of the project's own format (docs/waveform-format.md):\n"
    "a tone at an offset from the carrier, a sum of tones (each at its offset and\n"
    "level in dB relative to the others), or one segment per --segment, each a sum\n"
    "of tones. The samples peak 1 dB below full scale; the file's level and peak\n"
    "offsets are measured from them and printed. `info` prints a file's header and\n"
    "checks its samples.\n"
    "\n"
    "Common options:\n"
    "  --clock HZ        clock rate (default 10000000)\n"
    "  --samples N       samples of a tone or multitone file (default 10000)\n"
    "  --date TEXT       the file's date (default 2024-01-01)\n"
    "  --version TEXT    the file's version (default 1.0)\n"
    "  --options TEXT    the file's options text\n"
    "  --no-crc          leave the CRC of the samples out\n";

int Fail(const std::string &message) {
    std::fprintf(stderr, "quenrix-wavegen: %s\n", message.c_str());
    return 2;
}

// The whole text must be a number: 1e6 passes, 1e6x stops early and is refused, and so is an empty
// text. from_chars ignores the locale, so the decimal point is a dot everywhere.
bool ParseDouble(std::string_view text, double *value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseUnsigned(std::string_view text, uint32_t *value) {
    // A minus sign or a value above 32 bits fails in from_chars, and 0 is refused by the last
    // test, after it has been stored.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && *value > 0;
}

// "HZ" or "HZ:DB"
bool ParseTone(std::string_view text, qxwave::TonePlan *tone) {
    const size_t colon = text.find(':');
    // Set first, so a tone without a colon is at 0 dB. For 1000:-6 the part after the colon gives
    // -6 and the part before it 1000; without a colon, substr up to npos takes the whole text.
    tone->relativeDb = 0;
    if (colon != std::string_view::npos && !ParseDouble(text.substr(colon + 1), &tone->relativeDb)) return false;
    return ParseDouble(text.substr(0, colon), &tone->offsetHz);
}

// "NAME:SAMPLES:HZ[:DB][,HZ[:DB]...]"
bool ParseSegment(std::string_view text, qxwave::SegmentPlan *segment) {
    const size_t first = text.find(':');
    // Searching from first + 1 after a failed search would wrap to 0 and start over, hence the
    // check. In A:5000:1000:-3,2000 the colons at 1 and 6 cut out name and samples, and the rest
    // holds two tones, 1000 Hz at -3 dB and 2000 Hz at 0 dB.
    const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    segment->name = std::string(text.substr(0, first));
    if (!ParseUnsigned(text.substr(first + 1, second - first - 1), &segment->samples)) return false;
    std::string_view tones = text.substr(second + 1);
    // An empty item between two commas fails in ParseTone, but a comma at the very end leaves
    // nothing to parse and is accepted.
    while (!tones.empty()) {
        const size_t comma = tones.find(',');
        qxwave::TonePlan tone;
        if (!ParseTone(tones.substr(0, comma), &tone)) return false;
        segment->tones.push_back(tone);
        tones = comma == std::string_view::npos ? std::string_view() : tones.substr(comma + 1);
    }
    return !segment->tones.empty();
}

struct Request {
    std::string kind;
    std::string path;
    uint32_t clockRateHz = 10000000;
    uint32_t samples = 10000;
    qxwave::FileText text;
    std::vector<qxwave::TonePlan> tones;
    std::vector<qxwave::SegmentPlan> segments;
};

// Reads the options after the kind and the file name; "" or what is wrong.
std::string ParseOptions(int argc, char **argv, Request *r) {
    // The program, the kind and the file take up the first three words.
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-crc") {
            r->text.crc = false;
            continue;
        }
        if (i + 1 >= argc) return "option " + arg + " needs a value";
        // The next word is the value whatever it looks like, even when it starts with a dash, so a
        // negative offset works.
        const std::string value = argv[++i];
        qxwave::TonePlan tone;
        qxwave::SegmentPlan segment;
        // A number that does not parse falls through to the last else below, which reports the
        // option together with its value.
        if (arg == "--clock" && ParseUnsigned(value, &r->clockRateHz)) continue;
        if (arg == "--samples" && ParseUnsigned(value, &r->samples)) continue;
        if (arg == "--date") r->text.date = value;
        else if (arg == "--version") r->text.version = value;
        else if (arg == "--options") r->text.options = value;
        else if (arg == "--offset" && ParseDouble(value, &tone.offsetHz)) r->tones.push_back(tone);
        else if (arg == "--tone" && ParseTone(value, &tone)) r->tones.push_back(tone);
        else if (arg == "--segment" && ParseSegment(value, &segment)) r->segments.push_back(segment);
        else return "bad option or value: " + arg + " " + value;
    }
    return {};
}

std::string Build(const Request &r, std::string *problem) {
    if (r.kind == "multisegment") {
        if (r.segments.empty()) *problem = "a multisegment file needs --segment";
        return r.segments.empty() ? std::string() : qxwave::MultisegmentFile(r.clockRateHz, r.segments, r.text, problem);
    }
    std::vector<qxwave::TonePlan> tones = r.tones;
    // A tone file without --offset gets one default tone. Only tone and multitone come this far,
    // as main has refused unknown kinds.
    if (r.kind == "tone" && tones.empty()) tones.push_back({});
    if (r.kind == "tone" && tones.size() > 1) *problem = "a tone file has one --offset";
    if (r.kind == "multitone" && tones.empty()) *problem = "a multitone file needs --tone";
    // problem must be empty on entry, for anything in it stops the build here.
    if (!problem->empty()) return {};
    return qxwave::ToneFile(r.clockRateHz, r.samples, tones, r.text, problem);
}

void PrintHeader(const qxwave::Header &h) {
    std::printf("clock rate     %lu Hz\n", static_cast<unsigned long>(h.clockRateHz));
    std::printf("samples        %lu\n", static_cast<unsigned long>(h.samples));
    std::printf("level offset   %.4f dB\n", h.levelOffsetDb);
    std::printf("peak offset    %.4f dB\n", h.peakOffsetDb);
    std::printf("date           %s\nversion        %s\noptions        %s\n", h.date.c_str(), h.version.c_str(),
                h.options.c_str());
    std::printf("crc            %s\n", h.crc ? "yes" : "no");
    for (const qxwave::Segment &s : h.segments)
        std::printf("segment %-20s first %lu, %lu samples, level offset %.4f dB, peak offset %.4f dB\n",
                    s.name.c_str(), static_cast<unsigned long>(s.firstSample), static_cast<unsigned long>(s.samples),
                    s.levelOffsetDb, s.peakOffsetDb);
}

int Info(const std::string &path) {
    // Binary mode keeps the sample bytes as they are where text mode would translate line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    qxwave::Header header;
    qxwave::ReadError error = qxwave::ReadHeader(file, &header);
    // Runs only once the header was read without error, since the samples are checked against that
    // header.
    if (error == qxwave::ReadError::None) error = qxwave::SamplesIntact(file, header);
    if (error != qxwave::ReadError::None) return Fail(path + ": " + qxwave::ReadErrorText(error));
    PrintHeader(header);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc < 3) return Fail("a kind and a file are needed (see --help)");
    Request r;
    r.kind = argv[1];
    r.path = argv[2];
    if (r.kind == "info") return argc == 3 ? Info(r.path) : Fail("info takes only the file");
    if (r.kind != "tone" && r.kind != "multitone" && r.kind != "multisegment")
        return Fail("unknown kind " + r.kind + " (see --help)");
    const std::string wrong = ParseOptions(argc, argv, &r);
    if (!wrong.empty()) return Fail(wrong);
    std::string problem;
    const std::string file = Build(r, &problem);
    if (file.empty()) return Fail(problem);
    // Written beside the target and put in its place once whole: a failed
    // write leaves an older file as it was.
    if (!qxplat::WriteWholeFile(r.path.c_str(), file.data(), file.size())) return Fail("cannot write " + r.path);
    // Read back from the bytes just written, so the printed level and peak offsets are those in
    // the file.
    qxwave::Header header;
    qxwave::ReadHeader(file, &header);
    PrintHeader(header);
    return 0;
}
