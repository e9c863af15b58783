// The fixture of the sensor and path-loss tests: the area fixture with a test
// station on the emulator, an external power sensor at the end of RF1C path 1
// and modelled cables on RF1C path 1 and RF2C path 0.
#ifndef QUENRIX_TESTS_DRIVER_SENSOR_SENSOR_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_SENSOR_SENSOR_SUPPORT_H

#include <cmath>
#include <string>

#include "common/area_session.h"
#include "emulator/station.h"

namespace sensortest {
using namespace qxareatest;

// The cables of the station: loss in dB at two frequencies, on a line between.
constexpr const char *kCables = "RF1C,1,1e9:1.5,6e9:4.2;RF2C,0,7e8:0.8,3e9:2.1";

inline double Rf1cPath1LossDb(double hz) { return 1.5 + (4.2 - 1.5) * (hz - 1e9) / 5e9; }
inline double Rf2cPath0LossDb(double hz) { return 0.8 + (2.1 - 0.8) * (hz - 7e8) / 2.3e9; }

class StationSession : public AreaSession {
 protected:
  void SetUp() override { OpenStation("", "RF1C,1", kCables); }

  // A session (option string `optionString`) to an emulator with the sensor
  // `sensor` ("" none) and the cables `cables`, whose measurements take
  // `operationMs`.
  void OpenStation(const char *optionString, const char *sensor, const char *cables, int operationMs = 20) {
    qxemu::Options options = EmulatorOptions();
    options.operationMs = operationMs;
    std::string error;
    if (*sensor != '\0') {
      ASSERT_TRUE(qxemu::ParseSensorOption(sensor, &options.station, &error)) << error;
    }
    ASSERT_TRUE(qxemu::ParseCableList(cables, &options.station, &error)) << error;
    OpenWith(options, optionString);
  }
};

}  // namespace sensortest

#endif  // QUENRIX_TESTS_DRIVER_SENSOR_SENSOR_SUPPORT_H
