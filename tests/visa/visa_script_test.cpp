// Completion codes over the scripted peer, down to one byte per receive, and
// failures no real peer produces on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/script_peer.h"

namespace {

// Runs the VISA calls against a peer that follows a script, so that completion codes, failures and
// damaged VXI-11 replies come up on demand. A test lists Pieces; Scripted registers them as a
// script and opens it under its number, and the test then checks statuses, buffers and what was
// written. Message scripts hand their pieces to the session as data, while wire scripts carry raw
// VXI-11 records built by the helpers from U32 to ReadReply. Wire replies must stand in call
// order: opening uses xid 1 and the next call xid 2.
struct Piece {
  std::string bytes;
  bool end = false;
  ViStatus status = VI_SUCCESS;
};

// Owns a registered script and a session on it.
class Scripted {
 public:
  Scripted(const std::vector<Piece> &pieces, const char *rsrcClass, int kind = QXVISA_SCRIPT_MESSAGE,
           std::vector<ViUInt16> stb = {}, ViStatus writeStatus = VI_SUCCESS, size_t writeFailAfter = 0)
      : pieces_(pieces), stb_(std::move(stb)) {
    // The chunks point into the strings of pieces_, the member copy and not the caller's argument,
    // so pieces_ must not change once they are built.
    for (const Piece &p : pieces_) chunks_.push_back({p.bytes.data(), p.bytes.size(), p.end, p.status});
    qxvisa_Script script{kind, chunks_.data(), chunks_.size(), stb_.data(), stb_.size(), writeStatus, writeFailAfter};
    number_ = qxvisa_RegisterScript(&script);
    viOpenDefaultRM(&rm_);
    const std::string name = "QXMEM::" + std::to_string(number_) + "::" + rsrcClass;
    // The status is kept instead of asserted: a constructor cannot use the ASSERT macros, and some
    // tests expect the opening to fail.
    openStatus_ = viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi_);
  }
  ~Scripted() {
    // Closes the manager, and with it the session, before the script that session reads from is
    // removed.
    viClose(rm_);
    qxvisa_UnregisterScript(number_);
  }
  ViSession vi() const { return vi_; }
  ViStatus openStatus() const { return openStatus_; }
  std::string Written() const {
    std::string out(static_cast<size_t>(qxvisa_ScriptWritten(number_, nullptr, 0)), '\0');
    qxvisa_ScriptWritten(number_, out.data(), out.size());
    return out;
  }
  int number() const { return number_; }

 private:
  std::vector<Piece> pieces_;
  std::vector<qxvisa_ScriptChunk> chunks_;
  std::vector<ViUInt16> stb_;
  int number_ = 0;
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViStatus openStatus_ = VI_ERROR_SYSTEM_ERROR;
};

std::vector<Piece> OneBytePieces(const std::string &text, bool endOnLast) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i < text.size(); ++i) pieces.push_back({std::string(1, text[i]), endOnLast && i + 1 == text.size()});
  return pieces;
}

struct ReadCase {
  const char *name;
  const char *rsrcClass;
  std::vector<Piece> pieces;
  bool termCharEn;
  ViUInt32 count;
  std::vector<std::pair<ViStatus, std::string>> reads;  // expected, in order
};

