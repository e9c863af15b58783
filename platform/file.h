// Writing a local file so that a failure part-way leaves nothing half
// written: the bytes go to a temporary file beside the target, which takes
// the target's place (and its permissions) only once everything is written.
// A target that is no regular file (a device such as /dev/null or NUL, a pipe) is
// written directly, since it cannot be replaced.
#ifndef QUENRIX_PLATFORM_FILE_H
#define QUENRIX_PLATFORM_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qxplat {

struct FileWrite {
  std::FILE *file = nullptr;  // where the bytes go
  std::string target;         // the file that gets them (a link's target when the path is a link)
  std::string temporary;      // empty: the target is written directly
  bool targetExisted = false;
};

// Opens `path` for binary writing; with `append` the target's present bytes
// come first. False (nothing left behind) when it cannot be opened.
bool BeginFileWrite(const char *path, bool append, FileWrite *w);

// Closes the file. With `complete`, the temporary replaces the target;
// otherwise it is removed and the target stays as it was. False when the
// bytes could not all be stored (closing or replacing failed: the target
// is then untouched and the temporary gone).
bool EndFileWrite(FileWrite *w, bool complete);

// The whole of `data` as the file `path`, by the two calls above.
bool WriteWholeFile(const char *path, const void *data, size_t size);

}  // namespace qxplat

#endif  // QUENRIX_PLATFORM_FILE_H
