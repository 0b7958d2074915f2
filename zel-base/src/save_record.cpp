/*
 * Keeps one locked note file per file being saved, so that a later run can tell what a killed save
 * left behind. A Folder is opened first, and its Records point back to it, so it must outlive
 * them. key_of names a record, open_record opens and locks it, note appends facts, and finish or
 * drop_if_empty ends it; the lock lasts as long as the descriptor. read turns the lines back into
 * facts, from which unfinished_copy and clear_gone_save decide what stays, and sweep_gone_saves
 * applies both to records that are free.
 */
#include "save_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fs_io.h"

namespace zel::fs::records {

namespace {

constexpr std::string_view kRecordMark = ".record", kCopyMark = ".old", kTemporaryMark = ".zelvora-";
constexpr std::size_t kTemporaryRandom = 10;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// Accepts exactly 19 bytes, 9 of mark and 10 from the alphabet. The alphabet has no '/' or '.', so
// a name read back from a record cannot lead out of the folder that clear_gone_save joins it to.
bool is_temporary_name(std::string_view name) {
  return name.size() == kTemporaryMark.size() + kTemporaryRandom && name.starts_with(kTemporaryMark) &&
         name.find_first_not_of(kAlphabet, kTemporaryMark.size()) == std::string_view::npos;
}

// Where the program keeps its data ($XDG_DATA_HOME, or ~/.local/share), and the part below it
// that may be made; HOME itself is never made.
struct DataHome {
  std::string anchor, below;
};

// A relative XDG_DATA_HOME is passed over for HOME. With XDG_DATA_HOME the anchor is empty, so
// that folder and its parents may be made too.
Result<DataHome> data_home() {
  const std::string own = "/com.quendal.zelvora/unfinished-saves";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return DataHome{"", xdg + own};
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return fail(std::string("HOME is not set"));
  return DataHome{home, "/.local/share" + own};
}

void make_folders(const DataHome& at) {
  const std::string full = at.anchor + at.below;
  // Parents come first, one prefix per slash. Starting one past the anchor skips the slash that
  // opens the lower part, or the root when the anchor is empty. The results of mkdir are ignored
  // because it also fails on folders that exist; a real failure shows when Folder::open opens the
  // path.
  for (std::size_t cut = at.anchor.size() + 1; cut <= full.size(); ++cut) {
    if (cut < full.size() && full[cut] != '/') continue;
    ::mkdir(full.substr(0, cut).c_str(), 0700);
  }
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `fd` is still the file named `name` in the folder: a record removed while another save
// waited for it is taken again under its name.
bool still_named(int dir, int fd, const std::string& name) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::fstatat(dir, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && same_file(a, b);
}

bool owned_regular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }
bool earlier(const timespec& a, const timespec& b) { return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec; }

// Paths are kept one to a line: '%', controls and DEL are written as %XX.
std::string escape(std::string_view s) {
  std::string out;
  for (const char ch : s) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and pass for controls. They
    // are kept as they are, while "a%b" becomes "a%25b", which lets unescape restore it.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' with fewer than two bytes after it is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::strtoul(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string hex(std::uint64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(n));
  return buf;
}

enum class Mode { Save, Look, Sweep };

}  // namespace

Result<Folder> Folder::open(bool create) {
  auto home = data_home();
  if (!home) return fail(home.error());
  if (create) make_folders(*home);
  const std::string path = home->anchor + home->below;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(path + ": " + os_error_text(errno));
  // The mask 022 is write permission for group and others: 0755 passes, 0775 is refused. Checking
  // the open descriptor ties the answer to the very folder used later.
  struct stat st;
  // Records say which files to remove: only a folder no one else may write is believed.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
    ::close(fd);
    return fail(path + ": the folder is not the user's own");
  }
  return Folder(fd, path);
}

