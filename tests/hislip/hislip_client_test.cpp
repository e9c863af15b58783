// Our HiSLIP client against scripted servers that do what the emulator never
// does: close one channel, send poorly formed or oversized messages, unknown
// types, stale MessageIDs, errors, late answers, interruptions, another mode
// or message size. Each test names the rule it checks; every bad input gives
// a clear status and a report line, within the time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "hislip/hislip_support.h"
#include "platform/platform.h"
#include "visa/visa.h"
#include "visa/visa_hislip.h"
#include "visa/visa_trace_support.h"

namespace {

using namespace hislip_test;
using hislip::Type;

constexpr uint32_t kFirst = hislip::kFirstMessageId;

class Client : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS); }
  void TearDown() override { viClose(rm_); }

  ViSession Open(const FakeServer &server, ViStatus expected = VI_SUCCESS) {
    ViSession vi = 0;
    EXPECT_EQ(viOpen(rm_, server.Resource().c_str(), VI_NO_LOCK, 2000, &vi), expected);
    if (vi != 0) viSetAttribute(vi, VI_ATTR_TMO_VALUE, 1000);
    return vi;
  }
  static ViStatus Write(ViSession vi, const std::string &text) {
    ViUInt32 n = 0;
    return viWrite(vi, reinterpret_cast<const ViByte *>(text.data()), static_cast<ViUInt32>(text.size()), &n);
  }
  static ViStatus Read(ViSession vi, std::string *text, ViUInt32 count = 256) {
    std::vector<ViByte> buf(count);
    ViUInt32 n = 0;
    const ViStatus status = viRead(vi, buf.data(), count, &n);
    text->assign(reinterpret_cast<char *>(buf.data()), n);
    return status;
  }
  static std::string Report(ViSession vi) {
    qxvisa::SessionPtr s = qxvisa::FindInstrument(vi);
    return s == nullptr ? std::string() : qxvisa::HislipLastReport(*s);
  }
  static int64_t Now() { return qxplat::MonotonicMs(); }

  ViSession rm_ = 0;
};

// Rule: closing either channel ends the session; the other end learns it
// when it next uses a channel, with VI_ERROR_CONN_LOST, and the client
// closes its other channel too.
TEST_F(Client, ServerClosingOneChannelEndsTheSession) {
  struct Case {
    const char *name;
    bool closeAsync;
  };
  for (const Case c : {Case{"async", true}, Case{"sync", false}}) {
    SCOPED_TRACE(c.name);
    std::promise<bool> otherClosed;
    FakeServer server([&](Wire &sync, Wire &async) {
      (c.closeAsync ? async : sync).Shutdown();
      otherClosed.set_value((c.closeAsync ? sync : async).ClosedWithin(3000));
    });
    const ViSession vi = Open(server);
    ViUInt16 stb = 0;
    std::string answer;
    const ViStatus first = c.closeAsync ? viReadSTB(vi, &stb) : (Write(vi, "*IDN?\n"), Read(vi, &answer));
    EXPECT_EQ(first, VI_ERROR_CONN_LOST);
    EXPECT_NE(Report(vi).find("closed"), std::string::npos) << Report(vi);
    EXPECT_TRUE(otherClosed.get_future().get());
    EXPECT_EQ(Write(vi, "*CLS\n"), VI_ERROR_CONN_LOST);
    EXPECT_EQ(viReadSTB(vi, &stb), VI_ERROR_CONN_LOST);
    viClose(vi);
  }
}

