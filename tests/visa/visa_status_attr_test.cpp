// Status descriptions and attributes: exact texts, exact widths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/script_peer.h"

namespace {

// Compares status descriptions and session attributes with exact expected values, and checks which
// settings, masks and closed handles are refused. The description tests need no session and pass
// VI_NULL. The others use ScriptedSession, where each test calls Open itself to choose INSTR or
// SOCKET; Open registers a script without data, and TearDown closes the manager before it removes
// that script.
struct Description {
  ViStatus status;
  const char *text;
};

// The last row is a code that has a description of its own, so asking for it returns VI_SUCCESS; a
// code without one returns VI_WARN_UNKNOWN_STATUS.
const Description kDescriptions[] = {
    {VI_SUCCESS, "VI_SUCCESS: Operation completed successfully."},
    {VI_ERROR_TMO, "VI_ERROR_TMO: Timeout expired before operation completed."},
    {VI_SUCCESS_TERM_CHAR, "VI_SUCCESS_TERM_CHAR: The specified termination character was read."},
    {VI_SUCCESS_MAX_CNT,
     "VI_SUCCESS_MAX_CNT: The number of bytes transferred is equal to the requested input count. More data may be "
     "available."},
    {VI_ERROR_CONN_LOST, "VI_ERROR_CONN_LOST: The connection for the given session has been lost."},
    {VI_ERROR_RSRC_NFOUND,
     "VI_ERROR_RSRC_NFOUND: Insufficient location information or the requested device or resource is not present "
     "in the system."},
    {VI_ERROR_INV_RSRC_NAME, "VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified. Parsing error."},
    {VI_ERROR_NSUP_ATTR,
     "VI_ERROR_NSUP_ATTR: The specified attribute is not defined or supported by the referenced object."},
    {VI_ERROR_NSUP_OPER, "VI_ERROR_NSUP_OPER: The given session or object reference does not support this operation."},
    {VI_WARN_UNKNOWN_STATUS,
     "VI_WARN_UNKNOWN_STATUS: The status code passed to the operation could not be interpreted."},
};

TEST(StatusDesc, KnownCodesHaveNameColonText) {
  for (const Description &d : kDescriptions) {
    char text[256];
    EXPECT_EQ(viStatusDesc(VI_NULL, d.status, text), VI_SUCCESS);
    EXPECT_STREQ(text, d.text);
  }
}

TEST(StatusDesc, UnknownCodeGivesTheUnknownStatusWarning) {
  char text[256];
  EXPECT_EQ(viStatusDesc(VI_NULL, static_cast<ViStatus>(0xBFFF7777), text), VI_WARN_UNKNOWN_STATUS);
  EXPECT_NE(std::strstr(text, "Unknown status value"), nullptr);
  // A defined constant can still lack a description; this one is answered like a made-up code.
  EXPECT_EQ(viStatusDesc(VI_NULL, VI_ERROR_PARAMETER1, text), VI_WARN_UNKNOWN_STATUS);
}

TEST(StatusDesc, EveryDescriptionFitsTheBuffer) {
  for (uint32_t code = 0xBFFF0000u; code < 0xBFFF0100u; ++code) {
    char text[300];
    // Without the fill, a stray zero in the buffer could pass for the terminator, which has to be
    // written within the first 256 bytes.
    std::memset(text, 'x', sizeof text);
    viStatusDesc(VI_NULL, static_cast<ViStatus>(code), text);
    EXPECT_LT(std::strlen(text), 256u);
  }
}

class ScriptedSession : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this method, and the test body then continues with whatever
  // handles are set.
  void Open(const char *rsrcClass) {
    qxvisa_Script script{};
    script.kind = QXVISA_SCRIPT_MESSAGE;
    script_ = qxvisa_RegisterScript(&script);
    ASSERT_GT(script_, 0);
    ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);
    const std::string name = "QXMEM::" + std::to_string(script_) + "::" + rsrcClass;
    ASSERT_EQ(viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi_), VI_SUCCESS);
  }
  void TearDown() override {
    viClose(rm_);
    qxvisa_UnregisterScript(script_);
  }
  int script_ = 0;
  ViSession rm_ = 0;
  ViSession vi_ = 0;
};

// Each attribute is written at exactly its own width: the bytes after it
// keep their canary value.
struct Width {
  ViAttr attr;
  size_t width;
  uint64_t value;
};

TEST_F(ScriptedSession, AttributesHaveTheirDefaultsAndExactWidths) {
  Open("INSTR");
  // Built inside the test because the VI_ATTR_RM_SESSION row needs rm_, which is known only after
  // Open.
  const Width kWidths[] = {
      {VI_ATTR_TMO_VALUE, 4, 2000},
      {VI_ATTR_INTF_TYPE, 2, VI_INTF_TCPIP},
      {VI_ATTR_TERMCHAR, 1, 0x0A},
      {VI_ATTR_TERMCHAR_EN, 2, VI_FALSE},
      {VI_ATTR_SEND_END_EN, 2, VI_TRUE},
      {VI_ATTR_TCPIP_NODELAY, 2, VI_TRUE},
      {VI_ATTR_TCPIP_KEEPALIVE, 2, VI_FALSE},
      {VI_ATTR_RM_SESSION, 4, rm_},
      {VI_ATTR_RSRC_IMPL_VERSION, 4, 0x00100000},
      {VI_ATTR_RD_BUF_OPER_MODE, 2, VI_FLUSH_DISABLE},
      {VI_ATTR_WR_BUF_OPER_MODE, 2, VI_FLUSH_WHEN_FULL},
      {VI_ATTR_ASRL_END_IN, 2, VI_ASRL_END_TERMCHAR},
      {VI_ATTR_ASRL_END_OUT, 2, VI_ASRL_END_NONE},
  };
  for (const Width &w : kWidths) {
    SCOPED_TRACE(w.attr);
    unsigned char bytes[8];
    std::memset(bytes, 0xA5, sizeof bytes);
    ASSERT_EQ(viGetAttribute(vi_, w.attr, bytes), VI_SUCCESS);
    // The bytes go to the low end of a zeroed 64-bit number, which relies on little-endian order.
    // A time-out of 2000 arrives as D0 07 00 00, and the four bytes after it must still read A5.
    uint64_t value = 0;
    std::memcpy(&value, bytes, w.width);
    EXPECT_EQ(value, w.value);
    for (size_t i = w.width; i < sizeof bytes; ++i) EXPECT_EQ(bytes[i], 0xA5);
  }
}

