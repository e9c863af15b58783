// The one ONC RPC / XDR codec of both ends: byte transcripts of real calls,
// a writer that grows or fails but never drops a value, a reader that stops
// at the first item that does not fit, and records in pieces of any size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "proto/oncrpc.h"
#include "proto/vxi11.h"

namespace {

// The loop variable is unsigned because a plain char of 0x80 or more may be negative, and the
// shift would then index before the table.
std::string Hex(const std::string &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A whole call as a client sends it: mark, header, arguments.
std::string CallRecord(uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc, const oncrpc::XdrWriter &args) {
  oncrpc::XdrWriter w;
  oncrpc::BeginRecord(w);
  oncrpc::EncodeCall(w, xid, prog, vers, proc);
  w.Append(args.Bytes());
  // The length is known only once the arguments are appended, so the mark that BeginRecord placed
  // first is completed here.
  EXPECT_TRUE(oncrpc::EndRecord(w));
  return w.Take();
}

TEST(OncRpcTranscripts, PortmapperGetPortCallIsByteExact) {
  oncrpc::XdrWriter args;
  for (uint32_t v : {vxi11::kDeviceCore, vxi11::kVersion, portmap::kIpProtoTcp, 0u}) args.U32(v);
  // The mark 80000038 is the last-fragment bit plus 0x38 = 56 bytes: six header words (24), an
  // empty credential and an empty verifier (8 each), and four argument words (16).
  EXPECT_EQ(Hex(CallRecord(1, portmap::kProgram, portmap::kVersion, portmap::kGetPort, args)),
            "80000038"
            "000000010000000000000002000186a00000000200000003"
            "0000000000000000"
            "0000000000000000"
            "000607af000000010000000600000000");
}

TEST(OncRpcTranscripts, CreateLinkAndReadArgumentsAreByteExact) {
  oncrpc::XdrWriter link;
  link.I32(0x1234);
  link.Bool(false);
  link.U32(10000);
  link.Opaque("inst0");
  // "inst0" is written as its length 5, its five bytes and three zero bytes that fill the last
  // word. 10000 appears as 0x2710.
  EXPECT_EQ(Hex(link.Bytes()), "00001234000000000000271000000005696e737430000000");
  oncrpc::XdrWriter read;
  for (uint32_t v : {1u, 1024u, 2000u, 0u, vxi11::kFlagTermCharSet, uint32_t{'\n'}}) read.U32(v);
  EXPECT_EQ(Hex(read.Bytes()), "0000000100000400000007d000000000000000800000000a");
}

TEST(OncRpcTranscripts, ReplyHeaderDecodesFromTheWorkedExample) {
  // The portmapper's answer "port 1024" to xid 1, without its mark.
  const std::string reply("\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"
                          "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00",
                          28);
  // The string was built with an explicit length of 28 because it is full of zero bytes. Decoding
  // the header uses up six of its seven words and leaves the reader on the result, 0x400 = 1024.
  oncrpc::XdrReader r(reply);
  oncrpc::ReplyHeader header;
  ASSERT_TRUE(oncrpc::DecodeReplyHeader(r, &header));
  EXPECT_EQ(header.xid, 1u);
  EXPECT_TRUE(header.accepted);
  EXPECT_EQ(header.stat, oncrpc::kSuccess);
  EXPECT_EQ(r.U32(), 1024u);
  EXPECT_EQ(r.Remaining(), 0u);
}

// What used to be lost: a device name longer than a small fixed buffer.
TEST(XdrWriter, GrowsForLongValuesAndPadsOpaques) {
  // The lengths lie on and beside the four-byte boundary, where padding changes, and at 70000 go
  // beyond what 16 bits can count. Length 3, for example, gives 8+3+1 = 12 bytes.
  for (size_t length : {0u, 1u, 3u, 4u, 255u, 300u, 70000u}) {
    SCOPED_TRACE(length);
    const std::string value(length, 'd');
    oncrpc::XdrWriter w;
    w.U32(7);
    w.Opaque(value);
    ASSERT_TRUE(w.Ok());
    ASSERT_EQ(w.Size(), 8 + length + oncrpc::XdrPadding(length));
    oncrpc::XdrReader r(w.Bytes());
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.Opaque(length), value);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(r.Ok());
  }
}

TEST(XdrWriter, PastItsLimitItFailsAndStaysFailed) {
  oncrpc::XdrWriter w(12);
  w.U32(1);
  w.Opaque("abcd");  // 4 + 4 bytes: exactly the limit
  EXPECT_TRUE(w.Ok());
  w.U32(2);
  EXPECT_FALSE(w.Ok());
  EXPECT_EQ(w.Size(), 12u);  // nothing half-written
  oncrpc::XdrWriter small(8);
  small.Opaque("abcde");  // needs 12
  EXPECT_FALSE(small.Ok());
  // The value needs 4+5+3 = 12 bytes and the limit is 8. The length word alone would have fitted,
  // but a value goes in whole or not at all.
  EXPECT_EQ(small.Size(), 0u);
  // This word would fit into the empty writer. It is refused because a failure lasts until Clear.
  small.U32(3);
  EXPECT_FALSE(small.Ok());
  small.Clear();
  EXPECT_TRUE(small.Ok());
}

TEST(XdrWriter, RecordsMarkTheirLengthOrRefuseWhatDoesNotFit) {
  oncrpc::XdrWriter w;
  oncrpc::BeginRecord(w);
  w.U32(0xDEADBEEF);
  // The mark has to cover the 4 bytes in the writer and the 8 that are sent separately, 12 in all;
  // its own four bytes are not counted.
  ASSERT_TRUE(oncrpc::EndRecord(w, 8));  // 8 more bytes follow beside it
  EXPECT_EQ(oncrpc::LoadU32(w.Data()), oncrpc::kLastFragment | 12u);
  oncrpc::XdrWriter big;
  oncrpc::BeginRecord(big);
  EXPECT_FALSE(oncrpc::EndRecord(big, oncrpc::kMaxFragment + 1u));
  EXPECT_FALSE(big.Ok());
  oncrpc::XdrWriter late;
  late.U32(1);
  oncrpc::BeginRecord(late);  // a mark goes first or not at all
  EXPECT_FALSE(late.Ok());
  // The literal is split after \x02 because a and b are hex digits and would otherwise become part
  // of the escape.
  EXPECT_EQ(oncrpc::Record("ab"), std::string("\x80\x00\x00\x02" "ab", 6));
}

TEST(XdrReader, StopsAtTheFirstItemThatDoesNotFit) {
  oncrpc::XdrWriter w;
  w.U32(5);
  w.Opaque("hello");
  const std::string bytes = w.Bytes();
  // The full encoding is 4+4+8 = 16 bytes, so this tries 0 to 15. Cuts 13 to 15 contain the whole
  // word "hello" and lack only padding, which is required as well.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    oncrpc::XdrReader r(bytes.data(), cut);
    r.U32();
    r.Opaque(100);
    EXPECT_FALSE(r.Ok());
  }
  oncrpc::XdrReader tooLong(bytes);
  tooLong.U32();
  EXPECT_EQ(tooLong.Opaque(4), "");  // longer than the caller takes
  EXPECT_FALSE(tooLong.Ok());
  EXPECT_EQ(tooLong.U32(), 0u);  // and stays failed
  char dst[4] = {'x', 'x', 'x', 'x'};
  size_t length = 99;
  oncrpc::XdrReader into(bytes);
  into.U32();
  // Five bytes do not fit into four. The length drops from 99 to 0 and the destination stays as it
  // was, so a caller sees no partial value.
  into.OpaqueInto(dst, sizeof dst, &length);
  EXPECT_FALSE(into.Ok());
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(std::string(dst, 4), "xxxx");  // never written beyond what it may hold
}

