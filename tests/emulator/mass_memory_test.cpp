// Mass memory names are data: with a storage folder they stay inside it.
#include "emulator/emulator.h"
#include "emulator/mass_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(MassMemoryName, Rules) {
    struct Case {
        const char *name;
        bool allowed;
    };
    const Case cases[] = {
        {"a.txt", true},         {"dir/a.txt", true},   {"", false},          {"..", false},
        {"../a", false},         {"a/../../b", false},  {"/etc/passwd", false}, {"a/", false},
        {"a//b", false},         {"./a", false},        {"C:\\x", false},     {"a\\..\\b", false},
        {"with\nnewline", false}, {"...", true},
    };
    for (const Case &c : cases) EXPECT_EQ(qxemu::MassMemory::NameAllowed(c.name), c.allowed) << c.name;
}

class StorageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("qxemu-mmem-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "store" / "sub");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "outside" / "secret") << "secret";
        fs::create_symlink(root_ / "outside", root_ / "store" / "linkdir");
        fs::create_symlink(root_ / "outside" / "secret", root_ / "store" / "linkfile");
        qxemu::Options o;
        o.rawPort = -1;
        o.vxiCorePort = -1;
        o.storageDir = (root_ / "store").string();
        emu_ = qxemu::Start(o, nullptr);
        ASSERT_NE(emu_, nullptr);
    }
    void TearDown() override {
        qxemu::Stop(emu_);
        fs::remove_all(root_);
    }
    std::string Ask(const std::string &m) {
        std::string all;
        for (const std::string &s : qxemu::Feed(emu_, m)) all += s;
        return all;
    }
    fs::path root_;
    qxemu::Emulator *emu_ = nullptr;
};

TEST_F(StorageFolderTest, FilesLandInTheFolder) {
    EXPECT_EQ(Ask("MMEM:DATA 'sub/f.bin',#13abc\nMMEM:DATA? 'sub/f.bin'\n"), "#13abc\n");
    std::ifstream in(root_ / "store" / "sub" / "f.bin");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "abc");
}

TEST_F(StorageFolderTest, NoWayOut) {
    const char *names[] = {"../outside/secret", "linkdir/secret", "linkfile", "/tmp/x", "sub/../../outside/secret"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Ask(std::string("MMEM:DATA? '") + name + "'\n"), "");
        EXPECT_EQ(Ask(std::string("MMEM:DATA '") + name + "',#11x\n"), "");
        std::string errors = Ask("SYST:ERR:ALL?\n");
        EXPECT_EQ(errors.find("0,\"No error\""), std::string::npos) << errors;
    }
    std::ifstream in(root_ / "outside" / "secret");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "secret");
}

TEST_F(StorageFolderTest, MissingFolderInsideIsNotFound) {
    EXPECT_EQ(Ask("MMEM:DATA? 'nodir/f'\nSYST:ERR?\n"), "-256,\"File name not found\"\n");
}

}  // namespace
