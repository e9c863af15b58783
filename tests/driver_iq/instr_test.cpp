// The IQ recording over VXI-11 (INSTR), where the message end marks the end of
// a response: text and blocks split into I and Q as over a socket, and a
// block of unknown length that the message end closes. And a recorder whose
// mass memory is a folder on disk.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver_iq/iq_support.h"
#include "visa/visa_ext.h"

namespace iqtest {
namespace {

// Script files its canned answer under this header, so it must name the query that Fetch makes the
// driver send; MEAS1 goes with the 1 passed there.
constexpr const char *kFetch = "FETC:MOLV:MEAS1:IQR?";

// Each test has its own emulator and a session to it over the loopback address. Tests set up the
// instrument through the emulator handle and read back through the driver. TearDown closes the
// session before it stops the emulator at the other end.
class Instr : public ::testing::Test {
 protected:
  void SetUp() override {
    qxemu::Options options;
    options.portmapperPort = 0;
    options.rawPort = -1;
    options.operationMs = 20;
    std::string error;
    emu_ = qxemu::Start(options, &error);
    ASSERT_NE(emu_, nullptr) << error;
    // The resource string names no port, so the VISA layer must learn the emulator's portmapper
    // port before the session is opened.
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu_));
    ASSERT_EQ(quenrix_InitWithOptions(Str("TCPIP::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, Str(""), &vi_), 0)
        << GetError(VI_NULL).text;
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, when vi_ can still be 0.
    if (vi_) quenrix_close(vi_);
    qxemu::Stop(emu_);
    qxvisa_SetPortmapperPort(0);
  }
  void Script(const std::string &text) {
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::AnswerText;
    fault.header = kFetch;
    fault.count = 1;
    fault.text = text;
    qxemu::AddFault(emu_, fault);
  }
  ViStatus Fetch(std::vector<ViReal64> *i, std::vector<ViReal64> *q) {
    return quenrix_FetchIQRecorderMeasIQAmplitudes(vi_, 1, static_cast<ViInt32>(i->size()), &reliability_, i->data(),
                                                   q->data(), &count_);
  }

  qxemu::Emulator *emu_ = nullptr;
  ViSession vi_ = 0;
  ViInt32 reliability_ = -1;
  ViInt32 count_ = -1;
};

TEST_F(Instr, TextAndBlockOfARecordingAgree) {
  // 40000 + 60000 gives 100000 samples, which just fill the vectors and count as 200000 values.
  qxemu::Feed(emu_, "CONF:MOLV:MEAS1:IQR:CAPT 40000,60000;:INIT:MOLV:MEAS1:IQR;*WAI");
  std::vector<ViReal64> ti(100000), tq(100000), bi(100000), bq(100000);
  ASSERT_EQ(Fetch(&ti, &tq), 0) << GetError(vi_).text;
  EXPECT_EQ(count_, 200000);
  // Only the format changes and no new measurement starts, so both fetches read the same
  // recording.
  qxemu::Feed(emu_, "FORM REAL,32");
  ASSERT_EQ(Fetch(&bi, &bq), 0) << GetError(vi_).text;
  EXPECT_EQ(count_, 200000);
  for (size_t k = 0; k < ti.size(); ++k) {
    // The block carries 32-bit reals, so both sides are narrowed to float before the exact
    // comparison.
    ASSERT_EQ(static_cast<float>(ti[k]), static_cast<float>(bi[k])) << k;
    ASSERT_EQ(static_cast<float>(tq[k]), static_cast<float>(bq[k])) << k;
  }
}

TEST_F(Instr, ShortTextEndsWithTheMessage) {
  Script("0,5");
  std::vector<ViReal64> i(2, -1.0), q(2, -1.0);
  EXPECT_EQ(Fetch(&i, &q), 0) << GetError(vi_).text;
  EXPECT_EQ(count_, 1);
  EXPECT_EQ(i[0], 5.0);
}

TEST_F(Instr, BlockOfUnknownLengthEndsWithTheMessage) {
  const float values[] = {1.0f, 2.0f, 3.0f};
  std::string bytes(12, '\0');
  std::memcpy(bytes.data(), values, 12);
  // After the reliability, #0 opens a block that states no length. The three reals land as i[0] =
  // 1, q[0] = 2, i[1] = 3, the last one without a Q.
  Script("0,#0" + bytes);
  std::vector<ViReal64> i(4, -1.0), q(4, -1.0);
  EXPECT_EQ(Fetch(&i, &q), 0) << GetError(vi_).text;
  EXPECT_EQ(count_, 3);  // the final line feed is no whole real
  EXPECT_EQ(q[0], 2.0);
  EXPECT_EQ(i[1], 3.0);
}

// Mass memory in a folder: the recording lands in it, and a path into a
// folder that does not exist is reported by the start of the measurement.
class StoredRecorder : public AreaSession {
 protected:
  void SetUp() override {
    folder_ = TempPath("storage");
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    qxemu::Options options = EmulatorOptions();
    options.storageDir = folder_;
    OpenWith(options, "");
    // A fatal assertion inside OpenWith returns only from OpenWith, so SetUp has to stop here
    // itself.
    if (HasFatalFailure()) return;
    ASSERT_EQ(quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(vi_, 1, QUENRIX_VAL_IQR_WRITE_TO_FILE_ONLY), 0);
  }
  void TearDown() override {
    AreaSession::TearDown();
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(StoredRecorder, RecordingLandsInTheFolder) {
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 100, 156, Str("rec.iq")), 0);
  ASSERT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), 0) << GetError(vi_).text;
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/rec.iq"), 256u * 8u);
}

TEST_F(StoredRecorder, PathIntoAMissingFolderIsReportedAtTheStart) {
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 100, 156, Str("missing/rec.iq")), 0);
  EXPECT_EQ(quenrix_IQRecorderMeasInit(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  const ErrorReport report = GetError(vi_);
  EXPECT_NE(report.text.find("parameter no. 3 - 'IQ Recorder Measurement Init'"), std::string::npos) << report.text;
  ViInt32 code = 0;
  ViChar message[256] = {};
  // The failed start leaves the instrument's own error to be read here; -256 is SCPI's "File name
  // not found".
  EXPECT_EQ(quenrix_error_query(vi_, &code, message), 0);
  EXPECT_EQ(code, -256) << message;
}

TEST_F(StoredRecorder, ReadIntoAMissingFolderAnswersAndReportsTheFile) {
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasParameters(vi_, 1, 10, 10, Str("missing/rec.iq")), 0);
  ASSERT_EQ(quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(vi_, 1, QUENRIX_VAL_IQR_WRITE_TO_FILE_ON), 0);
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 2000), 0);
  std::vector<ViReal64> i(20, -1.0), q(20, -1.0);
  ViInt32 reliability = 0, count = 0;
  EXPECT_EQ(quenrix_ReadIQRecorderMeasIQAmplitudes(vi_, 1, 20, &reliability, i.data(), q.data(), &count),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  // The -1 fill is gone, so the samples were delivered although the call returns an error.
  EXPECT_EQ(i[0], 0.0);
  ViInt32 code = 0;
  ViChar message[256] = {};
  EXPECT_EQ(quenrix_error_query(vi_, &code, message), 0);
  EXPECT_EQ(code, -256) << message;
}

}  // namespace
}  // namespace iqtest
