// Every attribute identifier of the public header names a record of the
// session's table, with the type the header gives; the system records answer
// with their simulated values.
#include <ostream>

#include "api_support.h"

namespace {

using namespace qxtest;

// Each row of a table pairs an attribute with the kind of value it holds, and a parameterized test
// turns the row into a test of its own. That test opens a simulated session, lets the row's kind
// pick the getter, and checks the status but not the value read. A separate test compares the
// texts of system attributes and tries one read and one write that must be refused. Every test
// opens and closes its own session, so none depends on another's order.
enum class Kind { Text, Int, Bool };

struct AttributeCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char *name;
  ViAttr id;
  Kind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AttributeCase; without it a failure would show the row as raw bytes.
void PrintTo(const AttributeCase &c, std::ostream *out) { *out << c.name; }

// Only attributes that can be read belong here; QUENRIX_ATTR_SYSTEM_PRESET is left out because
// reading it must fail, as SystemRecords checks.
const AttributeCase kPublished[] = {
    {"RangeCheck", QUENRIX_ATTR_RANGE_CHECK, Kind::Bool},
    {"QueryInstrumentStatus", QUENRIX_ATTR_QUERY_INSTRUMENT_STATUS, Kind::Bool},
    {"Simulate", QUENRIX_ATTR_SIMULATE, Kind::Bool},
    {"DriverDescription", QUENRIX_ATTR_DRIVER_DESCRIPTION, Kind::Text},
    {"DriverPrefix", QUENRIX_ATTR_DRIVER_PREFIX, Kind::Text},
    {"DriverLocator", QUENRIX_ATTR_DRIVER_LOCATOR, Kind::Text},
    {"DriverVendor", QUENRIX_ATTR_DRIVER_VENDOR, Kind::Text},
    {"DriverRevision", QUENRIX_ATTR_DRIVER_REVISION, Kind::Text},
    {"ClassSpecMajor", QUENRIX_ATTR_CLASS_SPECIFICATION_MAJOR_VERSION, Kind::Int},
    {"ClassSpecMinor", QUENRIX_ATTR_CLASS_SPECIFICATION_MINOR_VERSION, Kind::Int},
    {"SupportedModels", QUENRIX_ATTR_SUPPORTED_INSTRUMENT_MODELS, Kind::Text},
    {"GroupCapabilities", QUENRIX_ATTR_CLASS_GROUP_CAPABILITIES, Kind::Text},
    {"FunctionCapabilities", QUENRIX_ATTR_FUNCTION_CAPABILITIES, Kind::Text},
    {"ChannelCount", QUENRIX_ATTR_CHANNEL_COUNT, Kind::Int},
    {"DriverSetup", QUENRIX_ATTR_DRIVER_SETUP, Kind::Text},
    {"Manufacturer", QUENRIX_ATTR_INSTRUMENT_MANUFACTURER, Kind::Text},
    {"Model", QUENRIX_ATTR_INSTRUMENT_MODEL, Kind::Text},
    {"Firmware", QUENRIX_ATTR_INSTRUMENT_FIRMWARE_REVISION, Kind::Text},
    {"OptionsList", QUENRIX_ATTR_OPTIONS_LIST, Kind::Text},
    {"ResourceDescriptor", QUENRIX_ATTR_RESOURCE_DESCRIPTOR, Kind::Text},
    {"LogicalName", QUENRIX_ATTR_LOGICAL_NAME, Kind::Text},
    {"PrimaryError", QUENRIX_ATTR_PRIMARY_ERROR, Kind::Int},
    {"SecondaryError", QUENRIX_ATTR_SECONDARY_ERROR, Kind::Int},
    {"ErrorElaboration", QUENRIX_ATTR_ERROR_ELABORATION, Kind::Text},
    {"DriverMajor", QUENRIX_ATTR_DRIVER_MAJOR_VERSION, Kind::Int},
    {"DriverMinor", QUENRIX_ATTR_DRIVER_MINOR_VERSION, Kind::Int},
    {"DriverMinorMinor", QUENRIX_ATTR_DRIVER_MINOR_MINOR_VERSION, Kind::Int},
    {"ClassMajor", QUENRIX_ATTR_CLASS_MAJOR_VERSION, Kind::Int},
    {"ClassMinor", QUENRIX_ATTR_CLASS_MINOR_VERSION, Kind::Int},
    {"EngineMajor", QUENRIX_ATTR_ENGINE_MAJOR_VERSION, Kind::Int},
    {"EngineMinor", QUENRIX_ATTR_ENGINE_MINOR_VERSION, Kind::Int},
    {"EngineRevision", QUENRIX_ATTR_ENGINE_REVISION, Kind::Text},
    {"OpcTimeout", QUENRIX_ATTR_OPERATION_COMPLETE_OPC_TIMEOUT, Kind::Int},
    {"SystemVersion", QUENRIX_ATTR_SYSTEM_VERSION, Kind::Text},
    {"SystemError", QUENRIX_ATTR_SYSTEM_ERROR, Kind::Text},
    {"SystemAllErrors", QUENRIX_ATTR_SYSTEM_ALL_ERRORS, Kind::Text},
    {"IdQueryResponse", QUENRIX_ATTR_ID_QUERY_RESPONSE, Kind::Text},
};

class Published : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(Published, ReadableWithItsType) {
  const AttributeCase &c = GetParam();
  // OpenSimulated puts its own option in front, giving "Simulate=1,ReportAttrDataTypeMismatch=1".
  ViSession vi = OpenSimulated("ReportAttrDataTypeMismatch=1");
  ViChar text[512] = {};
  ViInt32 number = 0;
  ViBoolean flag = 0;
  ViStatus status = 0;
  // A new Kind needs its own case: status starts at 0, which the check below takes as success.
  switch (c.kind) {
    case Kind::Text:
      status = quenrix_GetAttributeViString(vi, Str(""), c.id, sizeof text, text);
      break;
    case Kind::Int:
      status = quenrix_GetAttributeViInt32(vi, Str(""), c.id, &number);
      break;
    case Kind::Bool:
      status = quenrix_GetAttributeViBoolean(vi, Str(""), c.id, &flag);
      break;
  }
  // The error text is fetched only when the check fails, and before the close, while the session
  // can still report it.
  EXPECT_EQ(status, 0) << GetError(vi).text;
  EXPECT_EQ(quenrix_close(vi), 0);
}

// The row "ChannelCount" runs as Header/Published.ReadableWithItsType/ChannelCount.
INSTANTIATE_TEST_SUITE_P(Header, Published, ::testing::ValuesIn(kPublished),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SystemRecords, SimulatedValues) {
  ViSession vi = OpenSimulated();
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_SYSTEM_VERSION), "version");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_SYSTEM_ERROR), "error");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_SYSTEM_ALL_ERRORS), "error");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_ID_QUERY_RESPONSE), "IDN Query");
  // The preset is written without a value, so a null text must be accepted here.
  EXPECT_EQ(quenrix_SetAttributeViString(vi, Str(""), QUENRIX_ATTR_SYSTEM_PRESET, nullptr), 0) << GetError(vi).text;
  ViChar text[64] = {};
  // Refusals are negative statuses, hence the comparison with 0 rather than with one code.
  EXPECT_LT(quenrix_GetAttributeViString(vi, Str(""), QUENRIX_ATTR_SYSTEM_PRESET, sizeof text, text), 0);
  EXPECT_LT(quenrix_SetAttributeViString(vi, Str(""), QUENRIX_ATTR_SYSTEM_VERSION, Str("x")), 0);
  // Clears the error the refused calls left, so the close starts without one pending.
  GetError(vi);
  EXPECT_EQ(quenrix_close(vi), 0);
}

}  // namespace
