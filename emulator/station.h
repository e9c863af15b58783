// What the test station has attached to the instrument's RF connectors: an
// external power sensor at the end of one connector's path, and modelled
// cables, one per connector and path, each a loss in dB at two frequencies
// on a straight line in frequency (continued beyond them). Emulator options
// (--sensor, --cable); the sensor and path-loss areas read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qxemu {

inline constexpr int kStationPathMax = 8;  // paths 0..8 of a connector

struct CableModel {
    std::string connector;  // "RF1C"
    int path = 0;
    double lowHz = 0;   // lowHz < highHz
    double lowLossDb = 0;
    double highHz = 0;
    double highLossDb = 0;
};

struct Station {
    std::string sensorConnector;  // empty: no sensor attached
    int sensorPath = 0;           // the path (and its cable) between connector and sensor
    std::vector<CableModel> cables;
};

// "RF1C" or "RF1C,3": the sensor at the end of that connector's path (0 when
// not given). False, with the reason in *error, for anything else.
bool ParseSensorOption(std::string_view text, Station *station, std::string *error);
// "RF1C,1,1e9:1.5,6e9:4.2": connector, path and the loss in dB at two
// frequencies in Hz. A connector and path take one cable.
bool ParseCableOption(std::string_view text, Station *station, std::string *error);
// Several cables separated by ";" (the C interface's form); "" is none.
bool ParseCableList(std::string_view text, Station *station, std::string *error);

// The loss in dB of the cable on `connector` and `path` at `hz`; 0 without one.
double CableLossDb(const Station &station, std::string_view connector, int path, double hz);

}  // namespace qxemu
