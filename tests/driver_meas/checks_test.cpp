// Parameter checks of the measurement exports: the status, the position and
// display name of the report, and that nothing reaches the instrument.
#include <string>
#include <vector>

#include "tests/common/test_names.h"
#include "driver_meas/meas_support.h"
#include "common/command_cases.h"

namespace meastest {
namespace {


// Calls the measurement functions with unacceptable arguments and checks how they are refused.
// Each table row holds a small function that makes one call, together with the expected position,
// display name and status; one parameterized test runs all the rows, with a Buffers object
// supplying zeroed output space. Separate tests cover a session with range checking off and an
// unknown session handle. All of them read the list of commands that arrived at the emulator, so a
// refusal counts only if nothing was sent, except in the one case where a query is meant to go
// out.
struct Buffers {
  ViInt32 n[4] = {};
  ViReal64 r[4] = {};
  ViReal64 values[16] = {};
  ViInt32 ints[16] = {};
  ViChar text[64] = {};
};

// One row of the table: a call and the report it must produce. The status comes last and has a
// default, so most rows leave it out, while rows whose value is refused by the core end in 0.
struct CheckCase {
  const char *name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. What they need
  // must come from the two parameters or from constants at namespace scope, such as kReals.
  ViStatus (*call)(ViSession, Buffers &);
  // Counts the parameters of the driver function from 1, with the session as the first. The
  // instance is therefore 2, and the power array of quenrix_FetchPwrMeas, after instance, result
  // type, detector, size and reliability, is 7.
  ViInt32 position;
  const char *displayName;  // "" when the report carries no name
  ViStatus status = QUENRIX_ERROR_INVALID_PARAMETER;  // 0: any error status (the core's own check)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

// Stands in for any array of real numbers. It has only two elements, while some rows pass a count
// of 2000 or 2001, so those rows depend on the count being refused before the array is read.
const ViReal64 kReals[] = {1.0, 2.0};
// The first element is acceptable and the second is not, so a check that looked only at the first
// would miss it. The row with null offsets passes this array too, yet expects position 7, not 4:
// null pointers must be found before the elements are examined. Likewise the row with size 2000
// expects position 3, so the size comes before both.
const ViInt32 kBadFilters[] = {0, 9};
// Built like kBadFilters: connector 0 is acceptable and 70 is not, so the whole array has to be
// checked.
const ViInt32 kBadConnectors[] = {0, 70};

// Where a row has two doubtful arguments, the expected position fixes which check comes first.
// ConfigurePwrMeasListParameterSet with length -1 and a null array must report the length, at 3.
// ConfigurePwrMeasListRetrigger with length 0 and a null array must report the array, at 4, so 0
// is an accepted length there, whereas ConfigurePwrMeasList refuses it. Keep these orders in mind
// when adding a row or moving a check.
std::vector<CheckCase> Cases() {
  return {
      // instance first
      {"FetchPwrMeas instance 0",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeas(vi, 0, 0, 0, 16, &b.n[0], b.values, &b.n[1]); }, 2,
       "Instance"},
      {"PwrMeasInit instance 33", [](ViSession vi, Buffers &) { return quenrix_PwrMeasInit(vi, 33); }, 2, "Instance"},
      {"QueryPwrMeasurementStatus instance 0",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPwrMeasurementStatus(vi, 0, &b.n[0], &b.n[1], &b.n[2]); },
       2, "Instance"},
      {"ConfigurePwrMeasList instance 33",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasList(vi, 33, 2, kReals, kReals); }, 2,
       "Instance"},
      // outputs
      {"FetchPwrMeas null power",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeas(vi, 1, 0, 0, 16, &b.n[0], nullptr, &b.n[1]); }, 7,
       "Power"},
      {"FetchPwrMeasListMode null power",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeasListMode(vi, 1, 0, 0, 1, &b.n[0], nullptr); }, 7,
       "Power"},
      {"FetchPwrMeasStandardDeviation null",
       [](ViSession vi, Buffers &b) {
         // This function takes no result type or detector, so its array is parameter 5, after size
         // and reliability, and not 7 as in FetchPwrMeas. The other outputs point to real storage,
         // which leaves the null array as the reason for the refusal.
         return quenrix_FetchPwrMeasStandardDeviation(vi, 1, 16, &b.n[0], nullptr, &b.n[1]);
       },
       5, "Standard Deviation"},
      {"ReadPwrMeasStandardDeviationListMode null",
       [](ViSession vi, Buffers &b) { return quenrix_ReadPwrMeasStandardDeviationListMode(vi, 1, 0, &b.n[0], nullptr); },
       5, "Standard Deviation"},
      {"PwrMeasErrorCodes null",
       [](ViSession vi, Buffers &b) { return quenrix_PwrMeasErrorCodes(vi, 1, 0, 0, 16, nullptr, &b.n[0]); }, 6,
       "Error Codes"},
      {"PowerMeasurementErrorCodesListMode null",
       [](ViSession vi, Buffers &) { return quenrix_PowerMeasurementErrorCodesListMode(vi, 1, 0, 0, 0, nullptr); }, 6,
       "Error Code"},
      {"PwrMeasStandardDeviationErrorCodes null",
       [](ViSession vi, Buffers &b) { return quenrix_PwrMeasStandardDeviationErrorCodes(vi, 1, 16, nullptr, &b.n[0]); },
       4, "Error Codes"},
      {"PwrMeasStandardDeviationErrorCodeListMode null",
       [](ViSession vi, Buffers &) { return quenrix_PwrMeasStandardDeviationErrorCodeListMode(vi, 1, 0, nullptr); },
       4, "Error Code"},
      {"QueryPwrMeasurementStatus null main state",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPwrMeasurementStatus(vi, 1, nullptr, &b.n[1], &b.n[2]); }, 3,
       "Main State"},
      {"QueryPwrMeasTriggerSourceCatalog null",
       [](ViSession vi, Buffers &) { return quenrix_QueryPwrMeasTriggerSourceCatalog(vi, 1, 10, nullptr); }, 4,
       "Catalog"},
      {"QueryFFTMeasTriggerSourceCatalog null",
       [](ViSession vi, Buffers &) { return quenrix_QueryFFTMeasTriggerSourceCatalog(vi, 1, 10, nullptr); }, 4,
       "catalog"},
      {"FetchPwrMeasIQData null", [](ViSession vi, Buffers &b) {
         // The index before the size moves the array to position 6: session, instance, index,
         // size, reliability, data. Index 0 and size 16 are acceptable, so only the null pointer
         // is at fault.
         return quenrix_FetchPwrMeasIQData(vi, 1, 0, 16, &b.n[0], nullptr, &b.n[1]);
       }, 6, "IQ Data"},
      // result type and detector
      {"FetchPwrMeas result type 3",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeas(vi, 1, 3, 0, 16, &b.n[0], b.values, &b.n[1]); }, 3,
       "Result Type"},
      {"FetchPwrMeas current detector 3",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeas(vi, 1, 0, 3, 16, &b.n[0], b.values, &b.n[1]); }, 4,
       "Detector Type"},
      {"ReadPwrMeas peak detector 0",
       [](ViSession vi, Buffers &b) { return quenrix_ReadPwrMeas(vi, 1, 2, 0, 16, &b.n[0], b.values, &b.n[1]); }, 4,
       "Detector Type"},
      {"FetchPwrMeasListMode result type 3",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeasListMode(vi, 1, 3, 0, 1, &b.n[0], b.r); }, 3,
       "Result Type"},
      {"PowerMeasurementErrorCodesListMode result type -1",
       [](ViSession vi, Buffers &b) { return quenrix_PowerMeasurementErrorCodesListMode(vi, 1, 0, -1, 0, b.n); }, 4,
       "Result Type"},
      {"PowerMeasurementErrorCodesListMode peak detector 0",
       [](ViSession vi, Buffers &b) { return quenrix_PowerMeasurementErrorCodesListMode(vi, 1, 0, 2, 0, b.n); }, 5,
       "Detector Type"},
      {"PwrMeasErrorCodes result type 4",
       [](ViSession vi, Buffers &b) { return quenrix_PwrMeasErrorCodes(vi, 1, 4, 0, 16, b.ints, &b.n[0]); }, 3,
       "Result Type"},
      {"FetchPwrMeasStatisticsTrace result type 2",
       [](ViSession vi, Buffers &b) {
         // The range of result types differs between functions. Here 2 is already refused, while
         // the row for ReadPwrMeas passes 2 and is refused only for its detector, so the two
         // cannot share one upper limit.
         return quenrix_FetchPwrMeasStatisticsTrace(vi, 1, 2, 16, &b.n[0], b.values, &b.n[1]);
       },
       3, "Result Type"},
      // indexes
      {"FetchPwrMeasIQData index 4000",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrMeasIQData(vi, 1, 4000, 16, &b.n[0], b.values, &b.n[1]); },
       3, "Index"},
      {"FetchPwrMeasIQDataBinParticular result index -1",
       [](ViSession vi, Buffers &b) {
         // The list index 0 in front is acceptable, so the report has to name the second index, at
         // position 4. This row tests the lower bound, the one before it an upper bound.
         return quenrix_FetchPwrMeasIQDataBinParticular(vi, 1, 0, -1, 16, &b.n[0], b.ints, &b.n[1]);
       },
       4, "Result Index"},
      {"FetchPwrMeasParameterSampleSetParticular list index 4000",
       [](ViSession vi, Buffers &b) {
         // Now the third argument is wrong and the fourth is 0, so position and name must point to
         // the list index. Together with the row before, this shows that the two indexes are
         // checked and reported separately.
         return quenrix_FetchPwrMeasParameterSampleSetParticular(vi, 1, 4000, 0, 16, &b.n[0], b.values, &b.n[1]);
       },
       3, "List Index"},
      // configuration
      {"ConfigurePwrMeasParameters step length out of range",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameters(vi, 1, 0.0003, 2.0); }, 4,
       "Step Length", 0},
      {"ConfigurePwrMeasStatistics count 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasStatistics(vi, 1, 5, 10); }, 3, "Repetition", 0},
      {"ConfigurePwrMeasFilter type 7",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasFilter(vi, 1, 7, 1e5); }, 3, "Filter Type", 0},
      {"QueryPwrMeasPredefinedSetsCatalog size 0",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPwrMeasPredefinedSetsCatalog(vi, 1, 0, b.text); }, 3,
       "Array Size"},
      {"QueryPwrMeasPredefinedSetsCatalog null",
       [](ViSession vi, Buffers &) { return quenrix_QueryPwrMeasPredefinedSetsCatalog(vi, 1, 10, nullptr); }, 4,
       "Catalog"},
      {"ConfigurePwrMeasSingleParameterSet set 32",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 32, 0, 1e5, 0.001, 0.001, 0); },
       3, "Parameter List"},
      {"ConfigurePwrMeasSingleParameterSet filter 5",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 0, 5, 1e5, 0.001, 0.001, 0); },
       4, "Filter Type"},
      {"ConfigurePwrMeasSingleParameterSet bandwidth 5 Hz",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 0, 0, 5.0, 0.001, 0.001, 0); },
       5, "Bandwidth"},
      {"ConfigurePwrMeasSingleParameterSet step length 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 0, 0, 1e5, 0.0, 0.001, 0); },
       6, "Step Length"},
      {"ConfigurePwrMeasSingleParameterSet measurement length 2",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 0, 0, 1e5, 0.001, 2.0, 0); },
       7, "Measurement Length"},
      {"ConfigurePwrMeasSingleParameterSet offset -1",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 0, 0, 1e5, 0.001, 0.001, -1); },
       8, "Offset"},
      {"ConfigurePwrMeasParameterSet size 2000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterSet(vi, 1, 2000, kBadFilters, kReals, kReals, kReals); },
       3, "Array Size"},
      {"ConfigurePwrMeasParameterSet null filter types",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterSet(vi, 1, 2, nullptr, kReals, kReals, kReals); },
       4, "Filter Type"},
      {"ConfigurePwrMeasParameterSet null offsets",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterSet(vi, 1, 2, kBadFilters, kReals, kReals, nullptr); },
       7, "Offset"},
      {"ConfigurePwrMeasParameterSet filter type 9",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterSet(vi, 1, 2, kBadFilters, kReals, kReals, kReals); },
       4, "Filter Type"},
      {"ConfigurePwrMeasParameterBandwidth size -1",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterBandwidth(vi, 1, -1, 0, kReals); }, 3,
       "Array Size"},
      {"ConfigurePwrMeasParameterBandwidth filter type 2",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterBandwidth(vi, 1, 2, 2, kReals); }, 4,
       "Filter Type"},
      {"ConfigurePwrMeasParameterBandwidth null",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterBandwidth(vi, 1, 2, 0, nullptr); }, 5,
       "Bandwidth"},
      {"ConfigurePwrMeasParameterPredefinedSet set 32",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasParameterPredefinedSet(vi, 1, 32, Str("GSM")); }, 3,
       "Parameter Set"},
      {"ConfigurePwrMeasList length 2001",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasList(vi, 1, 2001, kReals, kReals); }, 3,
       "List Length"},
      {"ConfigurePwrMeasList length 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasList(vi, 1, 0, kReals, kReals); }, 3,
       "List Length"},
      {"ConfigurePwrMeasListIQDataEnable length 2000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListIQDataEnable(vi, 1, 2000, nullptr); }, 3,
       "List Length"},
      {"ConfigurePwrMeasListParameterSet length -1",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListParameterSet(vi, 1, -1, nullptr); }, 3,
       "List Length"},
      {"ConfigurePwrMeasListIndex index 2000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListIndex(vi, 1, 2000, 1e9, 0.0); }, 3,
       "List Index"},
      {"ConfigurePwrMeasListIndex frequency out of range",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListIndex(vi, 1, 5, 1.0, 0.0); }, 4, "Frequency",
       0},
      {"ConfigurePwrMeasListIndexZIZIConnector connector 42",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListIndexZIZIConnector(vi, 1, 0, 42); }, 4,
       "ZIZI Connector"},
      {"ConfigurePwrMeasListIndexZIZIConnector index 4000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListIndexZIZIConnector(vi, 1, 4000, 0); }, 3,
       "List Index"},
      {"ConfigurePwrMeasListIndexZIZIAllConnectors connector 70",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(vi, 1, 2, kBadConnectors); },
       4, "ZIZI Connectors"},
      {"ConfigurePwrMeasListSingleIQDataEnable index -1",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListSingleIQDataEnable(vi, 1, -1, 1); }, 3,
       "Index"},
      {"ConfigurePwrMeasListSingleIndexRepetition repetitions 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListSingleIndexRepetition(vi, 1, 0, 0); }, 4,
       "Repetitions"},
      {"ConfigurePwrMeasListSingleRetrigger index 4000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListSingleRetrigger(vi, 1, 4000, 1); }, 3,
       "Index"},
      {"ConfigurePwrMeasListRetrigger null",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListRetrigger(vi, 1, 0, nullptr); }, 4,
       "Retrigger"},
      {"ConfigurePwrMeasListSingleParameterSet index 4000",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrMeasListSingleParameterSet(vi, 1, 4000, 0); }, 3,
       "Index"},
  };
}

