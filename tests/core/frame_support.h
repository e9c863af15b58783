// Helpers for the session, error, attribute and repeated-capability tests: a
// simulated session over a small attribute table of our own, freed at the end
// of each test so that every test starts with an empty session table.
#ifndef QUENRIX_TESTS_CORE_FRAME_SUPPORT_H
#define QUENRIX_TESTS_CORE_FRAME_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "driver/driver.h"

namespace frametest {

// Lookup returns the first record with a matching id, and AttributeList puts the inherent records
// first. A new id here therefore has to differ from the other ids in this group and from the
// inherent ones, or its row is hidden.
constexpr ViUInt32 kDualToneOffset = 1150001;
constexpr ViUInt32 kListFrequency = 1150002;
constexpr ViUInt32 kIqValue = 1150003;
constexpr ViUInt32 kSystemVersion = 1150004;
constexpr ViUInt32 kBraceKeeper = 1150005;
constexpr ViUInt32 kNoPlaceholder = 1150006;
constexpr ViUInt32 kFftLength = 1150007;
constexpr ViUInt32 kGeneratorFrequency = 1150008;
constexpr ViUInt32 kTextWithDefault = 1150009;
constexpr ViUInt32 kMarkerDelay = 1150010;
constexpr ViUInt32 kEvent = 1150011;
constexpr ViUInt32 kUnknownType = 1150012;

// Designated initialisers leave the unnamed fields zero, so a row without .usercaps has it off.
// That matters for kBraceKeeper, whose {instance} must stay literal text, and for kNoPlaceholder,
// which has usercaps on but no braces and so gives an empty name list instead of an error.
inline const VkCoreAttribute kRows[] = {
    {.id = kDualToneOffset, .name = "Dual Tone Frequency Offset", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:DTON:OFR{source}", .usercaps = 1},
    {.id = kListFrequency, .name = "List Frequency", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:LIST:FREQ? {Index}", .usercaps = 1},
    {.id = kIqValue, .name = "IQ Value", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:IQS:{IQResult}?", .usercaps = 1},
    {.id = kSystemVersion, .name = "System Version", .access = VK_ATTR_READ_ONLY, .type = VK_VAL_STRING,
     .command = "SYST:VERSion?"},
    {.id = kBraceKeeper, .name = "Brace Keeper", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_RAWSTRING,
     .command = "DISP:TEXT {instance}"},
    {.id = kNoPlaceholder, .name = "No Placeholder", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .command = "SYST:X", .usercaps = 1},
    {.id = kFftLength, .name = "FFT Measurement FFT Length", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_INT32,
     .command = "CONF:MOLV:MEAS{instance}:FFTS:FFTL", .defInt32 = 2048, .usercaps = 1},
    {.id = kGeneratorFrequency, .name = "Generator Frequency", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:RFS:FREQ", .defReal64 = 1200000000.0, .usercaps = 1},
    {.id = kTextWithDefault, .name = "Text With Default", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_STRING,
     .command = "SOUR:MOLV:GEN{instance}:ARB:FILE", .defString = "abcdef", .usercaps = 1},
    {.id = kMarkerDelay, .name = "Waveform Marker Delay", .access = VK_ATTR_READ_WRITE, .type = VK_VAL_REAL64,
     .command = "SOUR:MOLV:GEN{instance}:ARB:MARK{WaveformMarker}:DEL", .usercaps = 1},
    {.id = kEvent, .name = "System Preset", .access = VK_ATTR_WRITE_ONLY, .type = VK_VAL_EVENT, .command = "SYST:PRES"},
    {.id = kUnknownType, .name = "Odd Type", .access = VK_ATTR_READ_WRITE, .type = 3},
};

// The inherent records followed by the rows above (or by `extra`).
inline std::vector<const VkCoreAttribute *> AttributeList(const VkCoreAttribute *extra = kRows,
                                                          size_t extraCount = std::size(kRows)) {
  // The list holds pointers to the rows, not copies, so an `extra` array has to stay in place
  // while the list is in use.
  std::vector<const VkCoreAttribute *> list;
  // The inherent records go first, so row k of `extra` ends up at
  // attrs[VkCore_InherentAttributeCount + k] in the session. Several tests compute addresses that
  // way.
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list.push_back(VkCore_InherentAttributes[i]);
  for (size_t i = 0; i < extraCount; ++i) list.push_back(&extra[i]);
  return list;
}

// The status is dropped. Because s starts as null, a call that does not fill it gives the caller
// null.
inline VkCoreSession *SessionOf(ViSession vi) {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  return s;
}

// A simulated session, freed when the object goes.
class SimSession {
 public:
  // A failure does not throw; it is kept for status(), which a test should check first. Pass
  // repCaps as false when the test builds a capability table of its own.
  explicit SimSession(const char *resource = "SIM::FRAME", bool repCaps = true,
                      std::vector<const VkCoreAttribute *> list = AttributeList(), bool reuse = false)
      : list_(std::move(list)) {
    status_ = VkCore_CreateSession(resource, list_.data(), static_cast<ViInt32>(list_.size()), VI_TRUE,
                                   reuse ? VI_TRUE : VI_FALSE, VI_FALSE, &vi_);
    // A failed table build replaces the status but leaves vi_ set, so the destructor still frees
    // the session.
    if (status_ == VI_SUCCESS && repCaps) status_ = VkCore_BuildRepCapTable(vi_, QxRepCaps, QxRepCapCount);
  }
  ~SimSession() {
    if (vi_) VkCore_FreeSession(vi_);
  }
  // Two objects with the same handle would free one session twice.
  SimSession(const SimSession &) = delete;
  SimSession &operator=(const SimSession &) = delete;

  ViSession vi() const { return vi_; }
  ViStatus status() const { return status_; }
  VkCoreSession *record() const { return SessionOf(vi_); }

  // Attaches the fast references the session start would look up.
  void AttachReferences() {
    // The record is used without a null check, so the session must have been created successfully.
    VkCoreSession *s = record();
    s->simulateAttr = VkCoreInt_LookupAttribute(s, VK_ATTR_SIMULATE);
    s->rangeCheckAttr = VkCoreInt_LookupAttribute(s, VK_ATTR_RANGE_CHECK);
    s->queryInstrStatusAttr = VkCoreInt_LookupAttribute(s, VK_ATTR_QUERY_INSTRUMENT_STATUS);
  }
  void SetBoolean(ViUInt32 id, ViBoolean value) {
    VkCore_SetAttributeP2Value(vi_, VkCoreInt_LookupAttribute(record(), id), &value);
  }

 private:
  // The session is created from this pointer array. As a member it outlives the VkCore_FreeSession
  // call in the destructor body.
  std::vector<const VkCoreAttribute *> list_;
  ViSession vi_ = 0;
  ViStatus status_ = VI_SUCCESS;
};

struct ErrorInfo {
  ViStatus primary = 0;
  ViStatus secondary = 0;
  std::string elaboration;
};

// Reads (and so clears) the recorded error.
inline ErrorInfo TakeError(ViSession vi) {
  ErrorInfo e;
  char text[VK_ELAB_SIZE];
  // The fill contains no terminator, so the text read below is exactly what VkCore_GetErrorInfo
  // wrote, and an empty elaboration means that it wrote an empty string.
  std::memset(text, 'Z', sizeof text);
  VkCore_GetErrorInfo(vi, &e.primary, &e.secondary, text);
  e.elaboration = text;
  return e;
}

// Every test starts and ends with an empty error store and no open session.
class FrameTest : public ::testing::Test {
 protected:
  // Uses the same VI_NULL handle that a test reads with TakeError(VI_NULL), so an error left by an
  // earlier test cannot show up there.
  void SetUp() override { VkCore_ClearErrorInfo(VI_NULL); }
};

}  // namespace frametest

#endif  // QUENRIX_TESTS_CORE_FRAME_SUPPORT_H
