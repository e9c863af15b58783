// Identification, the options list and the driver revision, in simulation and
// against the emulator with scripted identities.

#include <algorithm>
#include <ostream>

#include "api_support.h"

namespace {

using namespace qxtest;

// No instrument is involved, so these are the fixed values of simulation: a model without options
// and six channels.
TEST(Identification, Simulated) {
  ViSession vi = OpenSimulated();
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MANUFACTURER), "Velmora");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MODEL), "ZRM");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_FIRMWARE_REVISION), "1.0.10");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_OPTIONS_LIST), "");
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_SUPPORTED_INSTRUMENT_MODELS), "ZRM");
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_DRIVER_MAJOR_VERSION), 4);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_DRIVER_MINOR_VERSION), 0);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_DRIVER_MINOR_MINOR_VERSION), 200);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_CLASS_SPECIFICATION_MAJOR_VERSION), 1);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_CLASS_SPECIFICATION_MINOR_VERSION), 0);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_CLASS_MAJOR_VERSION), 1);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_CLASS_MINOR_VERSION), 0);
  EXPECT_EQ(GetInt(vi, QUENRIX_ATTR_CHANNEL_COUNT), 6);
  // These attributes read as empty text in simulation; the attribute number in the message tells
  // which one did not.
  for (ViAttr empty : {QUENRIX_ATTR_DRIVER_DESCRIPTION, QUENRIX_ATTR_DRIVER_LOCATOR, QUENRIX_ATTR_DRIVER_VENDOR,
                       QUENRIX_ATTR_CLASS_GROUP_CAPABILITIES, QUENRIX_ATTR_FUNCTION_CAPABILITIES,
                       QUENRIX_ATTR_LOGICAL_NAME})
    EXPECT_EQ(GetText(vi, empty), "") << empty;
  EXPECT_EQ(quenrix_close(vi), 0);
}

TEST(Identification, SimulatedDriverRevision) {
  ViSession vi = OpenSimulated();
  std::string revision = GetText(vi, QUENRIX_ATTR_DRIVER_REVISION);
  EXPECT_TRUE(IsDriverRevision(revision, true)) << revision;
  ViChar driver[256] = {}, firmware[256] = {};
  EXPECT_EQ(quenrix_revision_query(vi, driver, firmware), 0);
  // The revision query and the attribute must give the same text, so a change to one has to reach
  // the other.
  EXPECT_EQ(std::string(driver), revision);
  EXPECT_STREQ(firmware, "1.0.10");
  EXPECT_EQ(quenrix_close(vi), 0);
}

// The first texts script what the emulator answers to "*IDN?" and "*OPT?"; the last four are what
// the attributes must then read.
struct IdentityCase {
  const char *name;
  const char *identity;
  const char *options;  // nullptr: "*OPT?" answers with an empty line
  const char *manufacturer;
  const char *model;
  const char *firmware;
  const char *optionsList;
};

// Test names and failure messages show the case by its name.
void PrintTo(const IdentityCase &c, std::ostream *out) { *out << c.name; }


// The rows fix the parsing rules. In the first, "ZRM80-K10" loses its model part, the second K22
// is dropped, and the K options come first in order of number (K0, K10, K22), then B1, then XYZ.
// Text after a colon and blanks around an entry go, as do quotes around the whole list. The model
// loses its digits or dash part, so ZRM80 and ZRM-Z10 both read ZRM, but 12345 stays whole.
// Without a firmware field the revision reads 1.0.0; otherwise it runs to the end, commas
// included.
const IdentityCase kIdentityCases[] = {
    {"SortWithK0", "Velmora,ZRM80,100001/001,3.2.1", "K22,B1,ZRM80-K10,K0,XYZ,K22", "Velmora", "ZRM", "3.2.1",
     "K0,K10,K22,B1,XYZ"},
    {"DuplicatesAndB", "Velmora,ZRM80,1,2", "B1,K22,K22", "Velmora", "ZRM", "2", "K22,B1"},
    {"EmptyOptions", "Velmora,ZRM80,1,2", nullptr, "Velmora", "ZRM", "2", ""},
    {"ColonTexts", "Velmora,ZRM80,1,2", "K22:Extra,B10:Some Text, K3 ", "Velmora", "ZRM", "2", "K3,K22,B10"},
    {"QuotedList", "Velmora,ZRM80,1,2", "\"K2,K1\"", "Velmora", "ZRM", "2", "K1,K2"},
    {"DashPicksTheOptionSide", "Velmora,ZRM80,1,2", "K7-ZRM,ZRM-B3", "Velmora", "ZRM", "2", "K7,B3"},
    {"ModelWithDash", "Velmora,ZRM-Z10,1,2", "K1", "Velmora", "ZRM", "2", "K1"},
    {"ModelOfDigits", "Velmora,12345,1,2", "K1", "Velmora", "12345", "2", "K1"},
    {"TwoFields", "Velmora,ZRM80", "K1", "Velmora", "ZRM", "1.0.0", "K1"},
    {"FirmwareToTheEnd", "Velmora,ZRM80,1,1.2 beta,x", "K1", "Velmora", "ZRM", "1.2 beta,x", "K1"},
};

