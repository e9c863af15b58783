// The sequencer list through the emulator: what is written is what is read
// back, entry by entry and as whole lists; insert, delete and move keep the
// other entries; the list's capacity; filling; the transition times.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "driver_sequencer/seq_support.h"

namespace seqtest {
namespace {

// The comma-separated fields of an answer.
std::vector<std::string> Fields(const std::string &answer) {
  // Splits at each comma without looking at quotes, and leaves the quotes on: "one.wv","two.wv"
  // gives two fields that still carry them. An empty answer gives no fields at all.
  std::vector<std::string> fields;
  std::stringstream in(answer);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// The position is the number the driver takes and the text is the instrument's answer: writing 3
// must read back as MEAS. The round-trip test looks names up here, so the order matters.
const char *const kIncrementNames[] = {"DTIM", "ACYC", "USER", "MEAS", "TRIG"};
// Indexed in the same way by the transition number, so 0 reads back as IMM and 4 as WMA3.
const char *const kTransitionNames[] = {"IMM", "RMAR", "WMA1", "WMA2", "WMA3", "WMA4"};

// strtod gets no end pointer, so a field that is not a number, such as NAV or a quoted name,
// quietly becomes 0. Compare the text itself where that could matter.
std::vector<double> Numbers(const std::string &answer) {
  std::vector<double> numbers;
  for (const std::string &f : Fields(answer)) numbers.push_back(std::strtod(f.c_str(), nullptr));
  return numbers;
}

// Each test works on generator 1 through the session's vi_, writes through the driver calls and
// mostly checks with raw queries, so a mistake in a driver call is not hidden by a matching one on
// the way back.
class SequencerList : public SequencerSession {
 protected:
  // The base set-up comes first because the calls after it use vi_. The automatic error query lets
  // a refused command come back as QUENRIX_ERROR_INSTRUMENT_STATUS, which the tests expect, and
  // the pool must exist before an entry can name one of its files.
  void SetUp() override {
    SequencerSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0);
    BuildPool(1);
  }
  std::string All(const char *leaf) { return Query(std::string("SOUR:MOLV:GEN1:SEQ:LIST:") + leaf + ":ALL?"); }
  ViInt32 MaxIndex() {
    // The start value 99 is no index these tests expect, so an answer that was never written
    // cannot pass. The attribute is the last index and not the count: -1 stands for an empty list.
    ViInt32 index = 99;
    EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i1"), QUENRIX_ATTR_SEQUENCER_LIST_ENTRY_MAX_INDEX, &index), 0)
        << GetError(vi_).text;
    return index;
  }
  // Five entries: entry k at (k + 1) GHz, -(k + 1) dBm, file k % 3.
  void FiveEntries() {
    const ViReal64 frequencies[] = {1e9, 2e9, 3e9, 4e9, 5e9}, levels[] = {-1, -2, -3, -4, -5};
    // A failed ASSERT leaves this helper but not the test that called it, so the test would go on
    // with a partly built list.
    ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 5), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListAllFrequencies(vi_, 1, 5, frequencies), 0);
    ASSERT_EQ(quenrix_ConfigureSequencerListAllLevels(vi_, 1, 5, levels), 0);
    ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'one.wv','two.wv','three.wv','one.wv','two.wv'")),
              0)
        << GetError(vi_).text;
  }
};

