// The trace through the public interface: quenrix_SetTraceCallback installs
// it, a failed start shows what was tried and how the driver reported it,
// a lost connection and a time-out show what went over the wire, and with
// the trace on or off the calls send and return the same.
#include <mutex>

#include "api_support.h"
#include "emulator/emulator.h"

namespace {

using namespace qxtest;

class Lines {
 public:
  Lines() { EXPECT_EQ(quenrix_SetTraceCallback(&Lines::Take, this), VI_SUCCESS); }
  ~Lines() { quenrix_SetTraceCallback(nullptr, nullptr); }
  std::string Text() {
    std::scoped_lock guard(lock_);
    return text_;
  }
  bool Has(const std::string &part) { return Text().find(part) != std::string::npos; }

 private:
  static void Take(void *self, ViSession, ViConstString line) {
    auto *lines = static_cast<Lines *>(self);
    std::scoped_lock guard(lines->lock_);
    lines->text_ += std::string(line) + "\n";
  }
  std::mutex lock_;
  std::string text_;
};

struct FailedStart {
  const char *name;
  ViStatus status;     // what quenrix_InitWithOptions returns
  bool openText;       // the open-error text is recorded
  const char *traced;  // the trace names the cause
};

// A bad name and a peer that is not there both become the open error with
// its text; an interface this build does not speak passes its status on.
const FailedStart kFailedStarts[] = {
    {"TCPIP::127.0.0.1::70000::SOCKET", VI_ERROR_RSRC_NFOUND, true,
     "VI_ERROR_INV_RSRC_NAME: the port is not a number from 1 to 65535"},
    {"TCPIP::no-such-host.invalid::INSTR", VI_ERROR_RSRC_NFOUND, true, "cannot resolve \"no-such-host.invalid\""},
    {"GPIB0::12::INSTR", VI_ERROR_NSUP_OPER, false, "this build speaks TCPIP SOCKET"},
};

TEST(TracedStart, FailedStartsNameTheirCauseAndKeepTheDriversReport) {
  for (const FailedStart &c : kFailedStarts) {
    SCOPED_TRACE(c.name);
    Lines lines;
    ViSession vi = 77;
    const ViStatus status = quenrix_InitWithOptions(Str(c.name), VI_TRUE, VI_FALSE, Str(""), &vi);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(vi, VI_NULL);
    EXPECT_TRUE(lines.Has(c.traced)) << lines.Text();
    const ErrorReport report = GetError(VI_NULL);
    EXPECT_EQ(report.text.find("VISA Open error: The entered resource name '") != std::string::npos, c.openText)
        << report.text;
    EXPECT_TRUE(lines.Has(c.openText ? "reported as 0xBFFF0011 with the open-error text" : "returned as it is"))
        << lines.Text();
  }
}

class TracedSession : public EmulatorTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::string Resource() const { return GetParam() ? InstrResource() : SocketResource(); }
  ViSession Start() {
    ViSession vi = 0;
    EXPECT_EQ(quenrix_InitWithOptions(Str(Resource()), VI_TRUE, VI_FALSE, Str("VisaTimeout=300"), &vi), VI_SUCCESS)
        << GetError(VI_NULL).text;
    return vi;
  }
};

// The same calls with the trace on and off: the instrument receives the same
// messages and the caller gets the same statuses and answers.
TEST_P(TracedSession, TraceChangesNothingTheCallsDo) {
  auto run = [&] {
    qxemu::ClearLog(emu_);
    ViSession vi = Start();
    ViChar answer[256] = {};
    std::vector<ViStatus> statuses;
    statuses.push_back(quenrix_QueryViString(vi, Str("*IDN?"), sizeof answer, answer));
    statuses.push_back(quenrix_WriteInstrData(vi, Str("BOGUS")));  // queues an error, checks nothing
    statuses.push_back(quenrix_QueryViString(vi, Str("*OPT?"), sizeof answer, answer));
    statuses.push_back(quenrix_ClearStatus(vi));
    statuses.push_back(quenrix_close(vi));
    return std::make_pair(statuses, Received());
  };
  const auto off = run();
  std::string text;
  {
    Lines lines;
    const auto on = run();
    EXPECT_EQ(on.first, off.first);
    EXPECT_EQ(on.second, off.second);
    text = lines.Text();
  }
  EXPECT_NE(text.find("viWrite \"*IDN?"), std::string::npos) << text;
  EXPECT_NE(text.find("status check -> 0xBFFC0101, recorded"), std::string::npos) << text;
  EXPECT_NE(text.find("viClose -> VI_SUCCESS"), std::string::npos) << text;
}

// The instrument answers and drops the connection: the status check after
// the answer fails, and the trace says so and shows the answer that did come.
TEST_P(TracedSession, LostConnectionIsTraced) {
  ViSession vi = Start();
  qxemu::Fault drop;
  drop.kind = qxemu::FaultKind::AnswerThenDrop;
  drop.header = "*IDN?";
  qxemu::AddFault(emu_, drop);
  Lines lines;
  ViChar answer[256] = {};
  EXPECT_EQ(quenrix_QueryViString(vi, Str("*IDN?"), sizeof answer, answer), VI_ERROR_CONN_LOST);
  EXPECT_TRUE(lines.Has("\"Velmora,ZRM80")) << lines.Text();
  EXPECT_TRUE(lines.Has("VI_ERROR_CONN_LOST")) << lines.Text();
  quenrix_close(vi);
}

// A query the instrument never answers: the time-out, with the time-out's
// value, in the trace as well as in the driver's elaboration.
TEST_P(TracedSession, TimeOutIsTraced) {
  ViSession vi = Start();
  qxemu::Fault silence;
  silence.kind = qxemu::FaultKind::NeverAnswer;
  silence.header = "*OPT?";
  qxemu::AddFault(emu_, silence);
  Lines lines;
  ViChar answer[256] = {};
  EXPECT_EQ(quenrix_QueryViString(vi, Str("*OPT?"), sizeof answer, answer), VI_ERROR_TMO);
  EXPECT_TRUE(lines.Has("VI_ERROR_TMO: the time-out of 300 ms ran out")) << lines.Text();
  EXPECT_NE(GetError(vi).text.find("VISA Read resulted in timeout"), std::string::npos);
  quenrix_close(vi);
}

INSTANTIATE_TEST_SUITE_P(Both, TracedSession, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Vxi11") : std::string("Socket"); });

}  // namespace