// Rules: a response never runs past the caller's count (the rest stays for
// the next read); a connection cut inside a message is lost and stays lost;
// a header that stops short breaks the session soon after the time-out
// (a started message gets at most a second more).
TEST_F(Client, CountsCutsAndStalls) {
  FakeServer cut([&](Wire &sync, Wire &) {
    Message m;
    sync.Recv(&m);
    sync.Send(Encode(Type::DataEnd, 0, kFirst, std::string(2000, 'r')));
    sync.Recv(&m);
    uint8_t header[hislip::kHeaderSize];
    hislip::EncodeHeader(hislip::MakeHeader(Type::DataEnd, 0, kFirst + 2, 100), header);
    sync.Send(std::string(reinterpret_cast<char *>(header), sizeof header) + "only a part");
    sync.Shutdown();
  });
  ViSession vi = Open(cut);
  ASSERT_EQ(Write(vi, "A?\n"), VI_SUCCESS);
  std::vector<ViByte> buf(1024 + 16, 0xEE);
  ViUInt32 n = 0;
  EXPECT_EQ(viRead(vi, buf.data(), 1024, &n), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(n, 1024u);
  for (size_t i = 1024; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << i;
  EXPECT_EQ(viRead(vi, buf.data(), 1024, &n), VI_SUCCESS);
  EXPECT_EQ(n, 976u);
  ASSERT_EQ(Write(vi, "B?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_CONN_LOST);
  EXPECT_EQ(answer, "only a part");
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_CONN_LOST);
  viClose(vi);

  FakeServer stall([&](Wire &sync, Wire &) {
    Message m;
    sync.Recv(&m);
    sync.Send(Bytes("48 53 07 00 ff ff"));
  });
  vi = Open(stall);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
  ASSERT_EQ(Write(vi, "A?\n"), VI_SUCCESS);
  const int64_t start = Now();
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_IO);
  EXPECT_LT(Now() - start, 1500);
  EXPECT_NE(Report(vi).find("stopped short"), std::string::npos) << Report(vi);
  viClose(vi);
}

// Rule: a header that does not begin with "HS" is answered with FatalError 1
// (poorly formed header); the session is over.
TEST_F(Client, PoorlyFormedHeaderIsFatal) {
  std::promise<Message> told;
  FakeServer server([&](Wire &sync, Wire &) {
    Message m;
    sync.Recv(&m);
    sync.Send(Bytes("48 54 07 00 ff ff ff 00 00 00 00 00 00 00 00 02 41 0a"));
    Message fatal;
    sync.Recv(&fatal);
    told.set_value(fatal);
  });
  visatest::TraceCapture trace;
  const ViSession vi = Open(server);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_IO);
  EXPECT_NE(Report(vi).find("poorly formed header"), std::string::npos) << Report(vi);
  EXPECT_TRUE(trace.Has("HiSLIP ") && trace.Has("poorly formed header")) << trace.Text();
  const Message fatal = told.get_future().get();
  EXPECT_TRUE(hislip::Is(fatal.header, Type::FatalError));
  EXPECT_EQ(fatal.header.control, hislip::kFatalBadHeader);
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_CONN_LOST);
  viClose(vi);
}

// Rule: an unrecognized message type is answered with Error 1 (a vendor type
// with Error 3), its payload skipped; the session goes on.
TEST_F(Client, UnknownTypesAreRefusedAndSkipped) {
  std::promise<std::vector<Message>> errors;
  FakeServer server([&](Wire &sync, Wire &) {
    Message m;
    sync.Recv(&m);
    sync.Send(Encode(static_cast<Type>(99), 5, 7, "reserved type"));
    sync.Send(Encode(static_cast<Type>(200), 0, 0, "vendor"));
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "ok\n"));
    std::vector<Message> seen(2);
    sync.Recv(&seen[0]);
    sync.Recv(&seen[1]);
    errors.set_value(seen);
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_SUCCESS);
  EXPECT_EQ(answer, "ok\n");
  const std::vector<Message> seen = errors.get_future().get();
  EXPECT_TRUE(hislip::Is(seen[0].header, Type::Error));
  EXPECT_EQ(seen[0].header.control, hislip::kErrorUnrecognizedType);
  EXPECT_TRUE(hislip::Is(seen[1].header, Type::Error));
  EXPECT_EQ(seen[1].header.control, hislip::kErrorUnrecognizedVendorType);
  viClose(vi);
}

// Rule: a message longer than the client announced it takes is a violation:
// nothing is allocated for it, the call fails at once with VI_ERROR_IO and
// the server is told (FatalError), on either channel.
TEST_F(Client, PayloadBeyondTheAnnouncedSizeIsAViolation) {
  for (bool onAsync : {false, true}) {
    SCOPED_TRACE(onAsync ? "async" : "sync");
    std::promise<Message> told;
    FakeServer server([&](Wire &sync, Wire &async) {
      Wire &channel = onAsync ? async : sync;
      Message m;
      channel.Recv(&m);
      hislip::Header huge =
          hislip::MakeHeader(onAsync ? Type::AsyncStatusResponse : Type::DataEnd, 0, kFirst, uint64_t{1} << 40);
      uint8_t header[hislip::kHeaderSize];
      hislip::EncodeHeader(huge, header);
      channel.Send(std::string(reinterpret_cast<char *>(header), sizeof header));
      Message fatal;
      channel.Recv(&fatal);
      told.set_value(fatal);
    });
    const ViSession vi = Open(server);
    const int64_t start = Now();
    ViStatus status;
    if (onAsync) {
      ViUInt16 stb = 0;
      status = viReadSTB(vi, &stb);
    } else {
      ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
      std::string answer;
      status = Read(vi, &answer);
    }
    EXPECT_EQ(status, VI_ERROR_IO);
    EXPECT_LT(Now() - start, 900);
    EXPECT_NE(Report(vi).find("1099511627776 payload bytes"), std::string::npos) << Report(vi);
    EXPECT_TRUE(hislip::Is(told.get_future().get().header, Type::FatalError));
    viClose(vi);
  }
}

