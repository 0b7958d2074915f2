#pragma once
// File operations with the system's error texts, as the page shows them.
#include <cstdint>
#include <string>
#include <string_view>

#include "zel/result.h"

namespace zel::fs {

// "{system message} (os error {n})"
std::string os_error_text(int errnum);

// Paths reach the system as C strings, where a NUL would cut them: such a path is refused.
Status check_path(const std::string& path);

// The largest file read whole: the page gets a file's text inside one reply string, and Qt
// WebEngine's longest string is 2^29 - 24 UTF-16 units, which the text with its escapes and its
// colours must fit in.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{256} << 20;

// Reads a regular file whole; folders, FIFOs and devices fail without blocking, and a file over
// kMaxReadBytes fails with "file too large (...)" before anything is allocated.
Result<std::string> read_regular_file(const std::string& path);

// Replaces the file's content so that a failure or a kill at any point leaves the old content: the
// bytes go to a temporary file beside the target (".NAME.zelvora-XXXXXX"), are flushed, and the
// temporary is renamed over it, keeping the target's permission bits. A symbolic link keeps
// pointing where it did: its target is replaced. Where the folder does not let a file be created
// the save is refused and the file left as it was, never rewritten in place. Temporary files of
// the same target left by killed saves are removed first. Anything but a regular file or a
// missing one is refused without blocking.
Status write_file_replacing(const std::string& path, std::string_view bytes);

}  // namespace zel::fs
