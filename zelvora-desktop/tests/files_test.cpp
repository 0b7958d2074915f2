#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <tuple>
#include <vector>

#include "dispatch_helpers.h"
#include "file_fixtures.h"
#include "folder_read.h"
#include "reply_fields.h"
#include "zel/fs.h"
#include "zel/json.h"
#include "zelvora/commands.h"

namespace fsys = std::filesystem;
using zelvora::testing::call;

namespace {

using zelvora::testing::filler;
using zelvora::testing::names_in;
using zelvora::testing::save_as_nobody;
using zelvora::testing::set_immutable;
using zelvora::testing::SmallDisk;
using zelvora::testing::TempDir;
using ReadFile = TempDir;
using WriteFile = TempDir;
using ListDir = TempDir;

using zelvora::testing::parse;
using zelvora::testing::str;

}  // namespace

TEST_F(ReadFile, DecodesFoldsAndDetects) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    const char* eol;
    bool replaced;
  };
  const Case cases[] = {
      {"crlf.txt", "a\r\nb\r\n", "a\nb\n", "CRLF", false},
      {"tie.txt", "a\nb\r\n", "a\nb\n", "LF", false},
      {"empty.txt", "", "", "LF", false},
      {"crcrlf.txt", "a\r\r\nb\r\n", "a\r\nb\n", "CRLF", false},
      // A truncated three-byte sequence is one replacement; a surrogate's encoding is three.
      {"bad.txt", "x\xE2\x82y\xED\xA0\x80z", "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz", "LF", true},
      {"latin1.txt", "caf\xE9\r\n", "caf\xEF\xBF\xBD\n", "CRLF", true},
      {"bom.txt", "\xEF\xBB\xBFhi", "\xEF\xBB\xBFhi", "LF", false},
      // A replacement character the file holds itself is valid UTF-8.
      {"fffd.txt", "\xEF\xBF\xBD", "\xEF\xBF\xBD", "LF", false},
  };
  for (const Case& c : cases) {
    std::string path = file(c.name, c.bytes);
    const zelvora::CommandResult r = zelvora::cmd_read_file(path);
    ASSERT_TRUE(r.ok()) << c.name;
    zel::json::Value v = parse(r);
    EXPECT_EQ(str(v, "path"), path);
    EXPECT_EQ(str(v, "text"), c.text) << c.name;
    EXPECT_EQ(str(v, "eol"), c.eol) << c.name;
    EXPECT_EQ(str(v, "encoding"), "UTF-8");
    EXPECT_EQ(str(v, "language"), "Plain Text");
    // The mark comes last, and only for a file whose bytes were replaced.
    const std::string tail = ",\"invalid_utf8\":true}";
    EXPECT_EQ(r.value().ends_with(tail), c.replaced) << c.name;
    EXPECT_EQ(r.value().find("invalid_utf8") == std::string::npos, !c.replaced) << c.name;
  }
}

TEST_F(ReadFile, HighlightsByExtension) {
  std::string path = file("m.py", "def f():\r\n    return 1\r\n");
  zelvora::CommandResult r = zelvora::cmd_read_file(path);
  ASSERT_TRUE(r.ok());
  EXPECT_NE(r.value().find("\"language\":\"Python\""), std::string::npos);
  EXPECT_NE(r.value().find("{\"text\":\"def\",\"role\":\"keyword\"}"), std::string::npos);
  EXPECT_EQ(r.value().find("\\r"), std::string::npos);
}

TEST_F(ReadFile, OnlyRegularFilesAreRead) {
  std::string missing = dir_ + "/none.txt";
  zelvora::CommandResult r = zelvora::cmd_read_file(missing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind(missing + ": ", 0), 0u) << r.error();
  EXPECT_NE(r.error().find("(os error 2)"), std::string::npos) << r.error();

  zelvora::CommandResult folder = zelvora::cmd_read_file(dir_);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().rfind(dir_ + ": ", 0), 0u) << folder.error();

  // A FIFO without a writer would block a plain open.
  std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  zelvora::CommandResult piped = zelvora::cmd_read_file(fifo);
  ASSERT_FALSE(piped.ok());
  EXPECT_EQ(piped.error().rfind(fifo + ": ", 0), 0u) << piped.error();
}

