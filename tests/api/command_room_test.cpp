// Exports that build a list command from a caller's count: a count whose
// command no instrument could take is refused at the array size, before any
// buffer is sized by it and before an element beyond the caller's array is
// read. Range checking is off, so only that bound stands in the way.
#include <climits>
#include <functional>

#include "api_support.h"

namespace {

using namespace qxtest;

struct RoomCase {
  const char *name;
  std::function<ViStatus(ViSession, ViInt32)> call;  // with the count
};

// One element each: every count above 1 is the caller's claim alone.
const ViInt32 kOneInt[1] = {0};
const ViReal64 kOneReal[1] = {0.001};
const ViBoolean kOneBool[1] = {VI_TRUE};

const RoomCase kRoomCases[] = {
    {"ConfigurePwrMeasParameterSet",
     [](ViSession vi, ViInt32 n) {
       return quenrix_ConfigurePwrMeasParameterSet(vi, 1, n, kOneInt, kOneReal, kOneReal, kOneReal);
     }},
    {"ConfigurePwrMeasListIndexZIZIAllConnectors",
     [](ViSession vi, ViInt32 n) { return quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(vi, 1, n, kOneInt); }},
    {"ConfigureSequencerListAllIncTransitions",
     [](ViSession vi, ViInt32 n) {
       return quenrix_ConfigureSequencerListAllIncTransitions(vi, 1, static_cast<ViUInt32>(n), kOneInt);
     }},
    {"ConfigurePwrMeasListIQDataEnable",
     [](ViSession vi, ViInt32 n) { return quenrix_ConfigurePwrMeasListIQDataEnable(vi, 1, n, kOneBool); }},
    {"ConfigurePwrMeasList",
     [](ViSession vi, ViInt32 n) { return quenrix_ConfigurePwrMeasList(vi, 1, n, kOneReal, kOneReal); }},
};

class CommandRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(CommandRoom, ACountNoCommandCanHoldIsRefusedBeforeAnythingIsAllocatedOrRead) {
  const ViSession vi = OpenSimulated("RangeCheck=0");
  ASSERT_NE(vi, 0u);
  EXPECT_EQ(GetParam().call(vi, INT32_MAX), QUENRIX_ERROR_INVALID_PARAMETER);
  const ErrorReport report = GetError(vi);
  EXPECT_NE(report.text.find("2147483647 elements do not fit into a command of at most 16777216 bytes"),
            std::string::npos)
      << report.text;
  EXPECT_EQ(GetParam().call(vi, 1), VI_SUCCESS) << "a count the command holds goes through";
  EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Exports, CommandRoom, ::testing::ValuesIn(kRoomCases),
                         [](const ::testing::TestParamInfo<RoomCase> &info) { return std::string(info.param.name); });

}  // namespace