// A script that has run out makes the read time out, which is how a single piece without END gives
// VI_ERROR_TMO, with the bytes so far still returned. Each row's reads share one session, so
// unread bytes carry over: 0123456789 and a line feed, read 4 at a time, give 4 and 4 with
// VI_SUCCESS_MAX_CNT, then 3 that finish with END. On INSTR, END outranks the termination
// character; on SOCKET it is ignored.
std::vector<ReadCase> ReadCases() {
  return {
      {"INSTR END after one byte at a time", "INSTR", OneBytePieces("ACME,X1\n", true), false, 100,
       {{VI_SUCCESS, "ACME,X1\n"}}},
      {"INSTR buffer fills first", "INSTR", {{"0123456789\n", true}}, false, 4,
       {{VI_SUCCESS_MAX_CNT, "0123"}, {VI_SUCCESS_MAX_CNT, "4567"}, {VI_SUCCESS, "89\n"}}},
      {"INSTR termination character without END", "INSTR", {{"ab\ncd\n", false}}, true, 100,
       {{VI_SUCCESS_TERM_CHAR, "ab\n"}, {VI_SUCCESS_TERM_CHAR, "cd\n"}}},
      {"INSTR END wins over the termination character", "INSTR", OneBytePieces("ok\n", true), true, 100,
       {{VI_SUCCESS, "ok\n"}}},
      {"INSTR time-out after partial data", "INSTR", {{"part", false}}, false, 100, {{VI_ERROR_TMO, "part"}}},
      {"INSTR connection lost mid-read", "INSTR", {{"pa", false}, {"", false, VI_ERROR_CONN_LOST}}, false, 100,
       {{VI_ERROR_CONN_LOST, "pa"}}},
      {"SOCKET termination character, one byte per receive", "SOCKET", OneBytePieces("1.5\n2.5\n", false), true, 100,
       {{VI_SUCCESS_TERM_CHAR, "1.5\n"}, {VI_SUCCESS_TERM_CHAR, "2.5\n"}, {VI_ERROR_TMO, ""}}},
      {"SOCKET what follows the termination character stays", "SOCKET", {{"one\ntwo\nthr", false}, {"ee\n", false}},
       true, 100,
       {{VI_SUCCESS_TERM_CHAR, "one\n"}, {VI_SUCCESS_TERM_CHAR, "two\n"}, {VI_SUCCESS_TERM_CHAR, "three\n"}}},
      {"SOCKET without TERMCHAR_EN a line feed does not end the read", "SOCKET", {{"ab\ncd\n", false}}, false, 6,
       {{VI_SUCCESS_MAX_CNT, "ab\ncd\n"}}},
      {"SOCKET END means nothing on a stream", "SOCKET", {{"ab", true}}, false, 10, {{VI_ERROR_TMO, "ab"}}},
      {"SOCKET peer closes", "SOCKET", {{"x", false}, {"", false, VI_ERROR_CONN_LOST}}, true, 10,
       {{VI_ERROR_CONN_LOST, "x"}}},
  };
}

TEST(ScriptedReads, CompletionCodes) {
  for (const ReadCase &c : ReadCases()) {
    SCOPED_TRACE(c.name);
    Scripted s(c.pieces, c.rsrcClass);
    ASSERT_EQ(s.openStatus(), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, c.termCharEn ? VI_TRUE : VI_FALSE), VI_SUCCESS);
    for (const auto &[status, text] : c.reads) {
      // Eight guard bytes follow the requested count, and got starts at a value no read here
      // returns, so a count left unset is noticed even when nothing was read.
      std::vector<ViByte> buf(c.count + 8, 0xEE);
      ViUInt32 got = 12345;
      EXPECT_EQ(viRead(s.vi(), buf.data(), c.count, &got), status);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(buf.data()), got), text);
      for (size_t i = c.count; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << "written past the count";
    }
  }
}

TEST(ScriptedReads, SuppressEndKeepsReading) {
  // END on ab is ignored, so the read runs on into the next piece and ends at its line feed; that
  // piece has END as well, yet the status is the one for the termination character.
  Scripted s({{"ab", true}, {"cd\n", true}}, "INSTR");
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_SUPPRESS_END_EN, VI_TRUE), VI_SUCCESS);
  ASSERT_EQ(viSetAttribute(s.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  ViByte buf[16];
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(s.vi(), buf, sizeof buf, &got), VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), got), "abcd\n");
}

TEST(ScriptedIo, WritesAreRecordedAndCanFail) {
  Scripted s({}, "INSTR", QXVISA_SCRIPT_MESSAGE, {}, VI_ERROR_CONN_LOST, 5);
  ViUInt32 done = 0;
  EXPECT_EQ(viWrite(s.vi(), reinterpret_cast<const ViByte *>("*RST\n"), 5, &done), VI_SUCCESS);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(viWrite(s.vi(), reinterpret_cast<const ViByte *>("*CLS\n"), 5, &done), VI_ERROR_CONN_LOST);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(s.Written(), "*RST\n");
}

TEST(ScriptedIo, StatusBytesInTurnThenTheLastRepeats) {
  Scripted s({}, "INSTR", QXVISA_SCRIPT_MESSAGE, {0x10, 0x60});
  ViUInt16 stb = 0;
  EXPECT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x10);
  EXPECT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x60);
  EXPECT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x60);
  EXPECT_EQ(viReadSTB(s.vi(), nullptr), VI_ERROR_USER_BUF);
  EXPECT_EQ(viClear(s.vi()), VI_SUCCESS);
  EXPECT_EQ(qxvisa_ScriptClears(s.number()), 1);
}

