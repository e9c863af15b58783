// List mode through the emulator: what is filled is what is read back, by
// whole lists and entry by entry; the active entry moves by dwell time; and
// the power measurement sees the entry the generator plays.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "driver_list/list_support.h"

namespace listtest {
namespace {

// Writes generator lists through the driver session and reads them back over separate paths: raw
// text queries, one attribute per entry, and array queries. ListRoundTrip supplies the first two
// as helpers, and MakeLists supplies the data. The timing tests fill the list first, then set its
// range and repetition, and switch the generator to list mode last. They then poll the active
// index until it arrives or a deadline passes. ListPower connects generator and analyzer first, so
// that a measured power can be compared with the level written to an entry.
class ListRoundTrip : public ListSession {
 protected:
  // The buffer starts as zeros, so after a failed call that writes nothing the result is an empty
  // string. The conversion on return stops at the first zero byte. EXPECT is used because
  // GoogleTest's ASSERT macros cannot return from a function that has a value.
  std::string Query(const std::string &command) {
    std::vector<ViChar> text(200000, '\0');
    EXPECT_EQ(quenrix_QueryViString(vi_, Str(command.c_str()), static_cast<ViInt32>(text.size()), text.data()), 0)
        << GetError(vi_).text;
    return text.data();
  }
  // Builds the selector from generator and entry, so generator 1 and index 7 give "i1,x7". The
  // starting value -1 is also a real gain in MakeLists (index 2), so the status check, not the
  // value, is what reveals a failed read.
  ViReal64 Entry(ViInt32 generator, ViAttr attribute, int index) {
    const std::string selector = "i" + std::to_string(generator) + ",x" + std::to_string(index);
    ViReal64 value = -1;
    EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str(selector.c_str()), attribute, &value), 0) << GetError(vi_).text;
    return value;
  }
  // The flag starts as 7, which equals neither VI_TRUE nor VI_FALSE, so an output that was never
  // written cannot match an expected flag.
  ViBoolean EntryFlag(ViInt32 generator, int index) {
    const std::string selector = "i" + std::to_string(generator) + ",x" + std::to_string(index);
    ViBoolean value = 7;
    EXPECT_EQ(quenrix_GetAttributeViBoolean(vi_, Str(selector.c_str()), QUENRIX_ATTR_GET_LIST_STEP_MODULATION, &value),
              0)
        << GetError(vi_).text;
    return value;
  }
};

// Parallel columns: index i in all five vectors describes one entry. The driver gets bare pointers
// and a single count, so the vectors must keep equal lengths.
struct Lists {
  std::vector<ViReal64> frequencies, levels, gains, dwell;
  std::vector<ViBoolean> modulation;
};

// Every value follows from the index, so a shifted or swapped entry shows up. Entry 7 has
// frequency 77000000.25, level -129.5625, gain -3.5, dwell time 0.0002 and modulation off.
Lists MakeLists(int n) {
  Lists l;
  for (int i = 0; i < n; ++i) {
    // The quarter hertz is exact in binary, and the tests compare with plain equality, so any
    // rounding to whole hertz on the way would fail.
    l.frequencies.push_back(70e6 + 1e6 * i + 0.25);
    l.levels.push_back(-130.0 + 0.0625 * i);
    // The remainder keeps the gain between 0 and -29.5 however long the list is.
    l.gains.push_back(-0.5 * (i % 60));
    l.dwell.push_back(0.0002 + 0.001 * (i % 7));
    l.modulation.push_back(static_cast<ViBoolean>(i % 3 == 0));
  }
  return l;
}

