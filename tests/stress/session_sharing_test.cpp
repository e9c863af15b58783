// Several threads sharing one session with multi-thread locking on, and
// several sessions used at once: each call gets its own answer, whole.
#include "stress/stress_support.h"

namespace {

using namespace qxtest;
using namespace stresstest;

class SessionSharing : public EmulatorTest, public ::testing::WithParamInterface<Lan> {
 protected:
  ViSession Open(const char *options) {
    ViSession vi = 0;
    EXPECT_EQ(quenrix_InitWithOptions(Str(ResourceOf(GetParam())), VI_FALSE, VI_FALSE, Str(options), &vi),
              VI_SUCCESS)
        << GetError(VI_NULL).text;
    return vi;
  }
};

// Two queries with different answers, alternating on eight threads: with
// the session's lock every answer belongs to its own query.
TEST_P(SessionSharing, EightThreadsQueryOneSession) {
  const ViSession vi = Open("MultiThreadLocking=1");
  ASSERT_NE(vi, 0u);
  ViChar options[256] = "";
  ASSERT_EQ(quenrix_QueryViString(vi, Str("*OPT?"), sizeof options, options), VI_SUCCESS);
  const std::string expectedOptions = options;
  std::atomic<int> wrong{0};
  Threads(kThreads, [&](int t) {
    for (int i = 0; i < 40; ++i) {
      ViChar answer[256] = "";
      const bool identity = (t + i) % 2 == 0;
      const ViStatus status = quenrix_QueryViString(vi, Str(identity ? "*IDN?" : "*OPT?"), sizeof answer, answer);
      const bool right = identity ? std::string(answer).rfind("Velmora,ZRM", 0) == 0 : answer == expectedOptions;
      if (status != VI_SUCCESS || !right) wrong.fetch_add(1);
    }
  }).Join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
}

// Attribute writes and reads that stay in the driver, mixed with error
// queries that go to the instrument, from eight threads on one session.
TEST_P(SessionSharing, EightThreadsSetAndGetAttributesOfOneSession) {
  const ViSession vi = Open("MultiThreadLocking=1");
  ASSERT_NE(vi, 0u);
  std::atomic<int> failed{0};
  Threads(kThreads, [&](int t) {
    for (int i = 0; i < 20; ++i) {
      ViInt32 set = 1000 + t * 100 + i;
      ViInt32 got = 0;
      if (quenrix_SetTimeout(vi, set) != VI_SUCCESS || quenrix_GetTimeout(vi, &got) != VI_SUCCESS) failed.fetch_add(1);
      ViChar errors[512];
      if (quenrix_ErrorList(vi, sizeof errors, errors) != VI_SUCCESS) failed.fetch_add(1);
    }
  }).Join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
}

// Eight sessions at once, one per thread, each opened, used and closed on
// its own thread while the others work.
TEST_P(SessionSharing, EightSessionsOpenedUsedAndClosedAtOnce) {
  std::atomic<int> failed{0};
  Threads(kThreads, [&](int) {
    for (int round = 0; round < 3; ++round) {
      ViSession vi = 0;
      if (quenrix_InitWithOptions(Str(ResourceOf(GetParam())), VI_FALSE, VI_FALSE, Str(""), &vi) != VI_SUCCESS) {
        failed.fetch_add(1);
        continue;
      }
      for (int i = 0; i < 10; ++i) {
        ViChar answer[256] = "";
        if (quenrix_QueryViString(vi, Str("*IDN?"), sizeof answer, answer) != VI_SUCCESS ||
            std::string(answer).rfind("Velmora,ZRM", 0) != 0)
          failed.fetch_add(1);
      }
      if (quenrix_close(vi) != VI_SUCCESS) failed.fetch_add(1);
    }
  }).Join();
  EXPECT_EQ(failed.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lans, SessionSharing, ::testing::ValuesIn(kLans),
                         [](const ::testing::TestParamInfo<Lan> &info) { return LanName(info.param); });

}  // namespace
