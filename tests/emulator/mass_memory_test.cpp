// Mass memory names are data: with a storage folder they stay inside it, on
// Linux and on Windows alike.
#include "emulator/emulator.h"
#include "emulator/mass_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>
#endif

#include "common/host.h"
#include "common/test_names.h"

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
        // Drives, shares and device paths, however spelt.
        {"C:x", false}, {"C:/x", false}, {"//server/share/x", false}, {"\\\\server\\share\\x", false},
        {"\\\\?\\C:\\x", false}, {"\\\\.\\COM1", false},
        // Alternate data streams.
        {"a.txt:hidden", false}, {"a.txt::$DATA", false}, {"dir/a:b", false},
        // Device names, in any case, with or without an extension, anywhere in the path.
        {"CON", false}, {"con", false}, {"PRN", false}, {"Aux", false}, {"NUL", false}, {"nul.txt", false},
        {"NUL.tar.gz", false}, {"NUL .txt", false}, {"COM1", false}, {"com9.log", false}, {"COM0", false},
        {"LPT1", false}, {"lpt9.x", false}, {"COM\xC2\xB9", false}, {"LPT\xC2\xB3.txt", false},
        {"CONIN$", false}, {"conout$.txt", false}, {"dir/NUL", false}, {"CON/a.txt", false},
        // Names that only look like devices.
        {"COM10", true}, {"COM", true}, {"LPTX", true}, {"CONSOLE", true}, {"NULL", true}, {"xNUL", true},
        {"nul_.txt", true}, {"a.CON", true}, {"COM\xC2\xB9\xC2\xB9", true},
    };
    for (const Case &c : cases) EXPECT_EQ(qxemu::MassMemory::NameAllowed(c.name), c.allowed) << c.name;
}

std::string Content(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Entries(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// root/store is the emulator's folder; root/outside holds a file it must never reach.
class StorageFolder {
public:
    StorageFolder() : root_(fs::temp_directory_path() / ("qxemu-mmem-" + std::to_string(qxtest::ProcessId()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "store" / "sub");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "outside" / "secret") << "secret";
    }
    ~StorageFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path Root() const { return root_; }
    fs::path Store() const { return root_ / "store"; }
    fs::path Outside() const { return root_ / "outside"; }

private:
    fs::path root_;
};

class StorageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxemu::Options o;
        o.rawPort = -1;
        o.vxiCorePort = -1;
        o.storageDir = folder_.Store().string();
        emu_ = qxemu::Start(o, nullptr);
        ASSERT_NE(emu_, nullptr);
    }
    void TearDown() override { qxemu::Stop(emu_); }
    std::string Ask(const std::string &m) {
        std::string all;
        for (const std::string &s : qxemu::Feed(emu_, m)) all += s;
        return all;
    }
    // The outside file is as it was and nothing was added beside it.
    void ExpectOutsideUntouched() {
        EXPECT_EQ(Content(folder_.Outside() / "secret"), "secret");
        EXPECT_EQ(Entries(folder_.Outside()), std::set<std::string>{"secret"});
    }
    StorageFolder folder_;
    qxemu::Emulator *emu_ = nullptr;
};

TEST_F(StorageFolderTest, FilesLandInTheFolder) {
    EXPECT_EQ(Ask("MMEM:DATA 'sub/f.bin',#13abc\nMMEM:DATA? 'sub/f.bin'\n"), "#13abc\n");
    EXPECT_EQ(Content(folder_.Store() / "sub" / "f.bin"), "abc");
    EXPECT_EQ(Ask("MMEM:DATA 'sub/f.bin',#12de\nMMEM:DATA? 'sub/f.bin'\n"), "#12de\n");  // replaced, not appended
    EXPECT_EQ(Content(folder_.Store() / "sub" / "f.bin"), "de");
    EXPECT_EQ(Ask("SYST:ERR?\n"), "0,\"No error\"\n");
}

// Every name that leaves the folder, names a device or a stream is refused
// before anything is opened: nothing appears in the folder or outside it.
TEST_F(StorageFolderTest, NoWayOut) {
    const char *names[] = {"../outside/secret", "/tmp/x",           "sub/../../outside/secret",
                           "..\\outside\\secret", "C:\\x",          "C:x",
                           "NUL",                "sub/CON.txt",     "com1",
                           "f.txt:hidden",       "sub/f.txt::$DATA", "\\\\?\\C:\\x"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Ask(std::string("MMEM:DATA? '") + name + "'\n"), "");
        EXPECT_EQ(Ask(std::string("MMEM:DATA '") + name + "',#11x\n"), "");
        EXPECT_EQ(Ask("SYST:ERR:ALL?\n"), "-257,\"File name error\",-257,\"File name error\"\n");
    }
    EXPECT_EQ(Entries(folder_.Store()), std::set<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(folder_.Store() / "sub"));
    ExpectOutsideUntouched();
}