TEST(CallHeaders, DecodeAnyCredentialAndRefuseWhatIsNoCall) {
  oncrpc::XdrWriter w;
  // These six words are the fixed part of a call. The credential after them has an 11-byte body
  // and one pad byte, and the arguments are found only if both are stepped over: the 42 proves it.
  for (uint32_t v : {9u, oncrpc::kCall, oncrpc::kRpcVersion, vxi11::kDeviceCore, 1u, vxi11::kDeviceWrite}) w.U32(v);
  w.U32(1);  // AUTH_SYS credential with a body
  w.Opaque("machine+uid");
  w.U32(oncrpc::kAuthNone);
  w.Opaque("");
  w.U32(42);
  oncrpc::Call call;
  ASSERT_TRUE(oncrpc::DecodeCall(w.Bytes(), &call));
  EXPECT_EQ(call.xid, 9u);
  EXPECT_EQ(call.program, vxi11::kDeviceCore);
  EXPECT_EQ(call.procedure, vxi11::kDeviceWrite);
  EXPECT_EQ(call.args.U32(), 42u);
  std::string reply = w.Bytes();
  // Byte 7 is the low byte of the second big-endian word, the message type, so this turns the call
  // into a reply.
  reply[7] = 1;  // msg_type REPLY
  EXPECT_FALSE(oncrpc::DecodeCall(reply, &call));
  // Thirty bytes end inside the credential: 24 of fixed header, 4 of flavour and half of the
  // length word.
  EXPECT_FALSE(oncrpc::DecodeCall(w.Bytes().substr(0, 30), &call));
}