// Regression: a 1 TiB sparse file failed with "read_file failed: std::bad_alloc", the memory for
// it asked before a byte was read.
TEST_F(ReadFile, FileTooLargeIsRefusedBeforeReading) {
  struct Case {
    std::uint64_t size;
    bool refused;
  } cases[] = {{std::uint64_t{1} << 40, true}, {zel::fs::kMaxReadBytes + 1, true}, {1 << 20, false}};
  for (const auto& c : cases) {
    const std::string path = file("sparse.txt", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    zelvora::CommandResult r = zelvora::cmd_read_file(path);
    if (!c.refused) {
      EXPECT_TRUE(r.ok()) << c.size;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.size;
    EXPECT_EQ(r.error(), path + ": file too large (" + std::to_string(c.size) + " bytes; at most " +
                             std::to_string(zel::fs::kMaxReadBytes) + " are read)");
  }
}

// Regression: a 257,575,757-byte log, under the file limit, gave a 653 MB reply (the text, and the
// plan holding it again), which the Qt window failed on minutes later. A file whose reply the
// window cannot take is refused at once; the limit counts the reply, not the file.
TEST_F(ReadFile, FileWhoseReplyTheWindowCannotTakeIsRefused) {
  static_assert(zel::fs::kMaxReadBytes * 2 <= zel::fs::kMaxReplyBytes);
  // Refused before the highlight (the rows alone are too many), and after it (the colours are).
  const std::string lines = file("lines.txt", std::string(20000, '\n'));
  std::string json;
  for (int i = 0; i < 10000; ++i) json += "[1,2,3,4],";
  const std::string colours = file("dense.json", "[" + json + "0]"), flat = file("flat.txt", std::string(100000, 'a'));
  zelvora::max_file_reply = 400000;
  const zelvora::CommandResult r[] = {zelvora::cmd_read_file(lines), zelvora::cmd_read_file(colours),
                                      zelvora::cmd_read_file(flat)};
  zelvora::max_file_reply = zel::fs::kMaxReplyBytes;
  const std::string why = " bytes: with their colours they take more than the 400000 bytes the window is sent at most)";
  EXPECT_EQ(r[0].ok() ? "opened" : r[0].error(), lines + ": file too large (20000" + why);
  EXPECT_EQ(r[1].ok() ? "opened" : r[1].error(), colours + ": file too large (100003" + why);
  ASSERT_TRUE(r[2].ok()) << r[2].error();
  EXPECT_LT(r[2].value().size(), 400000u);
}

TEST_F(WriteFile, LineEndRule) {
  struct Case {
    const char* text;
    const char* eol;
    const char* bytes;
  } cases[] = {
      {"a\nb\n", "CRLF", "a\r\nb\r\n"},
      {"a\nb\n", "crlf", "a\r\nb\r\n"},
      {"a\nb\n", "CrLf", "a\r\nb\r\n"},
      {"a\nb\n", "LF", "a\nb\n"},
      {"a\nb\n", "CRLF ", "a\nb\n"},
      {"a\nb\n", "", "a\nb\n"},
      {"a\r\nb\n", "CRLF", "a\r\r\nb\r\n"},
      {"", "CRLF", ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(write(path("f.txt"), c.text, c.eol), "OK null");
    EXPECT_EQ(slurp(path("f.txt")), c.bytes) << c.eol;
  }
}

TEST_F(WriteFile, KeepsPermissionsAndReplacesThroughLinks) {
  put(path("t.sh"), "old");
  chmod(path("t.sh").c_str(), 0750);
  fsys::create_symlink("t.sh", path("link.sh"));
  ASSERT_EQ(write(path("link.sh"), "new", "LF"), "OK null");
  EXPECT_TRUE(fsys::is_symlink(path("link.sh")));
  EXPECT_EQ(slurp(path("t.sh")), "new");
  struct stat st;
  ASSERT_EQ(stat(path("t.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  // No temporary file is left beside the target.
  int entries = 0;
  for ([[maybe_unused]] auto& e : fsys::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST_F(WriteFile, FailureKeepsTheOldContent) {
  EXPECT_EQ(write(path("missing/x.txt"), "a", "LF"), "ERR " + path("missing/x.txt") + ": No such file or directory (os error 2)");
  fsys::create_directory(path("sub"));
  EXPECT_EQ(write(path("sub"), "a", "LF").substr(0, 4), "ERR ");
  EXPECT_TRUE(fsys::is_directory(path("sub")));
}

// Regression: writing to a FIFO waited forever for a reader.
TEST_F(WriteFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(write(path("pipe"), "a", "LF"), "ERR " + path("pipe") + ": Invalid argument (os error 22)");
  fsys::create_directory(path("sub"));
  EXPECT_EQ(write(path("sub"), "a", "LF"), "ERR " + path("sub") + ": Is a directory (os error 21)");
  EXPECT_EQ(write("/dev/null", "a", "LF"), "ERR /dev/null: Invalid argument (os error 22)");
}

// Regression: a dangling link or a loop was replaced by a regular file.
TEST_F(WriteFile, LinksThatDoNotResolveStayLinks) {
  fsys::create_symlink("made.txt", path("dangling"));
  ASSERT_EQ(write(path("dangling"), "new", "LF"), "OK null");
  EXPECT_TRUE(fsys::is_symlink(path("dangling")));
  EXPECT_EQ(slurp(path("made.txt")), "new");

  fsys::create_symlink("nowhere/x.txt", path("into-missing"));
  EXPECT_EQ(write(path("into-missing"), "new", "LF"),
            "ERR " + path("into-missing") + ": No such file or directory (os error 2)");
  EXPECT_TRUE(fsys::is_symlink(path("into-missing")));

  fsys::create_symlink("b", path("a"));
  fsys::create_symlink("a", path("b"));
  EXPECT_EQ(write(path("a"), "new", "LF"), "ERR " + path("a") + ": Too many levels of symbolic links (os error 40)");
  EXPECT_TRUE(fsys::is_symlink(path("a")));
  EXPECT_TRUE(fsys::is_symlink(path("b")));
}

// Regression: the system call cut a path at a NUL, so ".../t.txt\0.ts" read t.txt as TypeScript.
TEST_F(WriteFile, PathsHoldingNulAreRefusedByEveryFileCommand) {
  put(path("t.txt"), "old");
  fsys::create_directory(path("dir"));
  const std::string file = path("t.txt") + std::string(1, '\0') + ".ts";
  const std::string dir = path("dir") + std::string(1, '\0') + "/etc";
  const std::string why = ": the path holds a NUL character";
  auto payload = [](const std::string& p) {
    zel::json::Object o;
    o.set("path", p);
    return zel::json::write_compact(o);
  };
  EXPECT_EQ(call("read_file", payload(file)), "ERR " + file + why);
  EXPECT_EQ(call("list_dir", payload(dir)), "ERR " + dir + why);
  EXPECT_EQ(write(file, "new", "LF"), "ERR " + file + why);
  EXPECT_EQ(slurp(path("t.txt")), "old");
}

// Regression: a save replaced a file its owner had made read-only, and one of another user that
// the saving user may not write (which then belonged to the saving user), since renaming a new
// file over it needs only the folder's permission.
TEST_F(WriteFile, RefusedWhereTheFileMayNotBeWrittenAndNeverChangesItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "saving as the user nobody needs root";
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::string folder = path("nobody");
  fsys::create_directory(folder);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  struct Case {
    const char* name;
    uid_t owner;
    mode_t mode;
    bool saved;
  } cases[] = {
      {"own-read-only.txt", 65534, 0444, false},
      {"roots.txt", 0, 0644, false},
      // Writable by nobody but not its own: written in place, so root keeps it.
      {"roots-shared.txt", 0, 0666, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = folder + "/" + c.name;
    put(f, "old");
    ASSERT_EQ(chown(f.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(chmod(f.c_str(), c.mode), 0);
    struct stat before, after;
    ASSERT_EQ(stat(f.c_str(), &before), 0);
    const std::string reply = save_as_nobody(f, "new", home_for(zelvora::testing::kNobody));
    EXPECT_EQ(reply, c.saved ? "OK null" : "ERR " + f + ": Permission denied (os error 13)");
    EXPECT_EQ(slurp(f), c.saved ? "new" : "old");
    ASSERT_EQ(stat(f.c_str(), &after), 0);
    EXPECT_EQ(std::make_tuple(after.st_uid, after.st_gid, after.st_mode, after.st_ino),
              std::make_tuple(before.st_uid, before.st_gid, before.st_mode, before.st_ino));
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"own-read-only.txt", "roots-shared.txt", "roots.txt"}));
}

// A POSIX access list as the system keeps it in system.posix_acl_access: the owner, the user
// nobody, the group, the mask and the others.
std::string access_list() {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const std::uint32_t version = 2;
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  std::string out(reinterpret_cast<const char*>(&version), sizeof version);
  out.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return out;
}

std::string attribute(const std::string& path, const char* name) {
  char buf[256];
  const ssize_t n = ::getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? "(none)" : std::string(buf, static_cast<std::size_t>(n));
}

// Regression: a save made a new file, so the file's other names kept the old text and its
// extended attributes and access list were lost.
TEST_F(WriteFile, KeepsOtherNamesAttributesAndAccessLists) {
  put(path("a.txt"), "old");
  fsys::create_hard_link(path("a.txt"), path("b.txt"));
  ASSERT_EQ(write(path("a.txt"), "new", "LF"), "OK null");
  EXPECT_EQ(slurp(path("b.txt")), "new");
  EXPECT_EQ(fsys::hard_link_count(path("a.txt")), 2u);
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"a.txt", "b.txt"}));

  const std::string f = file("tagged.txt", "old"), acl = access_list();
  ASSERT_EQ(chmod(f.c_str(), 0664), 0);
  if (::setxattr(f.c_str(), "user.zelvora.test", "kept", 4, 0) != 0) GTEST_SKIP() << "this file system keeps no user attributes";
  const bool lists = ::setxattr(f.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  ASSERT_EQ(write(f, "new", "LF"), "OK null");
  EXPECT_EQ(slurp(f), "new");
  EXPECT_EQ(attribute(f, "user.zelvora.test"), "kept");
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  if (!lists) GTEST_SKIP() << "this file system keeps no access lists";
  EXPECT_EQ(attribute(f, "system.posix_acl_access"), acl);
}

// Rewritten in place, a file keeps its old bytes and its other name, and nothing is left behind,
// where its disk cannot hold the new text or the program's own folder cannot hold the copy.
TEST_F(SmallDisk, InPlaceSaveThatDoesNotFitLeavesTheFile) {
  const std::string disk = mount("size=1m");
  if (disk.empty()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string copies = disk + "/data/com.quendal.zelvora/unfinished-saves";
  struct Case {
    const char* what;
    std::size_t old_size, new_size;
    bool copy_on_disk;
    std::string why;
  } cases[] = {
      {"the new text does not fit", 300 * 1024, 1200 * 1024, false, "No space left on device (os error 28)"},
      {"the copy does not fit", 600 * 1024, 100 * 1024, true,
       "no room for a copy of its earlier content in " + copies + ": No space left on device (os error 28); the file is left as it was"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.copy_on_disk) ::setenv("XDG_DATA_HOME", (disk + "/data").c_str(), 1);
    const std::string f = disk + "/f.txt", old = filler(c.old_size, 'o');
    put(f, old);
    fsys::create_hard_link(f, disk + "/g.txt");
    EXPECT_EQ(write(f, filler(c.new_size, 'n'), "LF"), "ERR " + f + ": " + c.why);
    EXPECT_EQ(slurp(f), old);
    EXPECT_EQ(fsys::hard_link_count(f), 2u);
    std::vector<std::string> want{"f.txt", "g.txt"};
    if (c.copy_on_disk) want.insert(want.begin(), "data");
    EXPECT_EQ(names_in(disk), want);
    EXPECT_EQ(names_in(c.copy_on_disk ? copies : saves()), std::vector<std::string>{});
    fsys::remove(f);
    fsys::remove(disk + "/g.txt");
    ::unsetenv("XDG_DATA_HOME");
  }
}

// Regression: with no room for the new text, a file in a folder that takes no new file (here an
// immutable one, so that it is rewritten in place) was left cut where the disk filled up.
TEST_F(SmallDisk, FullDiskLeavesTheOldFile) {
  const std::string disk = mount("size=1m");
  if (disk.empty()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string old = filler(600 * 1024, 'o'), text = filler(1100 * 1024, 'n');
  fsys::create_directory(disk + "/open");
  fsys::create_directory(disk + "/locked");
  put(disk + "/open/f.txt", old);
  const std::string open = disk + "/open/f.txt", locked = disk + "/locked/f.txt";
  EXPECT_EQ(write(open, text, "LF"), "ERR " + open + ": No space left on device (os error 28)");
  EXPECT_EQ(slurp(open), old);
  EXPECT_EQ(names_in(disk + "/open"), std::vector<std::string>{"f.txt"});
  fsys::remove(open);
  put(locked, old);
  if (!set_immutable(disk + "/locked", true)) GTEST_SKIP() << "this tmpfs keeps no immutable flag";
  const std::string reply = write(locked, text, "LF");
  set_immutable(disk + "/locked", false);
  EXPECT_EQ(reply, "ERR " + locked + ": No space left on device (os error 28)");
  EXPECT_EQ(slurp(locked), old);
  EXPECT_EQ(names_in(saves()), std::vector<std::string>{});
}

// Regression: a save removed every file beside the file that nobody locked and that was shaped like
// its temporary files, the user's own among them. Now the next save removes the temporary file of
// a save that was killed, and with it the room it took, and nothing else.
TEST_F(SmallDisk, NextSaveRemovesTheTemporaryOfAKilledSaveAndNothingElse) {
  const std::string disk = mount("size=1m");
  if (disk.empty()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string f = disk + "/f.txt";
  put(f, filler(300 * 1024, 'o'));
  const char* kept[] = {".f.txt.zelvora-Ab3xYz", ".f.txt.zelvora-old", ".zelvora-abcdefghij"};
  for (const char* k : kept) put(disk + "/" + k, "mine");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit none{0, 0}, limit{500 * 1024, 500 * 1024};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &limit);
    (void)zelvora::cmd_write_file(f, filler(600 * 1024, 's'), "LF");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
  ASSERT_EQ(names_in(disk).size(), std::size(kept) + 2) << "the temporary file is left";

  // 300 KB + 500 KB taken: the new 400 KB fit only once the killed save's temporary is gone.
  const std::string text = filler(400 * 1024, 'n');
  EXPECT_EQ(write(f, text, "LF"), "OK null");
  EXPECT_EQ(slurp(f), text);
  std::vector<std::string> want(std::begin(kept), std::end(kept));
  want.push_back("f.txt");
  EXPECT_EQ(names_in(disk), want);
  for (const char* k : kept) EXPECT_EQ(slurp(disk + "/" + k), "mine");
  EXPECT_EQ(names_in(saves()), std::vector<std::string>{});
}

// Regression: where no temporary file could be made beside it (a folder that is read-only to its
// user, or immutable), a save was refused though the file itself may be written. It is rewritten
// in place now; a file on a read-only mount is refused with that reason.
TEST_F(SmallDisk, FolderThatTakesNoNewFileHasItsFileRewrittenInPlace) {
  const std::string old = filler(4096, 'o');
  if (geteuid() != 0) {
    put(path("f"), old);
    chmod(dir_.c_str(), 0555);
    EXPECT_EQ(write(path("f"), "new", "LF"), "OK null");
    chmod(dir_.c_str(), 0755);
    EXPECT_EQ(slurp(path("f")), "new");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"f"});
    GTEST_SKIP() << "the immutable folder and the read-only mount need root";
  }
  // An immutable folder (root may write anywhere else): the file in it stays writable.
  fsys::create_directory(path("locked"));
  const std::string locked = path("locked/f");
  put(locked, old);
  const bool immutable = set_immutable(path("locked"), true);
  if (immutable) {
    const std::string reply = write(locked, "new", "LF");
    set_immutable(path("locked"), false);
    EXPECT_EQ(reply, "OK null");
    EXPECT_EQ(slurp(locked), "new");
    EXPECT_EQ(names_in(path("locked")), std::vector<std::string>{"f"});
  }

  // A read-only mount: the file cannot be written, and that is the reason given.
  const std::string disk = mount("size=1m");
  if (disk.empty()) GTEST_SKIP() << "this system allows no mount";
  put(disk + "/f", old);
  ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
  EXPECT_EQ(write(disk + "/f", "new", "LF"), "ERR " + disk + "/f: Read-only file system (os error 30)");
  EXPECT_EQ(slurp(disk + "/f"), old);
  if (!immutable) GTEST_SKIP() << "this file system keeps no immutable flag";
}

// Regression: a kernel file in a folder that takes no new file was refused with "No such file or
// directory", the folder's answer, rather than the file's own.
TEST_F(WriteFile, KernelFileGivesItsOwnReason) {
  const std::string why = geteuid() == 0 ? "Invalid argument (os error 22)" : "Permission denied (os error 13)";
  EXPECT_EQ(write("/proc/self/status", "x", "LF"), "ERR /proc/self/status: " + why);
}

// Regression: a program killed during a save in place left the file empty. Killed at any point
// now, the file keeps its old bytes; where no temporary file can be made beside it, and the file
// is rewritten in place, a cut file is refused naming the copy of its old bytes.
TEST_F(WriteFile, KilledSaveLeavesTheOldFile) {
  const std::string old = filler(1 << 20, 'o'), text = filler(64 << 20, 'n');
  struct Case {
    const char* how;
    bool by_file_size;  // killed by the system at a set offset (SIGXFSZ) or by another process
    bool locked;        // in an immutable folder
  } cases[] = {{"file size limit", true, false}, {"SIGKILL", false, false}, {"file size limit, no new file", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = path(c.locked ? "locked" : "open"), f = folder + "/big.txt";
    fsys::create_directory(folder);
    put(f, old);
    if (c.locked && !set_immutable(folder, true)) {
      std::cout << "skipped: " << c.how << " (an immutable folder needs root and a file system that keeps the flag)\n";
      continue;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.by_file_size) {
        const rlimit none{0, 0}, limit{8 << 20, 8 << 20};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      (void)zelvora::cmd_write_file(f, text, "LF");
      _exit(0);
    }
    if (!c.by_file_size) {
      // Kill once the temporary file has grown, or give up waiting when the save is done.
      for (int tries = 0; tries < 20000; ++tries) {
        bool growing = false;
        for (auto& e : fsys::directory_iterator(folder)) {
          std::error_code ec;
          if (e.path().filename().string().rfind(".zelvora-", 0) == 0 && e.file_size(ec) > (4u << 20)) growing = true;
        }
        if (growing) break;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.locked) set_immutable(folder, false);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
    if (c.locked) {
      const std::string copy = zelvora::testing::copy_of(saves(), f);
      EXPECT_EQ(slurp(copy), old);
      EXPECT_EQ(call("read_file", "{\"path\":\"" + f + "\"}"),
                "ERR " + f + ": a save of this file did not finish, and its earlier content is kept in " + copy +
                    "; compare the two, then move or remove that copy to open or save this file");
      fsys::remove(copy);
      ASSERT_EQ(write(f, "small", "LF"), "OK null");
      EXPECT_EQ(names_in(folder), std::vector<std::string>{"big.txt"});
      continue;
    }
    const std::string now = slurp(f);
    EXPECT_TRUE(now == old) << "the file holds " << now.size() << " bytes";
    EXPECT_EQ(names_in(folder).size(), 2u) << "the temporary file is left";
    // The next save clears it away.
    ASSERT_EQ(write(f, "small", "LF"), "OK null");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"big.txt"});
  }
}

TEST_F(ListDir, OrderAndHiddenNames) {
  fsys::create_directory(path("src"));
  fsys::create_directory(path(".git"));
  fsys::create_directory(path("Zeta"));
  for (const char* f : {"b.txt", "A.md", "a", ".env"}) put(path(f), "");
  fsys::create_directory_symlink(path("src"), path("srclink"));
  const std::string d = dir_;
  EXPECT_EQ(call("list_dir", "{\"path\":\"" + d + "\"}"),
            "OK [{\"name\":\"src\",\"path\":\"" + d + "/src\",\"is_dir\":true},"
            "{\"name\":\"Zeta\",\"path\":\"" + d + "/Zeta\",\"is_dir\":true},"
            "{\"name\":\"a\",\"path\":\"" + d + "/a\",\"is_dir\":false},"
            "{\"name\":\"A.md\",\"path\":\"" + d + "/A.md\",\"is_dir\":false},"
            "{\"name\":\"b.txt\",\"path\":\"" + d + "/b.txt\",\"is_dir\":false},"
            "{\"name\":\"srclink\",\"path\":\"" + d + "/srclink\",\"is_dir\":false}]");
  // A trailing separator is not doubled.
  EXPECT_NE(call("list_dir", "{\"path\":\"" + d + "/\"}").find("\"" + d + "/src\""), std::string::npos);
}

// Regression: a name of Latin-1 bytes was listed with U+FFFD in its path and nothing else, so the
// page opened nothing by it, or the file really named with U+FFFD beside it. Such an entry is
// marked, and only such an entry.
TEST_F(ListDir, NamesThatAreNotUtf8AreMarked) {
  put(path("caf\xE9.txt"), "latin-1 name");
  put(path("caf\xEF\xBF\xBD.txt"), "utf-8 name");
  fsys::create_directory(path("d\xFF"));
  const std::string reply = call("list_dir", "{\"path\":\"" + dir_ + "\"}");
  ASSERT_EQ(reply.substr(0, 3), "OK ");
  auto list = zel::json::parse_text(reply.substr(3));
  ASSERT_TRUE(list.ok());
  std::vector<std::string> got;
  for (const auto& e : list->as_array()) {
    const zel::json::Value* mark = e.get("invalid_utf8");
    got.push_back(str(e, "path") + (e.get("is_dir")->as_bool() ? " dir" : "") + (mark ? " marked" : ""));
  }
  const std::string d = dir_;
  EXPECT_EQ(got[0], d + "/d\xEF\xBF\xBD dir marked");
  std::sort(got.begin() + 1, got.end());
  EXPECT_EQ(got, (std::vector<std::string>{d + "/d\xEF\xBF\xBD dir marked", d + "/caf\xEF\xBF\xBD.txt",
                                           d + "/caf\xEF\xBF\xBD.txt marked"}));
  EXPECT_NE(reply.find(",\"is_dir\":false,\"invalid_utf8\":true}"), std::string::npos);
}

TEST_F(ListDir, Failures) {
  put(path("f"), "");
  EXPECT_EQ(call("list_dir", "{\"path\":\"" + path("f") + "\"}"), "ERR " + path("f") + ": Not a directory (os error 20)");
  EXPECT_EQ(call("list_dir", "{\"path\":\"" + path("none") + "\"}"), "ERR " + path("none") + ": No such file or directory (os error 2)");
  fsys::create_directory(path("empty"));
  EXPECT_EQ(call("list_dir", "{\"path\":\"" + path("empty") + "\"}"), "OK []");
}

// A read error part way through a folder is an error, never a shorter listing.
TEST_F(ListDir, ReadErrorIsReported) {
  for (const char* f : {"a", "b", "c"}) put(path(f), "");
  static int reads;
  reads = 0;
  zelvora::folder_read = [](DIR* dir) -> dirent* {
    if (++reads <= 2) return ::readdir(dir);
    errno = EIO;
    return nullptr;
  };
  const std::string reply = call("list_dir", "{\"path\":\"" + dir_ + "\"}");
  zelvora::folder_read = ::readdir;
  EXPECT_EQ(reply, "ERR " + dir_ + ": Input/output error (os error 5)");
  EXPECT_EQ(call("list_dir", "{\"path\":\"" + dir_ + "\"}").substr(0, 4), "OK [");
}
