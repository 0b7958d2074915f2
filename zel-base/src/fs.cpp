#include "zel/fs.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zel::fs {

std::string os_error_text(int errnum) {
  char buf[256];
  const char* msg = strerror_r(errnum, buf, sizeof buf);
  return std::string(msg) + " (os error " + std::to_string(errnum) + ")";
}

namespace {

Error last_error() { return fail(os_error_text(errno)); }

bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Only regular files are written: opening a FIFO for writing would wait for a reader.
Error not_regular(mode_t mode) { return fail(os_error_text(S_ISDIR(mode) ? EISDIR : EINVAL)); }

Status write_in_place(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return last_error();
  struct stat st;
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular(st.st_mode);
  }
  if (::ftruncate(fd, 0) != 0 || !write_all(fd, bytes)) {
    const int e = errno;
    ::close(fd);
    return fail(os_error_text(e));
  }
  if (::close(fd) != 0) return last_error();
  return ok_status();
}

std::string parent_of(const std::string& p) {
  const auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// Where the bytes must finally live: the end of a chain of symbolic links (created there when it
// is missing, as the system does), or the path itself. A loop fails; no link is ever replaced.
Result<std::string> final_target(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return p;
      return last_error();
    }
    if (!S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) return last_error();
    if (static_cast<std::size_t>(n) == sizeof buf) return fail(os_error_text(ENAMETOOLONG));
    const std::string to(buf, static_cast<std::size_t>(n));
    p = to.front() == '/' ? to : parent_of(p) + "/" + to;
  }
  return fail(os_error_text(ELOOP));
}

std::string name_of(const std::string& p) {
  const auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

Status check_path(const std::string& path) {
  if (path.find('\0') != std::string::npos) return fail(std::string("the path holds a NUL character"));
  return ok_status();
}

Result<std::string> read_regular_file(const std::string& path) {
  if (auto ok = check_path(path); !ok) return fail(ok.error());
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return last_error();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(os_error_text(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular(st.st_mode);
  }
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
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

Status write_file_replacing(const std::string& path, std::string_view bytes) {
  if (auto ok = check_path(path); !ok) return ok;
  const auto resolved = final_target(path);
  if (!resolved) return fail(resolved.error());
  const std::string& target = *resolved;
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return not_regular(st.st_mode);

  std::string tmpl = parent_of(target) + "/." + name_of(target) + ".zelvora-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    // The folder allows no new file; the file itself may still be writable.
    if (errno == EACCES || errno == EPERM || errno == EROFS) return write_in_place(target, bytes);
    return last_error();
  }
  const std::string tmp(buf.data());
  auto abandon = [&](int e) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(os_error_text(e));
  };

  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keeping ownership is best effort */ }
  }
  if (!write_all(fd, bytes)) return abandon(errno);
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    return fail(os_error_text(e));
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    return fail(os_error_text(e));
  }
  return ok_status();
}

}  // namespace zel::fs
