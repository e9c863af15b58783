// Set and Get against the emulator over a VISA SOCKET session: the exact
// command texts in the emulator's log, responses parsed back, the status
// check and OPC paths.
#include <cmath>
#include <string>
#include <vector>

#include "attr/attr_fixture.h"
#include "emulator/scpi_errors.h"

namespace attrtest {
namespace {

// With this flag a checked attribute's set is followed by *STB?; with 0 in its place the command
// goes out alone.
constexpr ViInt32 kDirect = VK_DIRECT_CALL;
using Emu = EmuSession;

// The type picks both the setter and the field that feeds it: text for strings, raw strings and
// events, number for the rest, cast to the setter's own type. A double holds the integers used
// here exactly, 5999999999 included.
struct WriteCase {
  ViUInt32 id;
  const char *selector;
  ViUInt32 type;
  double number;        // value for the numeric types
  const char *text;     // value for the text types
  const char *command;  // exact text received by the instrument
};

// Only the first message after each clear is compared, so a status check or round trip behind it
// does not matter.
TEST_F(Emu, EveryValueTypeIsWrittenExactly) {
  // Reals carry at most 12 significant digits, so 123456789.123456 ends in .123. Selectors may
  // come in either order, and a missing source counts as s1, giving OFR1. Only boolean 1 is ON; 2
  // gives OFF. 3072 lies midway between 2048 and 4096 and goes to the lower step, while 100000 is
  // held at the last one, 16384. For the discrete real, 0.5 reaches CONT, but -0.7 still gives
  // SING. Quotes inside text are doubled, so x';*RST;' stays one string literal instead of ending
  // early and starting a second command.
  const WriteCase cases[] = {
      {kFreq, "i1", VK_VAL_REAL64, 1.5e9, nullptr, "SOUR:MOLV:GEN1:RFS:FREQ 1500000000"},
      {kFreq, "i3", VK_VAL_REAL64, 123456789.123456, nullptr, "SOUR:MOLV:GEN3:RFS:FREQ 123456789.123"},
      {kFreq, "i1", VK_VAL_INT32, 7e7, nullptr, "SOUR:MOLV:GEN1:RFS:FREQ 70000000"},
      {kDualToneOffset, "i2,s2", VK_VAL_REAL64, -1e6, nullptr, "SOUR:MOLV:GEN2:DTON:OFR2 -1000000"},
      {kDualToneOffset, "s2,i2", VK_VAL_REAL64, 0.25, nullptr, "SOUR:MOLV:GEN2:DTON:OFR2 0.25"},
      {kDualToneOffset, "i2", VK_VAL_REAL64, 1e-5, nullptr, "SOUR:MOLV:GEN2:DTON:OFR1 1E-05"},
      {kNoCheckFreq, "i1", VK_VAL_REAL64, std::nan(""), nullptr, "SOUR:MOLV:GEN1:RFS:FREQ NAN"},
      {kNoCheckFreq, "i1", VK_VAL_REAL64, 1e20, nullptr, "SOUR:MOLV:GEN1:RFS:FREQ 1E+20"},
      {kGenState, "i1", VK_VAL_BOOLEAN, 1, nullptr, "SOUR:MOLV:GEN1:STAT ON"},
      {kGenState, "i1", VK_VAL_BOOLEAN, 0, nullptr, "SOUR:MOLV:GEN1:STAT OFF"},
      {kGenState, "i1", VK_VAL_BOOLEAN, 2, nullptr, "SOUR:MOLV:GEN1:STAT OFF"},
      {kLevelInt, "i4", VK_VAL_INT32, -30, nullptr, "SOUR:MOLV:GEN4:RFS:LEV -30"},
      {kFreqInt64, "i1", VK_VAL_INT64, 5999999999.0, nullptr, "SOUR:MOLV:GEN1:RFS:FREQ 5999999999"},
      {kBasebandMode, "i1", VK_VAL_INT32, 1, nullptr, "SOUR:MOLV:GEN1:BBM DTON"},
      {kRepetitionReal, "", VK_VAL_REAL64, 0.49, nullptr, "TEST:REP SING"},
      {kRepetitionReal, "", VK_VAL_REAL64, 0.5, nullptr, "TEST:REP CONT"},
      {kRepetitionReal, "", VK_VAL_REAL64, -0.7, nullptr, "TEST:REP SING"},
      {kFftLength, "i1", VK_VAL_INT32, 3000, nullptr, "CONF:MOLV:MEAS1:FFTS:FFTL 2048"},
      {kFftLength, "i1", VK_VAL_INT32, 3072, nullptr, "CONF:MOLV:MEAS1:FFTS:FFTL 2048"},
      {kFftLength, "i1", VK_VAL_INT32, 100000, nullptr, "CONF:MOLV:MEAS1:FFTS:FFTL 16384"},
      {kText, "", VK_VAL_STRING, 0, "plain", "TEST:TEXT 'plain'"},
      {kText, "", VK_VAL_STRING, 0, "a'b", "TEST:TEXT 'a''b'"},
      {kText, "", VK_VAL_STRING, 0, "x';*RST;'", "TEST:TEXT 'x'';*RST;'''"},
      {kText, "", VK_VAL_STRING, 0, nullptr, "TEST:TEXT ''"},
      {kRaw, "", VK_VAL_RAWSTRING, 0, "1,'a''b'", "TEST:RAW 1,'a''b'"},
      {kPreset, "", VK_VAL_EVENT, 0, nullptr, "SYST:PRES"},
      {kPlainInt, "", VK_VAL_INT32, -2147483648.0, nullptr, "TEST:INT -2147483648"},
  };
  for (const WriteCase &c : cases) {
    qxemu::ClearLog(emu_);
    ViStatus status;
    if (c.type == VK_VAL_STRING || c.type == VK_VAL_RAWSTRING || c.type == VK_VAL_EVENT) {
      status = VkCore_SetAttributeText(vi_, c.selector, c.id, kDirect, c.text);
    } else if (c.type == VK_VAL_INT32) {
      status = VkCore_SetAttributeViInt32(vi_, c.selector, c.id, kDirect, static_cast<ViInt32>(c.number));
    } else if (c.type == VK_VAL_INT64) {
      const ViInt64 v = static_cast<ViInt64>(c.number);
      status = VkCoreInt_SetAttribute(vi_, c.selector, c.id, kDirect, VK_VAL_INT64, &v);
    } else if (c.type == VK_VAL_BOOLEAN) {
      status = VkCore_SetAttributeViBoolean(vi_, c.selector, c.id, kDirect, static_cast<ViBoolean>(c.number));
    } else {
      status = VkCore_SetAttributeViReal64(vi_, c.selector, c.id, kDirect, c.number);
    }
    // Attributes without a status check get no answer from the instrument, so only this round trip
    // ensures that the command has reached the log.
    Sync();
    const auto received = Received();
    ASSERT_FALSE(received.empty()) << c.command;
    EXPECT_EQ(received.front(), c.command);
    // Checked attributes are followed by the status check; unchecked ones are not.
    if (status >= 0) Elaboration();
  }
}

// Three ways of setting one attribute: direct with status checking on, with flags 0, and direct
// with status checking turned off. Only the first may add *STB?.
TEST_F(Emu, StatusCheckFollowsADirectSetOnly) {
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 2e9), VI_SUCCESS);
  auto received = Received();
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0], "SOUR:MOLV:GEN1:RFS:FREQ 2000000000");
  EXPECT_EQ(received[1], "*STB?");
  qxemu::ClearLog(emu_);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, 0, 2.5e9), VI_SUCCESS);
  Sync();
  received = Received();
  // Exactly two: the command and the *OPC? of Sync. A status check would make it three.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], "SOUR:MOLV:GEN1:RFS:FREQ 2500000000");
  EXPECT_EQ(received[1], "*OPC?");
  qxemu::ClearLog(emu_);
  // This set is direct too and comes after the log was cleared, so the count of two below also
  // shows that it sends no *STB? itself.
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_QUERY_INSTRUMENT_STATUS, kDirect, VI_FALSE), VI_SUCCESS);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 3e9), VI_SUCCESS);
  Sync();
  EXPECT_EQ(Received().size(), 2u);
}