// The -1 keeps the source's destructor from closing the descriptor twice. Records hold the address
// of their Folder, so it must not be moved while they live.
Folder::Folder(Folder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

// Hard links and other spellings of a path meet in one key: device 0x802 and inode 0x1a2b give
// "802-1a2b". The "new-" form cannot clash with these, since 'n' is no hex digit.
std::string key_of(const struct stat* st, const std::string& target) {
  if (st) return hex(st->st_dev) + "-" + hex(st->st_ino);
  // FNV-1a of the path: saves that make the same new file are ordered too.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : target) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return "new-" + hex(h);
}

struct Record::Notes {
  std::string path, temporary;
  std::optional<FileId> made;
  bool copied = false;
};

Record::Record(const Folder& folder, int fd, std::string name)
    : folder_(&folder), fd_(fd), name_(name + std::string(kRecordMark)), copy_(name + std::string(kCopyMark)) {}

Record::Record(Record&& other) noexcept
    : folder_(other.folder_), fd_(other.fd_), name_(std::move(other.name_)), copy_(std::move(other.copy_)) {
  other.fd_ = -1;
}

Record::~Record() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Opens and locks the record `key`; none when it is missing (unless a save makes it) or, for a
// sweep, held by a save under way.
Result<std::optional<Record>> open_record(const Folder& folder, const std::string& key, Mode mode,
                                          Record (*make)(const Folder&, int, std::string)) {
  const std::string name = key + std::string(kRecordMark);
  // Another pass follows when the name no longer stands for the file that was locked; after 100 of
  // them the call gives up with EAGAIN.
  for (int tries = 0; tries < 100; ++tries) {
    // O_APPEND makes the first note after clear_gone_save has emptied the record land at byte 0,
    // whatever was written before.
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (mode == Mode::Save ? O_CREAT : 0);
    const int fd = ::openat(folder.fd(), name.c_str(), flags, 0600);
    if (fd < 0) {
      if (errno == ENOENT && mode != Mode::Save) return std::optional<Record>();
      return fail(folder.path() + "/" + name + ": " + os_error_text(errno));
    }
    const int how = mode == Mode::Look ? LOCK_SH : mode == Mode::Sweep ? LOCK_EX | LOCK_NB : LOCK_EX;
    int locked;
    while ((locked = ::flock(fd, how)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK && mode == Mode::Sweep) return std::optional<Record>();
      return fail(folder.path() + "/" + name + ": " + os_error_text(e));
    }
    // The lock is on the opened file, not on its name, so a waiter can get it just after finish
    // unlinked the record, and its notes would then be lost. The next pass makes a new record for
    // a save and yields none for the other modes if the name is gone.
    if (!still_named(folder.fd(), fd, name)) {
      ::close(fd);
      continue;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !owned_regular(st)) {
      ::close(fd);
      return fail(folder.path() + "/" + name + ": the record is not the user's own");
    }
    // Record's constructor is private, so its own member functions pass in a lambda that may call
    // it. From here the Record owns the descriptor and the lock.
    return std::optional<Record>(make(folder, fd, key));
  }
  return fail(folder.path() + "/" + name + ": " + os_error_text(EAGAIN));
}

}  // namespace

Result<Record> Record::take(const Folder& folder, const std::string& key) {
  auto got = open_record(folder, key, Mode::Save, [](const Folder& f, int fd, std::string k) { return Record(f, fd, k); });
  if (!got) return fail(got.error());
  // In Save mode open_record returns an error or a record, so the inner optional is never empty
  // here.
  return std::move(**got);
}

std::optional<Record> Record::take_if_free(const Folder& folder, const std::string& key) {
  auto got = open_record(folder, key, Mode::Sweep, [](const Folder& f, int fd, std::string k) { return Record(f, fd, k); });
  // An error counts as no record, so the sweep passes over one it cannot open.
  if (!got) return std::nullopt;
  return std::move(*got);
}

// Lookers share the lock, while a save waits until they let go. flock counts per open, so a thread
// that keeps a looked-up record and calls take on its key waits for itself.
std::optional<Record> Record::look(const Folder& folder, const std::string& key) {
  auto got = open_record(folder, key, Mode::Look, [](const Folder& f, int fd, std::string k) { return Record(f, fd, k); });
  if (!got) return std::nullopt;
  return std::move(*got);
}

Record::Notes Record::read() const {
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  Notes notes;
  std::string_view rest(text);
  // A line cut by a kill is no fact.
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    const std::string_view line = rest.substr(0, end);
    const std::size_t space = line.find(' ');
    // The first space alone splits the line, so a path may contain spaces.
    const std::string_view word = line.substr(0, space), value = space == std::string_view::npos ? "" : line.substr(space + 1);
    if (word == "path") notes.path = unescape(value);
    // A made line belongs to the temporary named before it, so a new name voids the older
    // identity.
    if (word == "temporary") notes.temporary = std::string(value), notes.made.reset();
    if (word == "made") {
      unsigned long long dev = 0, ino = 0;
      if (std::sscanf(std::string(value).c_str(), "%llx %llx", &dev, &ino) == 2) notes.made = FileId{static_cast<dev_t>(dev), static_cast<ino_t>(ino)};
    }
    if (line == kCopied) notes.copied = true;
  }
  return notes;
}

