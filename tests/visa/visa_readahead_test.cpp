// The read-ahead of our VISA layer over scripted wire bytes: a VXI-11
// device_read asks for more than the viRead, the rest serves the next reads
// under the same END and termination character rules; a write or viClear
// drops it, the status byte shows it; a long message's next part is asked
// for ahead and never lost. Over SOCKET what was received and not taken
// goes at viClear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proto/vxi11.h"
#include "support/script_peer.h"

namespace {

std::string U32(uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  return std::string(b, 4);
}
uint32_t Word(const std::string &bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}
std::string Record(const std::string &body) { return U32(0x80000000u | static_cast<uint32_t>(body.size())) + body; }
std::string Reply(uint32_t xid, const std::string &results) {
  return Record(U32(xid) + U32(1) + U32(0) + U32(0) + U32(0) + U32(0) + results);
}
// create_link (xid 1): lid 7, no abort port, maxRecvSize 4096: reads ask for 64 KiB.
std::string LinkReply() { return Reply(1, U32(0) + U32(7) + U32(0) + U32(4096)); }
std::string ReadReply(uint32_t xid, uint32_t reason, const std::string &data) {
  return Reply(xid, U32(0) + U32(reason) + U32(static_cast<uint32_t>(data.size())) + data +
                        std::string((4 - data.size() % 4) % 4, '\0'));
}
std::string WriteReply(uint32_t xid, uint32_t size) { return Reply(xid, U32(0) + U32(size)); }
std::string StbReply(uint32_t xid, uint32_t stb) { return Reply(xid, U32(0) + U32(stb)); }
std::string ErrorReply(uint32_t xid) { return Reply(xid, U32(0)); }

struct Call {
  uint32_t proc;
  uint32_t requestSize;  // device_read only
};

// The calls in what the client wrote, after create_link.
std::vector<Call> Calls(const std::string &written) {
  std::vector<Call> calls;
  for (size_t at = 0; at + 28 <= written.size();) {
    const uint32_t length = Word(written, at) & 0x7FFFFFFFu;
    const uint32_t proc = Word(written, at + 4 + 20);
    if (proc != vxi11::kCreateLink) calls.push_back({proc, proc == vxi11::kDeviceRead ? Word(written, at + 48) : 0});
    at += 4 + length;
  }
  return calls;
}
size_t Count(const std::vector<Call> &calls, uint32_t proc) {
  size_t n = 0;
  for (const Call &c : calls) n += c.proc == proc;
  return n;
}

class Wire {
 public:
  explicit Wire(const std::string &bytes, const char *rsrcClass = "INSTR") : bytes_(bytes) {
    chunk_ = {bytes_.data(), bytes_.size(), VI_FALSE, VI_SUCCESS};
    qxvisa_Script script{QXVISA_SCRIPT_WIRE, &chunk_, 1, nullptr, 0, VI_SUCCESS, 0};
    number_ = qxvisa_RegisterScript(&script);
    viOpenDefaultRM(&rm_);
    const std::string name = "QXMEM::" + std::to_string(number_) + "::" + rsrcClass;
    open_ = viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi_);
    viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 300);
  }
  ~Wire() {
    viClose(rm_);
    qxvisa_UnregisterScript(number_);
  }
  ViSession vi() const { return vi_; }
  ViStatus open() const { return open_; }
  std::string Written() const {
    std::string out(static_cast<size_t>(qxvisa_ScriptWritten(number_, nullptr, 0)), '\0');
    qxvisa_ScriptWritten(number_, out.data(), out.size());
    return out;
  }
  // One viRead of `count` bytes: its status and text.
  std::pair<ViStatus, std::string> Read(ViUInt32 count) {
    std::vector<ViByte> buf(count + 4, 0xEE);
    ViUInt32 got = 0;
    const ViStatus status = viRead(vi_, buf.data(), count, &got);
    for (size_t i = count; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xEE) << "written past the count";
    return {status, std::string(reinterpret_cast<char *>(buf.data()), got)};
  }
  ViStatus Write(const std::string &text) {
    ViUInt32 done = 0;
    return viWrite(vi_, reinterpret_cast<const ViByte *>(text.data()), static_cast<ViUInt32>(text.size()), &done);
  }

 private:
  std::string bytes_;
  qxvisa_ScriptChunk chunk_{};
  int number_ = 0;
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViStatus open_ = VI_ERROR_SYSTEM_ERROR;
};

using Reads = std::vector<std::pair<ViStatus, std::string>>;

