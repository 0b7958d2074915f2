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

// The longest reply the window is given. The longest text either engine is handed is kept within
// 2^29 - 24 UTF-16 units, Qt WebEngine's longest string: on Qt that is the reply itself (whose
// UTF-8 bytes are never fewer than its UTF-16 units), on WebKitGTK the script that carries the
// reply as a string, escaped once more and so up to twice its size (a longer one takes that
// engine minutes).
inline constexpr std::uint64_t kMaxReplyBytes = ((std::uint64_t{1} << 29) - 24) / 2;

// The largest file read whole: a file's reply holds its text twice, as the text and in the
// plan's pieces, each at least as long as the file, so a larger file is refused before reading.
inline constexpr std::uint64_t kMaxReadBytes = kMaxReplyBytes / 2;

// Reads a regular file whole; folders, FIFOs and devices fail without blocking, and a file over
// kMaxReadBytes fails with "file too large (...)" before anything is allocated.
Result<std::string> read_regular_file(const std::string& path);

// Replaces the file's content so that a failure or a kill at any point leaves the old content or
// the new one whole, in the file or in a copy that is named. A save is refused where the file
// itself may not be written, as a write in place would be. The bytes go to a temporary file beside
// the target (".zelvora-" and ten letters or digits), are flushed, given the target's owner,
// group, extended attributes (and so access lists) and permission bits, and renamed over it. Where
// that would lose any of it (the file has other names, or an owner or attribute cannot be given to
// a new file), or no file can be made beside it, or the rename is refused (a mount point, another
// file system), the file is rewritten in place instead, its old bytes first copied to the
// program's own folder (unfinished-saves in $XDG_DATA_HOME/com.quendal.zelvora, by default under
// ~/.local/share) and put back on any failure. Each save keeps a record there, named after the
// file's device and inode and locked while it runs: two saves of one file run one after the
// other, a save killed in place leaves its copy, which every name of the file is then refused
// with (check_unfinished_save), and only temporary files that such records list are removed. A
// symbolic link keeps pointing where it did: its target is replaced. Anything but a regular file
// or a missing one is refused without blocking.
Status write_file_replacing(const std::string& path, std::string_view bytes);

// Fails, naming the copy, when a save in place of the file (by any of its names) did not finish
// and left the copy of its earlier content; waits while another save of the file runs.
Status check_unfinished_save(const std::string& path);

}  // namespace zel::fs
