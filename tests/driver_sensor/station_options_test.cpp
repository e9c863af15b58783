// The emulator's station options: the sensor's connector and path, the
// cables' two points, what is refused, and the loss model between and beyond
// the points; the C interface starts with them or not at all.
#include <gtest/gtest.h>

#include <string>

#include "emulator/emulator_c.h"
#include "emulator/station.h"

namespace {

using qxemu::Station;

// The connector comes back in upper case, and a text without a path field means path 0. The second
// parse works on the station that the first one left at path 3, so the 0 shows that the parser
// writes the path even when the text names none.
TEST(SensorOption, ConnectorAndPath) {
  Station station;
  std::string error;
  ASSERT_TRUE(qxemu::ParseSensorOption("rf2c,3", &station, &error)) << error;
  EXPECT_EQ(station.sensorConnector, "RF2C");
  EXPECT_EQ(station.sensorPath, 3);
  ASSERT_TRUE(qxemu::ParseSensorOption("R48", &station, &error)) << error;
  EXPECT_EQ(station.sensorConnector, "R48");
  EXPECT_EQ(station.sensorPath, 0);
}

struct Refusal {
  const char *text;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Refusal. With it a failing case shows its text instead of the raw bytes of the struct.
void PrintTo(const Refusal &r, std::ostream *os) { *os << '"' << r.text << '"'; }

class SensorOptionRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(SensorOptionRefused, LeavesTheStationAlone) {
  Station station;
  // The station starts with values of its own, so a parser that wrote a field before it had
  // checked the whole text would be caught.
  station.sensorConnector = "RF1C";
  station.sensorPath = 1;
  std::string error;
  EXPECT_FALSE(qxemu::ParseSensorOption(GetParam().text, &station, &error));
  EXPECT_NE(error.find("--sensor"), std::string::npos) << error;
  EXPECT_EQ(station.sensorConnector, "RF1C");
  EXPECT_EQ(station.sensorPath, 1);
}

// The cases are named by index because a test name may hold only letters, digits and underscores,
// and these texts contain commas. A text inserted in the middle renames the cases after it.
INSTANTIATE_TEST_SUITE_P(Texts, SensorOptionRefused,
                         ::testing::Values(Refusal{""}, Refusal{"RF1C,9"}, Refusal{"RF1C,-1"}, Refusal{"RF1C,1,2"},
                                           Refusal{"RF-1"}, Refusal{"RF1C,"}, Refusal{"RF1C,x"},
                                           Refusal{"TOOLONGNAME"}),
                         [](const auto &info) { return "t" + std::to_string(info.index); });

// The higher frequency is given first, and the parser has to sort the points with each loss
// staying at its frequency: 4.2 dB goes with 6e9 to the high end.
TEST(CableOption, TwoPointsInEitherOrder) {
  Station station;
  std::string error;
  ASSERT_TRUE(qxemu::ParseCableOption("RF1C,1,6e9:4.2,1e9:1.5", &station, &error)) << error;
  ASSERT_EQ(station.cables.size(), 1u);
  const qxemu::CableModel &cable = station.cables[0];
  EXPECT_EQ(cable.connector, "RF1C");
  EXPECT_EQ(cable.path, 1);
  EXPECT_EQ(cable.lowHz, 1e9);
  EXPECT_EQ(cable.lowLossDb, 1.5);
  EXPECT_EQ(cable.highHz, 6e9);
  EXPECT_EQ(cable.highLossDb, 4.2);
}

class CableOptionRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(CableOptionRefused, AddsNoCable) {
  Station station;
  std::string error;
  // One good cable is there beforehand, so a size of 1 afterwards shows that a refusal neither
  // adds a cable nor drops the one present. It also makes "RF1C,1,3e9:1,4e9:2" a refusal: that
  // text is well formed, but its connector and path are taken.
  ASSERT_TRUE(qxemu::ParseCableOption("RF1C,1,1e9:1,2e9:2", &station, &error)) << error;
  EXPECT_FALSE(qxemu::ParseCableOption(GetParam().text, &station, &error));
  EXPECT_NE(error.find("--cable"), std::string::npos) << error;
  EXPECT_EQ(station.cables.size(), 1u);
}

// Two points at the same frequency are refused because the slope between them would divide by
// zero.
INSTANTIATE_TEST_SUITE_P(Texts, CableOptionRefused,
                         ::testing::Values(Refusal{""}, Refusal{"RF1C,2,1e9:1"}, Refusal{"RF1C,9,1e9:1,2e9:2"},
                                           Refusal{"RF1C,2,0:1,2e9:2"}, Refusal{"RF1C,2,1e9:1,1e9:2"},
                                           Refusal{"RF1C,2,1e9:x,2e9:2"}, Refusal{"RF1C,2,1e9:nan,2e9:2"},
                                           Refusal{"RF1C,2,1e9,2e9"}, Refusal{"RF1C,1,3e9:1,4e9:2"},
                                           Refusal{"RF1C,2,1e9:1,2e9:2,3e9:3"}),
                         [](const auto &info) { return "t" + std::to_string(info.index); });

TEST(CableList, SeveralOrNoneAtAll) {
  Station station;
  std::string error;
  ASSERT_TRUE(qxemu::ParseCableList("", &station, &error));
  EXPECT_TRUE(station.cables.empty());
  ASSERT_TRUE(qxemu::ParseCableList("RF1C,1,1e9:1,2e9:2;R11,0,1e9:3,2e9:4", &station, &error)) << error;
  EXPECT_EQ(station.cables.size(), 2u);
  // One bad cable: none of the list is added.
  EXPECT_FALSE(qxemu::ParseCableList("RF2C,1,1e9:1,2e9:2;RF2C,1,1e9:1,2e9:2", &station, &error));
  // The bad cable is the second one, which repeats the connector and path of the first, so 2 and
  // not 3 shows that the good first one was held back too.
  EXPECT_EQ(station.cables.size(), 2u);
}

TEST(CableLoss, OnTheLineThroughItsPointsAndBeyond) {
  Station station;
  std::string error;
  ASSERT_TRUE(qxemu::ParseCableList("RF1C,1,1e9:1.5,6e9:4.0;RF1C,2,1e9:1,2e9:1", &station, &error)) << error;
  EXPECT_DOUBLE_EQ(qxemu::CableLossDb(station, "RF1C", 1, 1e9), 1.5);
  EXPECT_DOUBLE_EQ(qxemu::CableLossDb(station, "RF1C", 1, 6e9), 4.0);
  // The slope is 2.5 dB over 5 GHz, or 0.5 dB per GHz: 1.5 + 2.5 * 0.5 = 2.75 here, and 1.5 - 0.5
  // * 0.5 = 1.25 at 5e8, below the first point.
  EXPECT_DOUBLE_EQ(qxemu::CableLossDb(station, "RF1C", 1, 3.5e9), 2.75);
  EXPECT_DOUBLE_EQ(qxemu::CableLossDb(station, "RF1C", 1, 5e8), 1.25);
  EXPECT_DOUBLE_EQ(qxemu::CableLossDb(station, "RF1C", 2, 3e9), 1.0);
  // A connector and path without a cable lose exactly nothing, even when another path of the same
  // connector has one.
  EXPECT_EQ(qxemu::CableLossDb(station, "RF1C", 0, 3e9), 0.0);
  EXPECT_EQ(qxemu::CableLossDb(station, "RF2C", 1, 3e9), 0.0);
}

TEST(CInterface, StartsWithAStationOrNotAtAll) {
  qxemu_instance *emulator = qxemu_start_station(0, -1, "RF1C,1", "RF1C,1,1e9:1.5,6e9:4.2");
  ASSERT_NE(emulator, nullptr);
  EXPECT_GT(qxemu_raw_port(emulator), 0);
  // The caller owns the instance and has to stop it before the pointer is used again for the next
  // one.
  qxemu_stop(emulator);
  emulator = qxemu_start_station(0, -1, nullptr, nullptr);
  ASSERT_NE(emulator, nullptr);
  qxemu_stop(emulator);
  EXPECT_EQ(qxemu_start_station(0, -1, "RF1C,12", ""), nullptr);
  EXPECT_EQ(qxemu_start_station(0, -1, "", "RF1C,1,1e9:1.5"), nullptr);
}

}  // namespace
