#pragma once
// File operations with the system's error texts, as the page shows them.
#include <string>
#include <string_view>

#include "zel/result.h"

namespace zel::fs {

// "{system message} (os error {n})"
std::string os_error_text(int errnum);

// Paths reach the system as C strings, where a NUL would cut them: such a path is refused.
Status check_path(const std::string& path);

// Reads a regular file whole; folders, FIFOs and devices fail without blocking.
Result<std::string> read_regular_file(const std::string& path);

// Replaces the file's content so that a failure at any point leaves the old content: the bytes go
// to a temporary file beside the target, are flushed, and the temporary is renamed over it,
// keeping the target's permission bits. A symbolic link keeps pointing where it did: its target
// is replaced. Where the folder does not let a file be created, the file is rewritten in place.
// Anything but a regular file or a missing one is refused without blocking.
Status write_file_replacing(const std::string& path, std::string_view bytes);

}  // namespace zel::fs