TEST_F(StorageFolderTest, MissingFolderInsideIsNotFound) {
    EXPECT_EQ(Ask("MMEM:DATA? 'nodir/f'\nSYST:ERR?\n"), "-256,\"File name not found\"\n");
    EXPECT_EQ(Ask("MMEM:DATA 'nodir/f',#11x\nSYST:ERR?\n"), "-256,\"File name not found\"\n");
}

TEST_F(StorageFolderTest, AFileOnTheWayIsNoFolder) {
    std::ofstream(folder_.Store() / "plain") << "x";
    EXPECT_EQ(Ask("MMEM:DATA? 'plain/f'\nSYST:ERR?\n"), "-257,\"File name error\"\n");
    EXPECT_EQ(Ask("MMEM:DATA 'plain/f',#11x\nSYST:ERR?\n"), "-257,\"File name error\"\n");
    EXPECT_EQ(Ask("MMEM:DATA? 'sub'\nSYST:ERR?\n"), "-257,\"File name error\"\n");  // a folder is no file
}

// Links inside the folder that point out of it. Each maker returns "" when
// the link is there, else why it cannot be made on this system.
#ifdef _WIN32
std::string MakeJunction(const fs::path &link, const fs::path &target) {
    if (!CreateDirectoryW(link.c_str(), nullptr)) return "no folder for the junction: error " + std::to_string(GetLastError());
    HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "the junction's folder cannot be opened: error " + std::to_string(GetLastError());
    // A mount-point reparse buffer: tag, data length, reserved, then the
    // substitute ("\??\C:\...") and print names, each followed by a NUL.
    const std::wstring substitute = L"\\??\\" + fs::absolute(target).wstring();
    const std::wstring print = fs::absolute(target).wstring();
    std::vector<unsigned char> buffer(16 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
    auto put16 = [&](size_t at, size_t value) {
        buffer[at] = static_cast<unsigned char>(value & 0xFF);
        buffer[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, sizeof tag);
    const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
    const size_t printBytes = print.size() * sizeof(wchar_t);
    put16(4, buffer.size() - 8);
    put16(8, 0);
    put16(10, substituteBytes);
    put16(12, substituteBytes + sizeof(wchar_t));
    put16(14, printBytes);
    std::memcpy(buffer.data() + 16, substitute.c_str(), substituteBytes);
    std::memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), print.c_str(), printBytes);
    DWORD returned = 0;
    const BOOL made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      nullptr, 0, &returned, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(h);
    return made ? "" : "junctions cannot be made here: error " + std::to_string(error);
}
#else
std::string MakeJunction(const fs::path &, const fs::path &) { return "junctions are links of Windows folders only"; }
#endif

// Wine, for one, reports a symbolic link made where it made none.
std::string MakeSymlink(const fs::path &link, const fs::path &target, bool folder) {
    std::error_code ec;
    if (folder)
        fs::create_directory_symlink(target, link, ec);
    else
        fs::create_symlink(target, link, ec);
    if (ec) return "symbolic links cannot be made here: " + ec.message();
    if (!fs::is_symlink(fs::symlink_status(link, ec))) return "the system reported a symbolic link made, yet none is there";
    return "";
}

struct LinkCase {
    const char *name;
    std::function<std::string(const StorageFolder &)> make;
    const char *readName;   // read through the link
    const char *writeName;  // written through the link
};

void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.name; }

const LinkCase kLinkCases[] = {
    {"symbolic link to a folder outside",
     [](const StorageFolder &f) { return MakeSymlink(f.Store() / "linkdir", f.Outside(), true); }, "linkdir/secret",
     "linkdir/new"},
    {"symbolic link to a file outside",
     [](const StorageFolder &f) { return MakeSymlink(f.Store() / "linkfile", f.Outside() / "secret", false); },
     "linkfile", "linkfile"},
    {"dangling symbolic link to outside",
     [](const StorageFolder &f) { return MakeSymlink(f.Store() / "dangling", f.Outside() / "made", false); },
     "dangling", "dangling"},
    {"symbolic link in a subfolder",
     [](const StorageFolder &f) { return MakeSymlink(f.Store() / "sub" / "up", f.Root(), true); },
     "sub/up/outside/secret", "sub/up/outside/new"},
    {"junction to a folder outside",
     [](const StorageFolder &f) { return MakeJunction(f.Store() / "junction", f.Outside()); }, "junction/secret",
     "junction/new"},
};

class LinkEscape : public StorageFolderTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkEscape, IsRefused) {
    const LinkCase &c = GetParam();
    const std::string whyNot = c.make(folder_);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    EXPECT_EQ(Ask(std::string("MMEM:DATA? '") + c.readName + "'\nSYST:ERR?\n"), "-257,\"File name error\"\n");
    EXPECT_EQ(Ask(std::string("MMEM:DATA '") + c.writeName + "',#13new\nSYST:ERR?\n"), "-257,\"File name error\"\n");
    ExpectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(Links, LinkEscape, ::testing::ValuesIn(kLinkCases),
                         [](const auto &info) { return qxtest::TestName(info.param.name); });

}  // namespace
