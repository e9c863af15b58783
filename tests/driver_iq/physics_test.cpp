// What the IQ measurements measure, end to end over the driver: a recorded
// tone sits at its offset (the FFT's peak bin) with its level, the file the
// recorder writes holds what the fetch returned, and IQ versus slot sees a
// generator's offset as its frequency error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "driver_iq/iq_support.h"
#include "emulator/dsp.h"

namespace iqtest {
namespace {

constexpr double kCentreHz = 1e9;
constexpr double kLevelDbm = -20.0;
// 2.048 MHz over 65536 samples: 31.25 Hz per bin, so 10 kHz falls on bin 320.
constexpr double kSampleRateHz = 2.048e6;
// At 2.048 MHz this lasts 32 ms, in which a 10 kHz tone makes exactly 320 turns. The whole number
// keeps the peak on one bin, which lets the tests compare the offset without a tolerance.
constexpr ViInt32 kSamples = 65536;

// Buffers for one full recording. The -1 fill lets a test tell values the driver wrote from those
// it left alone.
struct Recording {
  std::vector<ViReal64> i = std::vector<ViReal64>(kSamples, -1.0);
  std::vector<ViReal64> q = std::vector<ViReal64>(kSamples, -1.0);
  ViInt32 reliability = -1;
  ViInt32 count = -1;
};

// Averages I² + Q² over the whole recording and turns it into dBm. A mean of 5e-4 V² over 50 ohms
// is 1e-5 W or 0.01 mW, hence -20 dBm. All-zero samples give minus infinity, which still passes a
// "less than" check.
double LevelDbm(const Recording &r) {
  double sum = 0.0;
  for (size_t k = 0; k < r.i.size(); ++k) sum += r.i[k] * r.i[k] + r.q[k] * r.q[k];
  const double watts = sum / static_cast<double>(r.i.size()) / 50.0;  // volts into 50 ohms
  return 10.0 * std::log10(watts * 1000.0);
}

// The offset of the strongest FFT bin, in Hz (negative frequencies above n / 2).
double PeakOffsetHz(const Recording &r) {
  // The transform works in place, so it gets a copy and the recording stays usable for LevelDbm.
  std::vector<qxemu::Sample> x(r.i.size());
  for (size_t k = 0; k < x.size(); ++k) x[k] = {r.i[k], r.q[k]};
  qxemu::Fft(x);
  size_t peak = 0;
  for (size_t k = 1; k < x.size(); ++k)
    if (std::abs(x[k]) > std::abs(x[peak])) peak = k;
  // The bin width assumes kSampleRateHz; a test that records at another rate has to scale the
  // result itself.
  const double bin = kSampleRateHz / static_cast<double>(x.size());
  // Bin 61536 of 65536 becomes -4000. The peak is converted to double before the subtraction,
  // because unsigned arithmetic would wrap instead of going negative.
  return (peak < x.size() / 2 ? static_cast<double>(peak) : static_cast<double>(peak) - x.size()) * bin;
}

// Sets the sample rate and filter that the offset and level checks are built on. A test then
// places a tone, calls Configure, starts the measurement and fetches, or uses the driver's read
// call for the last two.
class Recorder : public IqSession {
 protected:
  void SetUp() override {
    IqSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureIQRecorderMeasSampleRate(vi_, 1, kSampleRateHz), 0);
    // A 1 MHz wide bandpass reaches 500 kHz to either side of the centre, so the 10 kHz tone
    // passes and one at 600 kHz does not.
    ASSERT_EQ(quenrix_ConfigureIQRecorderMeasFilter(vi_, 1, QUENRIX_VAL_IQR_FILTER_BAND, 1e6), 0);
  }
  void Configure(ViInt32 writeMode, const char *path) {
    // The two halves add up to kSamples, the room that Recording and Fetch provide.
    ASSERT_EQ(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, kSamples / 2, kSamples / 2, Str(path)), 0)
        << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(vi_, 1, writeMode), 0);
  }
  // The room is given in pairs, but the count comes back in single values: 65536 samples give
  // 131072.
  ViStatus Fetch(Recording *r) {
    return quenrix_FetchIQRecorderMeasIQAmplitudes(vi_, 1, kSamples, &r->reliability, r->i.data(), r->q.data(),
                                                   &r->count);
  }
};

