// The wire, byte for byte, against the worked examples: the codec both ways,
// our client's messages and how it reads the server's, and the emulator's
// server answering the client's. Each test names the rule it checks.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "emulator/device.h"
#include "emulator/server_hislip.h"
#include "hislip/hislip_support.h"
#include "visa/visa.h"
#include "visa/visa_hislip.h"

namespace {

using namespace hislip_test;
using hislip::Header;
using hislip::Type;

// The worked examples.
struct Example {
  const char *name;
  Header header;
  const char *payload;
  const char *hex;
};

const Example kInitialize = {"Initialize (v1.0, vendor XX, hislip0)",
                             {0, 0, 0x01005858, 7},
                             "hislip0",
                             "48 53 00 00 01 00 58 58 00 00 00 00 00 00 00 07 68 69 73 6c 69 70 30"};
const Example kInitializeResponse = {"InitializeResponse (v1.0, synchronized, session 1)",
                                     {1, 0, 0x01000001, 0},
                                     "",
                                     "48 53 01 00 01 00 00 01 00 00 00 00 00 00 00 00"};
const Example kAsyncInitialize = {
    "AsyncInitialize (session 1)", {17, 0, 1, 0}, "", "48 53 11 00 00 00 00 01 00 00 00 00 00 00 00 00"};
const Example kAsyncInitializeResponse = {
    "AsyncInitializeResponse (vendor ZZ)", {18, 0, 0x5a5a, 0}, "", "48 53 12 00 00 00 5a 5a 00 00 00 00 00 00 00 00"};
const Example kMaximumMessageSize = {"AsyncMaximumMessageSize (1 MiB)",
                                     {15, 0, 0, 8},
                                     "\x00\x00\x00\x00\x00\x10\x00\x00",
                                     "48 53 0f 00 00 00 00 00 00 00 00 00 00 00 00 08 00 00 00 00 00 10 00 00"};
const Example kQuery = {"DataEnd *IDN?, MessageID 0xffffff00",
                        {7, 0, 0xffffff00, 6},
                        "*IDN?\n",
                        "48 53 07 00 ff ff ff 00 00 00 00 00 00 00 00 06 2a 49 44 4e 3f 0a"};
const Example kResponse = {"DataEnd response, same MessageID",
                           {7, 0, 0xffffff00, 14},
                           "ACME,X1,0,1.0\n",
                           "48 53 07 00 ff ff ff 00 00 00 00 00 00 00 00 0e 41 43 4d 45 2c 58 31 2c 30 2c 31 2e 30 0a"};
const Example kStatusQuery = {"AsyncStatusQuery (RMT-delivered, MessageID 0xffffff00)",
                              {21, 1, 0xffffff00, 0},
                              "",
                              "48 53 15 01 ff ff ff 00 00 00 00 00 00 00 00 00"};
const Example kStatusResponse = {
    "AsyncStatusResponse (STB 0x10, MAV)", {22, 0x10, 0, 0}, "", "48 53 16 10 00 00 00 00 00 00 00 00 00 00 00 00"};

const Example *const kExamples[] = {
    &kInitialize, &kInitializeResponse, &kAsyncInitialize, &kAsyncInitializeResponse, &kMaximumMessageSize,
    &kQuery,      &kResponse,           &kStatusQuery,     &kStatusResponse};

std::string PayloadOf(const Example &e) { return std::string(e.payload, static_cast<size_t>(e.header.length)); }

// ---------------------------------------------------------------------------
// The codec
// ---------------------------------------------------------------------------

// Rule: a message is the prologue "HS", type, control code, a 32-bit
// parameter and a 64-bit payload length, all big-endian, then the payload.
TEST(HislipCodec, EncodesEveryWorkedExample) {
  for (const Example *e : kExamples) {
    SCOPED_TRACE(e->name);
    EXPECT_EQ(Hex(Encode(e->header, PayloadOf(*e))), Hex(Bytes(e->hex)));
  }
}

// Rule: the same layout read back gives the fields that were written.
TEST(HislipCodec, DecodesEveryWorkedExample) {
  for (const Example *e : kExamples) {
    SCOPED_TRACE(e->name);
    const std::string wire = Bytes(e->hex);
    Header h;
    ASSERT_TRUE(hislip::DecodeHeader(reinterpret_cast<const uint8_t *>(wire.data()), &h));
    EXPECT_EQ(h.type, e->header.type);
    EXPECT_EQ(h.control, e->header.control);
    EXPECT_EQ(h.parameter, e->header.parameter);
    EXPECT_EQ(h.length, e->header.length);
    EXPECT_EQ(wire.substr(hislip::kHeaderSize), PayloadOf(*e));
  }
}

// Rule: a header that does not begin with "HS" is poorly formed.
TEST(HislipCodec, HeaderWithoutPrologueIsPoorlyFormed) {
  for (const char *hex :
       {"48 54 07 00 ff ff ff 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "53 48 07 00 ff ff ff 00 00 00 00 00 00 00 00 00"}) {
    SCOPED_TRACE(hex);
    const std::string wire = Bytes(hex);
    Header h;
    EXPECT_FALSE(hislip::DecodeHeader(reinterpret_cast<const uint8_t *>(wire.data()), &h));
  }
}

// Rule: the reader follows messages across any split of the stream, and a
// payload beyond its limit is skipped, never kept.
TEST(HislipCodec, ReaderSplitsAStreamFedByteByByte) {
  std::string stream;
  for (const Example *e : kExamples) stream += Bytes(e->hex);
  hislip::MessageReader reader(8);  // the 14-byte response is beyond the limit
  std::vector<std::string> seen;
  for (size_t i = 0; i < stream.size(); ++i) {
    hislip::MessageReader::Event event;
    ASSERT_EQ(reader.Feed(reinterpret_cast<const uint8_t *>(stream.data() + i), 1, &event), 1u);
    ASSERT_NE(event, hislip::MessageReader::Event::BadHeader);
    if (event != hislip::MessageReader::Event::Message) continue;
    std::string text = hislip::TypeName(reader.header().type);
    text += reader.oversized() ? " oversized" : " [" + Hex(std::string(reader.payload())) + "]";
    seen.push_back(text);
  }
  const std::vector<std::string> expected = {"Initialize [68 69 73 6c 69 70 30]",
                                             "InitializeResponse []",
                                             "AsyncInitialize []",
                                             "AsyncInitializeResponse []",
                                             "AsyncMaximumMessageSize [00 00 00 00 00 10 00 00]",
                                             "DataEnd [2a 49 44 4e 3f 0a]",
                                             "DataEnd oversized",
                                             "AsyncStatusQuery []",
                                             "AsyncStatusResponse []"};
  EXPECT_EQ(seen, expected);
}

// Rule: after a poorly formed header the stream cannot be followed.
TEST(HislipCodec, ReaderStopsAtAPoorlyFormedHeader) {
  const std::string stream =
      Bytes(kQuery.hex) + Bytes("58 53 07 00 00 00 00 00 00 00 00 00 00 00 00 00") + Bytes(kQuery.hex);
  hislip::MessageReader reader(1024);
  size_t at = 0;
  int messages = 0;
  hislip::MessageReader::Event event = hislip::MessageReader::Event::NeedMore;
  while (at < stream.size() && event != hislip::MessageReader::Event::BadHeader) {
    at += reader.Feed(reinterpret_cast<const uint8_t *>(stream.data() + at), stream.size() - at, &event);
    if (event == hislip::MessageReader::Event::Message) ++messages;
  }
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(event, hislip::MessageReader::Event::BadHeader);
  EXPECT_EQ(reader.Feed(reinterpret_cast<const uint8_t *>(stream.data()), stream.size(), &event), 0u);
  EXPECT_EQ(event, hislip::MessageReader::Event::BadHeader);
}

// Rule: MessageIDs start at 0xffffff00, step by two and wrap; the ID "before
// the first" is 0xfffffefe; a later ID is less than half the range ahead.
TEST(HislipCodec, MessageIdArithmetic) {
  EXPECT_EQ(hislip::kFirstMessageId, 0xffffff00u);
  EXPECT_EQ(hislip::kNoMessageYet, 0xfffffefeu);
  EXPECT_EQ(hislip::NextMessageId(0xfffffffeu), 0u);
  EXPECT_TRUE(hislip::IsLater(0u, 0xfffffffeu));
  EXPECT_FALSE(hislip::IsLater(0xfffffefeu, 0xffffff00u));
  EXPECT_FALSE(hislip::IsLater(0xffffff00u, 0xffffff00u));
}

// Rule: the version both use is the lower of the two offered.
TEST(HislipCodec, NegotiatedVersionIsTheLower) {
  EXPECT_TRUE(hislip::Lower(hislip::kVersion20, hislip::kVersion11) == hislip::kVersion11);
  EXPECT_TRUE(hislip::Lower(hislip::kVersion10, hislip::kVersion11) == hislip::kVersion10);
  EXPECT_TRUE(hislip::VersionOf(0x01005858) == hislip::kVersion10);
  EXPECT_EQ(hislip::LowHalf(0x01005858), hislip::VendorId('X', 'X'));
}

// ---------------------------------------------------------------------------
// Our client against a server that sends the worked examples
// ---------------------------------------------------------------------------
class Recorder {
 public:
  void Add(const std::string &wire) {
    std::scoped_lock guard(lock_);
    seen_.push_back(wire);
  }
  std::vector<std::string> Seen() {
    std::scoped_lock guard(lock_);
    return seen_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> seen_;
};

class ClientWire : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS); }
  void TearDown() override { viClose(rm_); }
  ViSession rm_ = 0;
};