// The small reads of a block header and its data come from one device_read.
TEST(Vxi11ReadAhead, SmallReadsShareOneDeviceRead) {
  Wire w(LinkReply() + ReadReply(2, vxi11::kReasonEnd, "#15hel\nlo\n"));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  const Reads expected = {{VI_SUCCESS_MAX_CNT, "#"},
                          {VI_SUCCESS_MAX_CNT, "1"},
                          {VI_SUCCESS_MAX_CNT, "5"},
                          {VI_SUCCESS_MAX_CNT, "hel\nl"},
                          {VI_SUCCESS, "o\n"}};
  for (const auto &[status, text] : expected) EXPECT_EQ(w.Read(text == "o\n" ? 8 : text.size()), std::make_pair(status, text));
  const std::vector<Call> calls = Calls(w.Written());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].requestSize, 64u << 10);
}

struct BufferedCase {
  const char *name;
  uint32_t reason;  // of the one reply
  std::string data;
  bool termChar;
  bool suppressEnd;
  std::vector<ViUInt32> counts;
  Reads reads;
};

// END and the termination character end a read from the buffer exactly as
// they end one from the device.
TEST(Vxi11ReadAhead, EndAndTerminationCharacterFromTheBuffer) {
  const BufferedCase cases[] = {
      {"termination character inside, END at the last byte", vxi11::kReasonEnd, "ab\ncd\n", true, false, {1, 16, 16},
       {{VI_SUCCESS_MAX_CNT, "a"}, {VI_SUCCESS_TERM_CHAR, "b\n"}, {VI_SUCCESS, "cd\n"}}},
      // A device should stop at the termination character; one that does not
      // still ends the read there.
      {"reply past the termination character", vxi11::kReasonEnd, "ab\ncd\n", true, false, {16, 16},
       {{VI_SUCCESS_TERM_CHAR, "ab\n"}, {VI_SUCCESS, "cd\n"}}},
      {"termination character not enabled", vxi11::kReasonEnd, "ab\ncd\n", false, false, {4, 16},
       {{VI_SUCCESS_MAX_CNT, "ab\nc"}, {VI_SUCCESS, "d\n"}}},
      {"count ends exactly at END", vxi11::kReasonEnd, "abcd", false, false, {2, 2},
       {{VI_SUCCESS_MAX_CNT, "ab"}, {VI_SUCCESS, "cd"}}},
      {"reply without END: the count ends the read", 0, "abcdef", false, false, {2, 4},
       {{VI_SUCCESS_MAX_CNT, "ab"}, {VI_SUCCESS_MAX_CNT, "cdef"}}},
  };
  for (const BufferedCase &c : cases) {
    SCOPED_TRACE(c.name);
    Wire w(LinkReply() + ReadReply(2, c.reason, c.data));
    ASSERT_EQ(w.open(), VI_SUCCESS);
    viSetAttribute(w.vi(), VI_ATTR_TERMCHAR_EN, c.termChar ? VI_TRUE : VI_FALSE);
    for (size_t i = 0; i < c.reads.size(); ++i) EXPECT_EQ(w.Read(c.counts[i]), c.reads[i]);
    EXPECT_EQ(Count(Calls(w.Written()), vxi11::kDeviceRead), 1u);
  }
}

// With VI_ATTR_SUPPRESS_END_EN an END in the buffer does not end the read:
// the next device_read continues it.
TEST(Vxi11ReadAhead, SuppressedEndReadsOnFromTheDevice) {
  Wire w(LinkReply() + ReadReply(2, vxi11::kReasonEnd, "abc") + ReadReply(3, vxi11::kReasonEnd, "de\n"));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  viSetAttribute(w.vi(), VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
  viSetAttribute(w.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE);
  EXPECT_EQ(w.Read(1), std::make_pair(VI_SUCCESS_MAX_CNT, std::string("a")));
  EXPECT_EQ(w.Read(16), std::make_pair(VI_SUCCESS_TERM_CHAR, std::string("bcde\n")));
}

// A write or a device clear drops the rest of a response read ahead: the next
// read gets the new answer, never the stale tail.
TEST(Vxi11ReadAhead, WriteAndClearDropTheBuffer) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "viClear" : "viWrite");
    Wire w(LinkReply() + ReadReply(2, vxi11::kReasonEnd, "old answer\n") +
           (clear ? ErrorReply(3) : WriteReply(3, 6)) + ReadReply(4, vxi11::kReasonEnd, "new\n"));
    ASSERT_EQ(w.open(), VI_SUCCESS);
    EXPECT_EQ(w.Read(3), std::make_pair(VI_SUCCESS_MAX_CNT, std::string("old")));
    EXPECT_EQ(clear ? viClear(w.vi()) : w.Write("*IDN?\n"), VI_SUCCESS);
    EXPECT_EQ(w.Read(64), std::make_pair(VI_SUCCESS, std::string("new\n")));
  }
}

