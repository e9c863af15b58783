// The sequencer playing through the emulator: pool, download, list, run, and
// the power measurement following the entries; the current index advancing
// by dwell time and ARB cycles on the emulator's clock; the trigger, its
// timeout and the reliability.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "driver_sequencer/seq_support.h"

namespace seqtest {
namespace {

using Clock = std::chrono::steady_clock;

class SequencerPlayback : public SequencerSession {
 protected:
  void SetUp() override {
    SequencerSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0);
    ASSERT_EQ(quenrix_ConfigureGeneratorStandAloneScenario(vi_, 1, 0, 0), 0);  // RF1C
    ASSERT_EQ(quenrix_ConfigureAnalyzerStandAloneScenario(vi_, 1, 0, 0), 0);   // RF1C
    ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_TRUE), 0);
    BuildPool(1);
  }

  // The RMS power the analyzer measures at `frequency`.
  ViReal64 Measure(ViReal64 frequency, ViReal64 expected) {
    ViReal64 values[4] = {};
    ViInt32 reliability = -1, returned = 0;
    EXPECT_EQ(quenrix_ConfigureAnalyzer(vi_, 1, expected, 5.0, frequency), 0) << GetError(vi_).text;
    EXPECT_EQ(quenrix_ConfigurePwrMeasStatistics(vi_, 1, 0, 1), 0) << GetError(vi_).text;
    EXPECT_EQ(quenrix_PwrMeasInit(vi_, 1), 0) << GetError(vi_).text;
    EXPECT_EQ(quenrix_FetchPwrMeas(vi_, 1, 0, 0, 4, &reliability, values, &returned), 0) << GetError(vi_).text;
    EXPECT_GE(returned, 1);
    return values[0];
  }
  ViInt32 Index() {
    ViInt32 index = -1;
    EXPECT_EQ(quenrix_QuerySequencerIndex(vi_, 1, &index), 0) << GetError(vi_).text;
    return index;
  }
  ViInt32 State() {
    ViInt32 state = -1;
    EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i1"), QUENRIX_ATTR_QUERY_SEQUENCER_STATE, &state), 0);
    return state;
  }
  ViInt32 Reliability(std::string *message = nullptr, std::string *info = nullptr) {
    ViInt32 reliability = -1;
    ViChar text[64] = {}, more[64] = {};
    EXPECT_EQ(quenrix_QuerySequencerReliability(vi_, 1, sizeof text, &reliability, text, more), 0)
        << GetError(vi_).text;
    if (message) *message = text;
    if (info) *info = more;
    return reliability;
  }
  // The indices seen until `last` comes or the time runs out.
  std::vector<ViInt32> WatchUntil(ViInt32 last) {
    std::vector<ViInt32> seen;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      seen.push_back(Index());
      if (seen.back() == last) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seen;
  }
};

struct Entry {
  const char *signal;
  size_t wave;  // index into Waves()
  ViReal64 frequency;
  ViReal64 level;
};