// 1e10 lies above the 6e9 limit of kFreqRange, so it reaches the instrument only with the engine's
// own range check off. The refusal comes back through the status check, and the engine must not
// store a value the instrument did not take.
TEST_F(Emu, InstrumentErrorTurnsTheSetIntoAnErrorAndKeepsTheValue) {
  ASSERT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 2e9), VI_SUCCESS);
  // With range checking off the instrument refuses the value itself.
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_RANGE_CHECK, kDirect, VI_FALSE), VI_SUCCESS);
  qxemu::ClearLog(emu_);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 1e10), VK_ERROR_INSTRUMENT_STATUS);
  EXPECT_TRUE(ReceivedExactly("SOUR:MOLV:GEN1:RFS:FREQ 10000000000"));
  const std::string elaboration = Elaboration();
  // rfind with position 0 can match only at the start, which makes this a prefix test. The command
  // appears as its template, with {instance} not replaced by 1.
  EXPECT_EQ(elaboration.rfind("Attribute 'Generator Frequency', SCPI cmd 'SOUR:MOLV:GEN{instance}:RFS:FREQ' - ", 0), 0u)
      << elaboration;
  // The quenrix part matches the driverPrefix that PrepareSession stores.
  EXPECT_NE(elaboration.find("quenrix_error_query"), std::string::npos) << elaboration;
  // The stored value is the one before.
  VkCoreAttribute *attr = nullptr;
  ASSERT_EQ(VkCore_FindAttribute(vi_, kFreq, &attr), VI_SUCCESS);
  EXPECT_EQ(*static_cast<ViReal64 *>(attr->value), 2e9);
}