// Generator 1 gets its lists in one call and generator 2 gets the same data through attributes, so
// both ways of writing must leave the same state.
TEST_F(ListRoundTrip, WholeListsAndSingleEntriesAgree) {
  constexpr int kN = 40;
  const Lists l = MakeLists(kN);
  ASSERT_EQ(quenrix_ConfigureGeneratorList(vi_, 1, kN, l.frequencies.data(), l.levels.data(), l.gains.data(),
                                           l.dwell.data(), l.modulation.data()),
            0)
      << GetError(vi_).text;
  // The same values entry by entry on generator 2.
  for (int i = 0; i < kN; ++i) {
    // Runs from "i2,x0" to "i2,x39" in rising order, so the list on generator 2 is built up one
    // entry at a time.
    const std::string selector = "i2,x" + std::to_string(i);
    ASSERT_EQ(quenrix_SetAttributeViReal64(vi_, Str(selector.c_str()), QUENRIX_ATTR_SET_LIST_STEP_FREQUENCY,
                                           l.frequencies[i]),
              0)
        << GetError(vi_).text;
    ASSERT_EQ(quenrix_SetAttributeViReal64(vi_, Str(selector.c_str()), QUENRIX_ATTR_SET_LIST_STEP_LEVEL, l.levels[i]),
              0);
    ASSERT_EQ(quenrix_SetAttributeViReal64(vi_, Str(selector.c_str()), QUENRIX_ATTR_SET_LIST_STEP_DIGITAL_GAIN,
                                           l.gains[i]),
              0);
    ASSERT_EQ(quenrix_SetAttributeViReal64(vi_, Str(selector.c_str()), QUENRIX_ATTR_SET_LIST_STEP_DWELL_TIME,
                                           l.dwell[i]),
              0);
    ASSERT_EQ(quenrix_SetAttributeViBoolean(vi_, Str(selector.c_str()), QUENRIX_ATTR_SET_LIST_STEP_MODULATION,
                                            l.modulation[i]),
              0);
  }
  for (const char *leaf : {"FREQ", "RFL", "DGA", "DTIM", "MOD"}) {
    const std::string one = Query(std::string("SOUR:MOLV:GEN1:LIST:") + leaf + ":ALL?");
    EXPECT_EQ(one, Query(std::string("SOUR:MOLV:GEN2:LIST:") + leaf + ":ALL?")) << leaf;
    // Two empty replies would also be equal, so the comparison above proves something only when
    // there is text.
    EXPECT_FALSE(one.empty());
  }
  // Samples entries 0, 7, 14, 21, 28 and 35, taking some columns from each generator. The equality
  // is exact, so the doubles must come back without loss.
  for (int i = 0; i < kN; i += 7) {
    EXPECT_EQ(Entry(1, QUENRIX_ATTR_GET_LIST_STEP_FREQUENCY, i), l.frequencies[i]);
    EXPECT_EQ(Entry(1, QUENRIX_ATTR_GET_LIST_STEP_LEVEL, i), l.levels[i]);
    EXPECT_EQ(Entry(2, QUENRIX_ATTR_GET_LIST_STEP_DIGITAL_GAIN, i), l.gains[i]);
    EXPECT_EQ(Entry(2, QUENRIX_ATTR_GET_LIST_STEP_DWELL_TIME, i), l.dwell[i]);
    EXPECT_EQ(EntryFlag(1, i), l.modulation[i]);
  }
  // No call sets the length of generator 2 directly; writing entries 0 to 39 must have extended it
  // to 40.
  ViInt32 first = 0, second = 0;
  EXPECT_EQ(quenrix_QueryGeneratorListLength(vi_, 1, &first), 0);
  EXPECT_EQ(quenrix_QueryGeneratorListLength(vi_, 2, &second), 0);
  EXPECT_EQ(first, kN);
  EXPECT_EQ(second, kN);
}

