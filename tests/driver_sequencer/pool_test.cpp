// The waveform pool through the emulator: files added, removed and cleared,
// the RAM figures following the files' sample counts, a pool that does not
// fit the ARB RAM, files that are missing or damaged, and a download that
// reads the files again.
#include <string>
#include <vector>

#include "driver_sequencer/seq_support.h"

namespace seqtest {
namespace {

// Instrument errors are read into the report, so that their text shows.
class SequencerPool : public SequencerSession {
 protected:
  void SetUp() override {
    SequencerSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureAutoSystemErrQuery(vi_, VI_TRUE), 0) << GetError(vi_).text;
  }

  struct Figures {
    ViInt32 valid = 99, downloaded = 99, required = 99, total = 99, maximum = 99;
  };
  Figures PoolFigures(ViInt32 g) {
    Figures f;
    EXPECT_EQ(quenrix_QuerySequencerARBFilePoolValid(vi_, g, &f.valid), 0) << GetError(vi_).text;
    EXPECT_EQ(quenrix_QuerySequencerARBFilePoolDownloaded(vi_, g, &f.downloaded), 0);
    EXPECT_EQ(quenrix_QuerySequencerARBRAMRequired(vi_, g, &f.required), 0);
    EXPECT_EQ(quenrix_QuerySequencerRAMTotal(vi_, g, &f.total), 0);
    EXPECT_EQ(quenrix_QuerySequencerMaximumIndex(vi_, g, &f.maximum), 0);
    return f;
  }
  std::string Names(ViInt32 g) {
    ViChar names[256] = {};
    EXPECT_EQ(quenrix_QuerySequencerARBFileAllNames(vi_, g, sizeof names, names), 0) << GetError(vi_).text;
    return names;
  }
  // The instrument's refusal: its status and the text of its error.
  void ExpectRefused(ViStatus status, const char *text) {
    EXPECT_EQ(status, QUENRIX_ERROR_INSTRUMENT_STATUS);
    const ErrorReport report = GetError(vi_);
    EXPECT_NE(report.text.find(text), std::string::npos) << report.text;
  }
};

TEST_F(SequencerPool, TheRamFiguresFollowTheFiles) {
  Figures f = PoolFigures(1);
  EXPECT_EQ(f.valid, -1);
  EXPECT_EQ(f.downloaded, -1);
  EXPECT_EQ(f.required, 0);
  EXPECT_EQ(f.total, kRamSamples);
  EXPECT_EQ(f.maximum, -1);
  ASSERT_EQ(quenrix_SequencerAddARBFile(vi_, 1, Str("one.wv")), 0) << GetError(vi_).text;
  f = PoolFigures(1);
  EXPECT_EQ(f.valid, 1);
  EXPECT_EQ(f.downloaded, 0);
  EXPECT_EQ(f.required, 1000);
  EXPECT_EQ(f.maximum, 0);
  BuildPool(1);  // one.wv again changes nothing
  f = PoolFigures(1);
  EXPECT_EQ(Names(1), "\"one.wv\",\"two.wv\",\"three.wv\"");
  EXPECT_EQ(f.downloaded, 1);
  EXPECT_EQ(f.required, 7000);
  EXPECT_EQ(f.maximum, 2);
  // The files after a removed one move up; the pool is to be downloaded again.
  const ViInt32 second[] = {1};
  ASSERT_EQ(quenrix_RemoveSequencerARBFiles(vi_, 1, 1, second), 0) << GetError(vi_).text;
  EXPECT_EQ(Names(1), "\"one.wv\",\"three.wv\"");
  f = PoolFigures(1);
  EXPECT_EQ(f.downloaded, 0);
  EXPECT_EQ(f.required, 3000);
  ViInt32 samples = 0;
  EXPECT_EQ(quenrix_QuerySequencerARBFileNumberOfSamples(vi_, 1, 1, &samples), 0);
  EXPECT_EQ(samples, 2000);
  // Generator 2's pool is its own.
  EXPECT_EQ(PoolFigures(2).required, 0);
  ASSERT_EQ(quenrix_SequencerClearARBPool(vi_, 1), 0);
  f = PoolFigures(1);
  EXPECT_EQ(f.valid, -1);
  EXPECT_EQ(f.downloaded, -1);
  EXPECT_EQ(f.required, 0);
  EXPECT_EQ(Names(1), "\"\"");
}

TEST_F(SequencerPool, APoolThatDoesNotFitIsRefused) {
  qxwave::FileText text;
  text.crc = false;
  std::string problem;
  const std::string big = qxwave::ToneFile(10000000, 600000, {{0, 0}}, text, &problem);
  ASSERT_FALSE(big.empty()) << problem;
  ASSERT_EQ(Upload("big1.wv", big), 0) << GetError(vi_).text;
  ASSERT_EQ(Upload("big2.wv", big), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_SequencerAddARBFile(vi_, 1, Str("big1.wv")), 0) << GetError(vi_).text;
  ASSERT_EQ(quenrix_SequencerAddARBFile(vi_, 1, Str("big2.wv")), 0) << GetError(vi_).text;
  Figures f = PoolFigures(1);
  EXPECT_EQ(f.valid, 0);
  EXPECT_EQ(f.required, 1200000);
  EXPECT_GT(f.required, f.total);
  // The second file is where the pool overflows.
  ViInt32 indicators[2] = {99, 99}, returned = 0;
  ViChar messages[128] = {};
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllReliabilityIndicators(vi_, 1, 2, indicators, &returned), 0);
  EXPECT_EQ(indicators[0], 0);
  EXPECT_EQ(indicators[1], 45);
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllReliabilityMessages(vi_, 1, sizeof messages, messages), 0);
  EXPECT_STREQ(messages, "\"OK\",\"ARB Memory Overflow\"");
  ExpectRefused(quenrix_SequencerDownloadToARBRAM(vi_, 1), "Out of memory;the pool needs 1200000 samples");
  EXPECT_EQ(PoolFigures(1).downloaded, 0);
  // Not downloaded, the sequencer does not switch on.
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 1), 0);
  ExpectRefused(quenrix_ConfigureSequencerState(vi_, 1, VI_TRUE), "the pool is not downloaded");
  // Without the second file it fits.
  const ViInt32 second[] = {1};
  ASSERT_EQ(quenrix_RemoveSequencerARBFiles(vi_, 1, 1, second), 0);
  EXPECT_EQ(PoolFigures(1).valid, 1);
  EXPECT_EQ(quenrix_SequencerDownloadToARBRAM(vi_, 1), 0) << GetError(vi_).text;
  EXPECT_EQ(PoolFigures(1).downloaded, 1);
}