// One call header and the answer expected from AdmitCall. An empty word list means that nothing
// may be written to the reply, not even the xid.
struct AdmitCase {
  const char *name;
  uint32_t rpcVersion;
  uint32_t program;
  uint32_t version;
  uint32_t procedure;
  oncrpc::Admission admission;
  std::vector<uint32_t> replyAfterXid;  // words after the xid
};

TEST(CallHeaders, ServersAdmitOnlyTheirProgramAndVersions) {
  using oncrpc::Admission;
  // The program is number 100000 with versions 2 to 4. A call for version 5 is answered with that
  // range, which is why its expected words end in 2, 4.
  const oncrpc::Program program{100000, 2, 4};
  const AdmitCase cases[] = {
      {"served", 2, 100000, 3, 3, Admission::Serve, {}},
      {"NULL answers at once", 2, 100000, 2, 0, Admission::Answered, {1, 0, 0, 0, 0}},
      {"other program", 2, 7, 2, 3, Admission::Answered, {1, 0, 0, 0, 1}},
      {"other version", 2, 100000, 5, 3, Admission::Answered, {1, 0, 0, 0, 2, 2, 4}},
      {"other RPC version", 3, 100000, 2, 3, Admission::Answered, {1, 1, 0, 2, 2}},
  };
  for (const AdmitCase &c : cases) {
    SCOPED_TRACE(c.name);
    oncrpc::XdrWriter w;
    for (uint32_t v : {77u, oncrpc::kCall, c.rpcVersion, c.program, c.version, c.procedure, 0u, 0u, 0u, 0u})
      w.U32(v);
    oncrpc::Call call;
    oncrpc::XdrWriter reply;
    EXPECT_EQ(oncrpc::AdmitCall(w.Bytes(), program, &call, reply), c.admission);
    oncrpc::XdrWriter expected;
    if (!c.replyAfterXid.empty()) expected.U32(77);
    for (uint32_t v : c.replyAfterXid) expected.U32(v);
    EXPECT_EQ(Hex(reply.Bytes()), Hex(expected.Bytes()));
  }
  oncrpc::Call call;
  oncrpc::XdrWriter reply;
  // Four bytes hold just an xid, so it is not known to be a call and gets no reply. Nine bytes
  // reach past the message type, 0 for a call, and so earn an answer saying that the rest is
  // garbage.
  EXPECT_EQ(oncrpc::AdmitCall(std::string("\0\0\0\1", 4), program, &call, reply), Admission::Drop);
  EXPECT_EQ(oncrpc::AdmitCall(std::string("\0\0\0\1\0\0\0\0\0", 9), program, &call, reply), Admission::Answered);
  oncrpc::XdrReader garbage(reply.Bytes());
  oncrpc::ReplyHeader header;
  ASSERT_TRUE(oncrpc::DecodeReplyHeader(garbage, &header));
  EXPECT_EQ(header.stat, oncrpc::kGarbageArgs);
}

