#include "platform/file.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/platform.h"

namespace qxplat {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;
constexpr size_t kCopyChunk = 64 * 1024;

// A new file nobody else has opened: created exclusively, so that two
// writers never share a temporary.
std::FILE *CreateNew(const std::string &path) {
#ifdef _WIN32
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE *file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE *file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
#endif
  return file;
}

long ProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

// Puts `from` in the place of `to` in one step (the old file stays whole
// until then).
bool Replace(const std::string &from, const std::string &to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// ".<name>.<process>-<n>.part" in the target's folder.
std::FILE *CreateTemporaryBeside(const fs::path &target, std::string *name) {
  static std::atomic<unsigned long> counter{0};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char unique[64];
    std::snprintf(unique, sizeof unique, ".%ld-%lu-%lld.part", ProcessId(), counter.fetch_add(1),
                  static_cast<long long>(MonotonicMs() % 1000000));
    std::string leaf(1, '.');
    leaf += target.filename().string();
    leaf += unique;
    *name = (target.parent_path() / leaf).string();
    if (std::FILE *file = CreateNew(*name)) return file;
  }
  name->clear();
  return nullptr;
}

// The target's present bytes first, for an append.
bool CopyInto(const fs::path &source, std::FILE *to) {
  std::FILE *from = std::fopen(source.string().c_str(), "rb");
  if (from == nullptr) return false;
  char chunk[kCopyChunk];
  bool ok = true;
  size_t n = 0;
  while (ok && (n = std::fread(chunk, 1, sizeof chunk, from)) > 0) ok = std::fwrite(chunk, 1, n, to) == n;
  ok = ok && !std::ferror(from);
  std::fclose(from);
  return ok;
}

// A regular file is replaced only by who may write it: the same check the
// direct open would make, without touching its bytes.
bool MayWrite(const fs::path &target) {
  std::FILE *probe = std::fopen(target.string().c_str(), "ab");
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

#ifdef _WIN32
// Windows reads names such as NUL, CON or COM1 as devices in any folder, and
// std::filesystem reports them as absent: the type of an opened handle tells
// (opened without access, which reads or writes nothing).
bool IsDevice(const fs::path &path) {
  const HANDLE h = CreateFileW(path.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}
#else
bool IsDevice(const fs::path &) { return false; }  // std::filesystem says what a POSIX path is
#endif

bool OpenDirectly(const char *path, bool append, FileWrite *w) {
  w->target = path;
  w->file = std::fopen(path, append ? "ab" : "wb");
  return w->file != nullptr;
}

}  // namespace

bool BeginFileWrite(const char *path, bool append, FileWrite *w) {
  *w = FileWrite{};
  if (path == nullptr || *path == '\0') return false;
  std::error_code ec;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::canonical(target, ec);
    if (ec) return OpenDirectly(path, append, w);  // a dangling link: created through it, as ever
    target = resolved;
  }
  const fs::file_type type = fs::status(target, ec).type();
  if ((type != fs::file_type::regular && type != fs::file_type::not_found) || IsDevice(target))
    return OpenDirectly(path, append, w);
  w->targetExisted = type == fs::file_type::regular;
  if (w->targetExisted && !MayWrite(target)) return false;
  w->target = target.string();
  w->file = CreateTemporaryBeside(target, &w->temporary);
  if (w->file == nullptr) return false;
  if (append && w->targetExisted && !CopyInto(target, w->file)) {
    EndFileWrite(w, false);
    return false;
  }
  return true;
}

bool EndFileWrite(FileWrite *w, bool complete) {
  if (w->file == nullptr) return false;
  bool stored = std::fflush(w->file) == 0 && !std::ferror(w->file);
  stored = std::fclose(w->file) == 0 && stored;
  w->file = nullptr;
  if (w->temporary.empty()) return stored;
  std::error_code ec;
  bool replaced = false;
  if (complete && stored) {
    if (w->targetExisted) fs::permissions(w->temporary, fs::status(w->target, ec).permissions(), ec);
    replaced = Replace(w->temporary, w->target);
  }
  if (!replaced) fs::remove(w->temporary, ec);
  w->temporary.clear();
  return complete ? replaced : stored;
}

bool WriteWholeFile(const char *path, const void *data, size_t size) {
  FileWrite w;
  if (!BeginFileWrite(path, false, &w)) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, w.file) == size;
  return EndFileWrite(&w, written) && written;
}

}  // namespace qxplat