TEST_F(ListRoundTrip, TwoThousandFlagsAndRepetitions) {
  constexpr int kN = 2000;
  std::vector<ViInt32> repetitions(kN);
  std::vector<ViBoolean> reenable(kN);
  for (int i = 0; i < kN; ++i) {
    // Gives values from 1 to 10000 that vary from entry to entry: index 1234 gives 45658,
    // remainder 5658, so 5659.
    repetitions[i] = 1 + (i * 37) % 10000;
    // As 7 leaves remainder 1 when divided by 3, this is true exactly where i % 3 is 1, for
    // example at 1234 and 1999.
    reenable[i] = static_cast<ViBoolean>((i * 7) % 3 == 1);
  }
  ASSERT_EQ(quenrix_ConfigureGeneratorListIndexRepetition(vi_, 3, kN, repetitions.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureGeneratorListIndexReenable(vi_, 3, kN, reenable.data()), 0) << GetError(vi_).text;
  // One element more than is asked for acts as a guard behind the data; -1 and 7 are values the
  // test never writes.
  std::vector<ViInt32> repetitionsBack(kN + 1, -1);
  std::vector<ViBoolean> reenableBack(kN + 1, 7);
  EXPECT_EQ(quenrix_QueryGeneratorListIndexRepetition(vi_, 3, kN, repetitionsBack.data()), 0) << GetError(vi_).text;
  EXPECT_EQ(quenrix_QueryGeneratorListIndexReenable(vi_, 3, kN, reenableBack.data()), 0) << GetError(vi_).text;
  for (int i = 0; i < kN; ++i) {
    // ASSERT stops at the first difference instead of reporting up to 2000 of them.
    ASSERT_EQ(repetitionsBack[i], repetitions[i]) << i;
    ASSERT_EQ(reenableBack[i], reenable[i]) << i;
  }
  // The guards must be untouched, which shows that the queries wrote no more than kN elements.
  EXPECT_EQ(repetitionsBack[kN], -1);
  EXPECT_EQ(reenableBack[kN], 7);
  // One entry changed alone shows in the whole list.
  ASSERT_EQ(quenrix_ConfigureGeneratorListSingleIndexRepetition(vi_, 3, 1234, 77), 0);
  ASSERT_EQ(quenrix_ConfigureGeneratorListSingleIndexReenable(vi_, 3, 1234, !reenable[1234]), 0);
  // The buffers still hold the earlier answers, 5659 and true at index 1234, so a query that wrote
  // nothing would fail the next two checks.
  EXPECT_EQ(quenrix_QueryGeneratorListIndexRepetition(vi_, 3, kN, repetitionsBack.data()), 0);
  EXPECT_EQ(quenrix_QueryGeneratorListIndexReenable(vi_, 3, kN, reenableBack.data()), 0);
  EXPECT_EQ(repetitionsBack[1234], 77);
  EXPECT_EQ(reenableBack[1234], !reenable[1234]);
  ViInt32 single = 0;
  ViBoolean flag = 7;
  // Reads the last entry, where 3964 and true are expected; neither equals the starting values 0
  // and 7.
  EXPECT_EQ(quenrix_QueryGeneratorListSingleIndexRepetition(vi_, 3, 1999, &single), 0);
  EXPECT_EQ(single, repetitions[1999]);
  EXPECT_EQ(quenrix_QueryGeneratorListSingleIndexReenable(vi_, 3, 1999, &flag), 0);
  EXPECT_EQ(flag, reenable[1999]);
}

TEST_F(ListRoundTrip, FillWritesTheSteppedValues) {
  // Start index 10, five entries, three repetitions, then start and step for frequency and level,
  // dwell time, reenable, modulation, and start and step for gain. Entry 14 therefore gets
  // 1.004e9, -18.0 and -3.0.
  ASSERT_EQ(quenrix_FillGeneratorList(vi_, 1, 10, 5, 3, 1e9, 1e6, -20.0, 0.5, 0.001, VI_TRUE, VI_FALSE, -1.0, -0.5),
            0)
      << GetError(vi_).text;
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Entry(1, QUENRIX_ATTR_GET_LIST_STEP_FREQUENCY, 10 + k), 1e9 + 1e6 * k);
    EXPECT_EQ(Entry(1, QUENRIX_ATTR_GET_LIST_STEP_LEVEL, 10 + k), -20.0 + 0.5 * k);
    EXPECT_EQ(Entry(1, QUENRIX_ATTR_GET_LIST_STEP_DIGITAL_GAIN, 10 + k), -1.0 - 0.5 * k);
    EXPECT_EQ(Entry(1, QUENRIX_ATTR_GET_LIST_STEP_DWELL_TIME, 10 + k), 0.001);
    EXPECT_EQ(EntryFlag(1, 10 + k), VI_FALSE);
  }
  ViInt32 length = 0, repetitions[16] = {};
  ViBoolean reenable[16] = {};
  EXPECT_EQ(quenrix_QueryGeneratorListLength(vi_, 1, &length), 0);
  // The length counts from index 0, so 10 skipped entries plus 5 filled ones make 15.
  EXPECT_EQ(length, 15);
  EXPECT_EQ(quenrix_QueryGeneratorListIndexRepetition(vi_, 1, 16, repetitions), 0);
  EXPECT_EQ(quenrix_QueryGeneratorListIndexReenable(vi_, 1, 16, reenable), 0);
  EXPECT_EQ(repetitions[9], 1);   // never filled
  EXPECT_EQ(repetitions[10], 3);
  EXPECT_EQ(reenable[9], VI_FALSE);
  EXPECT_EQ(reenable[14], VI_TRUE);
}