TEST_F(Recorder, ToneAtItsOffsetWithItsLevel) {
  Tone(kCentreHz, 10e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF, "rec.iq");
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0) << GetError(vi_).text;
  Recording r;
  ASSERT_EQ(Fetch(&r), 0) << GetError(vi_).text;
  EXPECT_EQ(r.count, 2 * kSamples);
  EXPECT_EQ(r.reliability, 0);
  EXPECT_DOUBLE_EQ(PeakOffsetHz(r), 10e3);
  EXPECT_NEAR(LevelDbm(r), kLevelDbm, 0.2);
  ViReal64 rate = 0;
  EXPECT_EQ(quenrix_FetchIQRecorderMeasSamplingRate(vi_, 1, &rate), 0);
  EXPECT_EQ(rate, kSampleRateHz);
}

TEST_F(Recorder, ToneBelowTheCentreAndTheRatio) {
  Tone(kCentreHz, -62.5e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF, "rec.iq");
  // Half the sample rate: 15.625 Hz per bin, -62.5 kHz is bin -4000.
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasSampleRate(vi_, 1, 2 * kSampleRateHz), 0);
  // A quarter of 4.096 MHz leaves 1.024 MHz, half the usual rate.
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasRatio(vi_, 1, 0.25), 0);
  Recording r;
  ASSERT_EQ(quenrix_ReadIQRecorderMeasIQAmplitudes(vi_, 1, kSamples, &r.reliability, r.i.data(), r.q.data(), &r.count),
            0)
      << GetError(vi_).text;
  // PeakOffsetHz multiplies bin -4000 by the usual 31.25 Hz and gets -125 kHz; halving corrects
  // for the lower rate.
  EXPECT_DOUBLE_EQ(PeakOffsetHz(r) / 2.0, -62.5e3);
  EXPECT_NEAR(LevelDbm(r), kLevelDbm, 0.2);
}

TEST_F(Recorder, ToneOutsideTheBandpassIsFilteredOut) {
  Tone(kCentreHz, 600e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF, "rec.iq");
  Recording r;
  ASSERT_EQ(quenrix_ReadIQRecorderMeasIQAmplitudes(vi_, 1, kSamples, &r.reliability, r.i.data(), r.q.data(), &r.count),
            0);
  EXPECT_LT(LevelDbm(r), -100.0);
  EXPECT_EQ(r.reliability, 4);  // underdriven
}

TEST_F(Recorder, BinaryBlockAndTextGiveTheSameSamples) {
  Tone(kCentreHz, 10e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF, "rec.iq");
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0);
  Recording text, block;
  ASSERT_EQ(Fetch(&text), 0);
  // The format is switched after the first fetch without a new start, so both forms come from one
  // recording.
  ASSERT_EQ(quenrix_WriteInstrData(vi_, Str("FORM REAL,32")), 0);
  ASSERT_EQ(Fetch(&block), 0) << GetError(vi_).text;
  EXPECT_EQ(block.count, 2 * kSamples);
  for (size_t k = 0; k < kSamples; ++k) {
    ASSERT_EQ(static_cast<float>(text.i[k]), static_cast<float>(block.i[k])) << k;
    ASSERT_EQ(static_cast<float>(text.q[k]), static_cast<float>(block.q[k])) << k;
  }
}

// The file as the recorder writes it: 32-bit little-endian reals, in pairs.
std::vector<float> Floats(const std::string &bytes) {
  // The division drops an incomplete last real: 10 bytes give two values.
  std::vector<float> values(bytes.size() / 4);
  // The bytes are copied as they are, so this relies on a little-endian host. An empty vector may
  // have a null data pointer, which memcpy must not be given.
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 4);
  return values;
}

TEST_F(Recorder, FileWrittenWithOnHoldsWhatTheFetchReturned) {
  Tone(kCentreHz, 10e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_ON, "rec'1.iq");
  const std::vector<std::string> sent = Commands();
  // A quote inside a SCPI string is written twice, so rec'1.iq has to go out as 'rec''1.iq'.
  // Callers pass the plain name, here and when the file is read back.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "CONF:MOLV:MEAS1:IQR:IQF 'rec''1.iq'"), sent.end());
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0) << GetError(vi_).text;
  Recording r;
  ASSERT_EQ(Fetch(&r), 0);
  const std::string local = TempPath("rec.iq");
  ASSERT_EQ(quenrix_ReadToFileFromInstrument(vi_, Str("rec'1.iq"), Str(local.c_str())), 0) << GetError(vi_).text;
  const std::vector<float> file = Floats(qxtest::ReadAll(local));
  // Removed before the assertions, so that a failing one leaves no file in the temporary folder.
  std::remove(local.c_str());
  ASSERT_EQ(file.size(), 2u * kSamples);
  for (size_t k = 0; k < kSamples; ++k) {
    ASSERT_EQ(file[2 * k], static_cast<float>(r.i[k])) << k;
    ASSERT_EQ(file[2 * k + 1], static_cast<float>(r.q[k])) << k;
  }
}

