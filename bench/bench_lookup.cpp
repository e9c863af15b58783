// Attribute lookup by identifier (first use and cached), session lookup, and
// command-template expansion with two placeholders, on simulated sessions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/vkcore.h"
#include "driver/driver.h"

namespace {

constexpr ViInt32 kSyntheticDriverRows = 284;  // 33 inherent + 284 = the 317 records of the full table

struct Table {
  std::vector<VkCoreAttribute> rows;  // owns the synthetic records
  std::vector<const VkCoreAttribute *> list;
  std::vector<ViUInt32> ids;  // every identifier, in a shuffled order
};

std::vector<ViUInt32> Shuffled(std::vector<ViUInt32> ids) {
  std::mt19937 random(17);
  std::shuffle(ids.begin(), ids.end(), random);
  return ids;
}

Table DriverTable() {
  Table t;
  ViInt32 count = 0;
  const VkCoreAttribute *const *list = QxAttributeList(&count);
  t.list.assign(list, list + count);
  for (const VkCoreAttribute *a : t.list) t.ids.push_back(a->id);
  t.ids = Shuffled(t.ids);
  return t;
}

// The inherent records and 284 driver-like records with identifiers in no order.
Table SyntheticTable() {
  Table t;
  std::vector<ViUInt32> driverIds;
  for (ViInt32 i = 0; i < kSyntheticDriverRows; ++i) driverIds.push_back(1150001u + static_cast<ViUInt32>(i));
  driverIds = Shuffled(driverIds);
  t.rows.resize(driverIds.size());
  for (size_t i = 0; i < driverIds.size(); ++i) {
    t.rows[i].id = driverIds[i];
    t.rows[i].name = "synthetic";
    t.rows[i].type = VK_VAL_REAL64;
    t.rows[i].command = "SOUR:MOLV:GEN{instance}:RFS:FREQ";
    t.rows[i].usercaps = 1;
  }
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) t.list.push_back(VkCore_InherentAttributes[i]);
  for (const VkCoreAttribute &row : t.rows) t.list.push_back(&row);
  for (const VkCoreAttribute *a : t.list) t.ids.push_back(a->id);
  t.ids = Shuffled(t.ids);
  return t;
}

ViSession Open(const Table &t) {
  ViSession vi = 0;
  if (VkCore_CreateSession("SIM::BENCH", t.list.data(), static_cast<ViInt32>(t.list.size()), VI_TRUE, VI_FALSE,
                           VI_FALSE, &vi) != VI_SUCCESS ||
      VkCore_BuildRepCapTable(vi, QxRepCaps, QxRepCapCount) != VI_SUCCESS)
    std::abort();
  return vi;
}

// Time per operation, shown as seconds with an SI prefix ("15n" = 15 ns).
void PerOperation(benchmark::State &state, size_t operationsPerIteration) {
  double operations = static_cast<double>(state.iterations()) * static_cast<double>(operationsPerIteration);
  state.counters["per_op"] = benchmark::Counter(operations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// First use: every identifier of the table once on a fresh session, so each
// lookup also appends to the used-attribute lists.
void FirstUse(benchmark::State &state, const Table &t) {
  for (auto _ : state) {
    state.PauseTiming();
    ViSession vi = Open(t);
    state.ResumeTiming();
    for (ViUInt32 id : t.ids) {
      VkCoreAttribute *attr = nullptr;
      benchmark::DoNotOptimize(VkCore_FindAttribute(vi, id, &attr));
      benchmark::DoNotOptimize(attr);
    }
    state.PauseTiming();
    VkCore_FreeSession(vi);
    state.ResumeTiming();
  }
  PerOperation(state, t.ids.size());
}

// Cached: the same identifiers again, all already used.
void Cached(benchmark::State &state, const Table &t) {
  ViSession vi = Open(t);
  for (ViUInt32 id : t.ids) VkCore_FindAttribute(vi, id, nullptr);
  for (auto _ : state) {
    for (ViUInt32 id : t.ids) {
      VkCoreAttribute *attr = nullptr;
      benchmark::DoNotOptimize(VkCore_FindAttribute(vi, id, &attr));
      benchmark::DoNotOptimize(attr);
    }
  }
  PerOperation(state, t.ids.size());
  VkCore_FreeSession(vi);
}

void BM_FindAttributeFirstUse_DriverTable(benchmark::State &state) { FirstUse(state, DriverTable()); }
void BM_FindAttributeCached_DriverTable(benchmark::State &state) { Cached(state, DriverTable()); }
void BM_FindAttributeFirstUse_Synthetic317(benchmark::State &state) { FirstUse(state, SyntheticTable()); }
void BM_FindAttributeCached_Synthetic317(benchmark::State &state) { Cached(state, SyntheticTable()); }

// Session lookup with a full table of 50 sessions, asking for the last one.
void BM_GetSession_50Open(benchmark::State &state) {
  Table t = SyntheticTable();
  std::vector<ViSession> open;
  for (int i = 0; i < VK_MAX_SESSIONS; ++i) open.push_back(Open(t));
  for (auto _ : state) {
    VkCoreSession *s = nullptr;
    benchmark::DoNotOptimize(VkCore_GetSession(open.back(), &s));
    benchmark::DoNotOptimize(s);
  }
  PerOperation(state, 1);
  for (ViSession vi : open) VkCore_FreeSession(vi);
}

void Expansion(benchmark::State &state, const char *command, const char *selector) {
  Table t = SyntheticTable();
  ViSession vi = Open(t);
  VkCoreAttribute attr{};
  attr.name = "bench";
  attr.command = command;
  attr.usercaps = 1;
  for (auto _ : state) {
    char *text = nullptr;
    benchmark::DoNotOptimize(Vk_BuildAttrCommandString(vi, &attr, selector, nullptr, &text));
    benchmark::DoNotOptimize(text);
    std::free(text);
  }
  PerOperation(state, 1);
  VkCore_FreeSession(vi);
}

void BM_ExpandDualTone(benchmark::State &state) {
  Expansion(state, "SOUR:MOLV:GEN{instance}:DTON:OFR{source}", "i2,s2");
}
void BM_ExpandListIndex(benchmark::State &state) {
  Expansion(state, "SOUR:MOLV:GEN{instance}:LIST:FREQ? {Index}", "i1,x1999");
}

}  // namespace

BENCHMARK(BM_FindAttributeFirstUse_DriverTable);
BENCHMARK(BM_FindAttributeCached_DriverTable);
BENCHMARK(BM_FindAttributeFirstUse_Synthetic317);
BENCHMARK(BM_FindAttributeCached_Synthetic317);
BENCHMARK(BM_GetSession_50Open);
BENCHMARK(BM_ExpandDualTone);
BENCHMARK(BM_ExpandListIndex);

BENCHMARK_MAIN();