// The whole road: pool, download, a five-entry list that moves on at each
// trigger, the run, and per entry the power the analyzer measures: the
// entry's level less its waveform's level offset.
TEST_F(SequencerPlayback, MeasuredPowersFollowTheEntries) {
  const Entry entries[] = {{"one.wv", 0, 1.0e9, -10},
                           {"two.wv", 1, 1.5e9, -15},
                           {"three.wv", 2, 2.0e9, -20},
                           {"two.wv", 1, 2.5e9, -25},
                           {"one.wv", 0, 3.0e9, -30}};
  constexpr ViUInt32 kN = 5;
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, kN), 0) << GetError(vi_).text;
  for (ViInt32 k = 0; k < static_cast<ViInt32>(kN); ++k) {
    ASSERT_EQ(quenrix_ConfigureSequencerListSignal(vi_, 1, k, Str(entries[k].signal)), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListFrequency(vi_, 1, k, entries[k].frequency), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListLevel(vi_, 1, k, entries[k].level), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListIncrement(vi_, 1, k, 2), 0) << GetError(vi_).text;  // USER
  }
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0) << GetError(vi_).text;
  // On, waiting for its trigger, it sends nothing.
  EXPECT_EQ(State(), 1);
  ViBoolean signal = VI_TRUE;
  EXPECT_EQ(quenrix_QuerySequencerSignal(vi_, 1, &signal), 0);
  EXPECT_EQ(signal, VI_FALSE);
  EXPECT_LT(Measure(entries[0].frequency, -10), -90.0);
  ASSERT_EQ(quenrix_SequencerTriggerManually(vi_, 1), 0) << GetError(vi_).text;
  for (ViInt32 k = 0; k < static_cast<ViInt32>(kN); ++k) {
    const qxwave::Header h = WaveHeader(entries[k].wave);
    EXPECT_EQ(Index(), k);
    signal = VI_FALSE;
    EXPECT_EQ(quenrix_QuerySequencerSignal(vi_, 1, &signal), 0);
    EXPECT_EQ(signal, VI_TRUE) << k;
    EXPECT_NEAR(Measure(entries[k].frequency, entries[k].level), entries[k].level - h.levelOffsetDb, 0.3) << k;
    // The entry before is not playing any more.
    if (k > 0) {
      EXPECT_LT(Measure(entries[k - 1].frequency, -30), -90.0) << k;
    }
    EXPECT_EQ(Reliability(), 0);
    ASSERT_EQ(quenrix_SequencerTriggerManually(vi_, 1), 0) << GetError(vi_).text;
  }
  // Once through, it stays on the last entry.
  EXPECT_EQ(Index(), 4);
  // Off, the generator plays its RF setting again: nothing at the entries' frequencies.
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_FALSE), 0);
  EXPECT_EQ(State(), 0);
  EXPECT_LT(Measure(entries[4].frequency, -30), -90.0);
}

// Five entries of 30 ms: once through it ends on the last; over and over it
// comes round again.
TEST_F(SequencerPlayback, TheIndexAdvancesByDwellTime) {
  const ViReal64 dwell[] = {0.03, 0.03, 0.03, 0.03, 0.03};
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 5), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'one.wv','two.wv','three.wv','one.wv','two.wv'")),
            0);
  ASSERT_EQ(quenrix_ConfigureSequencerListAllDwellTimes(vi_, 1, 5, dwell), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerSourceForTriggering(vi_, 1, Str("Immediate")), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0) << GetError(vi_).text;
  const std::vector<ViInt32> seen = WatchUntil(4);
  EXPECT_EQ(seen.back(), 4);
  for (size_t k = 1; k < seen.size(); ++k) EXPECT_LE(seen[k - 1], seen[k]);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(Index(), 4);
  // Over and over, from the start again.
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_FALSE), 0);
  ASSERT_EQ(quenrix_ConfigurSequenceRepetition(vi_, 1, 1), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0);
  bool wrapped = false;
  ViInt32 last = -1;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!wrapped && Clock::now() < deadline) {
    const ViInt32 index = Index();
    wrapped = last == 4 && index < 4;
    last = index;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(wrapped);
}

// An entry of ARB cycles plays that many of its waveform: 10 cycles of 2 ms.
TEST_F(SequencerPlayback, TheIndexAdvancesByArbCycles) {
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 2), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'two.wv','one.wv'")), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListIncrement(vi_, 1, 0, 1), 0);  // ACYC
  ASSERT_EQ(quenrix_ConfigureSequencerListARBCycles(vi_, 1, 0, 10), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListDwellTime(vi_, 1, 0, 20), 0);  // not what counts
  ViReal64 seconds = 0;
  ASSERT_EQ(quenrix_QuerySequencerListTransitionTime(vi_, 1, 0, &seconds), 0);
  EXPECT_NEAR(seconds, 0.02, 1e-12);
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0);
  // The run starts after this moment, so entry 1 cannot come before 20 ms from it.
  const auto beforeTrigger = Clock::now();
  ASSERT_EQ(quenrix_SequencerTriggerManually(vi_, 1), 0);
  const std::vector<ViInt32> seen = WatchUntil(1);
  EXPECT_EQ(seen.back(), 1);
  EXPECT_GE(Clock::now() - beforeTrigger, std::chrono::milliseconds(20));
}

