#include "zel/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

constexpr std::string_view kTempMark = ".zelvora-";
constexpr std::size_t kTempRandom = 6;  // the XXXXXX of mkostemp

// ".NAME.zelvora-XXXXXX", as write_file_replacing names its temporary files.
bool is_temporary_of(std::string_view entry, std::string_view name) {
  if (entry.size() != 1 + name.size() + kTempMark.size() + kTempRandom || entry[0] != '.') return false;
  if (entry.substr(1, name.size()) != name || entry.substr(1 + name.size(), kTempMark.size()) != kTempMark) return false;
  const std::string_view random = entry.substr(entry.size() - kTempRandom);
  return std::all_of(random.begin(), random.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// A save holds a lock on its temporary file until the rename; one that nobody locks was left by a
// save that was killed, and only takes room. Each is removed before the next save of its file.
void remove_stale_temporaries(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (!is_temporary_of(e->d_name, name)) continue;
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(dfd, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Why the file itself cannot be written, or 0 when it can: a write of no bytes reaches the checks
// of the system (read-only mounts, immutable files, kernel files that take no writes) but changes
// nothing.
int cannot_write(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  const int e = ::write(fd, "", 0) < 0 ? errno : 0;
  ::close(fd);
  return e;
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

Status write_file_replacing(const std::string& path, std::string_view bytes) {
  if (auto ok = check_path(path); !ok) return ok;
  const auto resolved = final_target(path);
  if (!resolved) return fail(resolved.error());
  const std::string& target = *resolved;
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return not_regular(st.st_mode);

  const std::string folder = parent_of(target), name = name_of(target);
  remove_stale_temporaries(folder, name);
  std::string tmpl = folder + "/." + name + std::string(kTempMark) + std::string(kTempRandom, 'X');
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (!exists) return fail(os_error_text(e));
    // Rewriting the file in place could leave it cut by a full disk or a kill, so the save is refused.
    if (const int why = cannot_write(target)) return fail(os_error_text(why));
    return fail("cannot make a temporary file in its folder: " + os_error_text(e) +
                "; the file is left as it was, since writing over it in place could cut it");
  }
  const std::string tmp(buf.data());
  auto abandon = [&](int e) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(os_error_text(e));
  };
  // Marks the file as in use until the rename or the end of the process. Where the file system
  // keeps no such locks, no save can take another's temporary file for a stale one either.
  if (::flock(fd, LOCK_EX) != 0) { /* best effort */ }

  if (!write_all(fd, bytes)) return abandon(errno);
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The owner before the mode: a change of owner may clear the set-user-ID and set-group-ID bits.
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keeping ownership is best effort */ }
  }
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  if (::fsync(fd) != 0) return abandon(errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon(errno);
  if (::close(fd) != 0) return last_error();
  return ok_status();
}

}  // namespace zel::fs
