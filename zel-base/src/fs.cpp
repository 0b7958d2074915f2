#include "zel/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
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

namespace {

constexpr std::string_view kCopyMark = ".zelvora-old";

std::string copy_name_of(const std::string& target) { return target + std::string(kCopyMark); }

Error leftover_error(const std::string& copy) {
  return fail("a save of this file did not finish, and its earlier content is kept in " + copy +
              "; compare the two, then move or remove that copy to open or save this file");
}

bool pwrite_all(int fd, std::string_view bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies `size` bytes from the start of `from` to the start of `to`; errno tells why it failed.
bool copy_bytes(int from, int to, std::uint64_t size) {
  std::vector<char> buf(1 << 20);
  std::uint64_t at = 0;
  while (at < size) {
    const ssize_t n = ::pread(from, buf.data(), std::min<std::uint64_t>(buf.size(), size - at), static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;  // the file shrank under us
      return false;
    }
    if (!pwrite_all(to, std::string_view(buf.data(), static_cast<std::size_t>(n)), static_cast<off_t>(at))) return false;
    at += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Extended attributes (user attributes, access control lists, security labels) by name.
using Attributes = std::vector<std::pair<std::string, std::string>>;

std::optional<Attributes> attributes_of(const std::string* path, int fd) {
  Attributes out;
  for (int tries = 0; tries < 4; ++tries) {
    ssize_t n = path ? ::llistxattr(path->c_str(), nullptr, 0) : ::flistxattr(fd, nullptr, 0);
    if (n < 0) {
      if (errno == ENOTSUP) return out;
      return std::nullopt;
    }
    std::string names(static_cast<std::size_t>(n), '\0');
    n = path ? ::llistxattr(path->c_str(), names.data(), names.size()) : ::flistxattr(fd, names.data(), names.size());
    if (n < 0) {
      if (errno == ERANGE) continue;  // grew in between
      return std::nullopt;
    }
    names.resize(static_cast<std::size_t>(n));
    out.clear();
    bool again = false;
    for (std::size_t at = 0; at < names.size() && !again;) {
      const std::string name(names.c_str() + at);
      at += name.size() + 1;
      if (name.empty()) continue;
      ssize_t m = path ? ::lgetxattr(path->c_str(), name.c_str(), nullptr, 0) : ::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (m < 0) {
        if (errno == ENODATA) continue;
        return std::nullopt;
      }
      std::string value(static_cast<std::size_t>(m), '\0');
      m = path ? ::lgetxattr(path->c_str(), name.c_str(), value.data(), value.size())
               : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (m < 0) {
        if (errno == ERANGE) {
          again = true;
          break;
        }
        if (errno == ENODATA) continue;
        return std::nullopt;
      }
      value.resize(static_cast<std::size_t>(m));
      out.emplace_back(name, std::move(value));
    }
    if (again) continue;
    std::sort(out.begin(), out.end());
    return out;
  }
  return std::nullopt;
}

// Gives the new file what the old one was: owner and group, attributes, then the permission bits
// (a change of owner may clear the set-user-ID bits and an access list sets the group bits).
// False where any of it does not hold afterwards: the rename would lose it.
bool carry_over(int fd, const std::string& target, const struct stat& old) {
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  const auto want = attributes_of(&target, -1);
  if (!want) return false;
  const auto had = attributes_of(nullptr, fd);
  if (!had) return false;
  for (const auto& attr : *had) {
    const std::string& name = attr.first;
    const bool kept = std::any_of(want->begin(), want->end(), [&](const auto& a) { return a.first == name; });
    if (!kept && ::fremovexattr(fd, name.c_str()) != 0) return false;
  }
  for (const auto& [name, value] : *want) {
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid || (now.st_mode & 07777) != (old.st_mode & 07777)) return false;
  const auto got = attributes_of(nullptr, fd);
  return got && *got == *want;
}

void sync_folder(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

// Gives the temporary file `tmp` the name `copy` unless that name is taken.
int name_copy(const std::string& tmp, const std::string& copy) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename: a second name, then the first one dropped.
  if (::link(tmp.c_str(), copy.c_str()) != 0) return errno;
  ::unlink(tmp.c_str());
  return 0;
}

// Rewrites the file itself, which keeps all that it is (its other names, owner, attributes). The
// old bytes go first to a copy beside it (written under a temporary name, so that the copy's name
// only ever stands for a whole copy); the room for the new bytes is taken before they are written;
// any failure writes the old bytes back. A kill leaves the old bytes, the new ones, or the copy,
// which the next open or save of the file names.
Status write_in_place(const std::string& target, const struct stat& old, std::string_view bytes, int tmp_fd,
                      const std::string& tmp) {
  // Before the copy has its name: the temporary file goes, and `why` is the answer.
  auto drop_tmp = [&](Error why) {
    ::close(tmp_fd);
    ::unlink(tmp.c_str());
    return why;
  };
  const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return drop_tmp(fail("cannot read it to keep a copy while it is rewritten in place: " + os_error_text(errno)));
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_ino != old.st_ino || st.st_dev != old.st_dev || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return drop_tmp(fail(os_error_text(EAGAIN)));  // it was replaced meanwhile
  }
  const std::uint64_t old_size = static_cast<std::uint64_t>(st.st_size);
  // The temporary file may have been given the file's permission bits already: the copy is the
  // saving user's alone.
  if (::fchmod(tmp_fd, 0600) != 0 || ::ftruncate(tmp_fd, 0) != 0 || !copy_bytes(fd, tmp_fd, old_size) || ::fsync(tmp_fd) != 0) {
    const int e = errno;
    ::close(fd);
    return drop_tmp(fail(os_error_text(e)));
  }
  const std::string copy = copy_name_of(target);
  if (const int e = name_copy(tmp, copy)) {
    ::close(fd);
    return drop_tmp(e == EEXIST ? leftover_error(copy) : fail(os_error_text(e)));
  }
  sync_folder(parent_of(target));
  // After a failure: the old bytes back where the file was touched; where even that fails the
  // copy stays and is named.
  auto finish = [&](int e, bool touched) -> Status {
    bool restored = true;
    if (e != 0 && touched) {
      restored = copy_bytes(tmp_fd, fd, old_size) && ::ftruncate(fd, static_cast<off_t>(old_size)) == 0 && ::fsync(fd) == 0;
    }
    ::close(fd);
    ::close(tmp_fd);
    if (!restored) return fail(os_error_text(e) + "; the file may be cut, and its earlier content is kept in " + copy);
    ::unlink(copy.c_str());
    if (e != 0) return fail(os_error_text(e));
    return ok_status();
  };
  // The room first, so that a full disk stops the save before the file is touched.
  if (bytes.size() > old_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0) {
    if (errno != EOPNOTSUPP) return finish(errno, false);
    struct statvfs vfs;
    if (::fstatvfs(fd, &vfs) == 0 && std::uint64_t{vfs.f_bavail} * vfs.f_frsize < bytes.size() - old_size) {
      return finish(ENOSPC, false);
    }
  }
  if (!pwrite_all(fd, bytes, 0) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
    return finish(errno, true);
  }
  return finish(0, false);
}

}  // namespace

Status check_leftover_copy(const std::string& path) {
  if (!check_path(path)) return ok_status();
  const auto resolved = final_target(path);
  if (!resolved) return ok_status();  // the open or save itself gives the reason
  const std::string copy = copy_name_of(*resolved);
  struct stat st;
  if (::lstat(copy.c_str(), &st) == 0) return leftover_error(copy);
  return ok_status();
}

Status write_file_replacing(const std::string& path, std::string_view bytes) {
  if (auto ok = check_path(path); !ok) return ok;
  const auto resolved = final_target(path);
  if (!resolved) return fail(resolved.error());
  const std::string& target = *resolved;
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return not_regular(st.st_mode);
  // Refused exactly where writing the file in place would be: the folder's permission alone
  // does not let a save replace a file its user may not write.
  if (exists) {
    if (const int why = cannot_write(target)) return fail(os_error_text(why));
    if (auto clean = check_leftover_copy(target); !clean) return clean;
  }

  const std::string folder = parent_of(target), name = name_of(target);
  remove_stale_temporaries(folder, name);
  std::string tmpl = folder + "/." + name + std::string(kTempMark) + std::string(kTempRandom, 'X');
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (!exists) return fail(os_error_text(e));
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

  // A rename makes a new file: other names keep the old one.
  if (exists && st.st_nlink > 1) return write_in_place(target, st, bytes, fd, tmp);
  if (!write_all(fd, bytes)) return abandon(errno);
  if (exists) {
    if (!carry_over(fd, target, st)) return write_in_place(target, st, bytes, fd, tmp);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) return abandon(errno);
  }
  if (::fsync(fd) != 0) return abandon(errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon(errno);
  if (::close(fd) != 0) return last_error();
  return ok_status();
}

}  // namespace zel::fs