// Joins the session fixture with a table row. GoogleTest creates a new fixture object for each
// row, so the rows appear as separate tests and one failing row does not stop the others.
class Refused : public MeasSession, public ::testing::WithParamInterface<CheckCase> {};

// The single body behind the whole table. A new case needs only a row in Cases(), as long as its
// call is expected to fail without any command going out.
TEST_P(Refused, ReportsThePositionAndNameAndSendsNothing) {
  const CheckCase &c = GetParam();
  Buffers buffers;
  // The call is an argument, so it has finished before ExpectRefusal starts, and its status is
  // handed over together with what the row expects. A status of 0 in the row stands for any error,
  // not for success.
  ExpectRefusal(vi_, c.call(vi_, buffers), c.status, c.position, c.displayName, "\n");
  // Shows that the refusal came from the driver itself: had the bad value been sent and rejected
  // by the instrument, the command would be listed here.
  EXPECT_TRUE(Commands().empty());
}

// The rows are built when the tests are registered, before a fixture has opened a session. That is
// why each row receives the session as a parameter when it runs instead of storing one.
INSTANTIATE_TEST_SUITE_P(Measurements, Refused, ::testing::ValuesIn(Cases()), RowName());

// With range checking off the checks pass every value, but no table is read
// outside its bounds: such selectors are still refused, and nothing is sent.
TEST_F(MeasSession, TableIndexesStayInsideTheirTablesWithRangeCheckingOff) {
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0);
  // Drops whatever was logged before this point, including anything the change of error checking
  // may have sent, so the checks below see only the calls that follow.
  qxemu::ClearLog(emu_);
  ViReal64 values[4] = {};
  ViInt32 codes[4] = {};
  ViInt32 n = 0;
  ViInt32 reliability = 0;
  // Only the sign of the status is tested in this block, since with range checking off the refusal
  // need not carry the status the table expects. Result type 3 is one past the last type, 2.
  EXPECT_LT(quenrix_FetchPwrMeas(vi_, 1, 3, 0, 4, &reliability, values, &n), 0);
  EXPECT_LT(quenrix_FetchPwrMeas(vi_, 1, 0, 3, 4, &reliability, values, &n), 0);
  // Combines the peak result type with detector -1, which tests the lower bound; the call before
  // it tests the upper bound with detector 3.
  EXPECT_LT(quenrix_FetchPwrMeasListMode(vi_, 1, 2, -1, 0, &reliability, values), 0);
  EXPECT_LT(quenrix_PwrMeasErrorCodes(vi_, 1, 7, 0, 4, codes, &n), 0);
  EXPECT_LT(quenrix_FetchPwrMeasStatisticsTrace(vi_, 1, 2, 4, &reliability, values, &n), 0);
  EXPECT_LT(quenrix_ConfigurePwrMeasListIndexZIZIConnector(vi_, 1, 0, 50), 0);
  EXPECT_LT(quenrix_ConfigurePwrMeasSingleParameterSet(vi_, 1, 0, 5, 1e5, 0.001, 0.001, 0), 0);
  // The array form must look at its elements too. A negative connector would index in front of the
  // table, while the 50 used above for a single connector lies behind its end.
  const ViInt32 connectors[] = {-1};
  EXPECT_LT(quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(vi_, 1, 1, connectors), 0);
  // The log has been growing since ClearLog, so this one check covers all eight refused calls.
  EXPECT_TRUE(Commands().empty());
  // A bandwidth for a filter type without one: nothing to send, success.
  const ViReal64 bandwidths[] = {1e5};
  // The filter type is 3, not the 2 that the table expects to be refused. The expected status is
  // 0, so here success does not mean that a command was sent, and the next check confirms that the
  // log is still empty.
  EXPECT_EQ(quenrix_ConfigurePwrMeasParameterBandwidth(vi_, 1, 1, 3, bandwidths), 0);
  EXPECT_TRUE(Commands().empty());
  // The detector of a peak result may then be any entry of the table; the
  // instrument has no such result and does not answer.
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 300), 0);
  // With range checking on, the table expects the similar ReadPwrMeas call to be refused for
  // detector 0. Here the value passes, the query goes out, and the call fails for lack of an
  // answer; the 300 ms timeout set before keeps that wait short.
  EXPECT_LT(quenrix_FetchPwrMeas(vi_, 1, 2, 0, 4, &reliability, values, &n), 0);
  // Result type 2 becomes PEAK and detector 0 becomes RMS. Comparing the whole list also shows
  // that this query is the only command sent since the log was cleared.
  EXPECT_EQ(Commands(), std::vector<std::string>{"FETC:MOLV:MEAS1:POW:PEAK:RMS?"});
}

// The fixture's own session stays open and its emulator is the one examined, so a call that
// wrongly fell back to that session would leave a command behind. The log is not cleared here, so
// the test relies on the fixture starting with an empty one.
TEST_F(MeasSession, UnknownSessionSendsNothing) {
  ViReal64 values[4] = {};
  ViInt32 n = 0;
  ViInt32 states[3] = {};
  // Passing n for both the reliability and the count does no harm, because the call is expected to
  // fail on the handle and neither value is read afterwards.
  EXPECT_LT(quenrix_FetchPwrMeas(4242, 1, 0, 0, 4, &n, values, &n), 0);
  EXPECT_LT(quenrix_PwrMeasInit(4242, 1), 0);
  EXPECT_LT(quenrix_QueryPwrMeasurementStatus(4242, 1, &states[0], &states[1], &states[2]), 0);
  // The remaining arguments are the ones the table uses as acceptable values, so the handle 4242
  // is the only thing left to refuse.
  EXPECT_LT(quenrix_ConfigurePwrMeasSingleParameterSet(4242, 1, 0, 0, 1e5, 0.001, 0.001, 0), 0);
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace meastest
