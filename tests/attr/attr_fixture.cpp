/*
 * Builds the sessions that the attribute tests run on. Static tables and rows describe the test
 * attributes; AttributeList puts pointers to them behind the inherent ones, and each SetUp hands
 * that list to VkCore_CreateSession and then lets PrepareSession fill in defaults, cached
 * attribute pointers and selectors. The emulator fixture first starts an emulator and opens a VISA
 * socket to it, and it ends its setup with a cleared log, so a test sees only its own messages.
 * Sessions are made anew for each test, while the two callback counters are shared by the whole
 * process.
 */
#include "attr/attr_fixture.h"

#include <string>

#include "visa/visa.h"

namespace attrtest {

int gWriteCallbackCalls = 0;
int gReadCallbackCalls = 0;

namespace {

// Each entry ties a number to its instrument word, and the table after it repeats the entry count,
// which has to grow with the list. The repetition table serves a real, an integer and a boolean
// attribute.
const VkCoreDiscreteEntry kRepetitionEntries[] = {{0, "SING"}, {1, "CONT"}};
const VkCoreDiscreteTable kRepetitionTable = {2, kRepetitionEntries};
const VkCoreDiscreteEntry kBasebandEntries[] = {{0, "CW"}, {1, "DTON"}, {2, "ARB"}};
const VkCoreDiscreteTable kBasebandTable = {3, kBasebandEntries};
const VkCoreRangeTable kFreqRange = {70e6, 6e9, "Hz"};
const VkCoreRangeTable kLevelRange = {-130, 0, "dBm"};
const VkCoreRangeTable kOffsetRange = {-40e6, 40e6, "Hz"};
// The steps a value is coerced to, in ascending order: an FFT length of 3000 becomes 2048.
const ViReal64 kFftValues[] = {1024, 2048, 4096, 8192, 16384};
const VkCoreCoercedTable kFftTable = {5, kFftValues, ""};
const ViReal64 kDecades[] = {1000, 10000, 100000, 1000000, 10000000};
const VkCoreCoercedTable kDecadeTable = {5, kDecades, "Hz"};

// Counts the call and hands over to the engine's own write callback, so the command is still
// formatted and sent.
ViStatus CountingWrite(ViSession vi, const char *repCap, VkCoreAttribute *attr, void *value) {
  ++gWriteCallbackCalls;
  return VkCore_WriteCallback(vi, repCap, attr, nullptr, value);
}
// Answers without any I/O. The fixed 77 differs from the value the test sets, so a get that skips
// this callback is noticed.
ViStatus CountingRead(ViSession vi, const char *, VkCoreAttribute *attr) {
  ++gReadCallbackCalls;
  const ViInt32 value = 77;
  return VkCore_SetAttributeP2Value(vi, attr, &value);
}

constexpr ViUInt32 kNoCheck = VK_ATTR_FLAG_NO_STATUS_CHECK;

// Fields not named in a row are zero or null, which means no table, no command or no flags. A row
// whose command has a placeholder also sets usercaps to 1. Four rows share the RFS:FREQ command
// and differ in type, range and flags, so one instrument setting can be reached as a checked real,
// an Int64, an OPC write and an unchecked real without limits.
const VkCoreAttribute kRows[] = {
    {.id = kFreq, .name = "Generator Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .range = &kFreqRange, .command = "SOUR:MOLV:GEN{instance}:RFS:FREQ", .defReal64 = 1200000000, .usercaps = 1},
    {.id = kDualToneOffset, .name = "Dual Tone Offset Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .range = &kOffsetRange, .command = "SOUR:MOLV:GEN{instance}:DTON:OFR{source}", .usercaps = 1},
    {.id = kGenState, .name = "Generator State", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_BOOLEAN,
     .command = "SOUR:MOLV:GEN{instance}:STAT", .usercaps = 1},
    {.id = kBasebandMode, .name = "Generator Baseband Mode", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .discrete = &kBasebandTable, .command = "SOUR:MOLV:GEN{instance}:BBM", .usercaps = 1},
    {.id = kLevelInt, .name = "Generator Level Integer", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .range = &kLevelRange, .command = "SOUR:MOLV:GEN{instance}:RFS:LEV", .defInt32 = -30, .usercaps = 1},
    {.id = kFreqInt64, .name = "Generator Frequency Int64", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT64,
     .range = &kFreqRange, .command = "SOUR:MOLV:GEN{instance}:RFS:FREQ", .usercaps = 1},
    {.id = kText, .name = "Test Text", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_STRING, .command = "TEST:TEXT",
     .defString = "abc", .flags = kNoCheck},
    {.id = kRaw, .name = "Test Raw", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_RAWSTRING, .command = "TEST:RAW",
     .flags = kNoCheck},
    {.id = kPreset, .name = "System Preset", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_EVENT, .command = "SYST:PRES"},
    {.id = kPep, .name = "Generator PEP", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:RFS:PEP?", .usercaps = 1},
    {.id = kFftLength, .name = "FFT Measurement FFT Length", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .coerced = &kFftTable, .command = "CONF:MOLV:MEAS{instance}:FFTS:FFTL", .defInt32 = 2048, .flags = kNoCheck,
     .usercaps = 1},
    {.id = kCoercedReal, .name = "Coerced Real", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .coerced = &kDecadeTable},
    {.id = kRepetitionReal, .name = "Repetition Real", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .discrete = &kRepetitionTable, .command = "TEST:REP", .flags = kNoCheck},
    {.id = kWriteOnly, .name = "Write Only", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_INT32},
    {.id = kModelGated, .name = "Model Gated", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .models = "!ZRM8"},
    {.id = kOptionGated, .name = "Option Gated", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .options = "ZRM80(K100&K200)|ZRM(K300)"},
    {.id = kOpcFreq, .name = "OPC Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:RFS:FREQ", .flags = VK_ATTR_FLAG_OPC, .usercaps = 1},
    {.id = kCallbackInt, .name = "Callback Int", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .command = "TEST:CB", .flags = kNoCheck, .readCallback = CountingRead, .writeCallback = CountingWrite},
    {.id = kMeasured, .name = "Measured Value", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64,
     .defReal64 = 3.25},
    {.id = kDiscreteBool, .name = "Discrete Boolean", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_BOOLEAN,
     .discrete = &kRepetitionTable, .command = "TEST:DB", .flags = kNoCheck},
    {.id = kTextQuery, .name = "Text Query", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING,
     .command = "TEST:FILE? ABSP", .flags = kNoCheck},
    {.id = kPlainInt, .name = "Plain Int", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32, .command = "TEST:INT",
     .flags = kNoCheck},
    {.id = kNoCheckFreq, .name = "Unchecked Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:RFS:FREQ", .flags = kNoCheck, .usercaps = 1},
    {.id = kRepetition, .name = "Repetition", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .discrete = &kRepetitionTable, .command = "TEST:REP", .flags = kNoCheck},
    {.id = kBoolRead, .name = "Bool Read", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_BOOLEAN, .command = "TEST:BOOL",
     .flags = kNoCheck},
};

// With numbers set the prefix is dropped: 1 to 3 gives "i1,i2,i3" or "1,2,3". An empty range gives
// an empty string.
std::string Join(const char *prefix, int first, int last, bool numbers) {
  std::string out;
  for (int i = first; i <= last; ++i) {
    if (!out.empty()) out += ',';
    out += (numbers ? "" : prefix) + std::to_string(i);
  }
  return out;
}

// kRepCaps keeps c_str() pointers into these strings, so they have to be defined before it and
// stay unchanged for the whole run.
const std::string kInstanceSelectors = Join("i", 1, 32, false), kInstanceCommands = Join("", 1, 32, true);
// Selector and command lists pair up by position, so s2 becomes 2. The names are those used in
// braces in the command templates.
const VkCoreRepCapDef kRepCaps[] = {
    {"instance", kInstanceSelectors.c_str(), kInstanceCommands.c_str()},
    {"source", "s1,s2", "1,2"},
};

// The secondary code is dropped, and a null primary means that the caller does not want the first
// one.
std::string ReadElaboration(ViSession vi, ViStatus *primary) {
  ViChar text[VK_ELAB_SIZE] = "";
  ViStatus p = 0, s = 0;
  VkCore_GetErrorInfo(vi, &p, &s, text);
  if (primary) *primary = p;
  return text;
}

}  // namespace

std::vector<const VkCoreAttribute *> AttributeList() {
  std::vector<const VkCoreAttribute *> list(VkCore_InherentAttributes,
                                            VkCore_InherentAttributes + VkCore_InherentAttributeCount);
  for (const VkCoreAttribute &row : kRows) list.push_back(&row);
  return list;
}

// Needs a session that already exists. It returns void because the ASSERT macros leave a function
// by a plain return.
void PrepareSession(ViSession vi, bool simulate) {
  VkCoreSession *s = nullptr;
  ASSERT_EQ(VkCore_GetSession(vi, &s), VI_SUCCESS);
  // Defaults come first, since applied later they would overwrite the simulate, timeout and
  // options values set below.
  ASSERT_EQ(VkCore_ApplyAttributeDefaults(vi, VI_TRUE), VI_SUCCESS);
  const struct {
    ViUInt32 id;
    VkCoreAttribute *VkCoreSession::*field;
  } references[] = {
      {VK_ATTR_SIMULATE, &VkCoreSession::simulateAttr},
      {VK_ATTR_QUERY_INSTRUMENT_STATUS, &VkCoreSession::queryInstrStatusAttr},
      {VK_ATTR_RANGE_CHECK, &VkCoreSession::rangeCheckAttr},
      {VK_ATTR_OPTIONS_LIST, &VkCoreSession::optionsListAttr},
      {VK_ATTR_INSTRUMENT_MODEL, &VkCoreSession::instrumentModelAttr},
  };
  // The member pointer selects the session field that receives the attribute found for each id.
  for (const auto &r : references) ASSERT_EQ(VkCore_FindAttribute(vi, r.id, &(s->*r.field)), VI_SUCCESS);
  VkCore_CopyString(s->driverPrefix, sizeof s->driverPrefix, "quenrix");
  // The model text holds its own quotes. Together with the options K100 and K200 below it supplies
  // what the gated rows are tested against.
  VkCore_CopyString(s->instrumentModelText, sizeof s->instrumentModelText, "'ZRM80'");
  s->opcWaitMode = VK_OPC_STB_POLLING;
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi, "", VK_ATTR_SIMULATE, 0, simulate ? VI_TRUE : VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(VkCore_SetAttributeViInt32(vi, "", VK_ATTR_OPC_TIMEOUT, 0, 5000), VI_SUCCESS);
  ASSERT_EQ(VkCore_SetAttributeViString(vi, "", VK_ATTR_OPTIONS_LIST, 0, "K100,K200"), VI_SUCCESS);
  // The 2 is the number of entries in kRepCaps.
  ASSERT_EQ(VkCore_BuildRepCapTable(vi, kRepCaps, 2), VI_SUCCESS);
  VkCore_ClearErrorInfo(vi);
}

// ---------------------------------------------------------------------------
void SimSession::SetUp() {
  const auto list = AttributeList();
  ASSERT_EQ(VkCore_CreateSession("SIM::ATTR", list.data(), static_cast<ViInt32>(list.size()), VI_TRUE, VI_FALSE,
                                 VI_FALSE, &vi_),
            VI_SUCCESS);
  PrepareSession(vi_, true);
}

// GoogleTest calls TearDown even after a failed SetUp, so there may be no session to free.
void SimSession::TearDown() {
  if (vi_) VkCore_FreeSession(vi_);
}

VkCoreSession *SimSession::Session() const {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi_, &s);
  return s;
}

std::string SimSession::Elaboration(ViStatus *primary) { return ReadElaboration(vi_, primary); }

// ---------------------------------------------------------------------------
void EmuSession::SetUp() {
  qxemu::Options options;
  options.vxiCorePort = -1;
  options.vxiAbortPort = -1;
  std::string error;
  emu_ = qxemu::Start(options, &error);
  ASSERT_NE(emu_, nullptr) << error;
  // VISA reports warnings as positive codes, so anything from VI_SUCCESS upwards counts as opened.
  ASSERT_GE(viOpenDefaultRM(&rm_), VI_SUCCESS);
  const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
  ASSERT_GE(viOpen(rm_, resource.c_str(), VI_NULL, 5000, &instr_), VI_SUCCESS);
  // A SOCKET session: messages end with a line feed, no hardware END.
  viSetAttribute(instr_, VI_ATTR_TERMCHAR, 10);
  // Without the termination character a socket read would go on until the buffer is full or the
  // timeout expires.
  viSetAttribute(instr_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  viSetAttribute(instr_, VI_ATTR_TMO_VALUE, 3000);
  vi_ = instr_;
  const auto list = AttributeList();
  ASSERT_EQ(VkCore_CreateSession(resource.c_str(), list.data(), static_cast<ViInt32>(list.size()), VI_FALSE, VI_FALSE,
                                 VI_TRUE, &vi_),
            VI_SUCCESS);
  VkCoreSession *s = Session();
  ASSERT_NE(s, nullptr);
  s->interfaceKind = VK_INTF_LAN_SOCKET;
  s->hardwareMessageEnd = VI_FALSE;
  s->assureWriteWithLf = VI_TRUE;
  s->addTermCharToWriteBinBlock = VI_TRUE;
  PrepareSession(vi_, false);
  // Event status reporting as the default setup leaves it on a LAN socket.
  ASSERT_EQ(VkCore_Write(vi_, "*ESE 1"), VI_SUCCESS);
  // *ESE 1 lets operation complete raise the event summary bit in the status byte, which status
  // polling watches; *SRE 0 keeps it from causing a service request.
  ASSERT_EQ(VkCore_Write(vi_, "*SRE 0"), VI_SUCCESS);
  Sync();
  // Cleared only after the round trip, or the setup messages could still arrive in a test's log.
  qxemu::ClearLog(emu_);
}

// The *OPC? is logged as well, which is why the expected lists in the tests end with it.
void EmuSession::Sync() {
  ViChar answer[64] = "";
  ViInt32 length = 0;
  VkCore_Query(vi_, "*OPC?", VI_TRUE, sizeof answer, answer, &length);
}

void EmuSession::TearDown() {
  // Teardown runs against the order of setup: the engine session goes while its VISA session is
  // still open, and the emulator stops last.
  if (vi_) VkCore_FreeSession(vi_);
  if (instr_) viClose(instr_);
  if (rm_) viClose(rm_);
  qxemu::Stop(emu_);
}

VkCoreSession *EmuSession::Session() const {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi_, &s);
  return s;
}

std::string EmuSession::Elaboration(ViStatus *primary) { return ReadElaboration(vi_, primary); }

std::vector<std::string> EmuSession::Received() const {
  std::vector<std::string> out;
  for (std::string m : qxemu::ReceivedMessages(emu_)) {
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    out.push_back(m);
  }
  return out;
}

// Exact refers to the text of one message; others may stand before or after it in the log.
bool EmuSession::ReceivedExactly(const std::string &message) const {
  for (const std::string &m : Received()) {
    if (m == message) return true;
  }
  return false;
}

}  // namespace attrtest
