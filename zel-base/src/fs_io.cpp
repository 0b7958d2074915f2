/*
 * Moves bytes between descriptors, reserves disk room and splits paths. The functions that return
 * bool leave the reason in errno, so a caller must read it before another system call. Copying
 * goes through write_all, which finishes partial writes.
 */
#include "fs_io.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace zel::fs::io {

bool write_all(int fd, std::string_view bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const char* from = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    // A call may take fewer bytes than asked: after 3 of 10 bytes at offset 100, the next pwrite
    // sends 7 at 103.
    const ssize_t n = at < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool copy_bytes(int from, int to, std::uint64_t size) {
  std::vector<char> buf(1 << 20);
  std::uint64_t at = 0;
  while (at < size) {
    // Reads at explicit offsets, so the file offset of neither descriptor moves.
    const ssize_t n = ::pread(from, buf.data(), std::min<std::uint64_t>(buf.size(), size - at), static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A read of 0 bytes sets no errno, so one is given here.
      errno = EIO;  // the file shrank under us
      return false;
    }
    if (!write_all(to, std::string_view(buf.data(), static_cast<std::size_t>(n)), static_cast<off_t>(at))) return false;
    at += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool take_room(int fd, std::uint64_t size, std::uint64_t held) {
  if (size <= held) return true;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
  if (errno != EOPNOTSUPP) return false;
  struct statvfs vfs;
  // Only the growth beyond the held bytes must fit; if fstatvfs itself fails, the answer is still
  // true.
  if (::fstatvfs(fd, &vfs) == 0 && std::uint64_t{vfs.f_bavail} * vfs.f_frsize < size - held) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path that ends in a slash gives an empty name.
std::string name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void sync_folder(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

}  // namespace zel::fs::io