// Rules: Initialize goes out first on the synchronous channel with our
// version, vendor ID and the sub-address; AsyncInitialize carries the
// session ID of InitializeResponse; AsyncMaximumMessageSize announces
// VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB x 1024 (1 MiB by default).
TEST_F(ClientWire, HandshakeMatchesTheExamples) {
  FakeServer server([](Wire &, Wire &) {});
  ViSession vi = 0;
  ASSERT_EQ(viOpen(rm_, server.Resource().c_str(), VI_NO_LOCK, 2000, &vi), VI_SUCCESS);
  const FakeServer::Seen seen = server.seen();
  // The example's version (1.0) and vendor ("XX") are another client's; ours
  // offers 1.1 as "QX". Everything else is byte for byte.
  std::string expected = Bytes(kInitialize.hex);
  expected.replace(4, 4, Bytes("01 01 51 58"));
  EXPECT_EQ(Hex(seen.initialize), Hex(expected));
  EXPECT_EQ(Hex(seen.asyncInitialize), Hex(Bytes(kAsyncInitialize.hex)));
  EXPECT_EQ(Hex(seen.maximumMessageSize), Hex(Bytes(kMaximumMessageSize.hex)));
  // The server's answers: version 1.0 (the lower), session 1, vendor "ZZ".
  ViVersion version = 0;
  ASSERT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_HISLIP_VERSION, &version), VI_SUCCESS);
  EXPECT_EQ(version, 0x00100000u);
  qxvisa::SessionPtr s = qxvisa::FindInstrument(vi);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->hislip->sessionId, 1);
  EXPECT_EQ(s->hislip->serverVendor, hislip::VendorId('Z', 'Z'));
  ViBoolean overlap = VI_TRUE, isHislip = VI_FALSE;
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_HISLIP_OVERLAP_EN, &overlap), VI_SUCCESS);
  EXPECT_EQ(overlap, VI_FALSE);  // the server prefers synchronized mode
  EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TCPIP_IS_HISLIP, &isHislip), VI_SUCCESS);
  EXPECT_EQ(isHislip, VI_TRUE);
  viClose(vi);
}

