// The station's sensor and cables (station.h): option parsing and the loss model.
#include "emulator/station.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace qxemu {
namespace {

// The fields of `text` between commas.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // An empty text still gives one empty field and "a," gives two, so callers can read fields[0]
    // without checking the size.
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return fields;
        text.remove_prefix(at + 1);
    }
}

// The whole text must be one number: from_chars skips no leading blanks and takes no "+", and a
// rest such as the "x" in "1.5x" fails the pointer test. It does accept "inf" and "nan", hence the
// isfinite test. *value may be changed even when the result is false.
bool ParseNumber(std::string_view text, double *value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(*value);
}

// A connector name as the instrument writes it: letters and digits, upper case.
bool ParseConnector(std::string_view text, std::string *connector) {
    if (text.empty() || text.size() > 8) return false;
    connector->clear();
    for (const char c : text) {
        // The cast matters because isalnum and toupper are undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
        connector->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return true;
}

// *path is written before its range is tested, so "9" returns false but leaves 9 behind; callers
// parse into a copy or a local.
bool ParsePath(std::string_view text, int *path) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *path);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && *path >= 0 && *path <= kStationPathMax;
}

// "1e9:1.5": a frequency in Hz (above 0) and a loss in dB.
bool ParsePoint(std::string_view text, double *hz, double *lossDb) {
    const size_t colon = text.find(':');
    return colon != std::string_view::npos && ParseNumber(text.substr(0, colon), hz) && *hz > 0 &&
           ParseNumber(text.substr(colon + 1), lossDb);
}

// Returns false in every case, so that a parser can report and leave in one statement; a null
// `error` drops the text.
bool Fail(std::string *error, std::string_view option, std::string_view text, const char *why) {
    if (error) *error = std::string(option) + " '" + std::string(text) + "': " + why;
    return false;
}

}  // namespace

bool ParseSensorOption(std::string_view text, Station *station, std::string *error) {
    const std::vector<std::string_view> fields = Split(text, ',');
    // Work on a copy: ParseConnector clears and fills its output as it goes, and a refused option
    // must leave *station as it was.
    Station parsed = *station;
    if (fields.size() > 2 || !ParseConnector(fields[0], &parsed.sensorConnector))
        return Fail(error, "--sensor", text, "expected CONNECTOR or CONNECTOR,PATH (e.g. RF1C,1)");
    // Without this reset, "RF1C" given after "RF1C,3" would keep path 3.
    parsed.sensorPath = 0;
    if (fields.size() == 2 && !ParsePath(fields[1], &parsed.sensorPath))
        return Fail(error, "--sensor", text, "the path is 0..8");
    *station = std::move(parsed);
    return true;
}

bool ParseCableOption(std::string_view text, Station *station, std::string *error) {
    const std::vector<std::string_view> fields = Split(text, ',');
    CableModel cable;
    if (fields.size() != 4 || !ParseConnector(fields[0], &cable.connector))
        return Fail(error, "--cable", text, "expected CONNECTOR,PATH,HZ:DB,HZ:DB (e.g. RF1C,1,1e9:1.5,6e9:4.2)");
    if (!ParsePath(fields[1], &cable.path)) return Fail(error, "--cable", text, "the path is 0..8");
    if (!ParsePoint(fields[2], &cable.lowHz, &cable.lowLossDb) ||
        !ParsePoint(fields[3], &cable.highHz, &cable.highLossDb))
        return Fail(error, "--cable", text, "each point is a frequency in Hz above 0, a colon and a loss in dB");
    // Equal frequencies would make CableLossDb divide by zero.
    if (cable.lowHz == cable.highHz) return Fail(error, "--cable", text, "the two frequencies must differ");
    // The points may come in either order; each loss moves with its frequency, so
    // "6e9:4.2,1e9:1.5" gives the same cable as "1e9:1.5,6e9:4.2".
    if (cable.lowHz > cable.highHz) {
        std::swap(cable.lowHz, cable.highHz);
        std::swap(cable.lowLossDb, cable.highLossDb);
    }
    // The connector is in upper case by now, so "rf1c" and "RF1C" count as the same.
    for (const CableModel &other : station->cables)
        if (other.connector == cable.connector && other.path == cable.path)
            return Fail(error, "--cable", text, "that connector and path have a cable already");
    station->cables.push_back(std::move(cable));
    return true;
}

bool ParseCableList(std::string_view text, Station *station, std::string *error) {
    // Split would turn "" into one empty cable, which ParseCableOption refuses; a trailing ";" is
    // refused that way.
    if (text.empty()) return true;
    // All or nothing: cables collect in a copy, where each is also checked against those before it
    // in the list.
    Station parsed = *station;
    for (std::string_view cable : Split(text, ';'))
        if (!ParseCableOption(cable, &parsed, error)) return false;
    *station = std::move(parsed);
    return true;
}

// The connector is compared exactly, so it must be passed in upper case, as the parsers store it.
double CableLossDb(const Station &station, std::string_view connector, int path, double hz) {
    for (const CableModel &cable : station.cables) {
        if (cable.connector != connector || cable.path != path) continue;
        // With 1e9:1.5 and 6e9:4.2 the slope is 2.7 dB over 5e9 Hz; at 3.5e9 Hz the loss is 1.5 +
        // 1.35 = 2.85 dB.
        const double slope = (cable.highLossDb - cable.lowLossDb) / (cable.highHz - cable.lowHz);
        return cable.lowLossDb + slope * (hz - cable.lowHz);
    }
    return 0.0;
}

}  // namespace qxemu
