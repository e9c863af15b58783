// Confined files on Windows. Every component is opened with NtCreateFile
// relative to the handle of the folder above it, so no Win32 path rules
// apply on the way (no device names, no dropped trailing dots), and with
// FILE_OPEN_REPARSE_POINT, so a symbolic link or junction is opened itself
// rather than followed, and then refused. Each opened object's final path
// must also lie inside the folder's: that catches redirections the system
// follows without showing a reparse point (wine follows the host's links
// that way). A file to be written is never created or truncated before
// those checks have passed on it.
#ifdef _WIN32

#include <windows.h>
#include <winternl.h>

#include <algorithm>

#include "platform/folder.h"

namespace qxplat {
namespace {

// From ntstatus.h, which does not combine with windows.h without ceremony.
constexpr NTSTATUS kObjectNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kObjectNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS kObjectPathNotFound = static_cast<NTSTATUS>(0xC000003A);

class Handle {
 public:
  Handle() = default;
  ~Handle() { Reset(nullptr); }
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;
  void Reset(HANDLE h) {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = h;
  }
  HANDLE Get() const { return h_; }
  HANDLE Release() {
    HANDLE h = h_;
    h_ = nullptr;
    return h;
  }
  bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_ = nullptr;
};

bool Widen(std::string_view utf8, std::wstring *wide) {
  wide->clear();
  if (utf8.empty()) return true;
  const int size = static_cast<int>(std::min<size_t>(utf8.size(), INT_MAX));
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<size_t>(n));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide->data(), n) == n;
}

std::string Narrow(const wchar_t *wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
  text.pop_back();  // the terminator
  return text;
}

// The path the system resolves the open object to.
bool FinalPath(HANDLE h, std::wstring *path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return false;
    if (n < buffer.size()) {
      buffer.resize(n);
      *path = std::move(buffer);
      return true;
    }
    buffer.resize(n + 1);
  }
}

// True when `path` names something below `folder` (both final paths).
bool Below(const std::wstring &path, const std::wstring &folder) {
  const size_t prefix = folder.size() + (folder.empty() || folder.back() != L'\\' ? 1 : 0);
  if (path.size() <= prefix || path[prefix - 1] != L'\\') return false;
  return CompareStringOrdinal(path.data(), static_cast<int>(folder.size()), folder.data(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// The handle is no reparse point and what it opened lies below the folder.
bool Inside(HANDLE h, const std::wstring &folderPath) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return false;
  std::wstring path;
  return FinalPath(h, &path) && Below(path, folderPath);
}

NTSTATUS OpenRelative(HANDLE parent, const std::wstring &name, ACCESS_MASK access, ULONG disposition,
                      ULONG options, Handle *out) {
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE h = nullptr;
  const NTSTATUS status =
      NtCreateFile(&h, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
                   options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  out->Reset(status >= 0 ? h : nullptr);
  return status;
}

bool IsMissing(NTSTATUS status) { return status == kObjectNameNotFound || status == kObjectPathNotFound; }

// A component too long for an NT name, or not UTF-8, is a bad name.
bool ComponentName(const std::string &component, std::wstring *name) {
  return Widen(component, name) && !name->empty() && name->size() < 32768;
}

// The folder holding the last component, opened down from the storage folder;
// *folderPath is the storage folder's final path.
FolderResult OpenParent(const std::string &folder, const std::vector<std::string> &components, Handle *dir,
                        std::wstring *folderPath) {
  std::wstring wide;
  if (folder.empty() || !Widen(folder, &wide)) return FolderResult::NotFound;
  dir->Reset(CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!dir->Valid()) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FolderResult::NotFound : FolderResult::Refused;
  }
  if (!FinalPath(dir->Get(), folderPath)) return FolderResult::StorageError;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    std::wstring name;
    if (!ComponentName(components[i], &name)) return FolderResult::Refused;
    Handle next;
    const NTSTATUS status = OpenRelative(dir->Get(), name, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                         FILE_OPEN, FILE_DIRECTORY_FILE, &next);
    if (status < 0) return IsMissing(status) ? FolderResult::NotFound : FolderResult::Refused;
    if (!Inside(next.Get(), *folderPath)) return FolderResult::Refused;
    dir->Reset(next.Release());
  }
  return FolderResult::Ok;
}

FolderResult OpenFile(HANDLE dir, const std::string &component, ACCESS_MASK access, ULONG disposition,
                      Handle *file) {
  std::wstring name;
  if (!ComponentName(component, &name)) return FolderResult::Refused;
  const NTSTATUS status = OpenRelative(dir, name, access | FILE_READ_ATTRIBUTES, disposition,
                                       FILE_NON_DIRECTORY_FILE, file);
  if (status == kObjectNameCollision) return FolderResult::Refused;  // there, yet not openable: a dangling link
  if (status < 0) return IsMissing(status) ? FolderResult::NotFound : FolderResult::Refused;
  return FolderResult::Ok;
}

// A plain file on a disk, inside the folder.
bool PlainFileInside(HANDLE h, const std::wstring &folderPath) {
  return GetFileType(h) == FILE_TYPE_DISK && Inside(h, folderPath);
}

}  // namespace

FolderResult ReadInFolder(const std::string &folder, const std::vector<std::string> &components, std::string *data) {
  if (components.empty()) return FolderResult::Refused;
  Handle dir;
  std::wstring folderPath;
  FolderResult result = OpenParent(folder, components, &dir, &folderPath);
  Handle file;
  if (result == FolderResult::Ok) result = OpenFile(dir.Get(), components.back(), GENERIC_READ, FILE_OPEN, &file);
  if (result != FolderResult::Ok) return result;
  if (!PlainFileInside(file.Get(), folderPath)) return FolderResult::Refused;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0) data->reserve(static_cast<size_t>(size.QuadPart));
  data->clear();
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr)) return FolderResult::StorageError;
    if (n == 0) return FolderResult::Ok;
    data->append(buffer, n);
  }
}

FolderResult WriteInFolder(const std::string &folder, const std::vector<std::string> &components,
                           std::string_view data) {
  if (components.empty()) return FolderResult::Refused;
  Handle dir;
  std::wstring folderPath;
  FolderResult result = OpenParent(folder, components, &dir, &folderPath);
  if (result != FolderResult::Ok) return result;
  // An existing file is opened as it is; a missing one is created only where
  // nothing at all has that name (FILE_CREATE fails on a dangling link, where
  // an open-or-create would make its target).
  constexpr ACCESS_MASK kAccess = GENERIC_WRITE;
  Handle file;
  result = OpenFile(dir.Get(), components.back(), kAccess, FILE_OPEN, &file);
  if (result == FolderResult::NotFound) result = OpenFile(dir.Get(), components.back(), kAccess, FILE_CREATE, &file);
  if (result != FolderResult::Ok) return result == FolderResult::NotFound ? FolderResult::StorageError : result;
  if (!PlainFileInside(file.Get(), folderPath)) return FolderResult::Refused;
  FILE_END_OF_FILE_INFO end{};
  if (!SetFileInformationByHandle(file.Get(), FileEndOfFileInfo, &end, sizeof end)) return FolderResult::StorageError;
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(file.Get(), data.data() + done, chunk, &n, nullptr) || n == 0) return FolderResult::Full;
    done += n;
  }
  return FolderResult::Ok;
}

std::vector<std::string> ListFolder(const std::string &folder) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (folder.empty() || !Widen(folder, &pattern)) return names;
  pattern += L"\\*";
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(entry.cFileName));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

}  // namespace qxplat

#endif  // _WIN32
