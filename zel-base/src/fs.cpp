/*
 * Reads a whole regular file into memory, turning each failure into a text that carries the system
 * error or the reason. The path is checked first, then the file is opened, its type and size are
 * judged on the open descriptor, and its bytes are gathered until end of file.
 */
#include "zel/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "fs_io.h"

namespace zel::fs {

std::string os_error_text(int errnum) {
  char buf[256];
  const char* msg = strerror_r(errnum, buf, sizeof buf);
  return std::string(msg) + " (os error " + std::to_string(errnum) + ")";
}

Status check_path(const std::string& path) {
  if (path.find('\0') != std::string::npos) return fail(std::string("the path holds a NUL character"));
  return ok_status();
}

Result<std::string> read_regular_file(const std::string& path) {
  if (auto ok = check_path(path); !ok) return fail(ok.error());
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so the type check below gets
  // its turn.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return io::last_error();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int e = errno;
    ::close(fd);
    return fail(os_error_text(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return io::not_regular(st.st_mode);
  }
  // Closes fd itself, so a caller must return at once and not touch fd again.
  auto too_large = [&](std::uint64_t size) {
    ::close(fd);
    return fail("file too large (" + std::to_string(size) + " bytes; at most " + std::to_string(kMaxReadBytes) +
                " are read)");
  };
  if (static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes) return too_large(static_cast<std::uint64_t>(st.st_size));
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return fail(os_error_text(e));
    }
    if (n == 0) break;
    // The size given by fstat may be 0 (kernel files) or grow while the file is read.
    if (out.size() + static_cast<std::size_t>(n) > kMaxReadBytes) return too_large(out.size() + static_cast<std::size_t>(n));
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace zel::fs