TEST_F(ScriptedSession, TextAttributes) {
  Open("SOCKET");
  char text[256];
  ASSERT_EQ(viGetAttribute(vi_, VI_ATTR_RSRC_CLASS, text), VI_SUCCESS);
  EXPECT_STREQ(text, "SOCKET");
  ASSERT_EQ(viGetAttribute(vi_, VI_ATTR_RSRC_MANF_NAME, text), VI_SUCCESS);
  EXPECT_STREQ(text, "quenrix VISA layer");
  ASSERT_EQ(viGetAttribute(rm_, VI_ATTR_RSRC_MANF_NAME, text), VI_SUCCESS);
  // A SOCKET has a port to report but no device name, so the second query is refused as
  // unsupported.
  ViUInt16 port = 1;
  EXPECT_EQ(viGetAttribute(vi_, VI_ATTR_TCPIP_PORT, &port), VI_SUCCESS);
  EXPECT_EQ(viGetAttribute(vi_, VI_ATTR_TCPIP_DEVICE_NAME, text), VI_ERROR_NSUP_ATTR);
}

TEST_F(ScriptedSession, SettingAttributes) {
  Open("INSTR");
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
  ViUInt32 tmo = 0;
  EXPECT_EQ(viGetAttribute(vi_, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
  EXPECT_EQ(tmo, VI_TMO_INFINITE);
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_TERMCHAR, 0x0D), VI_SUCCESS);
  // The value has to fit its attribute: one byte for the character, 0 or 1 for the switch, 32 bits
  // for the time-out. 0x100000000 is one past the largest 32-bit value and would turn into 0 if it
  // were cut down before the check.
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_TERMCHAR, 0x100), VI_ERROR_NSUP_ATTR_STATE);
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, 2), VI_ERROR_NSUP_ATTR_STATE);
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 0x100000000ull), VI_ERROR_NSUP_ATTR_STATE);
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS), VI_SUCCESS);
  // A known attribute that cannot be set and an unknown one get different statuses.
  EXPECT_EQ(viSetAttribute(vi_, VI_ATTR_INTF_TYPE, 1), VI_ERROR_ATTR_READONLY);
  EXPECT_EQ(viSetAttribute(vi_, 0x3FFF0999, 1), VI_ERROR_NSUP_ATTR);
  ViUInt32 any = 0;
  EXPECT_EQ(viGetAttribute(vi_, 0x3FFF0999, &any), VI_ERROR_NSUP_ATTR);
  EXPECT_EQ(viGetAttribute(0xDEAD, VI_ATTR_TMO_VALUE, &any), VI_ERROR_INV_OBJECT);
}

TEST_F(ScriptedSession, SetBufRecordsSizesAndChecksTheMask) {
  Open("INSTR");
  EXPECT_EQ(viSetBuf(vi_, VI_READ_BUF | VI_WRITE_BUF, 4000), VI_SUCCESS);
  ViUInt32 size = 0;
  EXPECT_EQ(viGetAttribute(vi_, VI_ATTR_RD_BUF_SIZE, &size), VI_SUCCESS);
  EXPECT_EQ(size, 4000u);
  EXPECT_EQ(viSetBuf(vi_, 0x400, 4000), VI_ERROR_INV_MASK);
}

TEST_F(ScriptedSession, ClosingTheManagerClosesItsSessions) {
  Open("INSTR");
  // The session goes with its manager, so its handle is refused afterwards, even by viClose.
  EXPECT_EQ(viClose(rm_), VI_SUCCESS);
  ViUInt32 tmo = 0;
  EXPECT_EQ(viGetAttribute(vi_, VI_ATTR_TMO_VALUE, &tmo), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(viClose(vi_), VI_ERROR_INV_OBJECT);
  ASSERT_EQ(viOpenDefaultRM(&rm_), VI_SUCCESS);  // for TearDown
}

TEST_F(ScriptedSession, SocketHasNoStatusByteAndNoServiceRequests) {
  Open("SOCKET");
  ViUInt16 stb = 0;
  // A raw socket has no channel for status bytes or service requests, so both are refused, with
  // different statuses for the operation and the event. viClear still succeeds.
  EXPECT_EQ(viReadSTB(vi_, &stb), VI_ERROR_NSUP_OPER);
  EXPECT_EQ(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_EVENT);
  ViEventType type = 0;
  EXPECT_EQ(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 0, &type, nullptr), VI_ERROR_INV_EVENT);
  EXPECT_EQ(viClear(vi_), VI_SUCCESS);
}

}  // namespace
