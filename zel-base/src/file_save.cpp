// Saving a file: a new file renamed over it where that keeps what the file is, else the file
// rewritten in place beside a copy of its old bytes in the program's own folder. Either way the
// save is noted in its record (save_record.h) from its start to its end.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "file_attributes.h"
#include "fs_io.h"
#include "save_record.h"
#include "zel/fs.h"

namespace zel::fs {

namespace {

using records::Folder;
using records::Record;

// Where the bytes must finally live: the end of a chain of symbolic links (created there when it
// is missing, as the system does), or the path itself. A loop fails; no link is ever replaced.
Result<std::string> final_target(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return p;
      return io::last_error();
    }
    if (!S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) return io::last_error();
    if (static_cast<std::size_t>(n) == sizeof buf) return fail(os_error_text(ENAMETOOLONG));
    const std::string to(buf, static_cast<std::size_t>(n));
    p = to.front() == '/' ? to : io::parent_of(p) + "/" + to;
  }
  return fail(os_error_text(ELOOP));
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

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// One save: the file, what it was when the save took its record, and the record.
struct Save {
  std::string target;
  bool exists = false;
  struct stat st {};
  const Folder* folder = nullptr;
  std::optional<Record> record;
  std::string no_record;  // why there is none

  Status note(std::string_view line, bool durable = false) {
    if (!record) return ok_status();
    return record->note(line, durable);
  }
};

// Refusals of a new name beside the file, or of the rename over it, after which the file itself
// can still be rewritten: a folder the user may not write, a file that is a mount point (EBUSY) or
// on another file system than its folder (EXDEV).
bool rename_refused(int e) { return e == EACCES || e == EPERM || e == EROFS || e == ENAMETOOLONG || e == EBUSY || e == EXDEV; }

enum class ByRename { Saved, InPlace };

// The bytes go to a temporary file beside the target, are flushed, given what the target is, and
// renamed over it. Every way out but InPlace leaves no temporary file.
Result<ByRename> save_by_rename(Save& s, std::string_view bytes) {
  // A rename makes a new file: other names would keep the old one.
  if (s.exists && s.st.st_nlink > 1) return ByRename::InPlace;
  const std::string folder = io::parent_of(s.target);
  std::string tmp;
  int fd = -1;
  for (int tries = 0; tries < 8 && fd < 0; ++tries) {
    const std::string name = records::temporary_name();
    // Noted before it is made: a save killed at any point leaves no temporary its record does not name.
    if (auto noted = s.note(Record::temporary_line(name)); !noted) return fail(noted.error());
    tmp = folder + "/" + name;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    if (s.exists && rename_refused(e)) return ByRename::InPlace;
    return fail(os_error_text(e));
  }
  auto drop = [&] {
    ::close(fd);
    ::unlink(tmp.c_str());
  };
  auto abandon = [&](int e) {
    drop();
    return fail(os_error_text(e));
  };
  struct stat made;
  if (::fstat(fd, &made) != 0) return abandon(errno);
  if (auto noted = s.note(Record::made_line({made.st_dev, made.st_ino})); !noted) {
    drop();
    return fail(noted.error());
  }
  if (!io::write_all(fd, bytes)) return abandon(errno);
  if (s.exists) {
    if (!attributes::carry_over(fd, s.target, s.st)) {
      drop();
      return ByRename::InPlace;
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) return abandon(errno);
  }
  if (::fsync(fd) != 0) return abandon(errno);
  if (::rename(tmp.c_str(), s.target.c_str()) != 0) {
    const int e = errno;
    if (!s.exists || !rename_refused(e)) return abandon(e);
    drop();
    return ByRename::InPlace;
  }
  if (::close(fd) != 0) return io::last_error();
  return ByRename::Saved;
}

// Rewrites the file itself, which keeps all that it is (its other names, owner, attributes, a
// mount over it). Its old bytes go first to the record's copy; the room for the copy and for the
// new bytes is taken before either is written; any failure writes the old bytes back. A kill
// leaves the old bytes, the new ones, or the record and its copy, which every later open or save
// of any name of the file is refused with.
Status save_in_place(Save& s, std::string_view bytes) {
  if (!s.record) {
    return fail("cannot keep a copy of its earlier content while it is rewritten in place (" + s.no_record +
                "); the file is left as it was");
  }
  Record& rec = *s.record;
  const int fd = ::open(s.target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail("cannot read it to keep a copy while it is rewritten in place: " + os_error_text(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !same_file(st, s.st) || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(os_error_text(EAGAIN));  // it was replaced meanwhile
  }
  const std::uint64_t old_size = static_cast<std::uint64_t>(st.st_size);
  const int copy = ::openat(s.folder->fd(), rec.copy_name().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (copy < 0) {
    const int e = errno;
    ::close(fd);
    rec.finish();
    return fail("cannot keep a copy of its earlier content in " + s.folder->path() + ": " + os_error_text(e) +
                "; the file is left as it was");
  }
  // Before the file is touched: the copy goes, and `why` is the answer.
  auto give_up = [&](Error why) {
    ::close(copy);
    ::close(fd);
    rec.finish();
    return why;
  };
  if (!io::take_room(copy, old_size, 0)) {
    return give_up(fail("no room for a copy of its earlier content in " + s.folder->path() + ": " + os_error_text(errno) +
                        "; the file is left as it was"));
  }
  if (!io::take_room(fd, bytes.size(), old_size)) return give_up(fail(os_error_text(errno)));
  if (!io::copy_bytes(fd, copy, old_size) || ::fsync(copy) != 0 || ::fsync(s.folder->fd()) != 0) {
    return give_up(fail(os_error_text(errno)));
  }
  if (auto noted = rec.note(Record::kCopied, true); !noted) return give_up(fail(noted.error()));
  if (io::write_all(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0) {
    ::close(copy);
    ::close(fd);
    rec.finish();
    return ok_status();
  }
  const int e = errno;
  const bool restored = io::copy_bytes(copy, fd, old_size) && ::ftruncate(fd, static_cast<off_t>(old_size)) == 0 && ::fsync(fd) == 0;
  ::close(copy);
  ::close(fd);
  // Where even that fails the record and its copy stay, and are named.
  if (!restored) return fail(os_error_text(e) + "; the file may be cut, and its earlier content is kept in " + rec.copy_path());
  rec.finish();
  return fail(os_error_text(e));
}

// Takes the record of the file as it is now, waiting for any other save of it; when that save has
// replaced the file meanwhile, the record of the new file is taken instead.
Status begin(Save& s) {
  for (int tries = 0; tries < 100; ++tries) {
    s.exists = ::stat(s.target.c_str(), &s.st) == 0;
    if (s.exists && !S_ISREG(s.st.st_mode)) return io::not_regular(s.st.st_mode);
    // Refused exactly where writing the file in place would be: the folder's permission alone
    // does not let a save replace a file its user may not write.
    if (s.exists) {
      if (const int why = cannot_write(s.target)) return fail(os_error_text(why));
    }
    if (!s.folder) return ok_status();
    auto taken = Record::take(*s.folder, records::key_of(s.exists ? &s.st : nullptr, s.target));
    if (!taken) {
      s.no_record = taken.error();
      return ok_status();
    }
    struct stat now;
    const bool still = ::stat(s.target.c_str(), &now) == 0;
    if (still != s.exists || (still && !same_file(now, s.st))) {
      taken->drop_if_empty();
      continue;
    }
    if (still) s.st = now;
    s.record.emplace(std::move(*taken));
    if (auto copy = s.record->unfinished_copy()) return records::unfinished_error(*copy);
    s.record->clear_gone_save();
    return s.note(Record::path_line(s.target));
  }
  return fail(os_error_text(EAGAIN));
}

}  // namespace

Status check_unfinished_save(const std::string& path) {
  if (!check_path(path)) return ok_status();
  auto folder = Folder::open(false);
  if (!folder) return ok_status();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ok_status();  // the open or save itself gives the reason
  auto rec = Record::look(*folder, records::key_of(&st, path));
  if (!rec) return ok_status();
  if (auto copy = rec->unfinished_copy()) return records::unfinished_error(*copy);
  return ok_status();
}

Status write_file_replacing(const std::string& path, std::string_view bytes) {
  if (auto ok = check_path(path); !ok) return ok;
  const auto resolved = final_target(path);
  if (!resolved) return fail(resolved.error());
  Save s;
  s.target = *resolved;
  auto folder = Folder::open(true);
  if (folder) {
    s.folder = &*folder;
    records::sweep_gone_saves(*folder);
  } else {
    s.no_record = folder.error();
  }
  if (auto begun = begin(s); !begun) return begun;
  auto by_rename = save_by_rename(s, bytes);
  if (by_rename && *by_rename == ByRename::InPlace) return save_in_place(s, bytes);
  if (s.record) s.record->finish();
  if (!by_rename) return fail(by_rename.error());
  return ok_status();
}

}  // namespace zel::fs