TEST_F(SequencerList, WhatIsWrittenIsReadBack) {
  constexpr ViUInt32 kN = 40;
  std::vector<ViReal64> frequencies, levels, gains, dwell;
  std::vector<ViInt32> cycles, increments, transitions;
  std::string signals;
  for (ViUInt32 i = 0; i < kN; ++i) {
    // Runs from 70000000.5 to 5773750000.5 Hz. The half hertz shows whether a fraction survives
    // the trip through text, and the double holds it exactly.
    frequencies.push_back(70e6 + 146.25e6 * i + 0.5);
    levels.push_back(-130 + 3.125 * i);
    gains.push_back(-0.75 * i);
    // Dividing two whole numbers rounds once, so 127 / 10000 is the same double strtod makes from
    // 0.0127. Adding up steps of 0.0125 could differ in the last bit and fail the exact comparison
    // below.
    dwell.push_back((2 + 125 * i) / 10000.0);  // as close to the decimal as its text
    cycles.push_back(static_cast<ViInt32>(1 + 250 * i));
    increments.push_back(static_cast<ViInt32>(i % 5));
    transitions.push_back(static_cast<ViInt32>(i % 6));
    // Names go out in single quotes with commas between them, and come back in double quotes.
    signals += std::string(signals.empty() ? "" : ",") + "'" + Waves()[i % 3].name + "'";
  }
  ASSERT_EQ(quenrix_ConfigureSequencerListAllFrequencies(vi_, 1, kN, frequencies.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllLevels(vi_, 1, kN, levels.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllDigitalGains(vi_, 1, kN, gains.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllDwellTimes(vi_, 1, kN, dwell.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllARBCycles(vi_, 1, kN, cycles.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllIncrements(vi_, 1, kN, increments.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllIncTransitions(vi_, 1, kN, transitions.data()), 0)
      << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str(signals.c_str())), 0) << GetError(vi_).text;
  // The whole lists grew the list to their length.
  EXPECT_EQ(MaxIndex(), static_cast<ViInt32>(kN) - 1);
  const std::vector<double> f = Numbers(All("FREQ")), l = Numbers(All("LRMS")), g = Numbers(All("DGA")),
                            d = Numbers(All("DTIM")), a = Numbers(All("ACYC"));
  const std::vector<std::string> inc = Fields(All("LINC")), itr = Fields(All("ITR")), sig = Fields(All("SIGN"));
  // The loop below indexes by kN, so a wrong count has to end the test here instead of being
  // reported and passed over.
  ASSERT_EQ(f.size(), kN);
  ASSERT_EQ(sig.size(), kN);
  for (ViUInt32 i = 0; i < kN; ++i) {
    // Exact equality is meant: the answer must carry enough digits to give back the same double.
    EXPECT_EQ(f[i], frequencies[i]) << i;
    EXPECT_EQ(l[i], levels[i]) << i;
    EXPECT_EQ(g[i], gains[i]) << i;
    EXPECT_EQ(d[i], dwell[i]) << i;
    EXPECT_EQ(a[i], cycles[i]) << i;
    EXPECT_EQ(inc[i], kIncrementNames[increments[i]]) << i;
    EXPECT_EQ(itr[i], kTransitionNames[transitions[i]]) << i;
    EXPECT_EQ(sig[i], std::string("\"") + Waves()[i % 3].name + "\"") << i;
  }
  // One entry at a time, each field of entry 7.
  ASSERT_EQ(quenrix_ConfigureSequencerListSignal(vi_, 1, 7, Str("three.wv")), 0);
  // Each new value differs from what the whole lists left in entry 7: 1093750000.5 Hz, -108.125
  // dBm, USER, RMAR and two.wv among them. A call that did nothing would therefore show.
  ASSERT_EQ(quenrix_ConfigureSequencerListFrequency(vi_, 1, 7, 5.5e9), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListLevel(vi_, 1, 7, -7.5), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListDigitalGain(vi_, 1, 7, -29.5), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListDwellTime(vi_, 1, 7, 19.5), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListARBCycles(vi_, 1, 7, 9999), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListIncrement(vi_, 1, 7, 3), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListIncTransition(vi_, 1, 7, 4), 0);
  // As many flags as the count of 3 passed with them; they read back in the same order.
  const ViBoolean usage[] = {0, 1, 1};
  ASSERT_EQ(quenrix_ConfigureSequencerListZIZI(vi_, 1, 7, 3, usage), 0);
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:SIGN? 7"), "\"three.wv\"");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:FREQ? 7"), "5500000000");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:LRMS? 7"), "-7.5");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:DGA? 7"), "-29.5");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:DTIM? 7"), "19.5");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:ACYC? 7"), "9999");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:LINC? 7"), "MEAS");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:ITR? 7"), "WMA3");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:ZIZI:USAG:TX? 7"), "0,1,1");
  // The neighbours are as they were.
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:FREQ? 6"), Fields(All("FREQ"))[6]);
  // Entry 8 still has 1240000000.5 Hz, so the single writes did not land one entry too far.
  EXPECT_EQ(Numbers(All("FREQ"))[8], frequencies[8]);
}

