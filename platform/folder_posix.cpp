// Confined files on POSIX systems: openat() from the folder down, with
// O_NOFOLLOW on every component.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder.h"

namespace qxplat {
namespace {

// Owns one descriptor, so every early return below closes what it opened. Copying is deleted
// because two owners would close the same number twice, the second time perhaps after it was given
// out again.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// O_NONBLOCK: a FIFO or device in the folder must not hold the caller in open().
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// The directory holding the last component, walked down from the folder
// without following links; -1 with errno set when it cannot be opened.
int OpenParent(const std::string &folder, const std::vector<std::string> &components) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Stops one short of the end: for {"a", "b", "c"} it opens "a", then "b", and leaves "c" to the
  // caller. With a single component the folder itself is returned.
  for (size_t i = 0; fd >= 0 && i + 1 < components.size(); ++i) {
    const int next = ::openat(fd, components[i].c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags);
    // close() may change errno, and ParentFailure() reads it later, so the value from openat() is
    // put back afterwards.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    fd = next;
  }
  return fd;
}

FolderResult ParentFailure() { return errno == ENOENT ? FolderResult::NotFound : FolderResult::Refused; }

// Asks about the open descriptor, not the name, so the answer holds for the very file used next
// even if the name is replaced meanwhile.
bool IsPlainFile(int fd, off_t *size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = st.st_size;
  return true;
}

}  // namespace

FolderResult ReadInFolder(const std::string &folder, const std::vector<std::string> &components, std::string *data) {
  if (components.empty()) return FolderResult::Refused;
  Fd dir(OpenParent(folder, components));
  if (dir.Get() < 0) return ParentFailure();
  Fd file(::openat(dir.Get(), components.back().c_str(), O_RDONLY | kOpenFlags));
  if (file.Get() < 0) return errno == ENOENT ? FolderResult::NotFound : FolderResult::Refused;
  off_t size = 0;
  if (!IsPlainFile(file.Get(), &size)) return FolderResult::Refused;
  data->clear();
  // Only a hint: the loop reads until the end of the file, so one that grows or shrinks meanwhile
  // is still read correctly.
  data->reserve(static_cast<size_t>(size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FolderResult::StorageError;
    if (n == 0) return FolderResult::Ok;
    data->append(buffer, static_cast<size_t>(n));
  }
}

FolderResult WriteInFolder(const std::string &folder, const std::vector<std::string> &components,
                           std::string_view data) {
  if (components.empty()) return FolderResult::Refused;
  Fd dir(OpenParent(folder, components));
  if (dir.Get() < 0) return ParentFailure();
  Fd file(::openat(dir.Get(), components.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags, 0644));
  // ELOOP is how O_NOFOLLOW reports a link as the last component.
  if (file.Get() < 0) return errno == ELOOP ? FolderResult::Refused : FolderResult::StorageError;
  off_t size = 0;
  if (!IsPlainFile(file.Get(), &size)) return FolderResult::Refused;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(file.Get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // The file was truncated on opening, so after a failure it holds just the first `done` bytes.
    if (n <= 0) return FolderResult::Full;
    done += static_cast<size_t>(n);
  }
  return FolderResult::Ok;
}

std::vector<std::string> ListFolder(const std::string &folder) {
  std::vector<std::string> names;
  DIR *dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (dir == nullptr) return names;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace qxplat

#endif  // !_WIN32