TEST(ScriptedIo, InvalidArgumentsAndHandles) {
  Scripted s({}, "INSTR");
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(s.vi(), nullptr, 10, &got), VI_ERROR_USER_BUF);
  EXPECT_EQ(viWrite(s.vi(), nullptr, 10, &got), VI_ERROR_USER_BUF);
  ViByte b;
  EXPECT_EQ(viRead(0xBAD, &b, 1, &got), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(viWrite(0xBAD, &b, 1, &got), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(viClear(0xBAD), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(viClose(0xBAD), VI_ERROR_INV_OBJECT);
}

// The VXI-11 client over scripted wire bytes: replies chopped into single
// bytes and fragments still parse; a reply claiming more data than asked
// for is refused.
std::string U32(uint32_t v) {
  // Most significant byte first, so 4096 becomes 00 00 10 00. The explicit length below keeps the
  // zero bytes, at which a plain C string would stop.
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  return std::string(b, 4);
}
std::string ReplyBody(uint32_t xid, const std::string &results) {
  // Six header words come before the results: xid, 1 for a reply, 0 for accepted, an empty
  // verifier of two words, and 0 for success. The hostile replies further down spoil several of
  // these.
  return U32(xid) + U32(1) + U32(0) + U32(0) + U32(0) + U32(0) + results;
}
std::string Record(const std::string &body) { return U32(0x80000000u | body.size()) + body; }
// The top bit of a header marks the last fragment, so the first one leaves it clear. A 44-byte
// body splits into 22 and 22, in the middle of a 4-byte word, with headers 0x00000016 and
// 0x80000016.
std::string TwoFragments(const std::string &body) {
  const size_t half = body.size() / 2;
  return U32(static_cast<uint32_t>(half)) + body.substr(0, half) +
         U32(0x80000000u | static_cast<uint32_t>(body.size() - half)) + body.substr(half);
}
std::string CreateLinkReply() { return Record(ReplyBody(1, U32(0) + U32(7) + U32(0) + U32(4096))); }
// Gives a body without its record mark, so the caller picks one fragment or two. The default for
// claimed means the true size; another value lets the length field lie. Padding fills up to a
// multiple of 4: one byte of data gets 3 zeros, four bytes get none.
std::string ReadReply(uint32_t xid, uint32_t reason, const std::string &data, uint32_t claimed = 0xFFFFFFFF) {
  const uint32_t length = claimed == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : claimed;
  return ReplyBody(xid, U32(0) + U32(reason) + U32(length) + data + std::string((4 - data.size() % 4) % 4, '\0'));
}

TEST(ScriptedWire, Vxi11RepliesOneByteAtATime) {
  // One reply for each call to come, with xids 1, 2 and 3 for opening, reading and the status
  // byte. The reason 0x04 carries END, which is why the read ends with VI_SUCCESS.
  const std::string wire = CreateLinkReply() + TwoFragments(ReadReply(2, 0x04, "ACME,X1\n")) +
                           Record(ReplyBody(3, U32(0) + U32(0x50)));
  Scripted s(OneBytePieces(wire, false), "INSTR", QXVISA_SCRIPT_WIRE);
  ASSERT_EQ(s.openStatus(), VI_SUCCESS);
  ViByte buf[64];
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(s.vi(), buf, sizeof buf, &got), VI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), got), "ACME,X1\n");
  ViUInt16 stb = 0;
  EXPECT_EQ(viReadSTB(s.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x50);
}

TEST(ScriptedWire, StaleRepliesAreSkipped) {
  // The old reply repeats xid 1, lower than the 2 the read waits for, and is passed over. A higher
  // one is an error, as the hostile replies show with xid 9.
  const std::string wire = CreateLinkReply() + Record(ReadReply(1, 0x04, "old\n")) + Record(ReadReply(2, 0x04, "new\n"));
  Scripted s({{wire}}, "INSTR", QXVISA_SCRIPT_WIRE);
  ASSERT_EQ(s.openStatus(), VI_SUCCESS);
  ViByte buf[64];
  ViUInt32 got = 0;
  EXPECT_EQ(viRead(s.vi(), buf, sizeof buf, &got), VI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), got), "new\n");
}

struct HostileReply {
  const char *name;
  std::string reply;
  ViStatus status;
};