TEST(ReplyHeaders, DeniedAndMalformedRepliesAreTold) {
  oncrpc::XdrWriter denied;
  oncrpc::EncodeRpcMismatch(denied, 5);
  oncrpc::XdrReader r(denied.Bytes());
  oncrpc::ReplyHeader header;
  ASSERT_TRUE(oncrpc::DecodeReplyHeader(r, &header));
  EXPECT_FALSE(header.accepted);
  EXPECT_EQ(header.stat, oncrpc::kRpcMismatch);
  oncrpc::XdrWriter hostile;  // a verifier longer than any may be
  // The last word is the verifier's length. Close to 2^32, it must be refused before it is rounded
  // up to a word boundary or used to advance the reader.
  for (uint32_t v : {5u, oncrpc::kReply, oncrpc::kMsgAccepted, 0u, 0xFFFFFFF0u}) hostile.U32(v);
  oncrpc::XdrReader h(hostile.Bytes());
  EXPECT_FALSE(oncrpc::DecodeReplyHeader(h, &header));
  oncrpc::XdrWriter strange;  // reply_stat neither accepted nor denied
  for (uint32_t v : {5u, oncrpc::kReply, 7u, 0u}) strange.U32(v);
  oncrpc::XdrReader s(strange.Bytes());
  EXPECT_FALSE(oncrpc::DecodeReplyHeader(s, &header));
}

TEST(RecordAssembler, JoinsFragmentsArrivingInAnyPieces) {
  // The first record comes in three fragments, "abc", an empty one and "de", and only the last has
  // the top bit set. An empty record and "fgh" follow, so the assembler has to deliver empty
  // records and start afresh after each.
  const std::string stream = std::string("\x00\x00\x00\x03" "abc", 7) + std::string("\x00\x00\x00\x00", 4) +
                             std::string("\x80\x00\x00\x02" "de", 6) + oncrpc::Record("") + oncrpc::Record("fgh");
  const std::vector<std::string> expected = {"abcde", "", "fgh"};
  // The fixed seed makes a failure repeatable. Pieces of 1 to 5 bytes also split the four-byte
  // marks.
  std::mt19937 random(3);
  for (int round = 0; round < 50; ++round) {
    oncrpc::RecordAssembler assembler(64);
    std::vector<std::string> records;
    for (size_t at = 0; at < stream.size();) {
      const size_t piece = std::min<size_t>(stream.size() - at, 1 + random() % 5);
      ASSERT_TRUE(assembler.Feed(stream.data() + at, piece, [&](const std::string &r) { records.push_back(r); }));
      at += piece;
    }
    EXPECT_EQ(records, expected);
  }
}

TEST(RecordAssembler, RefusesARecordBeyondItsLimitMarksIncluded) {
  auto none = [](const std::string &) {};
  // The limit counts the mark: 8 bytes of data and 4 of mark just fit into 12, while 9 and 4 make
  // 13 and are refused.
  oncrpc::RecordAssembler fits(12);
  EXPECT_TRUE(fits.Feed(oncrpc::Record("12345678").data(), 12, none));
  oncrpc::RecordAssembler over(12);
  EXPECT_FALSE(over.Feed(oncrpc::Record("123456789").data(), 13, none));
  std::string empties;
  // Four empty fragments carry no data but 16 bytes of marks. Counting the marks is what stops a
  // sender who never finishes a record.
  for (int i = 0; i < 4; ++i) empties += std::string(4, '\0');  // empty fragments, never the last
  oncrpc::RecordAssembler flood(12);
  EXPECT_FALSE(flood.Feed(empties.data(), empties.size(), none));
}

TEST(RecordAssembler, RandomBytesNeverOverrun) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 300, '\0');
    // At least about a third of the bytes are zero, so that marks with small lengths turn up and
    // some records get through to the callback.
    for (char &b : bytes) b = static_cast<char>(random() % 3 == 0 ? 0 : random());
    oncrpc::RecordAssembler assembler(256);
    // The result of Feed is not checked, since random bytes may rightly be accepted or refused.
    // What counts is that no delivered record exceeds the limit and that decoding it does no harm.
    assembler.Feed(bytes.data(), bytes.size(), [](const std::string &record) {
      EXPECT_LE(record.size(), 256u);
      oncrpc::Call call;
      oncrpc::DecodeCall(record, &call);
    });
  }
}

}  // namespace