TEST_F(Recorder, RadiusAndPhaseFile) {
  Tone(kCentreHz, 10e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_ON, "polar.iq");
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasFormat(vi_, 1, QUENRIX_VAL_IQR_FORMAT_RPHI), 0);
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0);
  Recording r;
  ASSERT_EQ(Fetch(&r), 0);
  const std::string local = TempPath("polar.iq");
  ASSERT_EQ(quenrix_ReadToFileFromInstrument(vi_, Str("polar.iq"), Str(local.c_str())), 0) << GetError(vi_).text;
  const std::vector<float> file = Floats(qxtest::ReadAll(local));
  std::remove(local.c_str());
  ASSERT_EQ(file.size(), 2u * kSamples);
  // Steps of 997 check 66 samples spread over the recording. The tone turns once in 204.8 samples,
  // so they fall on different phases.
  for (size_t k = 0; k < kSamples; k += 997) {
    EXPECT_NEAR(file[2 * k], std::hypot(r.i[k], r.q[k]), 1e-6) << k;
    EXPECT_NEAR(file[2 * k + 1], std::atan2(r.q[k], r.i[k]), 1e-5) << k;
  }
}

TEST_F(Recorder, OnlyWritesTheFileAndReturnsNoSamples) {
  Tone(kCentreHz, 10e3, kLevelDbm);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_ONLY, "only.iq");
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0);
  Recording r;
  // The fetch itself succeeds with a count of 0 and clears the array; that no samples came shows
  // only in the error kept for GetError.
  EXPECT_EQ(Fetch(&r), 0);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.i[0], 0.0);
  EXPECT_EQ(GetError(vi_).code, QUENRIX_ERROR_RESPONSE_INCORRECT);
  const std::string local = TempPath("only.iq");
  ASSERT_EQ(quenrix_ReadToFileFromInstrument(vi_, Str("only.iq"), Str(local.c_str())), 0);
  // Two four-byte reals per sample, so the file is complete although the fetch returned nothing.
  EXPECT_EQ(qxtest::ReadAll(local).size(), 8u * kSamples);
  std::remove(local.c_str());
}

TEST_F(Recorder, OffWritesNoFile) {
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF, "off.iq");
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0);
  Recording r;
  EXPECT_EQ(Fetch(&r), 0);
  EXPECT_EQ(r.count, 2 * kSamples);
  // Configure did pass a file name, so the empty mass memory shows that the mode alone decides
  // whether a file is written.
  EXPECT_TRUE(qxemu::MassMemoryNames(emu_).empty());
}

TEST_F(Recorder, ListModeRecordsEachStepAtItsFrequency) {
  Tone(kCentreHz, 0, kLevelDbm);
  // The tone stays at kCentreHz while the analyzer moves: 10 kHz above the first step, and 5 MHz
  // below the second, far outside the filter.
  const ViReal64 frequencies[] = {kCentreHz - 10e3, kCentreHz + 5e6};
  const ViReal64 powers[] = {kLevelDbm, kLevelDbm};
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasList(vi_, 1, 2, frequencies, powers), 0);
  // 16 ms steps of 32768 samples: the first step sees the tone 10 kHz above
  // its centre, the second sees nothing.
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasListRange(vi_, 1, VI_TRUE, 0, 1, 0.016), 0);
  Configure(QUENRIX_VAL_IQR_WRITE_TO_FILE_OFF, "list.iq");
  Recording r;
  ASSERT_EQ(quenrix_ReadIQRecorderMeasIQAmplitudes(vi_, 1, kSamples, &r.reliability, r.i.data(), r.q.data(), &r.count),
            0);
  // LevelDbm averages the whole recording and would mix the steps, so each half of 32768 samples
  // gets its own sum.
  double first = 0.0, second = 0.0;
  for (size_t k = 0; k < kSamples / 2; ++k) first += r.i[k] * r.i[k] + r.q[k] * r.q[k];
  for (size_t k = kSamples / 2; k < kSamples; ++k) second += r.i[k] * r.i[k] + r.q[k] * r.q[k];
  EXPECT_NEAR(10.0 * std::log10(first / (kSamples / 2) / 50.0 * 1000.0), kLevelDbm, 0.2);
  EXPECT_LT(10.0 * std::log10(second / (kSamples / 2) / 50.0 * 1000.0), -100.0);
  ViInt32 flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS] = {};
  // A marker behind the two steps of the list: it must survive, which shows that the driver writes
  // one flag per step and no more.
  flags[2] = -7;
  EXPECT_EQ(quenrix_FetchIQRecorderMeasReliability(vi_, 1, flags), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 4);  // underdriven
  EXPECT_EQ(flags[2], -7);
}