// The value is valid, but the emulator queues an error when the command arrives, so the set must
// fail and leave the stored VI_FALSE alone. The second half turns autoSystemErrorQuery on, and the
// elaboration then has to carry the queued text itself.
TEST_F(Emu, QueuedErrorAfterAValidSet) {
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::QueueError;
  fault.header = "SOUR:MOLV:GEN1:STAT";
  // The fault covers a single match, so it is added again before the second set.
  fault.count = 1;
  fault.errorCode = qxemu::kScpiSettingsConflict;
  fault.text = "Settings conflict";
  qxemu::AddFault(emu_, fault);
  EXPECT_EQ(VkCore_SetAttributeViBoolean(vi_, "i1", kGenState, kDirect, VI_TRUE), VK_ERROR_INSTRUMENT_STATUS);
  VkCoreAttribute *attr = nullptr;
  ASSERT_EQ(VkCore_FindAttribute(vi_, kGenState, &attr), VI_SUCCESS);
  EXPECT_EQ(*static_cast<ViBoolean *>(attr->value), VI_FALSE);
  Session()->autoSystemErrorQuery = VI_TRUE;
  qxemu::AddFault(emu_, fault);
  EXPECT_EQ(VkCore_SetAttributeViBoolean(vi_, "i1", kGenState, kDirect, VI_TRUE), VK_ERROR_INSTRUMENT_STATUS);
  const std::string elaboration = Elaboration();
  EXPECT_NE(elaboration.find("Attribute 'Generator State', SCPI cmd 'SOUR:MOLV:GEN{instance}:STAT' - Instrument "
                             "reports error(s) in the error queue:\n"),
            std::string::npos)
      << elaboration;
  EXPECT_NE(elaboration.find("Settings conflict"), std::string::npos) << elaboration;
}

