#include "emulator/mass_memory.h"
#include "emulator/scpi_errors.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxemu {
namespace {

constexpr size_t kMaxNameLength = 255;

// Splits "a/b/c" into its components.
std::vector<std::string> Components(std::string_view name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        parts.emplace_back(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    void Reset(int fd) { if (fd_ >= 0) ::close(fd_); fd_ = fd; }
    int Get() const { return fd_; }

private:
    int fd_;
};

// Opens the directory that holds the name's last component, walking down
// from the storage folder without following links. -1 when it cannot.
int OpenParent(const std::string &folder, const std::vector<std::string> &parts) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        int next = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

}  // namespace

bool MassMemory::NameAllowed(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name.front() == '/' || name.back() == '/') return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;  // no drive letters or other separators
    }
    for (const std::string &part : Components(name))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

int MassMemory::Write(std::string_view name, std::string data) {
    if (!NameAllowed(name)) return kScpiFileNameError;
    if (folder_.empty()) {
        auto it = files_.find(name);
        const size_t replaced = it == files_.end() ? 0 : it->second.size();
        if (data.size() > maxBytes_ - (usedBytes_ - replaced)) return kScpiMediaFull;  // the old file stays
        usedBytes_ = usedBytes_ - replaced + data.size();
        if (it == files_.end()) files_.emplace(std::string(name), std::move(data));
        else it->second = std::move(data);
        return 0;
    }
    std::vector<std::string> parts = Components(name);
    Fd dir(OpenParent(folder_, parts));
    if (dir.Get() < 0) return errno == ENOENT ? kScpiFileNameNotFound : kScpiFileNameError;
    Fd file(::openat(dir.Get(), parts.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.Get() < 0) return errno == ELOOP ? kScpiFileNameError : kScpiMassStorageError;
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kScpiFileNameError;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(file.Get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kScpiMediaFull;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int MassMemory::Read(std::string_view name, std::string *data) const {
    if (!NameAllowed(name)) return kScpiFileNameError;
    if (folder_.empty()) {
        auto it = files_.find(name);
        if (it == files_.end()) return kScpiFileNameNotFound;
        *data = it->second;
        return 0;
    }
    std::vector<std::string> parts = Components(name);
    Fd dir(OpenParent(folder_, parts));
    if (dir.Get() < 0) return errno == ENOENT ? kScpiFileNameNotFound : kScpiFileNameError;
    Fd file(::openat(dir.Get(), parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0) return errno == ENOENT ? kScpiFileNameNotFound : kScpiFileNameError;
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kScpiFileNameError;
    data->clear();
    data->reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(file.Get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return kScpiMassStorageError;
        if (n == 0) break;
        data->append(buf, static_cast<size_t>(n));
    }
    return 0;
}

std::vector<std::string> MassMemory::Names() const {
    std::vector<std::string> names;
    if (folder_.empty()) {
        for (const auto &entry : files_) names.push_back(entry.first);
        return names;
    }
    DIR *dir = ::opendir(folder_.c_str());
    if (dir == nullptr) return names;
    while (dirent *e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
    return names;
}

}  // namespace qxemu