TEST_F(SequencerPool, MissingAndDamagedFilesStayOut) {
  ExpectRefused(quenrix_SequencerAddARBFile(vi_, 1, Str("missing.wv")), "File name not found;missing.wv");
  std::string damaged = WaveFile(Waves()[0]);
  damaged[damaged.size() - 2] ^= 0x01;
  ASSERT_EQ(Upload("damaged.wv", damaged), 0);
  ExpectRefused(quenrix_SequencerAddARBFile(vi_, 1, Str("damaged.wv")), "Data corrupt or stale;damaged.wv");
  ASSERT_EQ(Upload("short.wv", WaveFile(Waves()[1]).substr(0, 200)), 0);
  ExpectRefused(quenrix_SequencerAddARBFile(vi_, 1, Str("short.wv")), "Data corrupt or stale");
  EXPECT_EQ(PoolFigures(1).maximum, -1);
  // An empty pool is not downloaded.
  ExpectRefused(quenrix_SequencerDownloadToARBRAM(vi_, 1), "the pool is empty");
}

// The download takes the files as they are now.
TEST_F(SequencerPool, TheDownloadReadsTheFilesAgain) {
  BuildPool(1);
  std::string damaged = WaveFile(Waves()[1]);
  damaged[damaged.size() - 1] ^= 0x40;
  ASSERT_EQ(Upload("two.wv", damaged), 0);
  const ViInt32 first[] = {0};
  ASSERT_EQ(quenrix_RemoveSequencerARBFiles(vi_, 1, 1, first), 0);
  ExpectRefused(quenrix_SequencerDownloadToARBRAM(vi_, 1), "two.wv");
  EXPECT_EQ(PoolFigures(1).downloaded, 0);
  // A file rewritten with other samples is taken with them.
  qxwave::FileText text;
  std::string problem;
  ASSERT_EQ(Upload("two.wv", qxwave::ToneFile(5000000, 500, {{0, 0}}, text, &problem)), 0);
  ASSERT_EQ(quenrix_SequencerDownloadToARBRAM(vi_, 1), 0) << GetError(vi_).text;
  ViInt32 rates[2] = {}, returned = 0;
  EXPECT_EQ(quenrix_QuerySequencerARBFileAllSampleRates(vi_, 1, 2, rates, &returned), 0);
  EXPECT_EQ(rates[0], 5000000);
  EXPECT_EQ(rates[1], 10000000);
  EXPECT_EQ(PoolFigures(1).required, 2500);
}

TEST_F(SequencerPool, AnIndexThePoolDoesNotHaveChangesNothing) {
  BuildPool(1);
  const ViInt32 indices[] = {0, 5};
  ExpectRefused(quenrix_RemoveSequencerARBFiles(vi_, 1, 2, indices), "Data out of range");
  EXPECT_EQ(Names(1), "\"one.wv\",\"two.wv\",\"three.wv\"");
  EXPECT_EQ(PoolFigures(1).downloaded, 1);
  ViReal64 duration = 0;
  ExpectRefused(quenrix_QuerySequencerARBFileDuration(vi_, 1, 3, &duration), "no such pool index");
  ExpectRefused(quenrix_QuerySequencerARBFileDuration(vi_, 1, -1, &duration), "no such pool index");
  // An empty pool has no file 0.
  ViChar name[32] = "keep";
  ExpectRefused(quenrix_QuerySequencerARBFileName(vi_, 2, 0, sizeof name, name), "no such pool index");
}

// An entry's signal is a file of the pool; the catalog lists them.
TEST_F(SequencerPool, SignalsAreFilesOfThePool) {
  ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 2), 0);
  ViChar catalog[128] = "keep";
  EXPECT_EQ(quenrix_QuerySequencerListSignalsCatalog(vi_, 1, sizeof catalog, catalog), 0);
  EXPECT_STREQ(catalog, "\"\"");
  ExpectRefused(quenrix_ConfigureSequencerListSignal(vi_, 1, 0, Str("one.wv")), "Illegal parameter value;one.wv");
  BuildPool(1);
  EXPECT_EQ(quenrix_ConfigureSequencerListSignal(vi_, 1, 0, Str("one.wv")), 0) << GetError(vi_).text;
  // One name the pool lacks and nothing is set.
  ExpectRefused(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'two.wv','four.wv'")), "four.wv");
  EXPECT_EQ(Query("SOUR:MOLV:GEN1:SEQ:LIST:SIGN:ALL?"), "\"one.wv\",\"\"");
  EXPECT_EQ(quenrix_QuerySequencerListSignalsCatalog(vi_, 1, sizeof catalog, catalog), 0);
  EXPECT_STREQ(catalog, "\"one.wv\",\"two.wv\",\"three.wv\"");
}

}  // namespace
}  // namespace seqtest