TEST_F(SequencerPlayback, TheReliabilityTellsOfAMissingTriggerAndAMissingSignal) {
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListSignal(vi_, 1, 0, Str("two.wv")), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListIncrement(vi_, 1, 0, 2), 0);  // USER
  ASSERT_EQ(quenrix_ConfigureSequencerTriggerTimeout(vi_, 1, 0.01), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::string message, info;
  EXPECT_EQ(Reliability(&message), 6);
  EXPECT_EQ(message, "Trigger Timeout");
  ASSERT_EQ(quenrix_SequencerTriggerManually(vi_, 1), 0);
  EXPECT_EQ(Reliability(&message), 0);
  EXPECT_EQ(message, "OK");
  // Its file removed, the pool is no longer downloaded: the entry plays nothing.
  const ViInt32 second[] = {1};
  ASSERT_EQ(quenrix_RemoveSequencerARBFiles(vi_, 1, 1, second), 0);
  EXPECT_EQ(Reliability(&message, &info), 44);
  EXPECT_EQ(message, "ARB File not Found");
  EXPECT_EQ(info, "two.wv");
  ViBoolean signal = VI_TRUE;
  EXPECT_EQ(quenrix_QuerySequencerSignal(vi_, 1, &signal), 0);
  EXPECT_EQ(signal, VI_FALSE);
  EXPECT_LT(Measure(1.2e9, -30), -90.0);
}

TEST_F(SequencerPlayback, ItSwitchesOnOnlyWithADownloadedPoolAndAList) {
  EXPECT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(GetError(vi_).text.find("the list has no entry"), std::string::npos);
  EXPECT_EQ(State(), 0);
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1), 0);
  EXPECT_EQ(quenrix_ConfigureSequencerState(vi_, 2, VI_TRUE), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(GetError(vi_).text.find("the pool is not downloaded"), std::string::npos);
  EXPECT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0) << GetError(vi_).text;
  // The boolean reads back as set, while the sequencer waits for its trigger too.
  ViBoolean on = VI_FALSE;
  EXPECT_EQ(quenrix_GetAttributeViBoolean(vi_, Str("i1"), QUENRIX_ATTR_SEQUENCER_STATE, &on), 0)
      << GetError(vi_).text;
  EXPECT_EQ(on, VI_TRUE);
  EXPECT_EQ(State(), 1);
}

// Setting the current index of a running sequencer starts it there again.
TEST_F(SequencerPlayback, ARunningSequencerStartsAgainAtTheCurrentIndex) {
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 3), 0);
  const ViInt32 increments[] = {2, 2, 2};
  ASSERT_EQ(quenrix_ConfigureSequencerListAllIncrements(vi_, 1, 3, increments), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'one.wv','two.wv','three.wv'")), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), 0);
  ASSERT_EQ(quenrix_SequencerTriggerManually(vi_, 1), 0);
  EXPECT_EQ(Index(), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListCurrentIndex(vi_, 1, 2), 0);
  EXPECT_EQ(Index(), 2);
  // Over and over, a trigger on the last goes back to the first.
  ASSERT_EQ(quenrix_ConfigurSequenceRepetition(vi_, 1, 1), 0);
  ASSERT_EQ(quenrix_SequencerTriggerManually(vi_, 1), 0);
  EXPECT_EQ(Index(), 0);
}

}  // namespace
}  // namespace seqtest