// Rules: the first message after Initialize carries MessageID 0xffffff00 and,
// with END, is a DataEnd; a DataEnd with the ID of our latest message ends
// the read with VI_SUCCESS; the status query after it carries RMT-delivered
// and that ID, and its response's control code is the status byte.
TEST_F(ClientWire, QueryResponseAndStatusMatchTheExamples) {
  Recorder recorder;
  FakeServer server([&](Wire &sync, Wire &async) {
    Message m;
    if (!sync.Recv(&m)) return;
    recorder.Add(m.wire);
    sync.Send(Bytes(kResponse.hex));
    if (!async.Recv(&m)) return;
    recorder.Add(m.wire);
    async.Send(Bytes(kStatusResponse.hex));
  });
  ViSession vi = 0;
  ASSERT_EQ(viOpen(rm_, server.Resource().c_str(), VI_NO_LOCK, 2000, &vi), VI_SUCCESS);
  ViUInt32 n = 0;
  ASSERT_EQ(viWrite(vi, reinterpret_cast<const ViByte *>("*IDN?\n"), 6, &n), VI_SUCCESS);
  EXPECT_EQ(n, 6u);
  ViByte buf[64];
  ASSERT_EQ(viRead(vi, buf, sizeof buf, &n), VI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), n), "ACME,X1,0,1.0\n");
  ViUInt16 stb = 0;
  ASSERT_EQ(viReadSTB(vi, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x10);
  const std::vector<std::string> seen = recorder.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Hex(seen[0]), Hex(Bytes(kQuery.hex)));
  EXPECT_EQ(Hex(seen[1]), Hex(Bytes(kStatusQuery.hex)));
  viClose(vi);
}

