// Running out of memory at any allocation of a VISA call is a status, never
// an exception across the C boundary, a crash or a leak, over every LAN
// transport. This program replaces the global operator new: on the test's
// thread it can make the n-th allocation and every later one throw
// std::bad_alloc, and it counts the blocks the thread allocated that are
// still alive. The emulator's threads allocate as usual.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "emulator/emulator.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

namespace {

thread_local bool tracking = false;  // count this thread's blocks
thread_local long failFrom = 0;      // 0: never fail; n: the n-th counted allocation on fails
thread_local long allocations = 0;
std::atomic<long> outstanding{0};    // counted blocks not freed yet (freed on any thread)

// Every block carries a header that says whether it is counted; 16 bytes
// keep the alignment operator new promises.
constexpr uint64_t kCounted = 0x51C0FFEE51C0FFEEull;
constexpr size_t kHeader = 16;

void *Allocate(size_t size) {
  if (tracking && failFrom > 0 && ++allocations >= failFrom) throw std::bad_alloc();
  auto *block = static_cast<unsigned char *>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<uint64_t *>(block) = tracking ? kCounted : 0;
  if (tracking) ++outstanding;
  return block + kHeader;
}

void Release(void *p) noexcept {
  if (p == nullptr) return;
  auto *block = static_cast<unsigned char *>(p) - kHeader;
  if (*reinterpret_cast<uint64_t *>(block) == kCounted) --outstanding;
  std::free(block);
}

}  // namespace

void *operator new(size_t size) { return Allocate(size); }
void *operator new[](size_t size) { return Allocate(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *p) noexcept { Release(p); }
void operator delete[](void *p) noexcept { Release(p); }
void operator delete(void *p, size_t) noexcept { Release(p); }
void operator delete[](void *p, size_t) noexcept { Release(p); }

namespace {

struct Outcome {
  ViStatus status = VI_SUCCESS;  // of the first call that failed, else VI_SUCCESS
  std::string answer;
  long leaked = 0;
};

// Manager, session, a query and its answer, closing; with the n-th
// allocation on failing (0: none fails). Whatever failed, the manager is
// closed afterwards with allocations working again.
Outcome RunSequence(const std::string &resource, long n) {
  Outcome out;
  ViSession rm = VI_NULL;
  ViSession vi = VI_NULL;
  ViByte buf[256];
  ViUInt32 count = 0;
  const long before = outstanding.load();
  tracking = true;
  allocations = 0;
  failFrom = n;
  ViStatus status = viOpenDefaultRM(&rm);
  if (status >= VI_SUCCESS) status = viOpen(rm, resource.c_str(), VI_NO_LOCK, 2000, &vi);
  if (status >= VI_SUCCESS) status = viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  if (status >= VI_SUCCESS) status = viWrite(vi, reinterpret_cast<const ViByte *>("*IDN?\n"), 6, &count);
  if (status >= VI_SUCCESS) status = viRead(vi, buf, sizeof buf, &count);
  const bool answered = status >= VI_SUCCESS;
  if (status >= VI_SUCCESS) status = viClose(vi);
  failFrom = 0;
  if (rm != VI_NULL && viClose(rm) != VI_SUCCESS) out.leaked = -1;
  tracking = false;
  if (answered) out.answer.assign(reinterpret_cast<const char *>(buf), count);
  out.status = status < VI_SUCCESS ? status : VI_SUCCESS;
  out.leaked = out.leaked != 0 ? out.leaked : outstanding.load() - before;
  return out;
}

class AllocationFailure : public ::testing::TestWithParam<const char *> {
 protected:
  static void SetUpTestSuite() {
    qxemu::Options options;
    options.portmapperPort = 0;
    emu_ = qxemu::Start(options, nullptr);
    ASSERT_NE(emu_, nullptr);
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu_));
  }
  static void TearDownTestSuite() {
    qxvisa_SetPortmapperPort(0);
    qxemu::Stop(emu_);
    emu_ = nullptr;
  }
  std::string Resource() const {
    const std::string kind = GetParam();
    if (kind == "SOCKET") return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
    if (kind == "HISLIP") return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu_)) + "::INSTR";
    return "TCPIP::127.0.0.1::inst0::INSTR";
  }
  static qxemu::Emulator *emu_;
};

qxemu::Emulator *AllocationFailure::emu_ = nullptr;

TEST_P(AllocationFailure, EveryFailingAllocationIsAStatusAndLeaksNothing) {
  const Outcome warm = RunSequence(Resource(), 0);  // first-use work happens here
  ASSERT_EQ(warm.status, VI_SUCCESS);
  ASSERT_EQ(warm.answer.substr(0, 7), "Velmora");
  constexpr long kEnough = 5000;
  long n = 1;
  for (; n < kEnough; ++n) {
    const Outcome run = RunSequence(Resource(), n);
    ASSERT_EQ(run.leaked, 0) << "allocation " << n;
    if (run.status == VI_SUCCESS) {
      EXPECT_EQ(run.answer, warm.answer) << "allocation " << n;
      break;
    }
    ASSERT_EQ(run.status, VI_ERROR_ALLOC) << "allocation " << n;
  }
  EXPECT_GT(n, 1);  // the sequence allocates, so some runs failed
  EXPECT_LT(n, kEnough);
  // Nothing was left behind for the next session either.
  const Outcome after = RunSequence(Resource(), 0);
  EXPECT_EQ(after.status, VI_SUCCESS);
  EXPECT_EQ(after.answer, warm.answer);
  EXPECT_EQ(after.leaked, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, AllocationFailure, ::testing::Values("INSTR", "SOCKET", "HISLIP"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

}  // namespace