TEST_F(SequencerList, InsertDeleteAndMoveKeepTheOtherEntries) {
  FiveEntries();
  // A new entry at 2 with the defaults; the others move down.
  ASSERT_EQ(quenrix_SequencerListEntryInsert(vi_, 1, 2), 0) << GetError(vi_).text;
  EXPECT_EQ(All("FREQ"), "1000000000,2000000000,1200000000,3000000000,4000000000,5000000000");
  // The level moved with its frequency, and the new entry shows the default of -30.
  EXPECT_EQ(All("LRMS"), "-1,-2,-30,-3,-4,-5");
  EXPECT_EQ(All("SIGN"), "\"one.wv\",\"two.wv\",\"\",\"three.wv\",\"one.wv\",\"two.wv\"");
  // At the end.
  ASSERT_EQ(quenrix_SequencerListEntryInsert(vi_, 1, 6), 0);
  // Index 6 was the number of entries, one past the last, and inserting there appends. The list
  // now has seven entries, 0 to 6.
  EXPECT_EQ(MaxIndex(), 6);
  // The first goes; the others move up with every field.
  ASSERT_EQ(quenrix_SequencerListEntryDelete(vi_, 1, 0), 0);
  EXPECT_EQ(All("FREQ"), "2000000000,1200000000,3000000000,4000000000,5000000000,1200000000");
  EXPECT_EQ(All("SIGN"), "\"two.wv\",\"\",\"three.wv\",\"one.wv\",\"two.wv\",\"\"");
  // Up swaps with the one before, down with the one after.
  ASSERT_EQ(quenrix_SequencerListEntryMoveUp(vi_, 1, 2), 0);
  EXPECT_EQ(All("FREQ"), "2000000000,3000000000,1200000000,4000000000,5000000000,1200000000");
  EXPECT_EQ(All("LRMS"), "-2,-3,-30,-4,-5,-30");
  // Swaps entries 3 and 4, so 4 GHz and 5 GHz change places.
  ASSERT_EQ(quenrix_SequencerListEntryMoveDown(vi_, 1, 3), 0);
  EXPECT_EQ(All("FREQ"), "2000000000,3000000000,1200000000,5000000000,4000000000,1200000000");
  EXPECT_EQ(All("SIGN"), "\"two.wv\",\"three.wv\",\"\",\"two.wv\",\"one.wv\",\"\"");
  // The last cannot move down, the first not up.
  EXPECT_EQ(quenrix_SequencerListEntryMoveDown(vi_, 1, 5), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // Six entries are left, so 5 is the last index. Both refusals must leave the order alone, which
  // the next check confirms.
  EXPECT_EQ(quenrix_SequencerListEntryMoveUp(vi_, 1, 0), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(All("FREQ"), "2000000000,3000000000,1200000000,5000000000,4000000000,1200000000");
}

TEST_F(SequencerList, TheListHoldsTwoThousandEntries) {
  EXPECT_EQ(MaxIndex(), -1);
  // Writing a single entry does not create it, unlike the whole-list calls, so entry 0 of an empty
  // list is refused.
  ASSERT_EQ(quenrix_ConfigureSequencerListFrequency(vi_, 1, 0, 5e9), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // One short of the capacity, so that the next creation fills the list exactly: 1999 + 1 = 2000
  // entries, indices 0 to 1999.
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1999), 0) << GetError(vi_).text;
  // The call refused above works now that entry 0 exists. It also leaves 5 GHz there, which the
  // last check of this test needs in order to tell a fresh default from an old value.
  ASSERT_EQ(quenrix_ConfigureSequencerListFrequency(vi_, 1, 0, 5e9), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1), 0);
  EXPECT_EQ(MaxIndex(), 1999);
  EXPECT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(GetError(vi_).text.find("Too much data"), std::string::npos);
  // An insert needs a free place too, even at the front; nothing drops off the end to make room.
  EXPECT_EQ(quenrix_SequencerListEntryInsert(vi_, 1, 0), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(MaxIndex(), 1999);
  // Cleared and created again, an entry has the defaults, not what was there.
  ASSERT_EQ(quenrix_SequencerListEntryClear(vi_, 1), 0);
  EXPECT_EQ(MaxIndex(), -1);
  // An empty list answers NAV and not an empty text, so Fields would count one field here.
  EXPECT_EQ(All("FREQ"), "NAV");
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1), 0);
  EXPECT_EQ(All("FREQ"), "1200000000");
}

