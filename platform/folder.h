// Files strictly inside one folder, for a store whose file names come from
// a peer (the emulator's mass memory). A name is given as its components,
// already checked by the caller (none empty, none "." or "..", no separator
// in any). The walk from the folder down to the file opens each component
// relative to the one above and follows no link of any kind: a symbolic
// link, a junction or any other redirection on the way is refused, and
// nothing outside the folder is read, created or truncated. The folder
// itself is opened as given (links in its own path are the owner's choice).
#ifndef QUENRIX_PLATFORM_FOLDER_H
#define QUENRIX_PLATFORM_FOLDER_H

#include <string>
#include <string_view>
#include <vector>

namespace qxplat {

enum class FolderResult {
  Ok,
  NotFound,      // a folder on the way, or the file to read, does not exist
  Refused,       // a link or redirection, something not a folder on the way, not a plain file, a bad name
  StorageError,  // the system refused otherwise (permissions, a lock, ...)
  Full,          // not every byte could be written
};

FolderResult ReadInFolder(const std::string &folder, const std::vector<std::string> &components, std::string *data);
// Creates the file or replaces its content; the folders on the way must exist.
FolderResult WriteInFolder(const std::string &folder, const std::vector<std::string> &components,
                           std::string_view data);
// The names of the entries directly in the folder (UTF-8), without "." and "..".
std::vector<std::string> ListFolder(const std::string &folder);

}  // namespace qxplat

#endif  // QUENRIX_PLATFORM_FOLDER_H
