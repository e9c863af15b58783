// The emulator's HiSLIP server against a raw client that breaks the rules:
// the initialization sequence, poorly formed and oversized messages,
// unknown types and control codes, the RMT and MAV rules, the device clear
// transaction, session limits and what closing one channel does. Each test
// names the rule it checks.
#include <gtest/gtest.h>

#include <memory>

#include "emulator/device.h"
#include "emulator/server_hislip.h"
#include "hislip/hislip_support.h"

namespace {

using namespace hislip_test;
using hislip::Type;

constexpr uint32_t kFirst = hislip::kFirstMessageId;

class Server : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void Start(qxemu::HislipLimits limits) {
    server_.reset();
    device_ = std::make_unique<qxemu::Device>(qxemu::DeviceConfig{});
    ASSERT_EQ(device_->Start(), "");
    server_ = std::make_unique<qxemu::HislipServer>(*device_, limits);
    ASSERT_EQ(server_->Start("127.0.0.1", 0), "");
  }
  void TearDown() override {
    server_.reset();
    device_.reset();
  }
  int port() const { return server_->Port(); }

  // The next message on a channel, which must be of `type`.
  static Message Expect(Wire &w, Type type) {
    Message m;
    EXPECT_TRUE(w.Recv(&m)) << "nothing came where " << hislip::TypeName(static_cast<uint8_t>(type)) << " was due";
    EXPECT_TRUE(hislip::Is(m.header, type))
        << hislip::TypeName(m.header.type) << " where " << hislip::TypeName(static_cast<uint8_t>(type)) << " was due";
    return m;
  }
  static std::string Query(ClientChannels &c, uint32_t id, const std::string &text, uint8_t rmt = 0) {
    c.sync.Send(Encode(Type::DataEnd, rmt, id, text));
    Message m = Expect(c.sync, Type::DataEnd);
    EXPECT_EQ(m.header.parameter, id);
    return m.payload;
  }

  std::unique_ptr<qxemu::Device> device_;
  std::unique_ptr<qxemu::HislipServer> server_;
};

// Rules of initialization: the first message of a connection must be
// Initialize or AsyncInitialize (FatalError 3); AsyncInitialize must name a
// session waiting for its channel (FatalError 3); nothing else goes on the
// synchronous channel before both exist (FatalError 2); an unknown
// sub-address is refused (FatalError); each time the server closes.
TEST_F(Server, InitializationSequence) {
  struct Case {
    const char *name;
    std::string first;
    uint8_t fatal;
  };
  const Case cases[] = {
      {"data first", Encode(Type::DataEnd, 0, kFirst, "*IDN?\n"), hislip::kFatalInvalidInitialization},
      {"unknown session", Encode(Type::AsyncInitialize, 0, 4321), hislip::kFatalInvalidInitialization},
      {"unknown sub-address", Encode(Type::Initialize, 0, 0x01010000, "inst0"), hislip::kFatalUnidentified},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Wire w;
    ASSERT_TRUE(w.Connect(port()));
    w.Send(c.first);
    const Message m = Expect(w, Type::FatalError);
    EXPECT_EQ(m.header.control, c.fatal);
    EXPECT_TRUE(w.ClosedWithin(2000));
  }
  Wire sync;
  ASSERT_TRUE(sync.Connect(port()));
  sync.Send(Encode(Type::Initialize, 0, 0x01010000, "HISLIP0"));  // any case
  Expect(sync, Type::InitializeResponse);
  sync.Send(Encode(Type::DataEnd, 0, kFirst, "*IDN?\n"));
  EXPECT_EQ(Expect(sync, Type::FatalError).header.control, hislip::kFatalChannelsNotEstablished);
  EXPECT_TRUE(sync.ClosedWithin(2000));
}