// The gets are direct, so they query the instrument instead of trusting what the set stored. kFreq
// and kFreqInt64 share one command, so the Int64 read further down sees the 2.5e9 set here.
TEST_F(Emu, GetReadsAndParsesEveryType) {
  ASSERT_EQ(VkCore_SetAttributeViReal64(vi_, "i2", kFreq, kDirect, 2.5e9), VI_SUCCESS);
  qxemu::ClearLog(emu_);
  ViReal64 real = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "i2", kFreq, kDirect, &real), VI_SUCCESS);
  EXPECT_EQ(real, 2.5e9);
  EXPECT_EQ(Received().front(), "SOUR:MOLV:GEN2:RFS:FREQ?");
  ViInt32 asInt = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "i2", kFreq, kDirect, &asInt), VI_SUCCESS);
  EXPECT_EQ(asInt, 2147483647) << "clamped";

  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "i1", kGenState, kDirect, VI_TRUE), VI_SUCCESS);
  ViBoolean state = VI_FALSE;
  EXPECT_EQ(VkCore_GetAttributeViBoolean(vi_, "i1", kGenState, kDirect, &state), VI_SUCCESS);
  EXPECT_EQ(state, VI_TRUE);

  ASSERT_EQ(VkCore_SetAttributeViInt32(vi_, "i1", kBasebandMode, kDirect, 2), VI_SUCCESS);
  // -5 is no entry of the baseband table, so an untouched output cannot pass for a result. The
  // value 2 travels as the word ARB and is mapped back.
  ViInt32 mode = -5;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "i1", kBasebandMode, kDirect, &mode), VI_SUCCESS);
  EXPECT_EQ(mode, 2);

  ViInt32 level = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "i1", kLevelInt, kDirect, &level), VI_SUCCESS);
  EXPECT_EQ(level, -30);
  ViInt64 freq64 = 0;
  EXPECT_EQ(GetAttribute(vi_, "i2", kFreqInt64, kDirect, VK_VAL_INT64, 8, &freq64), VI_SUCCESS);
  EXPECT_EQ(freq64, 2500000000LL);

  qxemu::ClearLog(emu_);
  ViReal64 pep = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "i1", kPep, kDirect, &pep), VI_SUCCESS);
  EXPECT_EQ(Received().front(), "SOUR:MOLV:GEN1:RFS:PEP?") << "a query template is sent as it is";
}

// A null text means that number holds the expected result; otherwise text does. Neither is
// compared when the get fails.
struct AnswerCase {
  ViUInt32 id;
  const char *header;  // fault pattern
  const char *answer;
  ViStatus status;
  double number;
  const char *text;
};

