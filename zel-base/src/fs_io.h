#pragma once
// Small system-call helpers shared by the file operations.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "zel/fs.h"

namespace zel::fs::io {

inline Error last_error() { return fail(os_error_text(errno)); }

// Only regular files are read or written: opening a FIFO would wait for its other end.
inline Error not_regular(mode_t mode) { return fail(os_error_text(S_ISDIR(mode) ? EISDIR : EINVAL)); }

// Writes every byte, at the file offset (`at` < 0) or from `at`; errno tells why it failed.
bool write_all(int fd, std::string_view bytes, off_t at = -1);

// Copies `size` bytes from the start of `from` to the start of `to`; errno tells why it failed.
bool copy_bytes(int from, int to, std::uint64_t size);

// Makes sure the file `fd`, which holds `held` bytes, can grow to `size` without running out of
// room: the blocks are taken where the system can (its size unchanged), else the free room is
// judged; errno tells why not.
bool take_room(int fd, std::uint64_t size, std::uint64_t held);

std::string parent_of(const std::string& path);
std::string name_of(const std::string& path);

// fsync of a folder, so that a name made or removed in it outlives a crash; best effort.
void sync_folder(const std::string& folder);

}  // namespace zel::fs::io