// Rules: a second initialization on an established channel is FatalError 3;
// an empty sub-address selects the device; versions above ours are answered
// with ours.
TEST_F(Server, ReinitializationAndVersions) {
  ClientChannels c;
  ASSERT_TRUE(c.sync.Connect(port()));
  c.sync.Send(Encode(Type::Initialize, 0, hislip::VersionParameter(hislip::kVersion20, 0x5858), ""));
  const Message response = Expect(c.sync, Type::InitializeResponse);
  EXPECT_TRUE(hislip::VersionOf(response.header.parameter) == hislip::kVersion11);
  EXPECT_EQ(response.header.control, 0);  // synchronized mode
  ASSERT_TRUE(c.async.Connect(port()));
  c.async.Send(Encode(Type::AsyncInitialize, 0, hislip::LowHalf(response.header.parameter)));
  EXPECT_EQ(Expect(c.async, Type::AsyncInitializeResponse).header.parameter, hislip::VendorId('Q', 'E'));
  c.async.Send(Encode(Type::AsyncInitialize, 0, hislip::LowHalf(response.header.parameter)));
  EXPECT_EQ(Expect(c.async, Type::FatalError).header.control, hislip::kFatalInvalidInitialization);
  EXPECT_TRUE(c.sync.ClosedWithin(2000));
  ClientChannels d;
  ASSERT_TRUE(d.Open(port()));
  d.sync.Send(Encode(Type::Initialize, 0, 0x01000000, ""));
  EXPECT_EQ(Expect(d.sync, Type::FatalError).header.control, hislip::kFatalInvalidInitialization);
}