TEST(ScriptedWire, HostileRepliesGetAClearStatus) {
  // The well-formed headers carry xid 2, the read's own, unless the xid is the point. The
  // truncated record promises 200 bytes but brings 28, so the client waits for the rest and times
  // out, whereas the others can be refused from the bytes present. In the empty fragments, 200
  // zero headers never announce a last one, so the client has to give up by itself.
  const HostileReply kCases[] = {
      // A read of 16 bytes asks for as much as the read-ahead takes (64 KiB here).
      {"data longer than requested", Record(ReadReply(2, 0x04, std::string((64 << 10) + 100, 'x'))), VI_ERROR_IO},
      {"length lies beyond the record", Record(ReadReply(2, 0x04, "abcd", 8)), VI_ERROR_IO},
      {"huge length", Record(ReadReply(2, 0x04, "", 0x7FFFFFF0)), VI_ERROR_IO},
      {"reply to a later call", Record(ReadReply(9, 0x04, "x")), VI_ERROR_IO},
      {"not a reply", Record(U32(2) + U32(0) + std::string(40, '\0')), VI_ERROR_IO},
      {"denied", Record(U32(2) + U32(1) + U32(1) + U32(0) + U32(0)), VI_ERROR_IO},
      {"huge verifier", Record(U32(2) + U32(1) + U32(0) + U32(0) + U32(100000)), VI_ERROR_IO},
      {"truncated record", U32(0x80000000u | 200) + ReplyBody(2, U32(0)), VI_ERROR_TMO},
      {"empty fragments forever", std::string(4 * 200, '\0'), VI_ERROR_IO},
      {"garbage", std::string("\xff\xff\xff\xff garbage"), VI_ERROR_IO},
  };
  for (const HostileReply &c : kCases) {
    SCOPED_TRACE(c.name);
    Scripted s({{CreateLinkReply() + c.reply}}, "INSTR", QXVISA_SCRIPT_WIRE);
    ASSERT_EQ(s.openStatus(), VI_SUCCESS);
    std::vector<ViByte> buf(16 + 4, 0xEE);
    ViUInt32 got = 0;
    EXPECT_EQ(viRead(s.vi(), buf.data(), 16, &got), c.status);
    for (size_t i = 16; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE);
    // Once out of step the session says so instead of reading garbage.
    EXPECT_LT(viRead(s.vi(), buf.data(), 16, &got), VI_SUCCESS);
  }
}

TEST(ScriptedWire, UnknownDeviceIsNotFound) {
  Scripted s({{Record(ReplyBody(1, U32(3) + U32(0) + U32(0) + U32(0)))}}, "INSTR", QXVISA_SCRIPT_WIRE);
  EXPECT_EQ(s.openStatus(), VI_ERROR_RSRC_NFOUND);
}

TEST(ScriptedWire, WritesGoInPiecesOfMaxRecvSizeWithEndOnlyOnTheLast) {
  std::string wire = Record(ReplyBody(1, U32(0) + U32(7) + U32(0) + U32(1024)));  // maxRecvSize 1024
  // The replies accept 1024, 1024 and 452 bytes, which add up to the 2500 written.
  for (uint32_t xid = 2; xid <= 4; ++xid) wire += Record(ReplyBody(xid, U32(0) + U32(xid == 4 ? 452 : 1024)));
  Scripted s({{wire}}, "INSTR", QXVISA_SCRIPT_WIRE);
  ASSERT_EQ(s.openStatus(), VI_SUCCESS);
  const std::string data(2500, 'd');
  ViUInt32 done = 0;
  EXPECT_EQ(viWrite(s.vi(), reinterpret_cast<const ViByte *>(data.data()), 2500, &done), VI_SUCCESS);
  EXPECT_EQ(done, 2500u);
  // Find the flags word of each device_write call in what was written.
  const std::string written = s.Written();
  std::vector<uint32_t> flags;
  size_t at = 0;
  while (at + 4 <= written.size()) {
    const auto word = [&](size_t i) {
      return (static_cast<uint32_t>(static_cast<unsigned char>(written[i])) << 24) |
             (static_cast<uint32_t>(static_cast<unsigned char>(written[i + 1])) << 16) |
             (static_cast<uint32_t>(static_cast<unsigned char>(written[i + 2])) << 8) |
             static_cast<uint32_t>(static_cast<unsigned char>(written[i + 3]));
    };
    const uint32_t length = word(at) & 0x7FFFFFFF;
    // Skips the 4-byte record mark: the procedure is the sixth word of the call, at offset 20, and
    // 11 is device_write. Its arguments start after the 40-byte header, with the flags as the
    // fourth word, 12 bytes in; 0x08 there is END.
    if (word(at + 4 + 20) == 11) flags.push_back(word(at + 4 + 40 + 12));
    at += 4 + length;
  }
  EXPECT_EQ(flags, (std::vector<uint32_t>{0, 0, 0x08}));
}

}  // namespace
