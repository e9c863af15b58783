/*
 * Stores named files either in a map in memory or, when a folder is set, through the platform's
 * folder functions; an empty folder_ selects the map. Write and Read first put the name through
 * NameAllowed, so both kinds of storage refuse the same names with the same error. Results are
 * SCPI error numbers, 0 for success, and ErrorOf translates the folder results into them. In
 * memory, usedBytes_ has to equal the sum of all file sizes, because the check for a full medium
 * rests on it.
 */
#include "emulator/mass_memory.h"
#include "emulator/scpi_errors.h"
#include "emulator/scpi_lexer.h"

#include "platform/folder.h"

#include <array>

namespace qxemu {
namespace {

constexpr size_t kMaxNameLength = 255;

// Splits "a/b/c" into its components.
std::vector<std::string> Components(std::string_view name) {
    // Empty parts are kept: "a//b" gives "a", "" and "b". ComponentAllowed then refuses the empty
    // one, so a doubled slash never passes as a single one.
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

// Control characters, other separators and ':' (drive letters, alternate
// data streams) are refused anywhere in a name.
bool CharacterAllowed(char c) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would compare below 0x20.
    // The cast lets them through as ordinary characters.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7f && c != '\\' && c != ':';
}

// Case-insensitive in ASCII, whatever the process locale.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// Windows opens a device for these, whatever follows the first dot and
// however they are spelt: "nul", "CON.txt", "com1 .log". The digits 1..3
// may also be written as superscripts.
bool IsDeviceName(std::string_view component) {
    // "com1 .log" is cut at the dot to "com1 " and then loses its trailing space, leaving "com1".
    // Without a dot the whole component is the stem.
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kDevices)
        if (SameLetters(stem, device)) return true;
    if (stem.size() < 4 || !(SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT")))
        return false;
    const std::string_view number = stem.substr(3);
    // Each of these takes two bytes in UTF-8, so they are compared as strings and not by the
    // single-character test below.
    constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    for (std::string_view digit : kSuperscripts)
        if (number == digit) return true;
    // Exactly one digit: "COM0" and "LPT9" are refused, "COM10" is an ordinary name.
    return number.size() == 1 && number[0] >= '0' && number[0] <= '9';
}

// A device name is refused on every host, so that a name stored on one can
// be stored on any.
bool ComponentAllowed(std::string_view part) {
    return !part.empty() && part != "." && part != ".." && !IsDeviceName(part);
}

struct FolderError {
    qxplat::FolderResult result;
    int error;
};
constexpr FolderError kFolderErrors[] = {
    {qxplat::FolderResult::Ok, 0},
    {qxplat::FolderResult::NotFound, kScpiFileNameNotFound},
    {qxplat::FolderResult::Refused, kScpiFileNameError},
    {qxplat::FolderResult::Full, kScpiMediaFull},
    {qxplat::FolderResult::StorageError, kScpiMassStorageError},
};

int ErrorOf(qxplat::FolderResult result) {
    for (const FolderError &row : kFolderErrors)
        if (row.result == result) return row.error;
    // A result without a row in the table counts as a storage error, so it can't be taken for
    // success.
    return kScpiMassStorageError;
}

}  // namespace

// The length limit counts bytes of the whole name, slashes included, not of each component.
bool MassMemory::NameAllowed(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!CharacterAllowed(c)) return false;
    for (const std::string &part : Components(name))
        if (!ComponentAllowed(part)) return false;
    return true;
}

int MassMemory::Write(std::string_view name, std::string data) {
    if (!NameAllowed(name)) return kScpiFileNameError;
    if (folder_.empty()) {
        auto it = files_.find(name);
        const size_t replaced = it == files_.end() ? 0 : it->second.size();
        // Compares with the room left once the old file is gone. With a limit of 100, 90 in use
        // and 30 replaced, 40 are free, so 45 new bytes are refused. Subtracting from the limit
        // avoids a sum that could overflow; usedBytes_ never exceeds maxBytes_, so it doesn't
        // wrap.
        if (data.size() > maxBytes_ - (usedBytes_ - replaced)) return kScpiMediaFull;  // the old file stays
        usedBytes_ = usedBytes_ - replaced + data.size();
        if (it == files_.end()) files_.emplace(std::string(name), std::move(data));
        else it->second = std::move(data);
        return 0;
    }
    // The size limit isn't applied here; a full medium is whatever the folder function reports as
    // Full.
    return ErrorOf(qxplat::WriteInFolder(folder_, Components(name), data));
}

int MassMemory::Read(std::string_view name, std::string *data) const {
    if (!NameAllowed(name)) return kScpiFileNameError;
    if (folder_.empty()) {
        auto it = files_.find(name);
        if (it == files_.end()) return kScpiFileNameNotFound;
        *data = it->second;
        return 0;
    }
    return ErrorOf(qxplat::ReadInFolder(folder_, Components(name), data));
}

std::vector<std::string> MassMemory::Names() const {
    if (!folder_.empty()) return qxplat::ListFolder(folder_);
    std::vector<std::string> names;
    for (const auto &entry : files_) names.push_back(entry.first);
    return names;
}

}  // namespace qxemu
