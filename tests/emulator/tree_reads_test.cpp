// Settings that handlers read by key are checked when the tree is built: a key
// that names no row by its expanded key, or a row without a *RST value, makes
// Start fail and say which key of which area.
#include "emulator/emulator.h"
#include "emulator/tree.h"
#include "emulator/tree_areas.h"
#include "emulator/tree_index.h"
#include "common/test_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr qxemu::TreeRow kRows[] = {
    {.header = "TEST:LEVel<1..4>", .params = {{.kind = qxemu::TreeKind::Real}}, .rst = "-30"},
    {.header = "TEST:NORSt", .params = {{.kind = qxemu::TreeKind::Real}}},
};

struct ReadCase {
    const char *name;
    const char *read;
    const char *problem;  // nullptr: Start succeeds
};

const ReadCase kCases[] = {
    {"a row of this area", "TEST:LEV<n>", nullptr},
    {"a row of the built-in tree", "SOUR:MOLV:GEN<n>:RFS:FREQ", nullptr},
    {"misspelt", "SOUR:MOLV:GEN<n>:RFS:FRQE", "reads 'SOUR:MOLV:GEN<n>:RFS:FRQE', which names no row"},
    {"long form instead of the key", "SOURce:MOLV:GEN<n>:RFSettings:FREQuency",
     "reads 'SOURce:MOLV:GEN<n>:RFSettings:FREQuency', which names no row"},
    {"instance left out", "SOUR:MOLV:GEN:RFS:FREQ", "reads 'SOUR:MOLV:GEN:RFS:FREQ', which names no row"},
    {"renamed row", "TEST:VOLT<n>", "reads 'TEST:VOLT<n>', which names no row"},
    {"row without *RST value", "TEST:NORS", "reads 'TEST:NORS', whose row has no *RST value"},
    {"empty", "", "reads '', which names no row"},
};

void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.name; }

class TreeReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TreeReads, AreCheckedAtStart) {
    const ReadCase &c = GetParam();
    const char *const reads[] = {c.read};
    const qxemu::TreeArea area = {"reading area", kRows, std::size(kRows), reads, std::size(reads)};
    qxemu::Options o;
    o.rawPort = -1;
    o.vxiCorePort = -1;
    o.extraAreas = {&area};
    std::string error;
    qxemu::Emulator *emu = qxemu::Start(o, &error);
    if (c.problem == nullptr) {
        EXPECT_NE(emu, nullptr) << error;
        EXPECT_EQ(error, "");
    } else {
        EXPECT_EQ(emu, nullptr);
        EXPECT_NE(error.find(std::string("reading area: ") + c.problem), std::string::npos) << error;
    }
    qxemu::Stop(emu);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeReads, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return qxtest::TestName(info.param.name); });

// Rows that an earlier row with the same header hides are never reached: the
// built-in tree has none, and an extra area searched first hides the built-in
// row it replaces. A row that shares only one spelling of an optional node
// with an earlier one is still reached by its others.
std::vector<std::string> HiddenRows(std::vector<const qxemu::TreeArea *> areas) {
    for (size_t i = 0; i < qxemu::kTreeAreaCount; ++i) areas.push_back(qxemu::kTreeAreas[i]);
    qxemu::TreeIndex index;
    EXPECT_EQ(index.Build(areas), std::vector<std::string>{});
    return index.HiddenRows();
}

TEST(TreeRows, TheBuiltInTreeHidesNone) { EXPECT_EQ(HiddenRows({}), std::vector<std::string>{}); }

TEST(TreeRows, AnEarlierRowHidesOneOfTheSameHeader) {
    constexpr qxemu::TreeRow kReplacing[] = {
        {.header = "INITiate:MOLV:MEASurement<1..32>:POWer", .form = qxemu::TreeForm::Event},
        {.header = "TEST:ONE", .params = {{.kind = qxemu::TreeKind::Real}}, .rst = "1"},
        {.header = "TEST:ONE[:TWO]", .params = {{.kind = qxemu::TreeKind::Real}}, .rst = "2"},
        {.header = "TEST:ONE", .form = qxemu::TreeForm::Query},
    };
    const qxemu::TreeArea area = {"replacing area", kReplacing, std::size(kReplacing)};
    EXPECT_EQ(HiddenRows({&area}), (std::vector<std::string>{"replacing area: TEST:ONE",
                                                              "power: INITiate:MOLV:MEASurement<1..32>:POWer"}));
}

TEST(TreeReadKey, PutsTheInstanceInPlaceOfItsMark) {
    EXPECT_EQ(qxemu::TreeReadKey("SOUR:MOLV:GEN<n>:STAT", 3), "SOUR:MOLV:GEN3:STAT");
    EXPECT_EQ(qxemu::TreeReadKey("*IDN", 3), "*IDN");
}

}  // namespace
