// The instrument's mass memory. A file name is data from the wire, never a
// host path: names are relative, without "." or ".." components, and with a
// storage folder they resolve strictly inside it (no link of any kind is
// followed on the way). The names allowed are the same on every host: none
// that Windows would read as a device, a drive or a stream. Without a folder
// the files live in memory, all of them together within a set size, as on an
// instrument's own drive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qxemu {

class MassMemory {
public:
    explicit MassMemory(std::string folder = {}, size_t maxBytes = SIZE_MAX)
        : folder_(std::move(folder)), maxBytes_(maxBytes) {}

    // 0, or -257 (file name error), -256 (not found), -250 (storage error),
    // -254 (media full: in memory, the files would exceed the total size).
    int Write(std::string_view name, std::string data);
    int Read(std::string_view name, std::string *data) const;
    std::vector<std::string> Names() const;

    static bool NameAllowed(std::string_view name);

private:
    std::string folder_;
    size_t maxBytes_;
    size_t usedBytes_ = 0;  // in memory: the sizes of all files
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace qxemu