TEST_F(Emu, ResponsesInEveryForm) {
  // Smart matching takes CONT plus a lower-case rest, so CONTinuous gives 1, while Cont and
  // CONTINUOUS fail. Integers may come in hexadecimal, #HFF being 255, and a fraction is cut
  // towards zero, -3.7 to -3. As a boolean answer 2 counts as true, although writing 2 sends OFF.
  // Strings lose their single or double quotes, and raw text its outer blanks.
  const AnswerCase cases[] = {
      {kRepetition, "TEST:REP?", "CONT", VI_SUCCESS, 1, nullptr},
      {kRepetition, "TEST:REP?", "  CONT  ", VI_SUCCESS, 1, nullptr},
      {kRepetition, "TEST:REP?", "CONTinuous", VI_SUCCESS, 1, nullptr},
      {kRepetition, "TEST:REP?", "Cont", VK_ERROR_INVALID_VALUE, 0, nullptr},
      {kRepetition, "TEST:REP?", "CONTINUOUS", VK_ERROR_INVALID_VALUE, 0, nullptr},
      {kRepetitionReal, "TEST:REP?", "SING", VI_SUCCESS, 0, nullptr},
      {kPlainInt, "TEST:INT?", "#HFF", VI_SUCCESS, 255, nullptr},
      {kPlainInt, "TEST:INT?", "-3.7", VI_SUCCESS, -3, nullptr},
      {kPlainInt, "TEST:INT?", "INV", VI_SUCCESS, 0, nullptr},  // "INV\n" is no word: 0
      {kNoCheckFreq, "SOUR:MOLV:GEN1:RFS:FREQ?", "9.91E37", VI_SUCCESS, 9.91e37, nullptr},
      {kNoCheckFreq, "SOUR:MOLV:GEN1:RFS:FREQ?", "1.25", VI_SUCCESS, 1.25, nullptr},
      {kBoolRead, "TEST:BOOL?", "ON", VI_SUCCESS, 1, nullptr},
      {kBoolRead, "TEST:BOOL?", "2", VI_SUCCESS, 1, nullptr},
      {kBoolRead, "TEST:BOOL?", "yes", VI_SUCCESS, 0, nullptr},
      {kText, "TEST:TEXT?", "\"quoted text\"", VI_SUCCESS, 0, "quoted text"},
      {kText, "TEST:TEXT?", "'single'", VI_SUCCESS, 0, "single"},
      {kTextQuery, "TEST:FILE?", "'wave.wv'", VI_SUCCESS, 0, "wave.wv"},
      {kRaw, "TEST:RAW?", "  raw text ", VI_SUCCESS, 0, "raw text"},
  };
  for (const AnswerCase &c : cases) {
    // A fault the previous row did not use up could otherwise answer this row's query.
    qxemu::ClearFaults(emu_);
    qxemu::Fault fault;
    fault.kind = qxemu::FaultKind::AnswerText;
    fault.header = c.header;
    fault.count = 1;
    fault.text = c.answer;
    qxemu::AddFault(emu_, fault);
    qxemu::ClearLog(emu_);
    ViStatus status;
    double number = 0;
    ViChar text[64] = "";
    VkCoreAttribute *attr = nullptr;
    ASSERT_EQ(VkCore_FindAttribute(vi_, c.id, &attr), VI_SUCCESS);
    // The getter follows the attribute's own type, so parsing is tested without a conversion
    // between types. Attributes without a placeholder are given i1 as well and have to accept it.
    if (attr->type == VK_VAL_STRING || attr->type == VK_VAL_RAWSTRING) {
      status = VkCore_GetAttributeText(vi_, "i1", c.id, kDirect, sizeof text, text);
    } else if (attr->type == VK_VAL_BOOLEAN) {
      ViBoolean b = 9;
      status = VkCore_GetAttributeViBoolean(vi_, "i1", c.id, kDirect, &b);
      number = b;
    } else if (attr->type == VK_VAL_INT32) {
      ViInt32 v = 9;
      status = VkCore_GetAttributeViInt32(vi_, "i1", c.id, kDirect, &v);
      number = v;
    } else {
      ViReal64 v = 9;
      status = VkCore_GetAttributeViReal64(vi_, "i1", c.id, kDirect, &v);
      number = v;
    }
    EXPECT_EQ(status, c.status) << c.answer;
    if (status == VI_SUCCESS && c.text) {
      EXPECT_STREQ(text, c.text) << c.answer;
    }
    if (status == VI_SUCCESS && !c.text) {
      EXPECT_EQ(number, c.number) << c.answer;
    }
    if (status != VI_SUCCESS) Elaboration();
  }
  // Without smart matching only exact responses are accepted.
  Session()->smartEnumMatching = VI_FALSE;
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::AnswerText;
  fault.header = "TEST:REP?";
  fault.count = 1;
  fault.text = "CONTinuous";
  qxemu::AddFault(emu_, fault);
  ViInt32 v = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", kRepetition, kDirect, &v), VK_ERROR_INVALID_VALUE);
  EXPECT_EQ(Elaboration(),
            "Attribute 'Repetition', SCPI cmd 'TEST:REP' - Cannot find the instrument response 'CONTinuous' in the "
            "list of recognized values: ' SING, CONT '");
}

// VK_ATTR_FLAG_OPC puts *OPC into the same message as the command. Reading the event register with
// *ESR? clears it, so an old completion bit cannot end a later wait early.
TEST_F(Emu, OpcAttributeWritesWithOpcAndClearsTheEventRegister) {
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kOpcFreq, kDirect, 1e9), VI_SUCCESS);
  const auto received = Received();
  bool opcWrite = false, esr = false;
  // The messages are searched, not compared by position, because PrepareSession selects waiting by
  // status polling and the number of polls may vary.
  for (const std::string &m : received) {
    opcWrite = opcWrite || m == "SOUR:MOLV:GEN1:RFS:FREQ 1000000000;*OPC";
    esr = esr || m == "*ESR?";
  }
  EXPECT_TRUE(opcWrite) << ::testing::PrintToString(received);
  EXPECT_TRUE(esr) << ::testing::PrintToString(received);
  qxemu::ClearLog(emu_);
  ViReal64 real = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "i1", kOpcFreq, kDirect, &real), VI_SUCCESS);
  EXPECT_EQ(real, 1e9);
}