// Bytes read ahead are a message available: the status byte says so until
// they are taken.
TEST(Vxi11ReadAhead, StatusByteShowsBufferedInput) {
  Wire w(LinkReply() + ReadReply(2, vxi11::kReasonEnd, "abc\n") + StbReply(3, 0x04) + StbReply(4, 0x04));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  EXPECT_EQ(w.Read(1).second, "a");
  ViUInt16 stb = 0;
  ASSERT_EQ(viReadSTB(w.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x14);
  EXPECT_EQ(w.Read(16), std::make_pair(VI_SUCCESS, std::string("bc\n")));
  ASSERT_EQ(viReadSTB(w.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x04);
}

// A reply that fills the device's buffer without END: the next part is
// asked for before the caller wants it, and arrives whole whatever comes
// next.
std::string Part(char c) { return std::string(4096, c); }

TEST(Vxi11ReadAhead, NextPartOfALongMessageIsAskedForAhead) {
  Wire w(LinkReply() + ReadReply(2, 0, Part('a')) + ReadReply(3, vxi11::kReasonEnd, "tail\n"));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  EXPECT_EQ(w.Read(10).second, std::string(10, 'a'));
  EXPECT_EQ(Count(Calls(w.Written()), vxi11::kDeviceRead), 2u);  // the second went out with the first part
  EXPECT_EQ(w.Read(5000), std::make_pair(VI_SUCCESS, std::string(4086, 'a') + "tail\n"));
  EXPECT_EQ(Count(Calls(w.Written()), vxi11::kDeviceRead), 2u);
}

TEST(Vxi11ReadAhead, StatusQueryTakesTheNextPartIntoTheBuffer) {
  Wire w(LinkReply() + ReadReply(2, 0, Part('a')) + ReadReply(3, vxi11::kReasonEnd, "tail\n") + StbReply(4, 0));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  EXPECT_EQ(w.Read(10).second, std::string(10, 'a'));
  ViUInt16 stb = 0;
  ASSERT_EQ(viReadSTB(w.vi(), &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 0x10);
  EXPECT_EQ(w.Read(5000), std::make_pair(VI_SUCCESS, std::string(4086, 'a') + "tail\n"));
}

TEST(Vxi11ReadAhead, WriteSkipsTheNextPartOfAnAbandonedMessage) {
  Wire w(LinkReply() + ReadReply(2, 0, Part('a')) + ReadReply(3, 0, Part('b')) + WriteReply(4, 6) +
         ReadReply(5, vxi11::kReasonEnd, "new\n"));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  EXPECT_EQ(w.Read(10).second, std::string(10, 'a'));
  EXPECT_EQ(w.Write("*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(w.Read(64), std::make_pair(VI_SUCCESS, std::string("new\n")));
}

// A reply short of the device's buffer (the device had no more yet) is not
// followed by a read ahead of time.
TEST(Vxi11ReadAhead, NoReadAheadOfTimeAfterAShortReply) {
  Wire w(LinkReply() + ReadReply(2, 0, "abcdef"));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  EXPECT_EQ(w.Read(2).second, "ab");
  EXPECT_EQ(Count(Calls(w.Written()), vxi11::kDeviceRead), 1u);
}

// A large read asks for what it needs and receives straight into the buffer.
TEST(Vxi11ReadAhead, LargeReadAsksForWhatItNeeds) {
  const std::string data((100 << 10), 'x');
  Wire w(LinkReply() + ReadReply(2, vxi11::kReasonEnd, data));
  ASSERT_EQ(w.open(), VI_SUCCESS);
  EXPECT_EQ(w.Read(static_cast<ViUInt32>(data.size())), std::make_pair(VI_SUCCESS, data));
  const std::vector<Call> calls = Calls(w.Written());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].requestSize, data.size());
}

// SOCKET: what was received and not taken yet is dropped by viClear.
TEST(SocketReadAhead, ClearDropsWhatWasReceived) {
  Wire w("first answer\nsecond\n", "SOCKET");
  ASSERT_EQ(w.open(), VI_SUCCESS);
  viSetAttribute(w.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE);
  EXPECT_EQ(w.Read(5), std::make_pair(VI_SUCCESS_MAX_CNT, std::string("first")));
  EXPECT_EQ(viClear(w.vi()), VI_SUCCESS);
  EXPECT_EQ(w.Read(64).first, VI_ERROR_TMO);
}

// SOCKET binary data in pieces: the pieces are exact whatever the stage took.
TEST(SocketReadAhead, BinaryPiecesAreExact) {
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + 7);
  Wire w(data + "\n", "SOCKET");
  ASSERT_EQ(w.open(), VI_SUCCESS);
  viSetAttribute(w.vi(), VI_ATTR_TERMCHAR_EN, VI_FALSE);
  std::string got;
  for (ViUInt32 piece : {1u, 9u, 100000u, 65536u, 134454u}) {
    const auto [status, text] = w.Read(piece);
    EXPECT_EQ(status, VI_SUCCESS_MAX_CNT);
    got += text;
  }
  EXPECT_EQ(got, data);
  viSetAttribute(w.vi(), VI_ATTR_TERMCHAR_EN, VI_TRUE);
  EXPECT_EQ(w.Read(8), std::make_pair(VI_SUCCESS_TERM_CHAR, std::string("\n")));
}

}  // namespace