class Identity : public EmulatorTest, public ::testing::WithParamInterface<IdentityCase> {
 protected:
  // Replaces the base SetUp instead of calling it, because the identity has to be in the options
  // before the emulator starts.
  void SetUp() override {
    qxemu::Options options;
    options.identity = GetParam().identity;
    if (GetParam().options) options.options = GetParam().options;
    StartEmulator(options);
    // Leaving the options unset would keep the emulator's own defaults, so the empty answer is
    // scripted as a fault instead.
    if (!GetParam().options) {
      qxemu::Fault fault;
      fault.kind = qxemu::FaultKind::AnswerText;
      fault.header = "*OPT?";
      fault.text = "";
      qxemu::AddFault(emu_, fault);
    }
  }
};

TEST_P(Identity, Parsed) {
  const IdentityCase &c = GetParam();
  ViSession vi = 0;
  // VI_TRUE turns the identity check on, so each identity in the table, the all-digit model
  // included, must also be accepted as a supported instrument.
  ASSERT_EQ(quenrix_init(Str(SocketResource()), VI_TRUE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MANUFACTURER), c.manufacturer);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_MODEL), c.model);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_FIRMWARE_REVISION), c.firmware);
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_OPTIONS_LIST), c.optionsList);
  EXPECT_EQ(quenrix_close(vi), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Identity, ::testing::ValuesIn(kIdentityCases),
                         [](const auto &info) { return std::string(info.param.name); });

class IdentityCheck : public EmulatorTest {};

TEST_F(IdentityCheck, ManufacturerInCapitalsPasses) {
  // The fixture has already started an emulator with the usual identity; it is stopped before one
  // with another identity takes its place.
  qxemu::Stop(emu_);
  qxemu::Options options;
  options.identity = "VELMORA,ZRM80,1,2";
  StartEmulator(options);
  ViSession vi = 0;
  // The identity check is on, so this passes only if the manufacturer is compared without regard
  // to case.
  EXPECT_EQ(quenrix_init(Str(SocketResource()), VI_TRUE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  EXPECT_EQ(quenrix_close(vi), 0);
}

TEST_F(IdentityCheck, LongIdentificationIsCut) {
  qxemu::Stop(emu_);
  qxemu::Options options;
  // The text before the nines is 16 characters long (8 for "Velmora,", 6 for "ZRM80,", 2 for
  // "1,"), so 416 are sent. Of the 254 that are kept, 238 are nines.
  options.identity = "Velmora,ZRM80,1," + std::string(400, '9');
  StartEmulator(options);
  ViSession vi = 0;
  ASSERT_EQ(quenrix_init(Str(SocketResource()), VI_TRUE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  // The response is kept to 254 characters, so the firmware field is what remains of them.
  EXPECT_EQ(GetText(vi, QUENRIX_ATTR_INSTRUMENT_FIRMWARE_REVISION), std::string(254 - 16, '9'));
  EXPECT_EQ(quenrix_close(vi), 0);
}

// The options query reads its answer with the read of unknown length, whose
// report of the time-out is what the failed start leaves behind.
TEST_F(IdentityCheck, UnansweredOptionsQueryFailsTheStartWithTheReadReport) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  fault.header = "*OPT?";
  qxemu::AddFault(emu_, fault);
  ViSession vi = 0;
  // The options are queried at the start even with the identity check off, so a silent "*OPT?" is
  // enough to fail it. The short time-out keeps the test quick. The status is VISA's time-out
  // error, VI_ERROR_TMO; the cast is needed because the literal is unsigned and ViStatus is
  // signed.
  EXPECT_EQ(quenrix_InitWithOptions(Str(SocketResource()), VI_FALSE, VI_FALSE, Str("VisaTimeout=300"), &vi),
            (ViStatus)0xBFFF0015);
  EXPECT_EQ(vi, 0u);
  // The failed start left no session, so its error is read with VI_NULL. The report must carry the
  // same code as the returned status.
  const ErrorReport report = GetError(VI_NULL);
  EXPECT_EQ(report.code, (ViStatus)0xBFFF0015);
  ExpectReadTimeoutAtTheEnd(report.text);
}

TEST_F(IdentityCheck, RealDriverRevisionNamesTheVisaLibrary) {
  ViSession vi = 0;
  ASSERT_EQ(quenrix_init(Str(SocketResource()), VI_FALSE, VI_FALSE, &vi), 0) << GetError(VI_NULL).text;
  std::string revision = GetText(vi, QUENRIX_ATTR_DRIVER_REVISION);
  // The second argument is false for a real session and true for a simulated one, as the two
  // revision texts differ in form.
  EXPECT_TRUE(IsDriverRevision(revision, false)) << revision;
  EXPECT_EQ(quenrix_close(vi), 0);
}

}  // namespace