// Rule (synchronized mode): a DataEnd whose MessageID is not that of our
// latest message, or a Data with another ID than that or 0xffffffff, is
// stale and dropped with whatever came of its response; the read goes on.
TEST_F(Client, StaleMessageIdsAreDropped) {
  FakeServer server([&](Wire &sync, Wire &) {
    Message m;
    sync.Recv(&m);
    sync.Send(Encode(Type::Data, 0, hislip::kUncorrelatedId, "old "));
    sync.Send(Encode(Type::DataEnd, 0, kFirst - 2, "stale\n"));
    sync.Send(Encode(Type::Data, 0, kFirst + 2, "other\n"));
    sync.Send(Encode(Type::Data, 0, hislip::kUncorrelatedId, "fresh "));
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "answer\n"));
    sync.Recv(&m);
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "late\n"));  // belongs to the first query
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_SUCCESS);
  EXPECT_EQ(answer, "fresh answer\n");
  ASSERT_EQ(Write(vi, "*OPC?\n"), VI_SUCCESS);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
  const int64_t start = Now();
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_TMO);  // a version 1.0 server: no lock question afterwards
  EXPECT_LT(Now() - start, 700);
  EXPECT_EQ(answer, "");
  EXPECT_NE(Report(vi).find("MessageID 0xFFFFFF00; ours is 0xFFFFFF02"), std::string::npos) << Report(vi);
  viClose(vi);
}

