// Settings that handlers read by key are checked when the tree is built: a key
// that names no row by its expanded key, or a row without a *RST value, makes
// Start fail and say which key of which area.
#include "emulator/emulator.h"
#include "emulator/tree.h"
#include "common/test_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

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

TEST(TreeReadKey, PutsTheInstanceInPlaceOfItsMark) {
    EXPECT_EQ(qxemu::TreeReadKey("SOUR:MOLV:GEN<n>:STAT", 3), "SOUR:MOLV:GEN3:STAT");
    EXPECT_EQ(qxemu::TreeReadKey("*IDN", 3), "*IDN");
}

}  // namespace
