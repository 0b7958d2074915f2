#pragma once
// The call list_dir reads a folder's next entry with: readdir, replaced by tests to provoke a read error.
#include <dirent.h>

#include <cstdint>

namespace zelvora {

using FolderRead = dirent* (*)(DIR*);
extern FolderRead folder_read;

// The longest read_file reply, zel::fs::kMaxReplyBytes; lowered by tests.
extern std::uint64_t max_file_reply;

}  // namespace zelvora
