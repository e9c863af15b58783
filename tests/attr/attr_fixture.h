// Test-only attribute records and sessions for the attribute engine: a
// simulated session, and one on a VISA SOCKET session to the emulator, each
// with the inherent records first and then the rows below.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vkcore.h"
#include "emulator/emulator.h"

namespace attrtest {

enum TestId : ViUInt32 {
  kFreq = 1190001,
  kDualToneOffset,
  kGenState,
  kBasebandMode,
  kLevelInt,
  kFreqInt64,
  kText,
  kRaw,
  kPreset,
  kPep,
  kFftLength,
  kCoercedReal,
  kRepetitionReal,
  kWriteOnly,
  kModelGated,
  kOptionGated,
  kOpcFreq,
  kCallbackInt,
  kMeasured,
  kDiscreteBool,
  kTextQuery,
  kPlainInt,
  kNoCheckFreq,
  kRepetition,
  kBoolRead,
};

extern int gWriteCallbackCalls;
extern int gReadCallbackCalls;

std::vector<const VkCoreAttribute *> AttributeList();

// The session fields a session start would set, for a session created here.
void PrepareSession(ViSession vi, bool simulate);

class SimSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  VkCoreSession *Session() const;
  // The recorded elaboration (read and cleared).
  std::string Elaboration(ViStatus *primary = nullptr);
  ViSession vi_ = 0;
};

class EmuSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  VkCoreSession *Session() const;
  std::string Elaboration(ViStatus *primary = nullptr);
  // Received program messages since the last clear, without their LF.
  std::vector<std::string> Received() const;
  bool ReceivedExactly(const std::string &message) const;
  // A round trip, so that everything written before is in the log.
  void Sync();
  qxemu::Emulator *emu_ = nullptr;
  ViSession rm_ = 0;
  ViSession instr_ = 0;
  ViSession vi_ = 0;
};

}  // namespace attrtest