std::string Record::path_line(const std::string& target) { return "path " + escape(target); }
std::string Record::temporary_line(const std::string& name) { return "temporary " + name; }
std::string Record::made_line(FileId id) { return "made " + hex(id.dev) + " " + hex(id.ino); }

std::string Record::copy_path() const { return folder_->path() + "/" + copy_; }

std::optional<std::string> Record::unfinished_copy() const {
  // Both signs are needed: the note tells that the copy was completed, the file that it is still
  // there. Without the note, clear_gone_save treats the copy as partial and removes it.
  if (!read().copied) return std::nullopt;
  struct stat st;
  if (::fstatat(folder_->fd(), copy_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return copy_path();
}

void Record::clear_gone_save() {
  if (unfinished_copy()) return;
  // The record is emptied last, so a kill during the removals leaves the notes for another try.
  // With no made line, times decide: if the record was last written at 100.5 s, a file changed at
  // 100.2 s stays and one changed at 100.7 s may go.
  const Notes notes = read();
  if (!notes.path.empty() && is_temporary_name(notes.temporary)) {
    const std::string tmp = io::parent_of(notes.path) + "/" + notes.temporary;
    struct stat st, rec;
    // Only the very file that save made: a name that now stands for another file is left alone.
    // Killed between making the file and noting it, the save left a name nobody else was told,
    // standing for a file of its user's made after the record named it.
    if (::lstat(tmp.c_str(), &st) == 0 && owned_regular(st) &&
        (notes.made ? FileId{st.st_dev, st.st_ino} == *notes.made
                    : st.st_nlink == 1 && ::fstat(fd_, &rec) == 0 && !earlier(st.st_ctim, rec.st_mtim))) {
      ::unlink(tmp.c_str());
    }
  }
  ::unlinkat(folder_->fd(), copy_.c_str(), 0);
  (void)!::ftruncate(fd_, 0);
}

Status Record::note(std::string_view line, bool durable) {
  std::string text(line);
  // read counts a fact only once its newline is there, so the line must not hold one itself;
  // path_line escapes for that.
  text.push_back('\n');
  if (!io::write_all(fd_, text) || (durable && ::fdatasync(fd_) != 0)) {
    return fail(folder_->path() + "/" + name_ + ": " + os_error_text(errno));
  }
  return ok_status();
}

void Record::finish() {
  // The copy first: a record without its copy is one whose save is over.
  ::unlinkat(folder_->fd(), copy_.c_str(), 0);
  ::unlinkat(folder_->fd(), name_.c_str(), 0);
  ::close(fd_);
  // Both names went while the lock was held, so a save waiting in open_record finds its file
  // nameless and starts afresh. The -1 keeps the destructor from closing again.
  fd_ = -1;
}

void Record::drop_if_empty() {
  struct stat st;
  if (::fstat(fd_, &st) == 0 && st.st_size == 0) ::unlinkat(folder_->fd(), name_.c_str(), 0);
  ::close(fd_);
  fd_ = -1;
}

std::string temporary_name() {
  unsigned char raw[kTemporaryRandom];
  // GRND_NONBLOCK fails rather than waits when the system has no randomness yet. Clock, process id
  // and counter then seed a simple generator, the counter telling apart calls within one clock
  // tick.
  if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    static std::uint64_t counter = 0;
    std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter;
    for (unsigned char& b : raw) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      // The top byte is used because the low bits of such a generator repeat after few steps.
      b = static_cast<unsigned char>(x >> 56);
    }
  }
  std::string out(kTemporaryMark);
  for (const unsigned char b : raw) out.push_back(kAlphabet[b % 36]);
  return out;
}

void sweep_gone_saves(const Folder& folder) {
  // closedir closes the descriptor it reads from, so it gets a duplicate and the Folder keeps its
  // own.
  const int dup = ::dup(folder.fd());
  if (dup < 0) return;
  DIR* dir = ::fdopendir(dup);
  if (!dir) {
    ::close(dup);
    return;
  }
  // Names are gathered before the removals, since finish unlinks entries of the folder being read.
  std::vector<std::string> keys;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() > kRecordMark.size() && name.ends_with(kRecordMark)) {
      keys.emplace_back(name.substr(0, name.size() - kRecordMark.size()));
    }
  }
  ::closedir(dir);
  for (const std::string& key : keys) {
    auto rec = Record::take_if_free(folder, key);
    if (!rec || rec->unfinished_copy()) continue;
    rec->clear_gone_save();
    rec->finish();
  }
}

Error unfinished_error(const std::string& copy) {
  return fail("a save of this file did not finish, and its earlier content is kept in " + copy +
              "; compare the two, then move or remove that copy to open or save this file");
}

}  // namespace zel::fs::records
