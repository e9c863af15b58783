// The interrupt-channel parser: whole device_intr_srq calls in, matches out,
// whatever the bytes.
#include <gtest/gtest.h>

#include <random>

#include "visa/visa_rpc.h"
#include "visa_fake_peer.h"

namespace {

using visatest::Opaque;
using visatest::U32;

std::string SrqCall(uint32_t xid, const std::string &handle, uint32_t proc = 30) {
  return U32(xid) + U32(0) + U32(2) + U32(0x0607B1) + U32(1) + U32(proc) + U32(0) + U32(0) + U32(0) + U32(0) +
         Opaque(handle);
}

std::vector<uint8_t> Bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(InterruptRecords, CountsMatchingCallsAndKeepsAPartialOne) {
  const std::string two = visatest::Record(SrqCall(1, "h1")) + visatest::Record(SrqCall(2, "other")) +
                          visatest::Record(SrqCall(3, "h1"));
  const std::string partial = visatest::Record(SrqCall(4, "h1"));
  std::vector<uint8_t> bytes = Bytes(two + partial.substr(0, 10));
  int matches = 0;
  ASSERT_TRUE(qxvisa::TakeSrqCalls(bytes, "h1", &matches));
  EXPECT_EQ(matches, 2);
  EXPECT_EQ(bytes.size(), 10u);
  bytes.insert(bytes.end(), partial.begin() + 10, partial.end());
  ASSERT_TRUE(qxvisa::TakeSrqCalls(bytes, "h1", &matches));
  EXPECT_EQ(matches, 1);
  EXPECT_TRUE(bytes.empty());
}

TEST(InterruptRecords, FragmentedCallsCount) {
  const std::string call = SrqCall(1, "h1");
  std::vector<uint8_t> bytes =
      Bytes(U32(8) + call.substr(0, 8) + U32(0) + U32(0x80000000u | (call.size() - 8)) + call.substr(8));
  int matches = 0;
  ASSERT_TRUE(qxvisa::TakeSrqCalls(bytes, "h1", &matches));
  EXPECT_EQ(matches, 1);
}

TEST(InterruptRecords, WrongProcedureOrHostileLengthsDoNotMatch) {
  int matches = 0;
  std::vector<uint8_t> wrongProc = Bytes(visatest::Record(SrqCall(1, "h1", 31)));
  ASSERT_TRUE(qxvisa::TakeSrqCalls(wrongProc, "h1", &matches));
  EXPECT_EQ(matches, 0);
  std::string lying = SrqCall(1, "h1");
  lying.replace(lying.size() - 8, 4, U32(0xFFFFFFF0));  // handle length
  std::vector<uint8_t> lie = Bytes(visatest::Record(lying));
  ASSERT_TRUE(qxvisa::TakeSrqCalls(lie, "h1", &matches));
  EXPECT_EQ(matches, 0);
  std::vector<uint8_t> huge = Bytes(U32(0x80000000u | 0x7FFFFFFF) + "xxxx");
  EXPECT_FALSE(qxvisa::TakeSrqCalls(huge, "h1", &matches));
  std::string empties = U32(4) + "abcd";
  for (int i = 0; i < 2000; ++i) empties += U32(0);
  std::vector<uint8_t> flood = Bytes(empties);
  EXPECT_FALSE(qxvisa::TakeSrqCalls(flood, "h1", &matches));
}

TEST(InterruptRecords, RandomBytesNeverCrash) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes(random() % 200);
    for (uint8_t &b : bytes) b = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
    int matches = 0;
    qxvisa::TakeSrqCalls(bytes, "h1", &matches);
    EXPECT_GE(matches, 0);
  }
}

}  // namespace
