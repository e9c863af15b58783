// Every export keeps exceptions inside the library: with the n-th memory
// allocation of the calling thread failing, for n = 1, 2, ... until the call
// goes through, each export returns a status and never ends the program, and
// the session stays usable. Sessions that could not start leave the session
// table free. A failure that reaches the guard is reported with the export's
// name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/area_session.h"
#include "core/vkcore.h"
#include "driver/shapes.h"

namespace {

// The allocation failure, armed for the calling thread only: the emulator's
// threads in the same process allocate undisturbed.
thread_local long tAllocationsLeft = -1;  // -1: never fail
thread_local bool tFailed = false;

void *Allocate(std::size_t size) {
  if (tAllocationsLeft >= 0 && tAllocationsLeft-- == 0) {
    tFailed = true;
    throw std::bad_alloc();
  }
  void *p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace qxareatest;

// Runs `call` with its n-th allocation failing; true when a failure was
// injected (the call reached that many allocations).
bool RunFailing(long n, const std::function<ViStatus()> &call, ViStatus *status) {
  tFailed = false;
  tAllocationsLeft = n;
  *status = call();
  tAllocationsLeft = -1;
  return tFailed;
}

struct GuardCase {
  const char *name;
  std::function<ViStatus(ViSession)> call;
};

void PrintTo(const GuardCase &c, std::ostream *os) { *os << c.name; }

std::vector<GuardCase> Cases() {
  static ViChar text[256];
  static ViReal64 reals[16];
  static ViInt32 ints[4];
  static const ViBoolean states[] = {VI_TRUE, VI_FALSE};
  return {
      {"SetAttributes", [](ViSession vi) { return quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, 1e9, -10.0); }},
      {"GetAttribute",
       [](ViSession vi) { return quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(vi, 1, 256, text); }},
      {"Event", [](ViSession vi) { return quenrix_PwrMeasInit(vi, 1); }},
      {"Command", [](ViSession vi) { return quenrix_ConfigureGeneratorStandAloneScenario(vi, 1, 6, 4); }},
      {"ArrayCommand",
       [](ViSession vi) {
         return quenrix_ConfigureGeneratorAllConnectors(vi, 1, 0, 2, const_cast<ViBoolean *>(states));
       }},
      {"TextQuery",
       [](ViSession vi) { return quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(vi, 1, 256, text); }},
      {"QueryAndParse",
       [](ViSession vi) { return quenrix_QueryGeneratorReliability(vi, 1, 64, &ints[0], text, text + 128); }},
      {"Results", [](ViSession vi) { return quenrix_FetchPwrMeas(vi, 1, 0, 0, 16, &ints[0], reals, &ints[1]); }},
      {"MultiCommand",
       [](ViSession vi) { return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 0, 0, 1e5, 0.001, 0.001, 0); }},
      {"StatusQuery",
       [](ViSession vi) { return quenrix_QueryPwrMeasurementStatus(vi, 1, &ints[0], &ints[1], &ints[2]); }},
      {"RawQuery", [](ViSession vi) { return quenrix_QueryViString(vi, const_cast<ViChar *>("*IDN?"), 256, text); }},
      {"AttributeAccessor",
       [](ViSession vi) { return quenrix_SetAttributeViReal64(vi, const_cast<ViChar *>("i1"), 1150005, 2e9); }},
      {"ErrorQuery",
       [](ViSession vi) {
         ViInt32 code = 0;
         return quenrix_error_query(vi, &code, text);
       }},
      {"Reset", [](ViSession vi) { return quenrix_reset(vi); }},
  };
}

class Guard : public AreaSession, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(Guard, AnAllocationFailureIsAStatusNeverAnEscape) {
  const GuardCase &c = GetParam();
  for (long n = 0; n < 10000; ++n) {
    ViStatus status = 0;
    const bool injected = RunFailing(
        n, [&] { return c.call(vi_); }, &status);
    const ErrorReport report = GetError(vi_);
    if (!injected) {
      EXPECT_GE(status, 0) << report.text;
      break;
    }
    // The session is still usable afterwards.
    ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_FALSE), 0) << n << ": " << GetError(vi_).text;
  }
}

TEST_F(AreaSession, TheGuardReportsWhatEndedTheCall) {
  EXPECT_EQ(QxExport(vi_, "quenrix_Example", []() -> ViStatus { throw std::bad_alloc(); }), VK_ERROR_ALLOCATION);
  ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, VK_ERROR_ALLOCATION);
  EXPECT_NE(report.text.find("quenrix_Example: Allocation or re-allocation of memory resource failed"),
            std::string::npos)
      << report.text;
  EXPECT_EQ(QxExport(vi_, "quenrix_Example", []() -> ViStatus { throw 42; }), VK_ERROR_CANNOT_RECOVER);
  report = GetError(vi_);
  EXPECT_NE(report.text.find("quenrix_Example: "), std::string::npos) << report.text;
}

INSTANTIATE_TEST_SUITE_P(Exports, Guard, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AreaSession, FailedStartsLeaveTheTableFree) {
  quenrix_close(vi_);  // the table to itself
  vi_ = 0;
  const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
  long n = 0;
  for (; n < 10000; ++n) {
    ViSession vi = 0;
    ViStatus status = 0;
    const bool injected = RunFailing(
        n, [&] { return quenrix_InitWithOptions(Str(resource.c_str()), VI_TRUE, VI_TRUE, Str(""), &vi); }, &status);
    GetError(VI_NULL);
    if (!injected) {
      ASSERT_EQ(status, 0);
      quenrix_close(vi);
      break;
    }
    if (status >= 0) quenrix_close(vi);
  }
  // More failed starts than the table has slots, and still room for all 50.
  std::vector<ViSession> open;
  for (int i = 0; i < 50; ++i) {
    ViSession vi = 0;
    ASSERT_EQ(quenrix_InitWithOptions(Str("TCPIP::192.0.2.1::INSTR"), VI_FALSE, VI_FALSE, Str("Simulate=1"), &vi), 0)
        << i << " after " << n << " failed starts: " << GetError(VI_NULL).text;
    open.push_back(vi);
  }
  for (ViSession vi : open) quenrix_close(vi);
}

}  // namespace
