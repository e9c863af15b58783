// The instrument's mass memory. A file name is data from the wire, never a
// host path: names are relative, without "." or ".." components, and with a
// storage folder they resolve strictly inside it (no link of any kind is
// followed on the way). The names allowed are the same on every host: none
// that Windows would read as a device, a drive or a stream.
// Without a folder the files live in memory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qxemu {

class MassMemory {
public:
    explicit MassMemory(std::string folder = {}) : folder_(std::move(folder)) {}

    // 0, or -257 (file name error), -256 (not found), -250 (storage error).
    int Write(std::string_view name, std::string data);
    int Read(std::string_view name, std::string *data) const;
    std::vector<std::string> Names() const;

    static bool NameAllowed(std::string_view name);

private:
    std::string folder_;
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace qxemu