// Rule: reading ends at END (VI_SUCCESS) even when the last byte is also the
// termination character; the termination character alone gives
// VI_SUCCESS_TERM_CHAR; a full buffer VI_SUCCESS_MAX_CNT with the rest kept.
TEST_F(Client, EndTerminationCharacterAndCount) {
  FakeServer server([&](Wire &sync, Wire &) {
    Message m;
    sync.Recv(&m);
    sync.Send(Encode(Type::Data, 0, kFirst, "ab\ncd"));
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "ef\n"));
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  std::string a, b, c;
  EXPECT_EQ(Read(vi, &a), VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(a, "ab\n");
  EXPECT_EQ(Read(vi, &b, 3), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(b, "cde");
  EXPECT_EQ(Read(vi, &c), VI_SUCCESS);
  EXPECT_EQ(c, "f\n");
  viClose(vi);
}

// Rules: Interrupted drops what came of the response; once Interrupted has
// come, nothing goes out on the synchronous channel until AsyncInterrupted.
TEST_F(Client, InterruptedWaitsForAsyncInterrupted) {
  std::promise<int64_t> asyncSentAt, nextArrivedAt;
  FakeServer server([&](Wire &sync, Wire &async) {
    Message m;
    sync.Recv(&m);
    sync.Send(Encode(Type::Data, 0, kFirst, "partial"));
    sync.Send(Encode(Type::Interrupted, 0, kFirst, ""));
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "whole\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    asyncSentAt.set_value(qxplat::MonotonicMs());
    async.Send(Encode(Type::AsyncInterrupted, 0, kFirst, ""));
    sync.Recv(&m);
    nextArrivedAt.set_value(qxplat::MonotonicMs());
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_SUCCESS);
  EXPECT_EQ(answer, "whole\n");
  EXPECT_EQ(Write(vi, "*CLS\n"), VI_SUCCESS);
  EXPECT_GE(nextArrivedAt.get_future().get(), asyncSentAt.get_future().get());
  viClose(vi);
}

// Rule: AsyncInterrupted first: data on the synchronous channel is stale
// until its Interrupted.
TEST_F(Client, AsyncInterruptedFirstDropsDataUntilInterrupted) {
  FakeServer server([&](Wire &sync, Wire &async) {
    Message m;
    sync.Recv(&m);
    async.Recv(&m);  // the status query
    async.Send(Encode(Type::AsyncInterrupted, 0, kFirst, ""));
    async.Send(Encode(Type::AsyncStatusResponse, 0, 0, ""));
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "interrupted\n"));
    sync.Send(Encode(Type::Interrupted, 0, kFirst, ""));
    sync.Send(Encode(Type::DataEnd, 0, kFirst, "after\n"));
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  ViUInt16 stb = 0xFF;
  ASSERT_EQ(viReadSTB(vi, &stb), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_SUCCESS);
  EXPECT_EQ(answer, "after\n");
  viClose(vi);
}

// Rules: FatalError from the server ends the session (VI_ERROR_CONN_LOST,
// its text in the report); Error is the status of the call it answers.
TEST_F(Client, ErrorsFromTheServerBecomeStatuses) {
  FakeServer server([&](Wire &sync, Wire &async) {
    Message m;
    async.Recv(&m);
    async.Send(Encode(Type::Error, hislip::kErrorUnrecognizedType, 0, "no status here"));
    async.Recv(&m);
    async.Send(Encode(Type::Error, hislip::kErrorUnrecognizedControl, 0, ""));
    sync.Recv(&m);
    sync.Send(Encode(Type::FatalError, 200, 0, "device on fire"));
  });
  const ViSession vi = Open(server);
  ViUInt16 stb = 0;
  EXPECT_EQ(viReadSTB(vi, &stb), VI_ERROR_NSUP_OPER);
  EXPECT_NE(Report(vi).find("no status here"), std::string::npos) << Report(vi);
  EXPECT_EQ(viGpibControlREN(vi, VI_GPIB_REN_ASSERT), VI_ERROR_NSUP_MODE);
  ASSERT_EQ(Write(vi, "*IDN?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_ERROR_CONN_LOST);
  EXPECT_NE(Report(vi).find("device on fire"), std::string::npos) << Report(vi);
  EXPECT_EQ(Write(vi, "*IDN?\n"), VI_ERROR_CONN_LOST);
  viClose(vi);
}

// Rules: a service request that comes before the status response is queued
// as an event, not taken for the response; a response that comes after its
// query timed out is not taken for the next query's.
TEST_F(Client, AsyncMessagesAreSortedByType) {
  FakeServer server([&](Wire &, Wire &async) {
    Message m;
    async.Recv(&m);
    async.Send(Encode(Type::AsyncServiceRequest, 0x50, 0, ""));
    async.Send(Encode(Type::AsyncStatusResponse, 0x10, 0, ""));
    async.Recv(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    async.Send(Encode(Type::AsyncStatusResponse, 0x01, 0, ""));
    async.Recv(&m);
    async.Send(Encode(Type::AsyncStatusResponse, 0x02, 0, ""));
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(viEnableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  ViUInt16 stb = 0;
  ASSERT_EQ(viReadSTB(vi, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x10);
  ViEventType type = 0;
  EXPECT_EQ(viWaitOnEvent(vi, VI_EVENT_SERVICE_REQ, 0, &type, nullptr), VI_SUCCESS);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
  EXPECT_EQ(viReadSTB(vi, &stb), VI_ERROR_TMO);
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
  ASSERT_EQ(viReadSTB(vi, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x02);
  EXPECT_NE(Report(vi).find("late AsyncStatusResponse"), std::string::npos) << Report(vi);
  viClose(vi);
}

// Rule: writes go out in messages within the server's maximum message size
// (header included), Data and a last DataEnd, each with the next MessageID;
// without VI_ATTR_SEND_END_EN the last is a Data.
TEST_F(Client, WritesAreSplitToTheServersMaximum) {
  std::promise<std::vector<Message>> got;
  Handshake handshake;
  handshake.serverMaximum = 100;
  FakeServer server(
      [&](Wire &sync, Wire &) {
        std::vector<Message> seen(4);
        for (Message &m : seen) sync.Recv(&m);
        got.set_value(seen);
      },
      handshake);
  const ViSession vi = Open(server);
  ASSERT_EQ(Write(vi, std::string(200, 'x')), VI_SUCCESS);
  ASSERT_EQ(viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(Write(vi, "tail"), VI_SUCCESS);
  const std::vector<Message> seen = got.get_future().get();
  const struct {
    Type type;
    uint32_t id;
    size_t size;
  } expected[] = {{Type::Data, kFirst, 84},
                  {Type::Data, kFirst + 2, 84},
                  {Type::DataEnd, kFirst + 4, 32},
                  {Type::Data, kFirst + 6, 4}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(hislip::Is(seen[i].header, expected[i].type)) << hislip::TypeName(seen[i].header.type);
    EXPECT_EQ(seen[i].header.parameter, expected[i].id);
    EXPECT_EQ(seen[i].payload.size(), expected[i].size);
  }
  viClose(vi);
}

// Rules: a server preferring overlapped mode is taken at its word (responses
// carry their own MessageIDs); VI_ATTR_TCPIP_HISLIP_OVERLAP_EN asks for a
// mode with a device clear, and the server's acknowledgement says which.
TEST_F(Client, OverlappedModeAndItsDeviceClear) {
  std::promise<Message> clearComplete;
  Handshake handshake;
  handshake.initializeResponse = Bytes("48 53 01 01 01 00 00 01 00 00 00 00 00 00 00 00");
  FakeServer server(
      [&](Wire &sync, Wire &async) {
        Message m;
        sync.Recv(&m);
        sync.Recv(&m);
        sync.Send(Encode(Type::DataEnd, 0, kFirst, "first\n"));  // older than the latest: fine here
        async.Recv(&m);                                          // AsyncDeviceClear
        async.Send(Encode(Type::AsyncDeviceClearAcknowledge, 1, 0, ""));
        sync.Recv(&m);
        clearComplete.set_value(m);
        sync.Send(Encode(Type::DeviceClearAcknowledge, 0, 0, ""));  // synchronized after all
      },
      handshake);
  const ViSession vi = Open(server);
  ViBoolean overlap = VI_FALSE;
  ASSERT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_HISLIP_OVERLAP_EN, &overlap), VI_SUCCESS);
  EXPECT_EQ(overlap, VI_TRUE);
  ASSERT_EQ(Write(vi, "A?\n"), VI_SUCCESS);
  ASSERT_EQ(Write(vi, "B?\n"), VI_SUCCESS);
  std::string answer;
  EXPECT_EQ(Read(vi, &answer), VI_SUCCESS);
  EXPECT_EQ(answer, "first\n");
  ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TCPIP_HISLIP_OVERLAP_EN, VI_FALSE), VI_SUCCESS);
  const Message m = clearComplete.get_future().get();
  EXPECT_TRUE(hislip::Is(m.header, Type::DeviceClearComplete));
  EXPECT_EQ(m.header.control, 0);  // what we asked for
  ASSERT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_HISLIP_OVERLAP_EN, &overlap), VI_SUCCESS);
  EXPECT_EQ(overlap, VI_FALSE);
  viClose(vi);
}

// Rule: a new maximum message size is announced at once.
TEST_F(Client, MaximumMessageSizeIsAnnounced) {
  std::promise<Message> announced;
  FakeServer server([&](Wire &, Wire &async) {
    Message m;
    async.Recv(&m);
    announced.set_value(m);
    async.Send(Encode(Type::AsyncMaximumMessageSizeResponse, 0, 0, Bytes("00 00 00 00 00 00 10 00")));
  });
  const ViSession vi = Open(server);
  ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB, 64 * 1024), VI_SUCCESS);
  const Message m = announced.get_future().get();
  ASSERT_TRUE(hislip::Is(m.header, Type::AsyncMaximumMessageSize));
  EXPECT_EQ(Hex(m.payload), "00 00 00 00 04 00 00 00");
  ViUInt32 kb = 0;
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB, &kb), VI_SUCCESS);
  EXPECT_EQ(kb, 64u * 1024);
  EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB, 0), VI_ERROR_NSUP_ATTR_STATE);
  viClose(vi);
}