// Five entries of 30 ms: a single pass ends on the last entry.
TEST_F(ListRoundTrip, ActiveIndexAdvancesByDwellTime) {
  const ViReal64 f[] = {1e9, 1.1e9, 1.2e9, 1.3e9, 1.4e9}, l[] = {-10, -11, -12, -13, -14}, g[] = {0, 0, 0, 0, 0},
                 d[] = {0.03, 0.03, 0.03, 0.03, 0.03};
  const ViBoolean m[] = {1, 1, 1, 1, 1};
  ASSERT_EQ(quenrix_ConfigureGeneratorList(vi_, 1, 5, f, l, g, d, m), 0) << GetError(vi_).text;
  // Both ends belong to the range, so 0 to 4 plays all five entries.
  ASSERT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 0, 4), 0);
  ASSERT_EQ(quenrix_ConfigureGeneratorListStatistics(vi_, 1, 0), 0);  // single
  // Mode 3 is list mode. It comes last, so that the list, its range and the single pass are in
  // place when playing begins; no separate start call follows.
  ASSERT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 3), 0) << GetError(vi_).text;
  std::vector<ViInt32> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  ViInt32 index = -1;
  // A pass takes about 150 ms, so the five seconds only keep a stuck list from hanging the test.
  // Polling every 5 ms against 30 ms entries sees each entry several times.
  while (index != 4 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(quenrix_QueryGeneratorActiveListIndex(vi_, 1, &index), 0) << GetError(vi_).text;
    seen.push_back(index);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(index, 4);
  // Equal neighbours are allowed because several polls fall within one entry; only a step
  // backwards is wrong.
  for (size_t k = 1; k < seen.size(); ++k) EXPECT_LE(seen[k - 1], seen[k]);
  // It stays there.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // The 60 ms wait covers two dwell times, enough for a list that wrongly repeats to have left
  // entry 4.
  ASSERT_EQ(quenrix_QueryGeneratorActiveListIndex(vi_, 1, &index), 0);
  EXPECT_EQ(index, 4);
  // Continuously it comes round again; a restart begins at the start index.
  ASSERT_EQ(quenrix_InitiateListCycling(vi_, 1), 0);
  bool wrapped = false;
  ViInt32 last = -1;
  const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!wrapped && std::chrono::steady_clock::now() < again) {
    ASSERT_EQ(quenrix_QueryGeneratorActiveListIndex(vi_, 1, &index), 0);
    // Needs a poll that saw 4 directly followed by a lower index, such as 3, 4, 4, 0. Starting
    // last at -1 keeps the first poll from counting.
    wrapped = last == 4 && index < 4;
    last = index;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_TRUE(wrapped);
}