// ---------------------------------------------------------------------------
// IQ versus slot
// ---------------------------------------------------------------------------
class Slots : public IqSession {
 protected:
  // Runs any of the driver's fetches that share this signature and cuts the buffer to the count
  // returned. A negative count gives an empty vector. GoogleTest's fatal assertions need a void
  // function, so a failed fetch is noted with EXPECT and the test goes on.
  std::vector<ViReal64> Values(ViStatus (*fetch)(ViSession, ViInt32, ViInt32, ViInt32 *, ViReal64 *, ViInt32 *)) {
    std::vector<ViReal64> values(200, -999.0);
    ViInt32 reliability = -1, count = 0;
    EXPECT_EQ(fetch(vi_, 1, static_cast<ViInt32>(values.size()), &reliability, values.data(), &count), 0)
        << GetError(vi_).text;
    values.resize(static_cast<size_t>(count > 0 ? count : 0));
    return values;
  }
  ViInt32 OverallCode() {
    // A start value unlike the expected codes, so a call that writes nothing is noticed.
    ViInt32 code = -9;
    EXPECT_EQ(quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi_, 1, &code), 0);
    return code;
  }
};

TEST_F(Slots, GeneratorOffsetIsTheFrequencyError) {
  Tone(kCentreHz, 1e3, kLevelDbm);
  // A single run over four slots, hence four values from each fetch.
  ASSERT_EQ(quenrix_ConfigureIQvsSlotMeasStatistics(vi_, 1, QUENRIX_VAL_REPETITION_SING, 4), 0);
  ASSERT_EQ(quenrix_IQvsSlotMeasInit(vi_, 1), 0);
  const std::vector<ViReal64> errors = Values(quenrix_FetchIQvsSlotMeasFrequencyError);
  ASSERT_EQ(errors.size(), 4u);
  for (double e : errors) EXPECT_NEAR(e, 1e3, 1.0);
  for (double level : Values(quenrix_FetchIQvsSlotMeasLevel)) EXPECT_NEAR(level, kLevelDbm, 0.1);
  ViInt32 reliability = -1;
  ViReal64 overall = 0;
  EXPECT_EQ(quenrix_FetchIQvsSlotMeasOverallFrequencyError(vi_, 1, &reliability, &overall), 0);
  EXPECT_NEAR(overall, 1e3, 1.0);
  EXPECT_EQ(reliability, 0);
  // The 1 kHz error stays within the 10 kHz limit that applies when no other is set.
  EXPECT_EQ(OverallCode(), QUENRIX_VAL_ERROR_CODE_OK);
}

TEST_F(Slots, AmplitudeAndPhaseOfTheSteps) {
  Tone(kCentreHz, 0, kLevelDbm);
  ASSERT_EQ(quenrix_ConfigureIQvsSlotMeasStatistics(vi_, 1, QUENRIX_VAL_REPETITION_SING, 3), 0);
  ASSERT_EQ(quenrix_IQvsSlotMeasInit(vi_, 1), 0);
  std::vector<ViReal64> i(8), q(8), phase(8);
  ViInt32 reliability = 0, count = 0;
  ASSERT_EQ(quenrix_FetchIQvsSlotMeasAmplitude(vi_, 1, QUENRIX_VAL_IQVS_SIGNAL_I, 8, &reliability, i.data(), &count), 0);
  ASSERT_EQ(quenrix_FetchIQvsSlotMeasAmplitude(vi_, 1, QUENRIX_VAL_IQVS_SIGNAL_Q, 8, &reliability, q.data(), &count), 0);
  ASSERT_EQ(quenrix_FetchIQvsSlotMeasPhase(vi_, 1, 8, &reliability, phase.data(), &count), 0);
  ASSERT_EQ(count, 3);
  // Peak voltage of the tone: 0.05 is 50 ohms divided by 1000 mW per watt. At -20 dBm this is the
  // root of 0.05 * 0.01, about 22.4 mV.
  const double volts = std::sqrt(0.05 * std::pow(10.0, kLevelDbm / 10.0));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(std::hypot(i[k], q[k]), volts, volts * 0.01) << k;
    EXPECT_NEAR(std::atan2(q[k], i[k]) * 180.0 / std::numbers::pi, phase[k], 1e-6) << k;
  }
}