// Rules of the handshake: a server with too many clients says so
// (VI_ERROR_RSRC_BUSY); one requiring encryption we do not offer is refused
// (VI_ERROR_NPERMISSION); a peer that does not answer, or answers something
// else, is no HiSLIP device (VI_ERROR_RSRC_NFOUND) within the open time-out.
TEST_F(Client, HandshakeFailures) {
  struct Case {
    const char *name;
    std::string answer;  // what the server sends after Initialize ("" nothing)
    ViStatus status;
  };
  const std::string busy = Encode(Type::FatalError, hislip::kFatalTooManyClients, 0, "full");
  const std::string tls = Bytes("48 53 01 02 02 00 00 01 00 00 00 00 00 00 00 00");
  const Case cases[] = {
      {"too many clients", busy, VI_ERROR_RSRC_BUSY},
      {"encryption required", tls, VI_ERROR_NPERMISSION},
      {"not HiSLIP", "Velmora,ZRM80\n..............", VI_ERROR_RSRC_NFOUND},
      {"wrong answer", Encode(Type::AsyncInitializeResponse, 0, 0, ""), VI_ERROR_RSRC_NFOUND},
      {"silence", "", VI_ERROR_RSRC_NFOUND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Handshake handshake;
    handshake.answer = false;
    FakeServer server(
        [&](Wire &sync, Wire &) {
          Message m;
          sync.Recv(&m);
          if (!c.answer.empty()) sync.Send(c.answer);
        },
        handshake);
    ViSession vi = 0;
    const int64_t start = Now();
    EXPECT_EQ(viOpen(rm_, server.Resource().c_str(), VI_NO_LOCK, 500, &vi), c.status);
    EXPECT_LT(Now() - start, 1500);
    EXPECT_EQ(vi, VI_NULL);
  }
}

}  // namespace