// ---------------------------------------------------------------------------
// What the analyzer measures follows the list
// ---------------------------------------------------------------------------
class ListPower : public ListSession {
 protected:
  // The base fixture goes first because the calls here use its session. Generator and analyzer
  // share one connector, which lets the analyzer see the generator; a failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    ListSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureGeneratorStandAloneScenario(vi_, 1, 0, 0), 0);  // RF1C
    ASSERT_EQ(quenrix_ConfigureAnalyzerStandAloneScenario(vi_, 1, 0, 0), 0);   // RF1C
    ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_TRUE), 0);
  }
  // Starts a measurement and fetches its values. The buffer has four spare places, so a reply
  // longer than count shows in the size of the result instead of being cut off. A fetch that
  // reports nothing gives an empty vector.
  std::vector<ViReal64> Measure(ViInt32 count) {
    std::vector<ViReal64> values(static_cast<size_t>(count) + 4, 0.0);
    ViInt32 reliability = -1, returned = 0;
    EXPECT_EQ(quenrix_PwrMeasInit(vi_, 1), 0) << GetError(vi_).text;
    EXPECT_EQ(quenrix_FetchPwrMeas(vi_, 1, 0, 0, static_cast<ViInt32>(values.size()), &reliability, values.data(),
                                   &returned),
              0)
        << GetError(vi_).text;
    values.resize(static_cast<size_t>(returned));
    return values;
  }
};

TEST_F(ListPower, EachStepOfAPowerListSeesItsEntry) {
  const ViReal64 f[] = {1e9, 2e9, 3e9}, l[] = {-10, -20, -30}, g[] = {0, 0, 0}, d[] = {1, 1, 1};
  const ViBoolean m[] = {0, 1, 0};
  ASSERT_EQ(quenrix_ConfigureGeneratorList(vi_, 1, 3, f, l, g, d, m), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 0, 2), 0);
  ASSERT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 3), 0);
  // The analyzer steps use the same frequencies and levels as the generator entries, so l is also
  // the list of expected powers.
  ASSERT_EQ(quenrix_ConfigurePwrMeasList(vi_, 1, 3, f, l), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigurePwrMeasListRange(vi_, 1, VI_TRUE, 0, 2), 0) << GetError(vi_).text;
  const std::vector<ViReal64> power = Measure(3);
  // Must hold before the loop, which indexes three values.
  ASSERT_EQ(power.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(power[k], l[k], 0.3) << k;
}

TEST_F(ListPower, APlainMeasurementSeesTheEntryPlayingNow) {
  const ViReal64 f[] = {1e9, 2e9, 3e9}, l[] = {-10, -20, -30}, g[] = {0, 0, 0}, d[] = {0.0002, 0.0002, 0.0002};
  const ViBoolean m[] = {1, 1, 1};
  ASSERT_EQ(quenrix_ConfigureGeneratorList(vi_, 1, 3, f, l, g, d, m), 0);
  ASSERT_EQ(quenrix_ConfigureGeneratorListRange(vi_, 1, 0, 2), 0);
  ASSERT_EQ(quenrix_ConfigureGeneratorListStatistics(vi_, 1, 0), 0);  // once: it stops on entry 2
  ASSERT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 3), 0);
  ASSERT_EQ(quenrix_ConfigureAnalyzer(vi_, 1, -30.0, 5.0, 3e9), 0);
  // One pass lasts 0.6 ms, so after 5 ms the generator rests on entry 2, at 3 GHz and -30, which
  // is what the analyzer was set to.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::vector<ViReal64> power = Measure(10);
  ASSERT_FALSE(power.empty());
  EXPECT_NEAR(power[0], -30.0, 0.3);
  // Out of list mode the RF setting plays again: nothing at 3 GHz.
  ASSERT_EQ(quenrix_ConfigureGeneratorMode(vi_, 1, 0), 0);
  // The limit lies 60 below the level of entry 2, so a generator still playing that entry cannot
  // pass.
  EXPECT_LT(Measure(10)[0], -90.0);
}

}  // namespace
}  // namespace listtest
