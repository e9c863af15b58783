// Mass memory names are data: with a storage folder they stay inside it, on
// Linux and on Windows alike.
#include "emulator/emulator.h"
#include "emulator/mass_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

#include "common/file_bytes.h"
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

std::set<std::string> Entries(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Under wine the links that matter are the host's: wine follows them without
// showing a reparse point, and removes them as the folders they seem to be.
// Wine starts a host program like any other, so the host's ln and rm make and
// remove them. A host program reports no exit to wine: callers wait for its effect.
#ifdef _WIN32
template <typename Function>
Function WineFunction(const char *name) {
    return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), name)));
}

// The host's path of a Windows path; "" when not under wine.
std::string HostPath(const fs::path &path) {
    auto unixName = WineFunction<char *(__cdecl *)(const wchar_t *)>("wine_get_unix_file_name");
    if (unixName == nullptr) return "";
    char *name = unixName(fs::absolute(path).c_str());
    std::string text = name != nullptr ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Starts a host program (its host path) with host paths as arguments; "" when started.
std::string StartOnHost(const char *program, const std::vector<std::string> &args) {
    auto dosName = WineFunction<wchar_t *(__cdecl *)(const char *)>("wine_get_dos_file_name");
    if (dosName == nullptr) return "not under wine";
    wchar_t *windowsName = dosName(program);
    if (windowsName == nullptr) return std::string("no ") + program + " on the host";
    std::string line = "\"" + fs::path(windowsName).string() + "\"";
    HeapFree(GetProcessHeap(), 0, windowsName);
    for (const std::string &arg : args) {
        line += " \"";
        for (char c : arg) line += c == '"' ? std::string("\\\"") : std::string(1, c);
        line += '"';
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::string("the host's ") + program + " cannot be started: error " + std::to_string(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return "";
}

template <typename Done>
bool WaitUntil(Done done) {
    for (int waited = 0; waited < 5000; waited += 20, Sleep(20))
        if (done()) return true;
    return false;
}

bool HasEntry(const fs::path &path) {
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == path.filename()) return true;
    return false;
}

// Wine lists no dangling link, so the host also leaves a marker beside it.
std::string MakeHostSymlink(const fs::path &link, const fs::path &target) {
    const std::string hostLink = HostPath(link), hostTarget = HostPath(target);
    if (hostLink.empty() || hostTarget.empty()) return "not under wine, no host link either";
    const fs::path marker = link.string() + ".made";
    const std::string started =
        StartOnHost("/bin/sh", {"-c", "ln -s \"$0\" \"$1\" && touch \"$1.made\"", hostTarget, hostLink});
    if (!started.empty()) return started;
    if (!WaitUntil([&] { return HasEntry(marker); })) return "the host's ln made no link";
    std::error_code ignored;
    fs::remove(marker, ignored);
    return "";
}
#endif

// Removes a tree without following the links in it.
void RemoveTree(const fs::path &root) {
    std::error_code ec;
    fs::remove_all(root, ec);
#ifdef _WIN32
    if (fs::exists(root, ec) && !HostPath(root).empty() && StartOnHost("/bin/rm", {"-rf", HostPath(root)}).empty())
        WaitUntil([&] { return !HasEntry(root); });
#endif
}

// root/store is the emulator's folder; root/outside holds a file it must never reach.
class StorageFolder {
public:
    StorageFolder() : root_(fs::temp_directory_path() / ("qxemu-mmem-" + std::to_string(qxtest::ProcessId()))) {
        RemoveTree(root_);
        fs::create_directories(root_ / "store" / "sub");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "outside" / "secret") << "secret";
    }
    ~StorageFolder() { RemoveTree(root_); }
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
        EXPECT_EQ(qxtest::ReadAll(folder_.Outside() / "secret"), "secret");
        EXPECT_EQ(Entries(folder_.Outside()), std::set<std::string>{"secret"});
    }
    StorageFolder folder_;
    qxemu::Emulator *emu_ = nullptr;
};

TEST_F(StorageFolderTest, FilesLandInTheFolder) {
    EXPECT_EQ(Ask("MMEM:DATA 'sub/f.bin',#13abc\nMMEM:DATA? 'sub/f.bin'\n"), "#13abc\n");
    EXPECT_EQ(qxtest::ReadAll(folder_.Store() / "sub" / "f.bin"), "abc");
    EXPECT_EQ(Ask("MMEM:DATA 'sub/f.bin',#12de\nMMEM:DATA? 'sub/f.bin'\n"), "#12de\n");  // replaced, not appended
    EXPECT_EQ(qxtest::ReadAll(folder_.Store() / "sub" / "f.bin"), "de");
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

#ifdef _WIN32
// The C++ library of mingw-w64 makes no symbolic links; Windows does, for an
// administrator or in developer mode. Wine reports one made and makes none.
std::string MakeSymlink(const fs::path &link, const fs::path &target, bool folder) {
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const DWORD flags = kUnprivileged | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    std::string why;
    if (!CreateSymbolicLinkW(link.c_str(), fs::absolute(target).c_str(), flags)) {
        why = "symbolic links cannot be made here: error " + std::to_string(GetLastError());
    } else {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return "";
        why = "the system reported a symbolic link made, yet none is there";
    }
    const std::string host = MakeHostSymlink(link, target);
    return host.empty() ? "" : why + "; " + host;
}
#else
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
#endif

struct LinkCase {
    const char *name;
    std::function<std::string(const StorageFolder &)> make;
    const char *readName;   // read through the link (null: nothing to read there)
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
     nullptr, "dangling"},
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
    if (c.readName != nullptr) {
        EXPECT_EQ(Ask(std::string("MMEM:DATA? '") + c.readName + "'\nSYST:ERR?\n"), "-257,\"File name error\"\n");
    }
    EXPECT_EQ(Ask(std::string("MMEM:DATA '") + c.writeName + "',#13new\nSYST:ERR?\n"), "-257,\"File name error\"\n");
    ExpectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(Links, LinkEscape, ::testing::ValuesIn(kLinkCases),
                         [](const auto &info) { return qxtest::TestName(info.param.name); });

}  // namespace
