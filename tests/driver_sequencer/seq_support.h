// The sequencer tests: the common area fixture with three waveform files of
// our own format in the instrument's mass memory, uploaded through the
// driver, and a fixture with generator 1's pool built of them, downloaded,
// and a list of three entries, one per file.
#ifndef QUENRIX_TESTS_DRIVER_SEQUENCER_SEQ_SUPPORT_H
#define QUENRIX_TESTS_DRIVER_SEQUENCER_SEQ_SUPPORT_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/area_session.h"
#include "common/upload_session.h"
#include "common/test_names.h"
#include "emulator/waveform_file.h"
#include "emulator/waveform_synth.h"

namespace seqtest {
using namespace qxareatest;
namespace fs = std::filesystem;

// One waveform of the pool: its file name and how it is made.
struct Wave {
  const char *name;
  uint32_t clockRateHz;
  uint32_t samples;
  std::vector<qxwave::TonePlan> tones;
  const char *options;
  bool crc;
};

inline const std::vector<Wave> &Waves() {
  static const std::vector<Wave> waves = {
      {"one.wv", 1000000, 1000, {{0, 0}}, "1 tone", true},
      {"two.wv", 2000000, 4000, {{-1e5, 0}, {1e5, -3}}, "2 tones", true},
      {"three.wv", 10000000, 2000, {{-1e6, 0}, {0, 0}, {1e6, 0}}, "3 tones", false},
  };
  return waves;
}

inline std::string WaveFile(const Wave &w) {
  qxwave::FileText text;
  text.options = w.options;
  text.crc = w.crc;
  std::string problem;
  return qxwave::ToneFile(w.clockRateHz, w.samples, w.tones, text, &problem);
}

inline qxwave::Header WaveHeader(size_t k) { return HeaderOf(WaveFile(Waves()[k])); }

// The emulator's ARB RAM, in samples.
constexpr ViInt32 kRamSamples = 1 << 20;

class SequencerSession : public UploadSession {
 protected:
  void SetUp() override {
    UploadSession::SetUp();
    for (const Wave &w : Waves()) ASSERT_EQ(Upload(w.name, WaveFile(w)), 0) << GetError(vi_).text;
    qxemu::ClearLog(emu_);
  }

  // The pool of generator `g` holds the three files, downloaded.
  void BuildPool(ViInt32 g) {
    for (const Wave &w : Waves()) ASSERT_EQ(quenrix_SequencerAddARBFile(vi_, g, Str(w.name)), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_SequencerDownloadToARBRAM(vi_, g), 0) << GetError(vi_).text;
  }

  // A raw query's answer.
  std::string Query(const std::string &command) {
    std::vector<ViChar> text(100000, '\0');
    EXPECT_EQ(quenrix_QueryViString(vi_, Str(command.c_str()), static_cast<ViInt32>(text.size()), text.data()), 0)
        << command << ": " << GetError(vi_).text;
    return text.data();
  }
};

// Generator 1 with the pool downloaded and three entries: entry k plays file
// k at (k + 1) GHz and -10 - 10 k dBm for 10 (k + 1) ms.
class SequencerReady : public SequencerSession {
 protected:
  void SetUp() override {
    SequencerSession::SetUp();
    BuildPool(1);
    const ViReal64 frequencies[] = {1e9, 2e9, 3e9}, levels[] = {-10, -20, -30}, dwell[] = {0.01, 0.02, 0.03};
    ASSERT_EQ(quenrix_SequencerListCreateNewEntries(vi_, 1, 3), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListAllSignals(vi_, 1, Str("'one.wv','two.wv','three.wv'")), 0)
        << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListAllFrequencies(vi_, 1, 3, frequencies), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListAllLevels(vi_, 1, 3, levels), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureSequencerListAllDwellTimes(vi_, 1, 3, dwell), 0) << GetError(vi_).text;
    qxemu::ClearLog(emu_);
  }
};

}  // namespace seqtest

#endif  // QUENRIX_TESTS_DRIVER_SEQUENCER_SEQ_SUPPORT_H
