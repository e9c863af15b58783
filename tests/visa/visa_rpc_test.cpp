// The client's RPC calls and the interrupt-channel parser: whole
// device_intr_srq calls in, matches out, whatever the bytes.
#include <gtest/gtest.h>

#include <random>

#include "visa/visa_rpc.h"
#include "visa_fake_peer.h"

namespace {

using visatest::Opaque;
using visatest::U32;

// Builds device_intr_srq calls byte by byte and feeds them to the interrupt-channel parser whole,
// split, fragmented, malformed and random; a separate test covers the sealing of outgoing calls.
// SrqCall makes the body, Record adds the record mark, and Take passes the bytes to TakeSrqCalls.
// The RecordAssembler holds an unfinished record between calls, so a test that splits its input
// must keep using the same one.
std::string SrqCall(uint32_t xid, const std::string &handle, uint32_t proc = 30) {
  return U32(xid) + U32(0) + U32(2) + U32(0x0607B1) + U32(1) + U32(proc) + U32(0) + U32(0) + U32(0) + U32(0) +
         Opaque(handle);
}

// Feeds bytes to a fresh (or the given) interrupt-channel assembler.
bool Take(oncrpc::RecordAssembler &records, const std::string &bytes, const char *handle, int *matches) {
  return qxvisa::TakeSrqCalls(records, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), handle, matches);
}

// For input complete in itself: the assembler ends with the call, and any partial record with it.
bool Take(const std::string &bytes, const char *handle, int *matches) {
  oncrpc::RecordAssembler records(qxvisa::kMaxInterruptRecord);
  return Take(records, bytes, handle, matches);
}

// A call that cannot be encoded is refused with a status before anything
// goes out; one that can is sealed with its full length.
TEST(Calls, EncoderFailureIsAStatusNotAShortCall) {
  oncrpc::XdrWriter fits;
  qxvisa::BeginRpcCall(fits, 1, 0x0607AF, 1, 10);
  fits.Opaque(std::string(300, 'n'));
  ASSERT_EQ(qxvisa::SealRpcCall(fits, 0), VI_SUCCESS);
  EXPECT_EQ(oncrpc::LoadU32(fits.Data()), 0x80000000u | (fits.Size() - 4));
  // The mark, the call header, the length word and the data; 300 is a multiple of 4, so no padding
  // is added.
  EXPECT_EQ(fits.Size(), 4 + oncrpc::kCallHeaderBytes + 4 + 300);
  oncrpc::XdrWriter failed(64);
  qxvisa::BeginRpcCall(failed, 1, 0x0607AF, 1, 10);
  // 300 bytes do not fit a writer limited to 64; the failure surfaces when the call is sealed.
  failed.Opaque(std::string(300, 'n'));
  EXPECT_EQ(qxvisa::SealRpcCall(failed, 0), VI_ERROR_INV_PARAMETER);
  oncrpc::XdrWriter bulky;
  qxvisa::BeginRpcCall(bulky, 1, 0x0607AF, 1, 11);
  // A record mark has 31 bits for the length, so 0x7FFFFFFF more bytes on top of the header cannot
  // be expressed.
  EXPECT_EQ(qxvisa::SealRpcCall(bulky, 0x7FFFFFFF), VI_ERROR_INV_PARAMETER);
}

TEST(InterruptRecords, CountsMatchingCallsAndKeepsAPartialOne) {
  const std::string two = visatest::Record(SrqCall(1, "h1")) + visatest::Record(SrqCall(2, "other")) +
                          visatest::Record(SrqCall(3, "h1"));
  const std::string partial = visatest::Record(SrqCall(4, "h1"));
  oncrpc::RecordAssembler records(qxvisa::kMaxInterruptRecord);
  int matches = 0;
  // The extra 10 bytes are the 4-byte mark and the first 6 bytes of the call.
  ASSERT_TRUE(Take(records, two + partial.substr(0, 10), "h1", &matches));
  EXPECT_EQ(matches, 2);
  ASSERT_TRUE(Take(records, partial.substr(10), "h1", &matches));
  // The count is 1, not 3: each call reports only the matches it completed.
  EXPECT_EQ(matches, 1);
}

TEST(InterruptRecords, FragmentedCallsCount) {
  // Cut into a fragment of 8 bytes, an empty one and a last one with the rest.
  const std::string call = SrqCall(1, "h1");
  const std::string bytes =
      U32(8) + call.substr(0, 8) + U32(0) + U32(0x80000000u | (call.size() - 8)) + call.substr(8);
  int matches = 0;
  ASSERT_TRUE(Take(bytes, "h1", &matches));
  EXPECT_EQ(matches, 1);
  // One byte at a time as well.
  oncrpc::RecordAssembler records(qxvisa::kMaxInterruptRecord);
  int total = 0;
  for (char c : bytes) {
    ASSERT_TRUE(Take(records, std::string(1, c), "h1", &matches));
    total += matches;
  }
  EXPECT_EQ(total, 1);
}

TEST(InterruptRecords, WrongProcedureOrHostileLengthsDoNotMatch) {
  int matches = 0;
  ASSERT_TRUE(Take(visatest::Record(SrqCall(1, "h1", 31)), "h1", &matches));
  EXPECT_EQ(matches, 0);
  std::string lying = SrqCall(1, "h1");
  // "h1" takes 2 bytes and 2 of padding, so its length word starts 8 bytes before the end.
  lying.replace(lying.size() - 8, 4, U32(0xFFFFFFF0));  // handle length
  ASSERT_TRUE(Take(visatest::Record(lying), "h1", &matches));
  EXPECT_EQ(matches, 0);
  // The announced length alone is enough for refusal; the parser does not wait for the data.
  EXPECT_FALSE(Take(U32(0x80000000u | 0x7FFFFFFF) + "xxxx", "h1", &matches));
  std::string empties = U32(4) + "abcd";
  // Empty fragments never add to the record's size, so a size limit alone would not stop them.
  for (int i = 0; i < 2000; ++i) empties += U32(0);
  EXPECT_FALSE(Take(empties, "h1", &matches));
}

TEST(InterruptRecords, RandomBytesNeverCrash) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 200, '\0');
    // About a quarter of the bytes are forced to zero, which makes short fragment lengths more
    // likely.
    for (char &b : bytes) b = static_cast<char>(random() % 4 == 0 ? 0 : random());
    int matches = 0;
    Take(bytes, "h1", &matches);
    EXPECT_GE(matches, 0);
  }
}

}  // namespace