// ---------------------------------------------------------------------------
// The emulator's server answering a client that sends the worked examples
// ---------------------------------------------------------------------------
class ServerWire : public ::testing::Test {
 protected:
  void SetUp() override {
    qxemu::DeviceConfig config;
    config.identity = "ACME,X1,0,1.0";
    device_ = std::make_unique<qxemu::Device>(config);
    ASSERT_EQ(device_->Start(), "");
    qxemu::HislipLimits limits;
    limits.vendorId = hislip::VendorId('Z', 'Z');
    server_ = std::make_unique<qxemu::HislipServer>(*device_, limits);
    ASSERT_EQ(server_->Start("127.0.0.1", 0), "");
  }
  void TearDown() override {
    server_.reset();
    device_.reset();
  }
  std::unique_ptr<qxemu::Device> device_;
  std::unique_ptr<qxemu::HislipServer> server_;
};

// Rules: InitializeResponse carries the lower version, the new session's ID
// and synchronized mode; AsyncInitializeResponse the server's vendor ID;
// AsyncMaximumMessageSizeResponse the server's own limit; the response to a
// DataEnd is a DataEnd with its MessageID; MAV is set while a response that
// went out is not yet read (RMT-delivered clear) and clear once it is.
TEST_F(ServerWire, AnswersMatchTheExamples) {
  Wire sync, async;
  ASSERT_TRUE(sync.Connect(server_->Port()));
  ASSERT_TRUE(sync.Send(Bytes(kInitialize.hex)));
  Message m;
  ASSERT_TRUE(sync.Recv(&m));
  EXPECT_EQ(Hex(m.wire), Hex(Bytes(kInitializeResponse.hex)));
  ASSERT_TRUE(async.Connect(server_->Port()));
  ASSERT_TRUE(async.Send(Bytes(kAsyncInitialize.hex)));
  ASSERT_TRUE(async.Recv(&m));
  EXPECT_EQ(Hex(m.wire), Hex(Bytes(kAsyncInitializeResponse.hex)));
  ASSERT_TRUE(async.Send(Bytes(kMaximumMessageSize.hex)));
  ASSERT_TRUE(async.Recv(&m));
  ASSERT_TRUE(hislip::Is(m.header, Type::AsyncMaximumMessageSizeResponse));
  ASSERT_EQ(m.payload.size(), 8u);
  EXPECT_EQ(hislip::DecodeU64(reinterpret_cast<const uint8_t *>(m.payload.data())), (1u << 20) + 16u);

  ASSERT_TRUE(sync.Send(Bytes(kQuery.hex)));
  // Not read yet: the example query with RMT-delivered clear finds MAV.
  std::string query = Bytes(kStatusQuery.hex);
  query[3] = 0;
  ASSERT_TRUE(async.Send(query));
  ASSERT_TRUE(async.Recv(&m));
  EXPECT_EQ(Hex(m.wire), Hex(Bytes(kStatusResponse.hex)));
  ASSERT_TRUE(sync.Recv(&m));
  EXPECT_EQ(Hex(m.wire), Hex(Bytes(kResponse.hex)));
  // Read and said so: the example query (RMT-delivered set) finds no MAV.
  ASSERT_TRUE(async.Send(Bytes(kStatusQuery.hex)));
  ASSERT_TRUE(async.Recv(&m));
  ASSERT_TRUE(hislip::Is(m.header, Type::AsyncStatusResponse));
  EXPECT_EQ(m.header.control & 0x10, 0);
}

}  // namespace