TEST_F(Slots, LimitExceededAboveAndBelow) {
  // -100 dB of 1 GHz is 10 kHz.
  Tone(kCentreHz, 20e3, kLevelDbm);
  // No limit is configured, so the default of -100 dB applies: 20 kHz lies above it, and -20 kHz
  // below its negative counterpart.
  ASSERT_EQ(quenrix_IQvsSlotMeasInit(vi_, 1), 0);
  EXPECT_EQ(OverallCode(), QUENRIX_VAL_ERROR_CODE_ULEU);
  Tone(kCentreHz, -20e3, kLevelDbm);
  ASSERT_EQ(quenrix_IQvsSlotMeasInit(vi_, 1), 0);
  EXPECT_EQ(OverallCode(), QUENRIX_VAL_ERROR_CODE_ULEL);
  // -60 dB of 1 GHz is 1 MHz.
  ASSERT_EQ(quenrix_ConfigureIQvsSlotMeasParameters(vi_, 1, 0.0008, 0.001, -60), 0);
  // The generator still sends at -20 kHz; only the wider limit turns the result to OK.
  ASSERT_EQ(quenrix_IQvsSlotMeasInit(vi_, 1), 0);
  EXPECT_EQ(OverallCode(), QUENRIX_VAL_ERROR_CODE_OK);
}

TEST_F(Slots, NothingMeasuredYet) {
  ViReal64 values[4] = {-1, -1, -1, -1};
  ViInt32 reliability = -1, count = 0;
  // Without a start there is one value to fetch, the not-available marker, even though there is
  // room for four.
  EXPECT_EQ(quenrix_FetchIQvsSlotMeasLevel(vi_, 1, 4, &reliability, values, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(values[0], 9.91e37);  // NAV
  EXPECT_EQ(OverallCode(), QUENRIX_VAL_ERROR_CODE_NAV);
}

TEST_F(Slots, ListStepsEachAtTheirFrequency) {
  Tone(kCentreHz, 0, kLevelDbm);
  // Step k lies k kHz below the tone for the first four, so the expected errors are 0, 1, 2 and 3
  // kHz. The last step is 5 MHz away from it.
  const ViReal64 frequencies[] = {kCentreHz, kCentreHz - 1e3, kCentreHz - 2e3, kCentreHz - 3e3, kCentreHz + 5e6};
  const ViReal64 powers[] = {kLevelDbm, kLevelDbm, kLevelDbm, kLevelDbm, kLevelDbm};
  ASSERT_EQ(quenrix_ConfigureIQvsSlotMeasList(vi_, 1, 5, frequencies, powers), 0) << GetError(vi_).text;
  // The range includes both ends, so 0 to 4 covers all five entries.
  ASSERT_EQ(quenrix_ConfigureIQvsSlotMeasListRange(vi_, 1, VI_TRUE, 0, 4), 0);
  ViInt32 length = 0;
  EXPECT_EQ(quenrix_QueryIQvsSlotMeasurementListLength(vi_, 1, &length), 0);
  EXPECT_EQ(length, 5);
  std::vector<ViReal64> errors(5), levels(5);
  ViInt32 reliability = -1, count = 0;
  // The read starts the measurement and waits for its result; the level fetch after it takes its
  // values from that same run.
  ASSERT_EQ(quenrix_ReadIQvsSlotMeasFrequencyError(vi_, 1, 5, &reliability, errors.data(), &count), 0);
  ASSERT_EQ(quenrix_FetchIQvsSlotMeasLevel(vi_, 1, 5, &reliability, levels.data(), &count), 0);
  ASSERT_EQ(count, 5);
  // The fifth step has no tone to measure, so its frequency error is left out and only its level
  // is checked below.
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(errors[k], 1e3 * k, 1.0) << k;
    EXPECT_NEAR(levels[k], kLevelDbm, 0.1) << k;
  }
  EXPECT_LT(levels[4], -90.0);  // the tone is far outside the filter
  EXPECT_EQ(reliability, 4);    // underdriven
}

}  // namespace
}  // namespace iqtest
