// quenrix_close racing other calls on the same session, with multi-thread
// locking on: no call may touch a freed session record, every call comes
// back (done or with a clear status), and a close does not wait for the
// time-out of a read that another thread has blocked.
#include <iterator>

#include "stress/stress_support.h"
#include "tests/common/trace_capture.h"

namespace {

using namespace qxtest;
using namespace stresstest;

// The calls the threads make: locking ones of several shapes (attribute,
// direct query, status), each acceptable result checked by the caller.
ViStatus OneCall(ViSession vi, int which) {
  ViChar text[256] = "";
  ViInt32 value = 0;
  switch (which % 4) {
    case 0:
      return quenrix_SetTimeout(vi, 2000 + which);
    case 1:
      return quenrix_GetTimeout(vi, &value);
    case 2:
      return quenrix_ErrorList(vi, sizeof text, text);
    default:
      return quenrix_QueryOPC(vi, &value);
  }
}

// Eight threads call a simulated session until its handle is gone; the main
// thread closes it while they are at it. Under AddressSanitizer the lock
// read the freed record here; now every call is done or finds the handle
// invalid, and afterwards every call finds it invalid.
TEST(CloseRace, SimulatedSessionClosedWhileEightThreadsCallIt) {
  for (int round = 0; round < 40; ++round) {
    const ViSession vi = OpenSimulated("MultiThreadLocking=1");
    ASSERT_NE(vi, 0u);
    std::atomic<int> calls{0};
    std::atomic<int> unexpected{0};
    {
      Threads threads(kThreads, [&](int t) {
        for (int i = 0;; ++i) {
          const ViStatus status = OneCall(vi, t + i);
          calls.fetch_add(1);
          if (status == QUENRIX_ERROR_INVALID_SESSION) break;
          if (status != VI_SUCCESS) unexpected.fetch_add(1);
        }
      });
      WaitForCalls(calls, kThreads * (1 + round % 5));
      EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
    }
    EXPECT_EQ(unexpected.load(), 0) << "round " << round;
    EXPECT_EQ(OneCall(vi, 0), QUENRIX_ERROR_INVALID_SESSION);
    EXPECT_EQ(quenrix_close(vi), QUENRIX_ERROR_INVALID_SESSION);
  }
}

// The calls that take no lock hold the record all the same: a close on
// another thread frees it only after they return. Each thread switches a
// setting of its own (switching one from two threads is the caller's race).
TEST(CloseRace, CallsWithoutLockKeepTheRecordUntilTheyReturn) {
  using Switch = ViStatus (*)(ViSession, ViBoolean);
  constexpr Switch kSwitches[] = {quenrix_setCheckOption, quenrix_ConfigureAutoSystemErrQuery};
  for (int round = 0; round < 40; ++round) {
    const ViSession vi = OpenSimulated("MultiThreadLocking=1");
    ASSERT_NE(vi, 0u);
    std::atomic<int> calls{0};
    std::atomic<int> unexpected{0};
    {
      Threads threads(static_cast<int>(std::size(kSwitches)), [&](int t) {
        for (int i = 0;; ++i) {
          const ViStatus status = kSwitches[t](vi, i % 2 == 0 ? VI_TRUE : VI_FALSE);
          calls.fetch_add(1);
          if (status == QUENRIX_ERROR_INVALID_SESSION) break;
          if (status != VI_SUCCESS) unexpected.fetch_add(1);
        }
      });
      WaitForCalls(calls, 2 * (1 + round % 5));
      EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
    }
    EXPECT_EQ(unexpected.load(), 0) << "round " << round;
  }
}

class CloseRaceLan : public EmulatorTest, public ::testing::WithParamInterface<Lan> {};

// The same against the emulator over each transport: queries in progress
// on eight threads, then the close. A query may fail when the close aborts
// its I/O; one that succeeds has the right answer.
TEST_P(CloseRaceLan, SessionClosedWhileEightThreadsQueryIt) {
  for (int round = 0; round < 4; ++round) {
    // A fresh instrument each round: aborted queries leave errors in its queue.
    qxemu::Stop(emu_);
    StartEmulator(qxemu::Options{});
    ViSession vi = 0;
    ASSERT_EQ(quenrix_InitWithOptions(Str(ResourceOf(GetParam())), VI_FALSE, VI_FALSE, Str("MultiThreadLocking=1"),
                                      &vi),
              VI_SUCCESS)
        << GetError(VI_NULL).text;
    std::atomic<int> calls{0};
    std::atomic<int> wrong{0};
    {
      Threads threads(kThreads, [&](int) {
        for (;;) {
          ViChar answer[256] = "";
          const ViStatus status = quenrix_QueryViString(vi, Str("*IDN?"), sizeof answer, answer);
          calls.fetch_add(1);
          if (status == QUENRIX_ERROR_INVALID_SESSION) break;
          if (status == VI_SUCCESS && std::string(answer).rfind("Velmora,ZRM", 0) != 0) wrong.fetch_add(1);
        }
      });
      WaitForCalls(calls, kThreads * 4);
      EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
    }
    EXPECT_EQ(wrong.load(), 0);
    ViChar answer[64];
    EXPECT_EQ(quenrix_QueryViString(vi, Str("*IDN?"), sizeof answer, answer), QUENRIX_ERROR_INVALID_SESSION);
  }
}

// One thread waits in a read for an answer that never comes; the close
// aborts that read, with locking on as with locking off, so the reader
// comes back with an I/O failure instead of its time-out.
struct BlockedReadCase {
  const char *name;
  const char *options;
  bool tracesTheAbort;  // with locking on the close finds the call holding the lock
};

constexpr BlockedReadCase kBlockedReadCases[] = {
    {"LockingOn", "MultiThreadLocking=1,VisaTimeout=4000", true},
    {"LockingOff", "VisaTimeout=4000", false},
};

TEST_P(CloseRaceLan, CloseAbortsAReadBlockedOnAnotherThread) {
  for (const BlockedReadCase &c : kBlockedReadCases) {
    SCOPED_TRACE(c.name);
    // A fresh instrument: the aborted query of the case before leaves an
    // error ("Query UNTERMINATED") in the shared error queue.
    qxemu::Stop(emu_);
    StartEmulator(qxemu::Options{});
    ViSession vi = 0;
    ASSERT_EQ(quenrix_InitWithOptions(Str(ResourceOf(GetParam())), VI_FALSE, VI_FALSE, Str(c.options), &vi),
              VI_SUCCESS)
        << GetError(VI_NULL).text;
    qxemu::Fault silent;
    silent.kind = qxemu::FaultKind::NeverAnswer;
    silent.header = "*IDN?";
    const int fault = qxemu::AddFault(emu_, silent);
    qxemu::ClearLog(emu_);
    std::atomic<bool> started{false};
    ViStatus readerStatus = VI_SUCCESS;
    std::thread reader([&] {
      started = true;
      ViChar answer[256];
      readerStatus = quenrix_QueryViString(vi, Str("*IDN?"), sizeof answer, answer);
    });
    WaitFor(started);
    while (!ReceivedMessage("*IDN?")) std::this_thread::yield();  // the reader now waits for its answer
    TraceCapture trace;
    EXPECT_EQ(quenrix_close(vi), VI_SUCCESS);
    reader.join();
    EXPECT_EQ(trace.Has("close: a call is in progress on another thread; its I/O is aborted"), c.tracesTheAbort);
    EXPECT_LT(readerStatus, VI_SUCCESS);
    EXPECT_NE(readerStatus, VI_ERROR_TMO) << "the close waited for the reader's time-out";
    qxemu::RemoveFault(emu_, fault);
  }
}

INSTANTIATE_TEST_SUITE_P(Lans, CloseRaceLan, ::testing::ValuesIn(kLans),
                         [](const ::testing::TestParamInfo<Lan> &info) { return LanName(info.param); });

}  // namespace