TEST_F(SequencerList, WholeListsGrowTheListButNeverShrinkIt) {
  FiveEntries();
  const ViReal64 two[] = {6e9, 5e9};
  // Two values for five entries overwrite entries 0 and 1 and leave entries 2 to 4 at 3, 4 and 5
  // GHz.
  ASSERT_EQ(quenrix_ConfigureSequencerListAllFrequencies(vi_, 1, 2, two), 0);
  EXPECT_EQ(All("FREQ"), "6000000000,5000000000,3000000000,4000000000,5000000000");
  // Seven values for five entries: the list grows by two, and the new entries take the last two
  // values, DTIM and TRIG.
  const ViInt32 increments[] = {4, 0, 2, 1, 3, 0, 4};
  ASSERT_EQ(quenrix_ConfigureSequencerListAllIncrements(vi_, 1, 7, increments), 0) << GetError(vi_).text;
  EXPECT_EQ(All("LINC"), "TRIG,DTIM,USER,ACYC,MEAS,DTIM,TRIG");
  EXPECT_EQ(MaxIndex(), 6);
  // A value out of range sets nothing.
  const ViReal64 bad[] = {1e9, 7e9};
  EXPECT_EQ(quenrix_ConfigureSequencerListAllFrequencies(vi_, 1, 2, bad), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // The first value, 1 GHz, was valid by itself, yet it was not stored either: the list is taken
  // whole or not at all.
  EXPECT_EQ(Fields(All("FREQ"))[0], "6000000000");
}

TEST_F(SequencerList, FillingComputesTheRange) {
  FiveEntries();
  const ViReal64 gains[] = {-1, -2, -3, -4, -5};
  ASSERT_EQ(quenrix_ConfigureSequencerListAllDigitalGains(vi_, 1, 5, gains), 0);
  // Starts at index 3 and covers four entries. Of the three flags the middle one is set, and the
  // digital gains are the column the fill leaves alone.
  ASSERT_EQ(quenrix_ConfigureSequencerListFilling(vi_, 1, 3, 4, VI_FALSE, VI_TRUE, VI_FALSE), 0)
      << GetError(vi_).text;
  // A start and a step: entry 3 + k gets 1 GHz + k * 250 MHz, so entry 6 ends at 1.75 GHz. The
  // level runs the same way, from -10 in steps of -2 down to -16.
  ASSERT_EQ(quenrix_ConfigureSequencerListFillingFrequency(vi_, 1, 1e9, 2.5e8), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListFillingLevel(vi_, 1, -10, -2), 0);
  // Would put -20 to -17 into entries 3 to 6 if the flag did not hold it back.
  ASSERT_EQ(quenrix_ConfigureSequencerListFillingDigitalGain(vi_, 1, -20, 1), 0);
  ASSERT_EQ(quenrix_SequencerListFillingApply(vi_, 1), 0) << GetError(vi_).text;
  // Entries 3..6; the list grew; the digital gains were kept.
  EXPECT_EQ(MaxIndex(), 6);
  EXPECT_EQ(All("FREQ"), "1000000000,2000000000,3000000000,1000000000,1250000000,1500000000,1750000000");
  EXPECT_EQ(All("LRMS"), "-1,-2,-3,-10,-12,-14,-16");
  // Entries 3 and 4 existed and keep -4 and -5; entries 5 and 6 are new and have the default 0.
  EXPECT_EQ(All("DGA"), "-1,-2,-3,-4,-5,0,0");
  // A fill whose last value leaves its range changes nothing.
  ASSERT_EQ(quenrix_ConfigureSequencerListFillingFrequency(vi_, 1, 5e9, 5e8), 0);
  // Start index and count still hold from before, so the values would be 5, 5.5, 6 and 6.5 GHz,
  // and the last is too high.
  EXPECT_EQ(quenrix_SequencerListFillingApply(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Fields(All("FREQ"))[3], "1000000000");
  // Nor does one that passes the list's end.
  ASSERT_EQ(quenrix_ConfigureSequencerListFillingFrequency(vi_, 1, 1e9, 0), 0);
  // Two entries from 1999 would reach index 2000, one past the last possible. The frequency was
  // first put back in range with step 0, so that the position alone causes the refusal.
  ASSERT_EQ(quenrix_ConfigureSequencerListFilling(vi_, 1, 1999, 2, VI_FALSE, VI_FALSE, VI_FALSE), 0);
  EXPECT_EQ(quenrix_SequencerListFillingApply(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(MaxIndex(), 6);
}

// How long each entry plays: its dwell time; its ARB cycles of its waveform;
// up to its transition's marker; nothing for one that waits for a trigger.
TEST_F(SequencerList, TransitionTimesFollowIncrementsAndTransitions) {
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 5), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'one.wv','two.wv','one.wv','one.wv','one.wv'")),
            0);
  // The 0.5 s of entry 1 must not count, because that entry goes by ARB cycles.
  const ViReal64 dwell[] = {0.01, 0.5, 0.003, 0.0025, 0.01};
  ASSERT_EQ(quenrix_ConfigureSequencerListAllDwellTimes(vi_, 1, 5, dwell), 0);
  const ViInt32 increments[] = {0, 1, 0, 0, 2};
  ASSERT_EQ(quenrix_ConfigureSequencerListAllIncrements(vi_, 1, 5, increments), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerListARBCycles(vi_, 1, 1, 3), 0);
  // Entry 2 waits for the restart marker and entry 3 for waveform marker 2; the others move on at
  // once. The two delays set below belong to these two markers and differ, so a mix-up would
  // change the times.
  const ViInt32 transitions[] = {0, 0, 1, 3, 0};
  ASSERT_EQ(quenrix_ConfigureSequencerListAllIncTransitions(vi_, 1, 5, transitions), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerRestartMarkerDelay(vi_, 1, 0.0005), 0);
  ASSERT_EQ(quenrix_ConfigureSequencerWaveformMarkerDelay(vi_, 1, 2, 0.001), 0);
  // Room for more than the list holds, so that the returned count has to come from the list and
  // not from the buffer size.
  ViReal64 times[8] = {}, one = 0;
  ViInt32 returned = 0;
  ASSERT_EQ(quenrix_QuerySequencerListAllTransitionTimes(vi_, 1, 0, 8, times, &returned), 0) << GetError(vi_).text;
  ASSERT_EQ(returned, 5);
  EXPECT_NEAR(times[0], 0.01, 1e-12);    // dwell time
  EXPECT_NEAR(times[1], 0.006, 1e-12);   // 3 cycles of 2 ms
  EXPECT_NEAR(times[2], 0.0035, 1e-12);  // 3 ms, at the restart marker, 0.5 ms later
  EXPECT_NEAR(times[3], 0.004, 1e-12);   // 2.5 ms to the next restart, marker 2 1 ms later
  EXPECT_GT(times[4], 1e37);             // waits: NAV
  ASSERT_EQ(quenrix_QuerySequencerListTransitionTime(vi_, 1, 2, &one), 0);
  EXPECT_EQ(one, times[2]);
  // The start index shifts the results: times[0] is now entry 3, and entries 3 and 4 make the
  // count of 2.
  ASSERT_EQ(quenrix_QuerySequencerListAllTransitionTimes(vi_, 1, 3, 8, times, &returned), 0);
  EXPECT_EQ(returned, 2);
  EXPECT_NEAR(times[0], 0.004, 1e-12);
  // Index 5 is one past the last entry, and starting there is an error, not an empty result.
  EXPECT_EQ(quenrix_QuerySequencerListAllTransitionTimes(vi_, 1, 5, 8, times, &returned),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
}

TEST_F(SequencerList, TheCurrentIndexIsWhereTheSequencerStarts) {
  FiveEntries();
  ViInt32 index = 99;
  ASSERT_EQ(quenrix_ConfigureSequencerListCurrentIndex(vi_, 1, 3), 0);
  // The sequencer was never switched on in this test, so this is the place set for the start and
  // not a playing position.
  ASSERT_EQ(quenrix_QuerySequencerIndex(vi_, 1, &index), 0);
  EXPECT_EQ(index, 3);
  ASSERT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i1"), QUENRIX_ATTR_SEQUENCER_LIST_CURRENT_INDEX, &index), 0);
  EXPECT_EQ(index, 3);
  // Deleting entries keeps it within the list.
  ASSERT_EQ(quenrix_SequencerListEntryDelete(vi_, 1, 4), 0);
  // After the first delete index 3 was still the last entry. This one leaves entries 0 to 2, so
  // the current index has to drop to 2.
  ASSERT_EQ(quenrix_SequencerListEntryDelete(vi_, 1, 3), 0);
  ASSERT_EQ(quenrix_QuerySequencerIndex(vi_, 1, &index), 0);
  EXPECT_EQ(index, 2);
}

// A thousand entries, every field by the whole-list exports, in one round.
TEST_F(SequencerList, AThousandEntriesRoundTrip) {
  constexpr ViUInt32 kN = 1000;
  std::vector<ViReal64> frequencies(kN), levels(kN), dwell(kN);
  std::vector<ViInt32> cycles(kN);
  for (ViUInt32 i = 0; i < kN; ++i) {
    // Ends at 5.9641 GHz for i = 999, below the 6 GHz the list is known to take. Each value is a
    // whole number of hertz, so the comparison can be exact.
    frequencies[i] = 70e6 + 5.9e6 * i;
    // From -100 to -0.1 dBm in tenths, again with a single rounding division so that the text
    // gives back the same double.
    levels[i] = (-1000.0 + i) / 10;
    dwell[i] = (1 + i % 20) / 1000.0;
    cycles[i] = static_cast<ViInt32>(1 + i);
  }
  // The list is empty here, so this first call creates the thousand entries and the following ones
  // fill in their other fields.
  ASSERT_EQ(quenrix_ConfigureSequencerListAllFrequencies(vi_, 1, kN, frequencies.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllLevels(vi_, 1, kN, levels.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllDwellTimes(vi_, 1, kN, dwell.data()), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_ConfigureSequencerListAllARBCycles(vi_, 1, kN, cycles.data()), 0) << GetError(vi_).text;
  const std::vector<double> f = Numbers(All("FREQ")), l = Numbers(All("LRMS")), d = Numbers(All("DTIM")),
                            a = Numbers(All("ACYC"));
  ASSERT_EQ(f.size(), kN);
  for (ViUInt32 i = 0; i < kN; ++i) {
    // ASSERT and not EXPECT, so that a broken transfer stops at the first wrong entry instead of
    // reporting thousands.
    ASSERT_EQ(f[i], frequencies[i]) << i;
    ASSERT_EQ(l[i], levels[i]) << i;
    ASSERT_EQ(d[i], dwell[i]) << i;
    ASSERT_EQ(a[i], cycles[i]) << i;
  }
}

}  // namespace
}  // namespace seqtest
