#pragma once
// The call list_dir reads a folder's next entry with: readdir, replaced by tests to provoke a read error.
#include <dirent.h>

namespace zelvora {

using FolderRead = dirent* (*)(DIR*);
extern FolderRead folder_read;

}  // namespace zelvora
