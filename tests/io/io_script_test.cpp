// The I/O layer and the block readers against a scripted in-memory peer: exact
// bytes written, responses delivered in arbitrary pieces, and hostile answers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "common/host.h"

#include "tests/io/io_support.h"

namespace iotest {
namespace {

// Plays prepared answers to the I/O layer through a ScriptedSession and reads back with Written()
// what was sent. An answer is a list of chunks, each with its bytes, a flag for the end of the
// message and, for a failing read, a status. ScriptTest runs its cases as SOCKET and as INSTR
// because they differ in what ends a message: missing bytes give a time-out on the first and an
// unexpected response on the second. Many cases queue one more message and read it last, which
// shows that nothing of the response before it was left behind.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Splits `text` into chunks of `piece` bytes (the last one may be shorter).
std::vector<Chunk> Pieces(const std::string &text, size_t piece, bool endLast = true) {
  std::vector<Chunk> chunks;
  // "hello" in pieces of 2 becomes "he", "ll" and "o"; substr shortens the last one by itself.
  for (size_t i = 0; i < text.size(); i += piece) chunks.push_back({text.substr(i, piece), false});
  // Only the last chunk ends the message, so all of them form one response. Without endLast the
  // message stays open. The check for empty is needed because back() is undefined on an empty
  // vector.
  if (endLast && !chunks.empty()) chunks.back().end = true;
  return chunks;
}

// The bytes as they lie in memory, in the order of the host. The explicit length keeps zero bytes,
// at which a plain C string would stop.
std::string Bytes(const void *data, size_t n) { return std::string(static_cast<const char *>(data), n); }

class ScriptTest : public ::testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(Both, ScriptTest, ::testing::Values(Kind::Socket, Kind::Instr),
                         [](const auto &info) { return std::string(KindName(info.param)); });

// ---------------------------------------------------------------------------
// Writes
// ---------------------------------------------------------------------------
TEST_P(ScriptTest, WriteAppliesTheLineFeedRule) {
  const bool socket = GetParam() == Kind::Socket;
  // 7 characters of header and 4993 of filler make exactly 5000.
  const std::string longCommand = "SYST:X " + Repeat('A', 5000 - 7);
  struct Row {
    std::string command;
    std::string socketBytes;
    // On INSTR the interface marks the end of the message, so no line feed is added. A command
    // that brings its own is sent unchanged on both transports, never with two.
    std::string instrBytes;
  } rows[] = {
      {"*RST", "*RST\n", "*RST"},
      {"*CLS\n", "*CLS\n", "*CLS\n"},
      {Repeat('B', 4091), Repeat('B', 4091) + "\n", Repeat('B', 4091)},
      {longCommand, longCommand + "\n", longCommand},
  };
  for (const Row &row : rows) {
    // A new session for each row, so that Written() holds this one command.
    ScriptedSession session(GetParam(), {});
    ASSERT_EQ(session.status(), VI_SUCCESS);
    EXPECT_EQ(VkCore_Write(session.vi(), row.command.c_str()), VI_SUCCESS);
    EXPECT_EQ(session.Written(), socket ? row.socketBytes : row.instrBytes) << row.command.size();
  }
}

TEST_P(ScriptTest, EmptyOrNullCommandIsRefusedWithoutRecording) {
  ScriptedSession session(GetParam(), {});
  EXPECT_EQ(VkCore_Write(session.vi(), ""), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(VkCore_Write(session.vi(), nullptr), VK_ERROR_INVALID_VALUE);
  // No error is recorded for a refused command; the return value is the only sign of it.
  EXPECT_EQ(TakeError(session.vi()).primary, 0);
  EXPECT_EQ(session.Written(), "");
}

// ---------------------------------------------------------------------------
// Queries into a caller buffer
// ---------------------------------------------------------------------------
TEST_P(ScriptTest, QueryBufferMustBeLongerThanTheResponse) {
  // The line feed counts against the buffer as well: 62 characters and a line feed are 63 bytes
  // and fit into 64 with the terminator, while 63 characters and a line feed fill all 64 and are
  // refused.
  struct Row {
    std::string response;
    ViStatus status;
    std::string text;
  } rows[] = {
      {Repeat('x', 62) + "\n", VI_SUCCESS, Repeat('x', 62)},
      {Repeat('y', 63) + "\n", VK_ERROR_UNEXPECTED_RESPONSE, ""},
      {"  42 \n", VI_SUCCESS, "42"},
  };
  for (const Row &row : rows) {
    ScriptedSession session(GetParam(), {{row.response, true}});
    char buffer[64];
    ViInt32 length = -1;
    EXPECT_EQ(VkCore_Query(session.vi(), "X?", VI_TRUE, 64, buffer, &length), row.status);
    if (row.status == VI_SUCCESS) {
      EXPECT_EQ(std::string(buffer), row.text);
      // The length is that of the trimmed text: "  42 " gives 2.
      EXPECT_EQ(length, static_cast<ViInt32>(row.text.size()));
    } else {
      const ErrorInfo e = TakeError(session.vi());
      EXPECT_EQ(e.primary, VK_ERROR_UNEXPECTED_RESPONSE);
      EXPECT_EQ(e.text.rfind("Unexpected response on query 'X?', longer than maximum 64 bytes: ' " + Repeat('y', 63) +
                                 "...' The response probably comes from a previous not completely read-out response",
                             0),
                0u)
          << e.text;
    }
  }
}

TEST_P(ScriptTest, QueryTimeoutKeepsTheFirstReadReport) {
  // With no answers in the script, every read ends in the time-out.
  ScriptedSession session(GetParam(), {});
  char buffer[64];
  EXPECT_EQ(VkCore_Query(session.vi(), "  *IDN? ", VI_TRUE, 64, buffer, nullptr), VI_ERROR_TMO);
  EXPECT_EQ(VkCore_Query(session.vi(), "SECOND?", VI_TRUE, 64, buffer, nullptr), VI_ERROR_TMO);
  const ErrorInfo e = TakeError(session.vi());
  EXPECT_EQ(e.primary, VI_ERROR_TMO);
  // Neither of the two commands is named: the report comes from the read, and the query above it
  // does not replace it with one of its own.
  EXPECT_EQ(e.text,
            "VkCoreInt_Read VISA Read resulted in timeout. This usually means the instrument is not "
            "responding to a query. Current VISA timeout is set to 2000 ms. You can change it with the "
            "quenrix_SetVisaTimeout.");
}

// Every operation that reads a response of unknown length leaves the read's
// own report, without the caller's name or command: later reports of the same
// time-out keep the first one.
TEST_P(ScriptTest, TimeoutOfAReadOfUnknownLengthIsToldByTheRead) {
  const bool socket = GetParam() == Kind::Socket;
  const std::string readReport =
      "VkCore_ReadViStringUnknownLength VISA Read resulted in timeout. This usually means the instrument is not "
      "responding to a query. Current VISA timeout is set to 2000 ms. You can change it with the "
      "quenrix_SetVisaTimeout.";
  struct Row {
    const char *name;
    std::vector<Chunk> answers;
    // The status clear ends in this time-out only on SOCKET, so INSTR leaves that row out.
    bool socketOnly;
    // Makes the call, releases what it may have handed out and returns only the status, so that
    // functions with different parameters fit one table.
    std::function<ViStatus(ViSession)> run;
  } rows[] = {
      {"unknown-length query", {}, false,
       [](ViSession vi) {
         char *text = nullptr;
         const ViStatus status = VkCore_QueryViStringUnknownLength(vi, "  CAT? ", &text);
         // Also correct after the time-out: the pointer starts as null, and freeing null does
         // nothing.
         std::free(text);
         return status;
       }},
      {"unknown-length read", {}, false,
       [](ViSession vi) {
         char *text = nullptr;
         ViInt64 length = 0;
         const ViStatus status = VkCore_ReadViStringUnknownLength(vi, VI_TRUE, &text, &length);
         std::free(text);
         return status;
       }},
      {"text read", {}, false,
       [](ViSession vi) {
         char *text = nullptr;
         const ViStatus status = VkCore_ReadViString(vi, &text);
         std::free(text);
         return status;
       }},
      {"options query", {}, false, [](ViSession vi) { return VkCore_QueryOptions(vi, "", 3); }},
      {"text answer to an array query", {{"1,2", false}}, false,
       [](ViSession vi) {
         ViReal64 *array = nullptr;
         ViInt32 count = 0;
         const ViStatus status = QueryFloatArray(vi, "TRAC?", 0, '\0', nullptr, &array, &count);
         std::free(array);
         return status;
       }},
      {"status clear", {}, true, [](ViSession vi) { return VkCoreInt_ClearStatus(vi); }},
  };
  for (const Row &row : rows) {
    if (row.socketOnly && !socket) continue;
    ScriptedSession session(GetParam(), row.answers);
    ASSERT_EQ(session.status(), VI_SUCCESS);
    EXPECT_EQ(row.run(session.vi()), VI_ERROR_TMO) << row.name;
    const ErrorInfo e = TakeError(session.vi());
    EXPECT_EQ(e.primary, VI_ERROR_TMO) << row.name;
    // The same text for every row, whichever function was called.
    EXPECT_EQ(e.text, readReport) << row.name;
  }
}

TEST_P(ScriptTest, ScalarQueriesConvertTextAndBlocks) {
  float single = 1.5f;
  // One digit of length, which is 4, then the four bytes of the float. 1.5 is exact in single
  // precision, so widening it changes nothing.
  const std::string block = "#14" + Bytes(&single, 4) + "\n";
  // The answers are used up in the order of the queries below: decimal text, hexadecimal text, a
  // block, and a boolean with spaces around it.
  ScriptedSession session(GetParam(), {{"17\n", true}, {"#H1F\n", true}, {block, true}, {" ON \n", true}});
  ViInt32 i = 0;
  ViReal64 r = 0;
  ViBoolean b = 0;
  EXPECT_EQ(VkCore_QueryViInt32(session.vi(), "A?", &i), VI_SUCCESS);
  EXPECT_EQ(i, 17);
  EXPECT_EQ(VkCore_QueryViInt32(session.vi(), "B?", &i), VI_SUCCESS);
  // #H1F is 1 * 16 + 15. It begins with a hash like a block but is a number.
  EXPECT_EQ(i, 31);
  EXPECT_EQ(VkCore_QueryViReal64(session.vi(), "C?", &r), VI_SUCCESS);
  EXPECT_EQ(r, 1.5);
  EXPECT_EQ(VkCore_QueryViBoolean(session.vi(), "D?", &b), VI_SUCCESS);
  EXPECT_EQ(b, VI_TRUE);
}

// ---------------------------------------------------------------------------
// Responses of unknown length
// ---------------------------------------------------------------------------
TEST_P(ScriptTest, UnknownLengthResponseInAnyPieces) {
  // With its line feed the response has 3000 bytes: 3000 chunks of one byte, or 1024, 1024 and
  // 952, or a single chunk when the piece is larger than the response.
  const std::string body = Repeat('a', 2999);
  for (size_t piece : {size_t{1}, size_t{7}, size_t{1024}, size_t{5000}}) {
    ScriptedSession session(GetParam(), Pieces(body + "\n", piece));
    char *text = nullptr;
    ASSERT_EQ(VkCore_QueryViStringUnknownLength(session.vi(), "Q?", &text), VI_SUCCESS) << piece;
    EXPECT_EQ(std::string(text), body);
    std::free(text);
  }
}

TEST_P(ScriptTest, UnknownLengthReadKeepsTheLengthOfWhatCame) {
  ScriptedSession session(GetParam(), {{Repeat('z', 3000), true}});
  // The response has no line feed. With this setting off, the end of the message is enough to
  // complete it on INSTR.
  session.s()->assureResponseEndWithLf = VI_FALSE;
  char *text = nullptr;
  ViInt64 length = 0;
  const ViStatus status = VkCore_ReadViStringUnknownLength(session.vi(), VI_FALSE, &text, &length);
  // Over a socket nothing marks the end: the time-out ends the read and no text is handed out.
  if (GetParam() == Kind::Instr) {
    ASSERT_EQ(status, VI_SUCCESS);
    EXPECT_EQ(length, 3000);
    EXPECT_EQ(std::strlen(text), 3000u);
  } else {
    EXPECT_EQ(status, VI_ERROR_TMO);
    EXPECT_EQ(text, nullptr);
  }
  // On the socket the pointer is null here, which free accepts.
  std::free(text);
}

TEST_P(ScriptTest, QueryViStringReportsTheSizeNeeded) {
  ScriptedSession session(GetParam(), {{"hello world\n", true}, {"hi\n", true}});
  char buffer[6];
  ViInt32 length = 0;
  // A positive return is no error but the size needed: 11 characters and the terminator. The
  // buffer of 6 gets the first 5 and a terminator, and the length tells the full 11.
  EXPECT_EQ(VkCore_QueryViString(session.vi(), "A?", sizeof buffer, buffer, &length), 12);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(length, 11);
  // The part of the first response that did not fit has been read as well, so this query gets its
  // own answer.
  EXPECT_EQ(VkCore_QueryViString(session.vi(), "B?", sizeof buffer, buffer, &length), VI_SUCCESS);
  EXPECT_STREQ(buffer, "hi");
  EXPECT_EQ(length, 2);
}

TEST_P(ScriptTest, ReadUpToCharacterStopsAtTheStopCharacter) {
  ScriptedSession session(GetParam(), {{"0,1.5,2.5\n", true}, {"abcdef\n", true}, {"next\n", true}});
  char field[8];
  ViInt32 count = 0;
  EXPECT_EQ(VkCore_ReadUpToCharacter(session.vi(), ',', sizeof field, field, &count), VI_SUCCESS);
  // The stop character is read and counted too: "0," gives 2.
  EXPECT_EQ(count, 2);
  // Compared by count, so the check does not depend on a terminator after the field.
  EXPECT_EQ(std::string(field, 2), "0,");
  char *rest = nullptr;
  EXPECT_EQ(VkCore_ReadViString(session.vi(), &rest), VI_SUCCESS);
  // Reading stopped right behind the comma, so the rest of the same message is still there for the
  // next read.
  EXPECT_STREQ(rest, "1.5,2.5");
  std::free(rest);
  // Only 4 characters are allowed and the message has no comma at all, so the read has to fail.
  EXPECT_EQ(VkCore_ReadUpToCharacter(session.vi(), ',', 4, field, &count), VK_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(TakeError(session.vi()).text, "VkCore_ReadUpToCharacter: The required stop character was not read");
  // The tail of the refused message is gone: the next read has its own answer.
  EXPECT_EQ(VkCore_ReadViString(session.vi(), &rest), VI_SUCCESS);
  EXPECT_STREQ(rest, "next");
  std::free(rest);
}

// ---------------------------------------------------------------------------
// Flushing
// ---------------------------------------------------------------------------
TEST_P(ScriptTest, FlushOfEndlessJunkEndsWithItsReport) {
  // The chunks carry neither a line feed nor an end mark, so only the flush's own bound can stop
  // it. 1 MiB is too much for the limited flush; the unlimited one gets 32 MiB, both in chunks of
  // 64 KiB.
  for (ViBoolean unlimited : {VI_FALSE, VI_TRUE}) {
    // The unlimited flush is bounded by the VISA time-out: 0 here.
    ScriptedSession session(GetParam(), Pieces(Repeat('j', unlimited ? 32u << 20 : 1u << 20), 65536, false));
    if (unlimited) viSetAttribute(session.vi(), VI_ATTR_TMO_VALUE, 0);
    EXPECT_EQ(FlushJunkData(session.vi(), unlimited), VK_ERROR_UNEXPECTED_RESPONSE);
    EXPECT_EQ(TakeError(session.vi()).text,
              "FlushJunkData: data length is too big to be completely read from the instrument.");
  }
}

TEST_P(ScriptTest, FlushEndsAtTheEndOfTheMessage) {
  // The junk is one complete message of 10001 bytes. The flush must stop at its end and leave the
  // next message alone, even though that is already waiting.
  ScriptedSession session(GetParam(), {{Repeat('j', 10000) + "\n", true}, {"next\n", true}});
  EXPECT_EQ(FlushJunkData(session.vi(), VI_FALSE), VI_SUCCESS);
  char *text = nullptr;
  EXPECT_EQ(VkCore_ReadViString(session.vi(), &text), VI_SUCCESS);
  EXPECT_STREQ(text, "next");
  std::free(text);
}

// ---------------------------------------------------------------------------
// Binary blocks
// ---------------------------------------------------------------------------
struct BlockRow {
  const char *name;
  std::string response;
  ViStatus status;
  // Compared only on success; rows that fail hold 0 here.
  ViInt32 kind;
  std::string data;   // on success
  const char *error;  // start of the elaboration on failure, or null
};

// Reads one response, cut into chunks of the given size, with text accepted as well as blocks. The
// message queued behind it is read only after a success, since a refused response does not promise
// where the input stands. The outputs must be reset on failure.
void CheckBlock(Kind kind, const BlockRow &row, size_t piece) {
  std::vector<Chunk> chunks = Pieces(row.response, piece);
  chunks.push_back({"after\n", true});
  ScriptedSession session(kind, chunks);
  // The outputs start with values no correct call leaves behind: a pointer that is not null and
  // lengths of -1.
  char *data = reinterpret_cast<char *>(1);
  ViInt32 k = -1;
  ViInt64 length = -1;
  const ViStatus status = ReadBinaryDataBlock(session.vi(), VI_FALSE, &k, &data, &length);
  EXPECT_EQ(status, row.status) << row.name << " piece " << piece;
  if (row.status >= VI_SUCCESS) {
    EXPECT_EQ(k, row.kind) << row.name;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), row.data) << row.name;
    // One zero byte follows the data and is not counted in the length: for "hello" the length is 5
    // and data[5] is zero.
    if (length > 0) {
      EXPECT_EQ(data[length], '\0');
    }
    // The line feed after the block is gone: the next message reads cleanly.
    char *next = nullptr;
    EXPECT_EQ(VkCore_ReadViString(session.vi(), &next), VI_SUCCESS) << row.name;
    // A failed EXPECT does not leave the function, so the pointer may still be null here.
    if (next) {
      EXPECT_STREQ(next, "after") << row.name;
    }
    std::free(next);
  } else {
    EXPECT_EQ(data, nullptr) << row.name;
    EXPECT_EQ(length, 0) << row.name;
    if (row.error) {
      EXPECT_EQ(TakeError(session.vi()).text.rfind(row.error, 0), 0u) << row.name;
    }
  }
  std::free(data);
  ViUInt16 termchar = 0;
  // Checked after failures too. A block may contain line feeds, so reading up to the termination
  // character cannot stay on during its data; whichever way the read ends, the attribute must have
  // its usual value again.
  viGetAttribute(session.vi(), VI_ATTR_TERMCHAR_EN, &termchar);
  EXPECT_EQ(termchar, kind == Kind::Socket ? VI_TRUE : VI_FALSE) << row.name;
}

TEST_P(ScriptTest, BlockForms) {
  // Twelve bytes with a line feed and a hash among them, neither of which may end the block or
  // start another.
  const std::string twelve = "0123456789\n#";
  // After the hash comes the number of length digits and then the length, so #15 announces 5 bytes
  // and #9000000003 announces 3. Brackets hold a length of any number of digits, but only digits:
  // -5 is refused. A hash followed by H is a number and comes back as text with its hash.
  const BlockRow rows[] = {
      {"definite", "#15hello\n", VI_SUCCESS, VK_BLOCK_DEFINITE, "hello", nullptr},
      {"definite with LF inside", "#16he\nllo\n", VI_SUCCESS, VK_BLOCK_DEFINITE, "he\nllo", nullptr},
      {"empty definite", "#10\n", VI_SUCCESS, VK_BLOCK_DEFINITE, "", nullptr},
      {"bracketed", "#(12)" + twelve + "\n", VI_SUCCESS, VK_BLOCK_DEFINITE, twelve, nullptr},
      {"nine digits", "#9000000003abc\n", VI_SUCCESS, VK_BLOCK_DEFINITE, "abc", nullptr},
      {"text", "1.5,2.5\n", VI_SUCCESS, VK_BLOCK_TEXT, "1.5,2.5", nullptr},
      {"hex number", "#H1F\n", VI_SUCCESS, VK_BLOCK_TEXT, "#H1F", nullptr},
      {"too long", "#(3000000000)\n", VK_ERROR_LENGTH_EXCEEDED, 0, "",
       "ReadBinaryDataBlock: parsed length 3000000000 is bigger than maximum supported length of Int32 Max "
       "2147483646 bytes"},
      {"bad digits", "#3a12\n", VK_ERROR_UNEXPECTED_RESPONSE, 0, "",
       "VkCore_ReadBlockHeader: Invalid length 'a12' in a binary data header"},
      {"bracket never closed", "#(" + Repeat('1', 150) + "\n", VK_ERROR_UNEXPECTED_RESPONSE, 0, "",
       "VkCore_ReadUpToCharacter: The required stop character was not read"},
      {"negative bracket", "#(-5)hello\n", VK_ERROR_UNEXPECTED_RESPONSE, 0, "",
       "VkCore_ReadBlockHeader: Invalid length '-5' in a binary data header"},
  };
  // Single bytes split the header at every place, 3 splits header and data unevenly, and 4096
  // delivers the whole response at once.
  for (const BlockRow &row : rows)
    for (size_t piece : {size_t{1}, size_t{3}, size_t{4096}}) CheckBlock(GetParam(), row, piece);
}

TEST_P(ScriptTest, EmptyLineIsAnEmptyResponse) {
  ScriptedSession session(GetParam(), {{"\n", true}});
  char *data = nullptr;
  ViInt32 kind = 0;
  ViInt64 length = 0;
  ASSERT_EQ(ReadBinaryDataBlock(session.vi(), VI_FALSE, &kind, &data, &length), VI_SUCCESS);
  // Not the same as the empty block #10, which is a definite block of length 0. A lone line feed
  // has a kind of its own, and its length of 1 counts the line feed.
  EXPECT_EQ(kind, VK_BLOCK_EMPTY);
  EXPECT_EQ(length, 1);
  std::free(data);
}

TEST_P(ScriptTest, TextWhereABlockIsRequiredIsQuoted) {
  ScriptedSession session(GetParam(), {{"  ERROR: no such file, really not\n", true}});
  char *data = nullptr;
  ViInt32 kind = 0;
  ViInt64 length = 0;
  // VI_TRUE demands a block. With VI_FALSE the same text would be a valid response of kind
  // VK_BLOCK_TEXT.
  EXPECT_EQ(ReadBinaryDataBlock(session.vi(), VI_TRUE, &kind, &data, &length), VK_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(data, nullptr);
  // The quote has 22 characters. Together with the two leading spaces, which are trimmed, it is
  // the first 24 bytes of the response.
  EXPECT_EQ(TakeError(session.vi()).text,
            "Expected Binary data header starting with #(hash), received data 'ERROR: no such file, r'");
}

// A block cut short: by a time-out (socket) or by the end of the message (INSTR),
// or by a connection lost in the middle. Never success, never data.
TEST_P(ScriptTest, BlockCutShort) {
  const bool socket = GetParam() == Kind::Socket;
  // The headers promise more than follows: #15 is followed by 3 bytes instead of 5, #51 announces
  // five length digits and gives one, and #210 is followed by 3 of 10 bytes before the connection
  // fails.
  struct Row {
    const char *name;
    std::vector<Chunk> chunks;
    ViStatus status;
  } rows[] = {
      {"lying length", {{"#15hel", true}}, socket ? VI_ERROR_TMO : VK_ERROR_UNEXPECTED_RESPONSE},
      {"header cut", {{"#51", true}}, socket ? VI_ERROR_TMO : VK_ERROR_UNEXPECTED_RESPONSE},
      {"hash only", {{"#", true}}, socket ? VI_ERROR_TMO : VK_ERROR_UNEXPECTED_RESPONSE},
      {"claims more than sent", {{"#9100000000abc", true}}, socket ? VI_ERROR_TMO : VK_ERROR_UNEXPECTED_RESPONSE},
      // More than a response may hold in memory: refused before any of it is read.
      {"claims more than the bound", {{"#9900000000abc", true}}, VK_ERROR_LENGTH_EXCEEDED},
      {"dropped mid-block", {{"#210abc", false}, {"", false, VI_ERROR_CONN_LOST}}, VI_ERROR_CONN_LOST},
  };
  for (const Row &row : rows) {
    ScriptedSession session(GetParam(), row.chunks);
    char *data = reinterpret_cast<char *>(1);
    ViInt32 kind = 0;
    ViInt64 length = -1;
    EXPECT_EQ(ReadBinaryDataBlock(session.vi(), VI_TRUE, &kind, &data, &length), row.status) << row.name;
    EXPECT_EQ(data, nullptr) << row.name;
    EXPECT_EQ(length, 0) << row.name;
    // True only on INSTR, where the status is the unexpected response. The name is made a string
    // because comparing two char pointers would compare addresses.
    if (row.status == VK_ERROR_UNEXPECTED_RESPONSE && std::string(row.name) == "lying length") {
      EXPECT_EQ(TakeError(session.vi()).text, "Unexpected number of bytes read. Expected 5 bytes, read 3 bytes");
    }
    if (row.status == VI_ERROR_TMO) {
      EXPECT_EQ(TakeError(session.vi()).primary, VI_ERROR_TMO) << row.name;
    }
  }
}

TEST_P(ScriptTest, IndefiniteBlockOnlyWhereTheInterfaceEndsMessages) {
  ScriptedSession session(GetParam(), {{"#0abc\n", true}});
  char *data = nullptr;
  ViInt32 kind = 0;
  ViInt64 length = 0;
  ASSERT_EQ(ReadBinaryDataBlock(session.vi(), VI_FALSE, &kind, &data, &length), VI_SUCCESS);
  // The kind is recognised on both transports. The data is compared on INSTR alone, where the end
  // of the message marks the end of the block; its line feed is kept there, since nothing tells it
  // from data.
  EXPECT_EQ(kind, VK_BLOCK_INDEFINITE);
  if (GetParam() == Kind::Instr) {
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "abc\n");
  }
  std::free(data);
}

TEST_P(ScriptTest, LargeBlockInSegmentPieces) {
  // The size is no multiple of the segment: 244 segments of 4096 bytes leave 579 for the last one.
  std::string payload(1000003, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  // Chunks of 65521 bytes and segments of 4096 do not line up, so a segment often has to be put
  // together from two chunks.
  ScriptedSession session(GetParam(), Pieces("#71000003" + payload + "\n", 65521));
  session.s()->ioSegmentSize = 4096;
  char *data = nullptr;
  ViInt32 kind = 0;
  ViInt64 length = 0;
  ASSERT_EQ(ReadBinaryDataBlock(session.vi(), VI_TRUE, &kind, &data, &length), VI_SUCCESS);
  ASSERT_EQ(length, 1000003);
  EXPECT_EQ(std::memcmp(data, payload.data(), payload.size()), 0);
  std::free(data);
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------
TEST_P(ScriptTest, FloatArrayFromEveryForm) {
  // 1e300 is far beyond single precision, so the Double rows would fail if the values passed
  // through a float on their way.
  const double doubles[] = {1.25, -2.5, 1e300};
  // All three are exact in single precision and can be compared with the doubles for equality.
  const float singles[] = {1.25f, -2.5f, 3.0f};
  std::string swappedSingles = Bytes(singles, sizeof singles);
  // Reverses each group of 4 bytes by itself, which changes the byte order within the values but
  // not the order of the values.
  for (size_t i = 0; i < swappedSingles.size(); i += 4) std::reverse(swappedSingles.begin() + i, swappedSingles.begin() + i + 4);
  struct Row {
    const char *name;
    // 0 is Single, 1 Single Swapped, 2 Double. It matters only for blocks; text is parsed whatever
    // the format.
    ViInt32 format;
    std::string response;
    std::vector<double> values;
  } rows[] = {
      {"text", 0, "1.5,2.5\n", {1.5, 2.5}},
      {"quoted text", 0, " \"1,2\" \n", {1, 2}},
      {"empty", 0, "\n", {}},
      {"single", 0, "#212" + Bytes(singles, 12) + "\n", {1.25, -2.5, 3.0}},
      {"single swapped", 1, "#212" + swappedSingles + "\n", {1.25, -2.5, 3.0}},
      {"double", 2, "#224" + Bytes(doubles, 24) + "\n", {1.25, -2.5, 1e300}},
      {"empty double block", 2, "#10\n", {}},
  };
  for (const Row &row : rows) {
    ScriptedSession session(GetParam(), {{row.response, true}});
    session.s()->binaryRealFormat = row.format;
    ViReal64 *array = nullptr;
    ViInt32 count = -1;
    ASSERT_EQ(QueryFloatArray(session.vi(), "TRAC?", 0, ',', nullptr, &array, &count), VI_SUCCESS) << row.name;
    // Holds for the empty rows as well: no values still means an allocated array, which the caller
    // has to free.
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(count, static_cast<ViInt32>(row.values.size())) << row.name;
    for (size_t i = 0; i < row.values.size(); ++i) EXPECT_EQ(array[i], row.values[i]) << row.name << " " << i;
    // Even with a count of 0 the first element can be read and is zero.
    if (row.values.empty()) {
      EXPECT_EQ(array[0], 0.0);
    }
    std::free(array);
  }
}

TEST_P(ScriptTest, FloatArrayWithLeadingField) {
  ScriptedSession session(GetParam(), {{"0,1.5,NAV,3\n", true}});
  char field[64];
  ViReal64 *array = nullptr;
  ViInt32 count = 0;
  // The first 64 is the size of the field buffer. The text up to the first comma goes there
  // without the comma, and the values start behind it, so 1.5 is the first element and not the
  // second.
  ASSERT_EQ(QueryFloatArray(session.vi(), "FETC?", 64, ',', field, &array, &count), VI_SUCCESS);
  EXPECT_STREQ(field, "0");
  ASSERT_EQ(count, 3);
  EXPECT_EQ(array[0], 1.5);
  // NAV stands for a value that is not available and becomes 9.91e37, the SCPI number for not a
  // number, so it keeps its place in the array.
  EXPECT_EQ(array[1], 9.91e37);
  EXPECT_EQ(array[2], 3.0);
  std::free(array);
  // One query serves both the field and the array.
  EXPECT_EQ(session.Written(), GetParam() == Kind::Socket ? "FETC?\n" : "FETC?");
}

TEST_P(ScriptTest, IntegerArrayFromTextAndBlocks) {
  // 70000 does not fit into 16 bits and -2 is negative, so a wrong width or a lost sign would
  // show.
  const int32_t ints[] = {1, -2, 70000};
  std::string swapped = Bytes(ints, sizeof ints);
  for (size_t i = 0; i < swapped.size(); i += 4) std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
  struct Row {
    // 0 is Int32 and 1 Int32 Swapped. Format 2 is valid for a single 16-bit integer but is refused
    // for arrays.
    ViInt32 format;
    std::string response;
    ViStatus status;
    std::vector<ViInt32> values;
  } rows[] = {
      {0, "1,-2,70000\n", VI_SUCCESS, {1, -2, 70000}},
      {0, "#212" + Bytes(ints, 12) + "\n", VI_SUCCESS, {1, -2, 70000}},
      {1, "#212" + swapped + "\n", VI_SUCCESS, {1, -2, 70000}},
      {2, "#212" + Bytes(ints, 12) + "\n", VI_ERROR_NSUP_MODE, {}},
  };
  for (const Row &row : rows) {
    ScriptedSession session(GetParam(), {{row.response, true}});
    session.s()->binaryIntegerFormat = row.format;
    ViInt32 *array = nullptr;
    ViInt32 count = -1;
    ASSERT_EQ(QueryIntegerArray(session.vi(), "X?", 0, ',', nullptr, &array, &count), row.status);
    // For the refused format the expected list is empty, so the count has to go from -1 to 0 there
    // as well.
    ASSERT_EQ(count, static_cast<ViInt32>(row.values.size()));
    for (size_t i = 0; i < row.values.size(); ++i) EXPECT_EQ(array[i], row.values[i]);
    if (row.status < VI_SUCCESS) {
      EXPECT_EQ(array, nullptr);
      EXPECT_EQ(TakeError(session.vi()).text,
                "QueryIntegerArray: Unsupported mode of conversion BinDataBlock -> Integer32Array[]");
    }
    std::free(array);
  }
}

TEST_P(ScriptTest, FixedArrayReportsTheCountNeeded) {
  ScriptedSession session(GetParam(), {{"1,2,3,4,5\n", true}, {"7,8\n", true}});
  ViReal64 two[2] = {0, 0};
  ViInt32 actual = 0;
  // The return value is the count the response holds, 5, since it is larger than the array. The
  // first two values are stored and the other three are read and dropped.
  EXPECT_EQ(VkCore_QueryViReal64Array(session.vi(), "A?", 2, two, &actual), 5);
  EXPECT_EQ(actual, 5);
  EXPECT_EQ(two[0], 1.0);
  EXPECT_EQ(two[1], 2.0);
  ViInt32 ints[4] = {};
  // Two values fit into four places, so the return is plain success and the count tells how many
  // were filled.
  EXPECT_EQ(VkCore_QueryViInt32Array(session.vi(), "B?", 4, ints, &actual), VI_SUCCESS);
  EXPECT_EQ(actual, 2);
  EXPECT_EQ(ints[1], 8);
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------
class TempFile {
 public:
  explicit TempFile(const std::string &name)
      // The process id keeps test processes that run at once apart.
      : path_((std::filesystem::temp_directory_path() / ("quenrix_io_" + std::to_string(qxtest::ProcessId()) + "_" + name))
                  .string()) {
    // Clears away what an earlier process with the same id may have left. A file that does not
    // exist is no error for remove.
    std::filesystem::remove(path_);
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::string &path() const { return path_; }
  // Replaces what the file held. The temporary stream is closed at the end of the statement, so
  // the bytes are in the file when the call returns.
  void Write(const std::string &bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    // The empty braces are the end iterator. Reading through the stream buffer in binary mode
    // keeps every byte, white space and line feeds included; a file that cannot be opened reads as
    // empty.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// The files, sockets and other objects this process holds open.
size_t OpenDescriptors() {
#ifdef _WIN32
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  return handles;
#else
  size_t n = 0;
  // The iterator holds a descriptor of its own while it counts. That adds the same one to each
  // call, so comparing two results is still right.
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
#endif
}

TEST_P(ScriptTest, BlockToFileOverwritesOrAppends) {
  TempFile file("to_file.bin");
  file.Write("old");
  {
    // The first session ends with this block, before the second one writes to the same file.
    ScriptedSession session(GetParam(), {{"#15hello\n", true}});
    // Mode 1 replaces the content: nothing of "old" may remain, and the header does not get into
    // the file.
    EXPECT_EQ(Vk_QueryBinaryDataBlockToFile(session.vi(), "MMEM:DATA? 'a.txt'", file.path().c_str(), 1), VI_SUCCESS);
    EXPECT_EQ(file.Read(), "hello");
  }
  ScriptedSession session(GetParam(), Pieces("#17 world!\n", 2));
  // Segments of 3 bytes against chunks of 2, so the 7 bytes reach the file in several writes that
  // must keep their order.
  session.s()->ioSegmentSize = 3;
  // Mode 2 writes behind the "hello" of the first transfer.
  EXPECT_EQ(Vk_QueryBinaryDataBlockToFile(session.vi(), "MMEM:DATA? 'a.txt'", file.path().c_str(), 2), VI_SUCCESS);
  EXPECT_EQ(file.Read(), "hello world!");
}

TEST_P(ScriptTest, FailedTransferToFileClosesIt) {
  TempFile file("failed.bin");
  ScriptedSession session(GetParam(), {{"#210abc", false}, {"", false, VI_ERROR_CONN_LOST}});
  ScriptedSession text(GetParam(), {{"no block\n", true}});
  // Taken after both sessions exist, so what they hold open is in both counts and only a file left
  // open can make a difference.
  const size_t before = OpenDescriptors();
  EXPECT_EQ(Vk_QueryBinaryDataBlockToFile(session.vi(), "X?", file.path().c_str(), 1), VI_ERROR_CONN_LOST);
  // A transfer to a file accepts nothing but a block, so text is refused. The file has to be
  // closed on this path too.
  EXPECT_EQ(Vk_QueryBinaryDataBlockToFile(text.vi(), "X?", file.path().c_str(), 1), VK_ERROR_UNEXPECTED_RESPONSE);
  // The script of this session is used up by now. The failure is about the file and not a
  // time-out, so the file is opened before an answer is awaited.
  EXPECT_EQ(Vk_QueryBinaryDataBlockToFile(text.vi(), "X?", "/nonexistent-dir/x.bin", 1), VK_ERROR_CANNOT_OPEN_FILE);
  EXPECT_EQ(TakeError(text.vi()).text,
            "Vk_QueryBinaryDataBlockToFile: File '/nonexistent-dir/x.bin' cannot be opened for writing");
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_P(ScriptTest, FileGoesOutAsOneBlockMessage) {
  const bool socket = GetParam() == Kind::Socket;
  struct Row {
    std::string content;
    // 10 bytes in segments of 4 go out as 4, 4 and 2. With 8 bytes the last segment is full, so
    // the end of the message must be found without a shorter piece to mark it.
    ViInt32 segment;
  } rows[] = {{"hello", 100000}, {"", 100000}, {Repeat('q', 10), 4}, {Repeat('r', 8), 4}};
  for (const Row &row : rows) {
    TempFile file("from_file.bin");
    file.Write(row.content);
    ScriptedSession session(GetParam(), {});
    session.s()->ioSegmentSize = row.segment;
    EXPECT_EQ(VkCore_WriteBinaryDataFromFile(session.vi(), "MMEM:DATA 'a.txt',", file.path().c_str()), VI_SUCCESS);
    const std::string &data = row.content;  // an empty file is the empty block "#10"
    // For 10 bytes the header is #210: the length has two digits, then the length itself. The line
    // feed of the socket comes once, behind the whole block and not after each segment.
    EXPECT_EQ(session.Written(),
              "MMEM:DATA 'a.txt',#" + std::to_string(std::to_string(data.size()).size()) +
                  std::to_string(data.size()) + data + (socket ? "\n" : ""));
    // The parts of a message go out without the end mark until the last one. The attribute must be
    // on again afterwards, or later commands would never be complete for the instrument.
    ViUInt16 end = 0;
    viGetAttribute(session.vi(), VI_ATTR_SEND_END_EN, &end);
    EXPECT_EQ(end, VI_TRUE);
  }
  ScriptedSession session(GetParam(), {});
  EXPECT_EQ(VkCore_WriteBinaryDataFromFile(session.vi(), "P,", "/nonexistent-dir/x.bin"), VK_ERROR_CANNOT_OPEN_FILE);
  EXPECT_EQ(TakeError(session.vi()).text,
            "VkCore_WriteBinaryDataFromFile: File '/nonexistent-dir/x.bin' cannot be opened for reading");
  // Nothing is sent if the file cannot be opened; a prefix without its block would leave the
  // instrument waiting for data.
  EXPECT_EQ(session.Written(), "");
}

TEST_P(ScriptTest, BlockHeaderForms) {
  // A single digit can announce at most nine digits of length, so 999999999 is the last length in
  // the short form, and 1000000000 with its ten digits goes into brackets.
  struct Row {
    ViInt64 length;
    std::string header;
  } rows[] = {{5, "P#15"}, {0, "P#10"}, {999999999, "P#9999999999"}, {1000000000, "P#(1000000000)"}};
  for (const Row &row : rows) {
    ScriptedSession session(GetParam(), {});
    EXPECT_EQ(VkCore_WriteBlockHeader(session.vi(), "P", row.length), VI_SUCCESS);
    EXPECT_EQ(session.Written(), row.header);
    // The data is meant to follow the header in the same message, so the test sets the end mark
    // back itself before the session closes.
    viSetAttribute(session.vi(), VI_ATTR_SEND_END_EN, VI_TRUE);
  }
  ScriptedSession session(GetParam(), {});
  // 252 characters of prefix and the three of #15 make 255. That is refused as a whole; no
  // shortened header goes out.
  EXPECT_EQ(VkCore_WriteBlockHeader(session.vi(), Repeat('p', 252).c_str(), 5), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(session.Written(), "");
}

// ---------------------------------------------------------------------------
// Scalars from binary data
// ---------------------------------------------------------------------------
TEST(ScalarConversion, BinaryFormats) {
  // Nothing is read or written here; the session only keeps the errors the conversions report.
  ScriptedSession session(Kind::Socket, {});
  const float f = -0.75f;
  const double d = 6.5e-3;
  std::string fs = Bytes(&f, 4), ds = Bytes(&d, 8);
  // Each string holds a single value, so reversing all of it gives the other byte order.
  std::string fr(fs.rbegin(), fs.rend()), dr(ds.rbegin(), ds.rend());
  struct Row {
    ViInt32 format;
    std::string bytes;
    double value;
  } rows[] = {{0, fs, -0.75}, {1, fr, -0.75}, {2, ds, 6.5e-3}, {3, dr, 6.5e-3}};
  for (const Row &row : rows) {
    ViReal64 v = 0;
    EXPECT_EQ(Convert_BinData_To_ScalarFloat(session.vi(), row.format, row.bytes.data(),
                                             static_cast<ViInt32>(row.bytes.size()), &v),
              VI_SUCCESS);
    EXPECT_EQ(v, row.value);
  }
  ViReal64 v = 0;
  // A Double needs exactly 8 bytes and only 4 are given, so the conversion fails before it could
  // read past them.
  EXPECT_EQ(Convert_BinData_To_ScalarFloat(session.vi(), 2, fs.data(), 4, &v), VK_ERROR_INV_RESPONSE);
  EXPECT_EQ(TakeError(session.vi()).text,
            "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Double 8 bytes/number) "
            "requires exactly 8 bytes. Available bytes: 4");
  EXPECT_EQ(Convert_BinData_To_ScalarFloat(session.vi(), 7, fs.data(), 4, &v), VI_ERROR_NSUP_MODE);
  EXPECT_EQ(TakeError(session.vi()).text,
            "Convert_BinData_To_ScalarFloat: Unsupported mode 7 of conversion BinDataBlock -> FloatNumber");

  // For single integers 2 is the 16-bit format, 3 the same with swapped bytes. The bytes of -300
  // are 0xFED4; without extending the sign they would come out as 65236.
  const int16_t minus = -300;
  std::string is = Bytes(&minus, 2);
  std::string ir(is.rbegin(), is.rend());
  ViInt32 i = 0;
  EXPECT_EQ(Convert_BinData_To_ScalarInteger(session.vi(), 2, is.data(), 2, &i), VI_SUCCESS);
  EXPECT_EQ(i, -300);
  EXPECT_EQ(Convert_BinData_To_ScalarInteger(session.vi(), 3, ir.data(), 2, &i), VI_SUCCESS);
  EXPECT_EQ(i, -300);
  // Format 1 takes 4 bytes for a number, so two are refused and not filled up.
  EXPECT_EQ(Convert_BinData_To_ScalarInteger(session.vi(), 1, is.data(), 2, &i), VK_ERROR_INV_RESPONSE);
  EXPECT_EQ(TakeError(session.vi()).text,
            "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int32 Swapped 4 "
            "bytes/number) requires exactly 4 bytes. Available bytes: 2");
}

TEST(ScalarConversion, ResponsesOfEveryShape) {
  ScriptedSession session(Kind::Socket, {});
  const float single = 1.5f;
  const int32_t seven = 7;
  const std::string realBlock = "#14" + Bytes(&single, 4);
  const std::string intBlock = "#14" + Bytes(&seven, 4);
  ViReal64 r = 0;
  ViInt32 i = 0;
  // 7 is the whole response, 3 bytes of header and 4 of data; no line feed has to follow.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(session.vi(), realBlock.data(), 7, &r), VI_SUCCESS);
  EXPECT_EQ(r, 1.5);
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(session.vi(), "2.25\n", 5, &r), VI_SUCCESS);
  EXPECT_EQ(r, 2.25);
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(session.vi(), intBlock.data(), 7, &i), VI_SUCCESS);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(session.vi(), "#H1F", 4, &i), VI_SUCCESS);
  EXPECT_EQ(i, 31);
  // Two bytes can be neither the shortest block nor the shortest number with a base, so the size
  // is refused before the header is looked at.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(session.vi(), "#1", 2, &i), VK_ERROR_INV_RESPONSE);
  EXPECT_EQ(TakeError(session.vi()).text,
            "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including must be minimum of 3 bytes "
            "long (Binary '#11x' or Ascii '#H2'). DataSize: 2.");
  // The header promises 4 bytes but only 2 are there.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(session.vi(), "#14ab", 5, &r), VK_ERROR_INV_RESPONSE);
  // All 10 announced bytes are present this time, but the largest scalar has 8.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(session.vi(), "#210abcdefghij", 14, &r), VK_ERROR_INV_RESPONSE);
  EXPECT_EQ(TakeError(session.vi()).text,
            "Convert_BinOrAsciiData_To_ScalarFloat: DataSize for a scalar float number cannot be bigger than 8 bytes: "
            "Actual size: 10 bytes");
  // A header claiming more than there is never reads past the response.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(session.vi(), "#18abcd", 7, &r), VK_ERROR_INV_RESPONSE);
  // From here on blocks are no longer decoded. The calls still succeed, so a caller can tell only
  // by the value that there was no number.
  session.s()->recogniseScalarNumberBinFormat = VI_FALSE;
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(session.vi(), realBlock.data(), 7, &r), VI_SUCCESS);
  EXPECT_EQ(r, 9.91e37);
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(session.vi(), intBlock.data(), 7, &i), VI_SUCCESS);
  // The smallest Int32 stands for no number among integers, as 9.91e37 does among reals. It is
  // written as a difference because 2147483648 does not fit into an int.
  EXPECT_EQ(i, -2147483647 - 1);
}

TEST(CopyOut, NeverPastTheStatedSize) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  // Size 3 leaves room for two characters and the terminator, so the fourth byte keeps its x.
  VkCore_CopyStringOut(buffer, 3, "abcdef");
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(buffer[3], 'x');
  ViInt32 ints[3] = {9, 9, 9};
  const ViInt32 source[] = {1, 2, 3, 4};
  // The target takes 2 values and the source has 4, so the smaller number decides; the third
  // element keeps its 9.
  VkCore_CopyViInt32ArrayOut(ints, 2, source, 4);
  EXPECT_EQ(ints[1], 2);
  EXPECT_EQ(ints[2], 9);
}

}  // namespace
}  // namespace iotest

namespace iotest {
namespace {

TEST_P(ScriptTest, HeaderReaderNeverWritesPastTheCallerBuffer) {
  ScriptedSession session(GetParam(), {{"this is a long text answer\n", true}});
  char buffer[4] = {'a', 'b', 'c', 'd'};
  char guard = 'g';
  ViInt32 kind = 0;
  ViInt64 length = 0;
  ViInt32 count = 0;
  // A block is demanded, so the text is refused. What is handed back of it may fill at most 2 of
  // the 4 bytes, and the last one has to keep its d.
  EXPECT_EQ(VkCore_ReadBlockHeader(session.vi(), 1, VI_TRUE, &kind, &length, buffer, &count),
            VK_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_LE(count, 2);
  EXPECT_EQ(buffer[3], 'd');
  EXPECT_EQ(guard, 'g');
}

}  // namespace
}  // namespace iotest

namespace iotest {
namespace {

TEST(ScriptInstr, BlockEndingBeforeItsLengthInPieces) {
  ScriptedSession session(Kind::Instr, {{"#210abcdef", true}, {"after\n", true}});
  // Of the 10 bytes announced, 4 fill the first segment and 2 come with the end of the message.
  // The missing 4 must not be taken from the message queued behind it.
  session.s()->ioSegmentSize = 4;
  char *data = reinterpret_cast<char *>(1);
  ViInt32 kind = 0;
  ViInt64 length = -1;
  EXPECT_EQ(ReadBinaryDataBlock(session.vi(), VI_TRUE, &kind, &data, &length), VK_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(data, nullptr);
  // The 6 is counted over both segments, not just the last one, and the 10 is the length from the
  // header.
  EXPECT_EQ(TakeError(session.vi()).text, "Unexpected number of bytes read. Expected 10 bytes, read 6 bytes");
}

TEST(ScriptInstr, FileThatCannotTakeTheDataIsReported) {
  QUENRIX_SKIP_ON_WINDOWS("needs /dev/full, a device that refuses every write");
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // 10 bytes can wait in a stream's buffer, so the refusal may not show before the file is flushed
  // or closed. 100000 bytes go out in many segments and can fail while they are written. Both have
  // to be reported.
  for (size_t size : {size_t{10}, size_t{100000}}) {
    const std::string length = std::to_string(size);
    ScriptedSession session(Kind::Instr,
                            {{"#" + std::to_string(length.size()) + length + std::string(size, 'd') + "\n", true}});
    session.s()->ioSegmentSize = 4096;
    EXPECT_LT(Vk_QueryBinaryDataBlockToFile(session.vi(), "X?", "/dev/full", 1), VI_SUCCESS) << size;
    EXPECT_NE(TakeError(session.vi()).text, "") << size;
  }
}

}  // namespace
}  // namespace iotest