// Rules: a poorly formed header is FatalError 1 and the end of the session
// (the other channel closes too); an unrecognized type is Error 1, a vendor
// type Error 3, an unrecognized control code Error 2, a message beyond the
// server's size Error 4, and the session goes on after each.
TEST_F(Server, BadMessages) {
  ClientChannels c;
  ASSERT_TRUE(c.Open(port()));
  c.sync.Send(Encode(static_cast<Type>(77), 0, 0, "what"));
  EXPECT_EQ(Expect(c.sync, Type::Error).header.control, hislip::kErrorUnrecognizedType);
  c.async.Send(Encode(static_cast<Type>(201), 0, 0, ""));
  EXPECT_EQ(Expect(c.async, Type::Error).header.control, hislip::kErrorUnrecognizedVendorType);
  c.async.Send(Encode(Type::AsyncLock, 9, 0, ""));
  EXPECT_EQ(Expect(c.async, Type::Error).header.control, hislip::kErrorUnrecognizedControl);
  c.async.Send(Encode(Type::AsyncRemoteLocalControl, 7, 0, ""));
  EXPECT_EQ(Expect(c.async, Type::Error).header.control, hislip::kErrorUnrecognizedControl);
  c.async.Send(Encode(Type::AsyncMaximumMessageSize, 0, 0, "1234"));
  EXPECT_TRUE(hislip::Is(Expect(c.async, Type::Error).header, Type::Error));
  c.sync.Send(Encode(Type::Data, 0, kFirst, std::string((1u << 20) + 17, 'x')));
  EXPECT_EQ(Expect(c.sync, Type::Error).header.control, hislip::kErrorMessageTooLarge);
  c.sync.Send(Encode(Type::AsyncStatusQuery, 0, kFirst));  // on the wrong channel
  EXPECT_EQ(Expect(c.sync, Type::Error).header.control, hislip::kErrorUnrecognizedType);
  EXPECT_EQ(Query(c, kFirst + 2, "*OPC?\n"), "1\n");
  c.sync.Send(Bytes("48 48 07 00 00 00 00 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(Expect(c.sync, Type::FatalError).header.control, hislip::kFatalBadHeader);
  EXPECT_TRUE(c.sync.ClosedWithin(2000));
  EXPECT_TRUE(c.async.ClosedWithin(2000));
}

// Rules: an unread response and a new message without RMT-delivered mean
// the response was lost (-410 Query INTERRUPTED); with RMT-delivered all is
// well. MAV counts a response that went out until the client says it read it.
TEST_F(Server, RmtDeliveredAndMav) {
  ClientChannels c;
  ASSERT_TRUE(c.Open(port()));
  EXPECT_EQ(Query(c, kFirst, "*CLS;*OPC?\n"), "1\n");
  c.sync.Send(Encode(Type::DataEnd, hislip::kRmtDelivered, kFirst + 2, "*IDN?\n"));
  Message unread = Expect(c.sync, Type::DataEnd);
  c.async.Send(Encode(Type::AsyncStatusQuery, 0, kFirst + 2));
  EXPECT_EQ(Expect(c.async, Type::AsyncStatusResponse).header.control & 0x10, 0x10);
  EXPECT_EQ(Query(c, kFirst + 4, "SYST:ERR?\n", 0), "-410,\"Query INTERRUPTED\"\n");
  EXPECT_EQ(Query(c, kFirst + 6, "SYST:ERR?\n", hislip::kRmtDelivered), "0,\"No error\"\n");
  c.async.Send(Encode(Type::AsyncStatusQuery, hislip::kRmtDelivered, kFirst + 6));
  EXPECT_EQ(Expect(c.async, Type::AsyncStatusResponse).header.control & 0x10, 0);
}

// Rules of device clear: AsyncDeviceClear is acknowledged on the
// asynchronous channel with the server's preference (synchronized);
// synchronous messages until DeviceClearComplete are dropped; the device
// clear drops queued responses; DeviceClearAcknowledge comes on the
// synchronous channel with the mode used; MessageIDs start again.
TEST_F(Server, DeviceClearTransaction) {
  ClientChannels c;
  ASSERT_TRUE(c.Open(port()));
  c.async.Send(Encode(Type::AsyncDeviceClear, 0, 0));
  EXPECT_EQ(Expect(c.async, Type::AsyncDeviceClearAcknowledge).header.control, 0);
  c.sync.Send(Encode(Type::DataEnd, 0, kFirst, "*IDN?\n"));  // dropped
  c.sync.Send(Encode(Type::DeviceClearComplete, hislip::kFeatureOverlap, 0));
  EXPECT_EQ(Expect(c.sync, Type::DeviceClearAcknowledge).header.control, 0);  // overlap not offered
  EXPECT_EQ(Query(c, kFirst, "*OPC?\n"), "1\n");
  c.async.Send(Encode(Type::AsyncStatusQuery, hislip::kRmtDelivered, kFirst));
  EXPECT_EQ(Expect(c.async, Type::AsyncStatusResponse).header.control & 0x10, 0);
}

// Rules: a trigger is a message of the synchronous stream (it takes a
// MessageID and counts for the status query's catching up); remote/local
// requests 0 to 6 are answered.
TEST_F(Server, TriggerAndRemoteLocal) {
  ClientChannels c;
  ASSERT_TRUE(c.Open(port()));
  c.sync.Send(Encode(Type::Trigger, 0, kFirst));
  c.async.Send(Encode(Type::AsyncStatusQuery, 0, kFirst));
  Expect(c.async, Type::AsyncStatusResponse);
  EXPECT_EQ(device_->triggers, 1);
  for (uint8_t request = 0; request <= hislip::kLastRemoteLocalRequest; ++request) {
    c.async.Send(Encode(Type::AsyncRemoteLocalControl, request, kFirst));
    Expect(c.async, Type::AsyncRemoteLocalResponse);
  }
}

// Rules of locks: a lock request for a lock held is an error (3); release
// without a lock is an error (3); AsyncLockInfo tells whether an exclusive
// lock is granted and how many clients hold locks; closing one channel ends
// the session, closes the other channel and releases its locks.
TEST_F(Server, LocksAndSessionEnd) {
  ClientChannels a, b;
  ASSERT_TRUE(a.Open(port()));
  ASSERT_TRUE(b.Open(port()));
  EXPECT_NE(a.session, b.session);
  a.async.Send(Encode(Type::AsyncLock, hislip::kLockRelease, hislip::kNoMessageYet));
  EXPECT_EQ(Expect(a.async, Type::AsyncLockResponse).header.control, hislip::kLockError);
  a.async.Send(Encode(Type::AsyncLock, hislip::kLockRequest, 0, ""));
  EXPECT_EQ(Expect(a.async, Type::AsyncLockResponse).header.control, hislip::kLockSuccess);
  a.async.Send(Encode(Type::AsyncLock, hislip::kLockRequest, 0, ""));
  EXPECT_EQ(Expect(a.async, Type::AsyncLockResponse).header.control, hislip::kLockError);
  b.async.Send(Encode(Type::AsyncLockInfo, 0, 0));
  const Message info = Expect(b.async, Type::AsyncLockInfoResponse);
  EXPECT_EQ(info.header.control, hislip::kExclusiveLockGranted);
  EXPECT_EQ(info.header.parameter, 1u);
  b.async.Send(Encode(Type::AsyncLock, hislip::kLockRequest, 50, "key"));
  EXPECT_EQ(Expect(b.async, Type::AsyncLockResponse).header.control, hislip::kLockFailure);
  // b's data waits for the lock; a's async channel closing ends a's session.
  b.sync.Send(Encode(Type::DataEnd, 0, kFirst, "*OPC?\n"));
  Message held;
  EXPECT_FALSE(b.sync.Recv(&held, 200));
  a.async.Shutdown();
  EXPECT_TRUE(a.sync.ClosedWithin(2000));
  EXPECT_TRUE(b.sync.Recv(&held, 2000));
  EXPECT_EQ(held.payload, "1\n");
  b.async.Send(Encode(Type::AsyncLock, hislip::kLockRequest, 0, "key"));
  EXPECT_EQ(Expect(b.async, Type::AsyncLockResponse).header.control, hislip::kLockSuccess);
  b.async.Send(Encode(Type::AsyncLock, hislip::kLockRelease, kFirst));
  EXPECT_EQ(Expect(b.async, Type::AsyncLockResponse).header.control, hislip::kSharedLockReleased);
}

// Rule: a server with its maximum number of sessions refuses more with
// FatalError 4.
TEST_F(Server, TooManyClients) {
  qxemu::HislipLimits limits;
  limits.maxSessions = 1;
  Start(limits);
  ClientChannels first;
  ASSERT_TRUE(first.Open(port()));
  Wire second;
  ASSERT_TRUE(second.Connect(port()));
  second.Send(Encode(Type::Initialize, 0, 0x01010000, "hislip0"));
  EXPECT_EQ(Expect(second, Type::FatalError).header.control, hislip::kFatalTooManyClients);
}

// Rule: responses go out within the size the client announced: Data...DataEnd,
// each with the MessageID of the query.
TEST_F(Server, ResponsesWithinTheClientsMaximum) {
  ClientChannels c;
  ASSERT_TRUE(c.Open(port()));
  uint8_t size[8];
  hislip::EncodeU64(hislip::kHeaderSize + 10, size);
  c.async.Send(Encode(Type::AsyncMaximumMessageSize, 0, 0, std::string(reinterpret_cast<char *>(size), 8)));
  Expect(c.async, Type::AsyncMaximumMessageSizeResponse);
  c.sync.Send(Encode(Type::DataEnd, 0, kFirst, "*IDN?\n"));
  std::string whole;
  for (;;) {
    Message m;
    ASSERT_TRUE(c.sync.Recv(&m));
    EXPECT_LE(m.payload.size(), 10u);
    EXPECT_EQ(m.header.parameter, kFirst);
    whole += m.payload;
    if (hislip::Is(m.header, Type::DataEnd)) break;
    ASSERT_TRUE(hislip::Is(m.header, Type::Data));
  }
  EXPECT_EQ(whole.rfind("Velmora,ZRM80,", 0), 0u) << whole;
}

}  // namespace