TEST_F(Emu, OwnCallbacksRunOutsideSimulation) {
  // The counters are globals that outlive a test, so counting starts from zero here.
  gWriteCallbackCalls = gReadCallbackCalls = 0;
  EXPECT_EQ(VkCore_SetAttributeViInt32(vi_, "", kCallbackInt, kDirect, 5), VI_SUCCESS);
  EXPECT_EQ(gWriteCallbackCalls, 1);
  Sync();
  EXPECT_TRUE(ReceivedExactly("TEST:CB 5"));
  ViInt32 v = 0;
  EXPECT_EQ(VkCore_GetAttributeViInt32(vi_, "", kCallbackInt, kDirect, &v), VI_SUCCESS);
  EXPECT_EQ(gReadCallbackCalls, 1);
  // 77 comes from CountingRead; a 5 would mean that the stored value was returned instead.
  EXPECT_EQ(v, 77);
}

TEST_F(Emu, AttributesWithoutCommandDoNoIo) {
  ViReal64 real = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "", kMeasured, kDirect, &real), VI_SUCCESS);
  EXPECT_EQ(real, 3.25);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "", kCoercedReal, 0, 5501), VI_SUCCESS);
  Sync();
  // Only the status check after the direct Get, and the round trip here.
  EXPECT_EQ(Received(), (std::vector<std::string>{"*STB?", "*OPC?"}));
}

TEST_F(Emu, SimulationSendsNothingAndReturnsStoredValues) {
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_SIMULATE, 0, VI_TRUE), VI_SUCCESS);
  qxemu::ClearLog(emu_);
  EXPECT_EQ(VkCore_SetAttributeViReal64(vi_, "i1", kFreq, kDirect, 4e9), VI_SUCCESS);
  ViReal64 real = 0;
  EXPECT_EQ(VkCore_GetAttributeViReal64(vi_, "i1", kFreq, kDirect, &real), VI_SUCCESS);
  EXPECT_EQ(real, 4e9);
  EXPECT_TRUE(Received().empty());
  ASSERT_EQ(VkCore_SetAttributeViBoolean(vi_, "", VK_ATTR_SIMULATE, 0, VI_FALSE), VI_SUCCESS);
  // The empty log above could also mean that a stray message had not arrived yet. This round trip
  // settles it, since on the same connection such a message would stand before *OPC?. It also
  // shows that leaving simulation does not send the stored 4e9.
  Sync();
  EXPECT_EQ(Received(), (std::vector<std::string>{"*OPC?"}));
}

}  // namespace
}  // namespace attrtest

namespace attrtest {
namespace {

// TEST_F uses the name as written, so this test is listed under EmuSession and not under Emu,
// although the fixture class is the same.
TEST_F(EmuSession, ArrayWritersSendOneCommand) {
  const ViReal64 reals[] = {1e9, 1.5e9};
  EXPECT_EQ(VkCore_WriteViReal64Array(vi_, "SOUR:MOLV:GEN1:LIST:FREQ:ALL ", reals, 2), VI_SUCCESS);
  const ViInt32 ints[] = {1, -2, 3};
  EXPECT_EQ(VkCore_WriteViInt32Array(vi_, "TEST:INTS ", ints, 3), VI_SUCCESS);
  const ViBoolean flags[] = {1, 0, 2};
  EXPECT_EQ(VkCore_WriteViBooleanArray(vi_, "TEST:BOOLS ", flags, 3), VI_SUCCESS);
  // With no elements the header's trailing blank goes too, leaving TEST:NONE.
  EXPECT_EQ(VkCore_WriteViReal64Array(vi_, "TEST:NONE ", reals, 0), VI_SUCCESS);
  Sync();
  // The whole log is compared, so the array writers must not add status checks of their own.
  const std::vector<std::string> expected = {"SOUR:MOLV:GEN1:LIST:FREQ:ALL 1000000000,1500000000",
                                             "TEST:INTS 1,-2,3", "TEST:BOOLS ON,OFF,OFF", "TEST:NONE", "*OPC?"};
  EXPECT_EQ(Received(), expected);
  // A formatter failure is returned without writing.
  qxemu::ClearLog(emu_);
  // A null array with a count of 3 has to fail before even the header is sent.
  EXPECT_EQ(VkCore_WriteViReal64Array(vi_, "TEST:NULL ", nullptr, 3), VK_ERROR_NULL_POINTER);
  Sync();
  EXPECT_EQ(Received(), (std::vector<std::string>{"*OPC?"}));
}

}  // namespace
}  // namespace attrtest
