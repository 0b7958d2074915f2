// What a save leaves beside the file and in the program's own folder, when it ends and when it is
// killed, for every name of the file.
#include <sys/mount.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "file_fixtures.h"
#include "zel/fs.h"

namespace {

namespace fsys = std::filesystem;
using zelvora::testing::as_user;
using zelvora::testing::copy_of;
using zelvora::testing::filler;
using zelvora::testing::kNobody;
using zelvora::testing::names_in;
using zelvora::testing::reply_text;
using zelvora::testing::save_as_nobody;
using zelvora::testing::set_immutable;
using zelvora::testing::TempDir;
using Names = std::vector<std::string>;

// Mounts made by a test (root only), undone with the fixture.
class Saves : public TempDir {
 protected:
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    TempDir::TearDown();
  }
  // Mounts the file `from` over the file `over`; false where this process may not.
  bool bind(const std::string& from, const std::string& over) {
    if (geteuid() != 0 || ::mount(from.c_str(), over.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounts_.push_back(over);
    return true;
  }
  // A save folder of the user's own that holds one record, of a save that is gone, at record_path().
  std::string record_path() const { return saves() + "/1-2.record"; }
  void only_record(const std::string& text) {
    fsys::remove_all(saves());
    fsys::create_directories(saves());
    ASSERT_EQ(chmod(saves().c_str(), 0700), 0);
    put(record_path(), text);
  }
  std::vector<std::string> mounts_;
};

std::string unfinished(const std::string& copy) {
  return ": a save of this file did not finish, and its earlier content is kept in " + copy +
         "; compare the two, then move or remove that copy to open or save this file";
}

pid_t start_save(const std::string& path, const std::string& text, const std::function<void()>& before = [] {}) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    before();
    (void)zelvora::cmd_write_file(path, text, "LF");
    _exit(0);
  }
  return child;
}

// Regression: a save removed the user's own hidden files shaped like its temporary files
// (".notes.txt.zelvora-backup"), and a file of the user's named "notes.txt.zelvora-old" made the
// open and the save of notes.txt fail as if a save of it had not finished.
TEST_F(Saves, FilesBesideTheFileThatLookLikeTheProgramsAreTheUsers) {
  const char* planted[] = {".notes.txt.zelvora-backup", ".notes.txt.zelvora-2024v1", ".notes.txt.zelvora-OLDONE",
                           "notes.txt.zelvora-old", ".zelvora-0123456789"};
  struct Case {
    const char* how;
    bool linked;
  } cases[] = {{"renamed over", false}, {"rewritten in place", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = path(c.linked ? "linked" : "single"), f = folder + "/notes.txt";
    fsys::create_directory(folder);
    put(f, "old");
    Names want{"notes.txt"};
    if (c.linked) {
      fsys::create_hard_link(f, folder + "/other.txt");
      want.push_back("other.txt");
    }
    for (const char* p : planted) {
      put(folder + "/" + p, std::string("mine: ") + p);
      want.push_back(p);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(read(f).substr(0, 3), "OK ");
    EXPECT_EQ(write(f, "new"), "OK null");
    EXPECT_EQ(slurp(f), "new");
    EXPECT_EQ(names_in(folder), want);
    for (const char* p : planted) EXPECT_EQ(slurp(folder + "/" + p), std::string("mine: ") + p);
  }
}

// Regression: in a folder every user may write (mode 1777) another user could plant
// "NAME.zelvora-old" beside a user's file, which that user could then neither open nor save nor
// remove.
TEST_F(Saves, FilePlantedByAnotherUserInASharedFolderBlocksNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "two users need root";
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::string shared = path("shared"), f = shared + "/v.txt";
  fsys::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  put(f, "old");
  ASSERT_EQ(chown(f.c_str(), kNobody, kNobody), 0);
  for (const char* p : {"v.txt.zelvora-old", ".v.txt.zelvora-abcdef"}) {
    put(shared + "/" + p, "planted");
    ASSERT_EQ(chown((shared + "/" + p).c_str(), kNobody - 1, kNobody - 1), 0);
  }
  const std::string home = home_for(kNobody);
  EXPECT_EQ(as_user(kNobody, home, [&] { return reply_text(zelvora::cmd_read_file(f)).substr(0, 3); }), "OK ");
  EXPECT_EQ(save_as_nobody(f, "new", home), "OK null");
  EXPECT_EQ(slurp(f), "new");
  EXPECT_EQ(names_in(shared), (Names{".v.txt.zelvora-abcdef", "v.txt", "v.txt.zelvora-old"}));
}

// Regression: after a save in place of a file with two names was killed, the other name opened the
// cut text without a word and took a save, since the copy was looked for beside the saved name
// only. Every name now, another link or a symbolic link, is refused naming the copy, which is kept
// in the program's own folder: under XDG_DATA_HOME when that is set, else under HOME.
TEST_F(Saves, EveryNameOfAFileCutByAKilledSaveNamesTheCopy) {
  const std::string old = filler(1 << 20, 'o'), text = filler(32 << 20, 'n');
  struct Case {
    const char* where;
    bool data_home;
  } cases[] = {{"home", false}, {"data-home", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string folder = path(c.where), f = folder + "/big.txt";
    fsys::create_directory(folder);
    put(f, old);
    fsys::create_hard_link(f, folder + "/other.txt");
    fsys::create_symlink("big.txt", folder + "/link.txt");
    if (c.data_home) ::setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
    const std::string saves = c.data_home ? home_ + "/data/com.quendal.zelvora/unfinished-saves" : this->saves();
    const pid_t child = start_save(f, text, [] {
      const rlimit limit{8 << 20, 8 << 20};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before it was killed";
    const std::string copy = copy_of(saves, f);
    EXPECT_EQ(slurp(copy), old);
    for (const char* name : {"big.txt", "other.txt", "link.txt"}) {
      const std::string p = folder + "/" + name;
      EXPECT_EQ(read(p), "ERR " + p + unfinished(copy));
      EXPECT_EQ(write(p, "newer"), "ERR " + p + unfinished(copy));
    }
    EXPECT_EQ(slurp(copy), old);
    fsys::remove(copy);
    ASSERT_EQ(write(folder + "/other.txt", "newer"), "OK null");
    EXPECT_EQ(slurp(f), "newer");
    EXPECT_EQ(names_in(folder), (Names{"big.txt", "link.txt", "other.txt"}));
    EXPECT_EQ(names_in(saves), Names{});
    ::unsetenv("XDG_DATA_HOME");
  }
}

// What every name of a file shows after a save of `text` over `old` was killed: "old" or "new"
// when each opens that text whole, "cut" when each is refused naming the copy and the copy holds
// the old text whole; anything else says what is wrong.
std::string state_of(const Names& names, const std::string& saves, const std::string& old, const std::string& text) {
  std::string state;
  for (const std::string& name : names) {
    std::string now;
    if (zel::fs::check_unfinished_save(name)) {
      const std::string bytes = TempDir::slurp(name);
      now = bytes == old ? "old" : bytes == text ? "new" : name + " opens " + std::to_string(bytes.size()) + " bytes of neither";
    } else {
      const std::string copy = copy_of(saves, name), refusal = "ERR " + name + unfinished(copy);
      const std::string read = reply_text(zelvora::cmd_read_file(name)), write = reply_text(zelvora::cmd_write_file(name, "x", "LF"));
      now = read != refusal ? name + ": " + read.substr(0, 300)
            : write != refusal ? name + " saved: " + write.substr(0, 300)
            : TempDir::slurp(copy) != old ? name + ": the copy is not the old text"
                                          : "cut";
    }
    if (!state.empty() && now != state) return state + ", but " + now;
    state = now;
  }
  return state;
}

// After the state is seen: the user moves the copy away, and the next save through the first name
// writes the old text again to every name.
std::string settle(const Names& names, const std::string& saves, const std::string& old) {
  std::error_code ec;
  fsys::remove(copy_of(saves, names[0]), ec);
  const std::string saved = reply_text(zelvora::cmd_write_file(names[0], old, "LF"));
  if (saved != "OK null") return "the next save: " + saved.substr(0, 300);
  for (const std::string& name : names) {
    if (TempDir::slurp(name) != old) return name + " does not hold the saved text";
  }
  return "settled";
}

// Regression: of 24 kills at random moments of a save in place of a file with two names, 10 left
// the other name opening the cut text without a word. Killed at any moment, on each road a save
// takes (renamed over, in place for another name, for a folder the user may not write, for a
// mount over the file), every name opens the old or the new text whole, or is refused naming the
// copy of the old text; the next save leaves nothing behind.
TEST_F(Saves, KilledAtAnyMomentEveryNameShowsTheOldOrNewTextOrTheCopy) {
  const std::string old = filler(2 << 20, 'o'), text = filler(6 << 20, 'n');
  enum class Road { Rename, SymbolicLink, OtherName, FolderNotWritable, Mount };
  struct Case {
    const char* how;
    Road road;
  } cases[] = {{"renamed over", Road::Rename},
               {"renamed over through a symbolic link", Road::SymbolicLink},
               {"in place for another name", Road::OtherName},
               {"in place in a folder its user may not write", Road::FolderNotWritable},
               {"in place under a mount", Road::Mount}};
  constexpr int kRounds = 16;
  std::mt19937 random(50);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = path("road" + std::to_string(static_cast<int>(c.road)));
    fsys::create_directory(folder);
    Names names{folder + "/f.txt"};
    std::optional<uid_t> user;
    std::string home = home_;
    put(names[0], old);
    switch (c.road) {
      case Road::Rename: break;
      case Road::SymbolicLink:
        fsys::create_symlink("f.txt", folder + "/link.txt");
        names.insert(names.begin(), folder + "/link.txt");
        break;
      case Road::OtherName:
        fsys::create_hard_link(names[0], folder + "/g.txt");
        names.push_back(folder + "/g.txt");
        break;
      case Road::FolderNotWritable:
        if (geteuid() != 0) {
          std::cout << "skipped: " << c.how << " (saving as the user nobody needs root)\n";
          continue;
        }
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        ASSERT_EQ(chown(names[0].c_str(), kNobody, kNobody), 0);
        user = kNobody;
        home = home_for(kNobody);
        break;
      case Road::Mount:
        put(folder + "/under.txt", "under");
        if (!bind(names[0], folder + "/under.txt")) {
          std::cout << "skipped: " << c.how << " (mounting needs root)\n";
          continue;
        }
        names.insert(names.begin(), folder + "/under.txt");
        break;
    }
    const std::string saves = saves_in(home);
    Names entries = names_in(folder);
    // How long a whole save takes here, so the kills fall all over it.
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    ASSERT_EQ(as_user(user, home, [&] { return reply_text(zelvora::cmd_write_file(names[0], text, "LF")); }), "OK null");
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const long whole_us = (t1.tv_sec - t0.tv_sec) * 1000000L + (t1.tv_nsec - t0.tv_nsec) / 1000;
    ASSERT_EQ(as_user(user, home, [&] { return settle(names, saves, old); }), "settled");
    std::map<std::string, int> seen;
    for (int round = 0; round < kRounds; ++round) {
      const long delay_us = std::uniform_int_distribution<long>(0, whole_us * 5 / 4)(random);
      const pid_t child = start_save(names[0], text, [&] {
        if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) _exit(1);
        ::setenv("HOME", home.c_str(), 1);
      });
      ASSERT_GT(child, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      const std::string state = as_user(user, home, [&] { return state_of(names, saves, old, text); });
      EXPECT_TRUE(state == "old" || state == "new" || state == "cut") << "round " << round << " after " << delay_us << " us: " << state;
      ++seen[state];
      ASSERT_EQ(as_user(user, home, [&] { return settle(names, saves, old); }), "settled") << "round " << round;
      EXPECT_EQ(names_in(folder), entries) << "round " << round;
      EXPECT_EQ(names_in(saves), Names{}) << "round " << round;
    }
    std::cout << c.how << ":";
    for (const auto& [state, n] : seen) std::cout << " " << n << " " << state;
    std::cout << " (a whole save " << whole_us / 1000 << " ms)\n";
  }
}

// Regression: names of 240 to 255 bytes could be neither made nor saved ("File name too long"):
// the temporary file and the copy were named after the file with more bytes added.
TEST_F(Saves, NamesAtTheSystemsLimitAreMadeAndSaved) {
  std::string cjk;
  for (int i = 0; i < 80; ++i) cjk += "\xE6\x96\x87";
  const std::string names[] = {cjk + ".md", std::string(251, 'n') + ".txt"};
  ASSERT_EQ(names[1].size(), 255u);
  Names want;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i].size());
    const std::string f = path(names[i]), other = path("other" + std::to_string(i));
    EXPECT_EQ(write(f, "made"), "OK null");
    EXPECT_EQ(write(f, "replaced"), "OK null");
    fsys::create_hard_link(f, other);
    EXPECT_EQ(write(f, "in place"), "OK null");
    EXPECT_EQ(slurp(other), "in place");
    want.insert(want.end(), {names[i], "other" + std::to_string(i)});
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir_), want);
}

// Regression: a file its user may write in a folder the user may not write was refused ("cannot
// make a temporary file in its folder"), though rewriting it in place works. Without a folder of
// the program's own to keep the copy in, it is still refused, and left as it was.
TEST_F(Saves, FileInAFolderItsUserMayNotWriteIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "saving as the user nobody needs root";
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const std::string f = path("f.txt");
  put(f, "old");
  ASSERT_EQ(chown(f.c_str(), kNobody, kNobody), 0);
  struct stat before{}, after{};
  ASSERT_EQ(stat(f.c_str(), &before), 0);
  EXPECT_EQ(save_as_nobody(f, "new", home_for(kNobody)), "OK null");
  EXPECT_EQ(slurp(f), "new");
  ASSERT_EQ(stat(f.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(names_in(dir_), Names{"f.txt"});
  EXPECT_EQ(save_as_nobody(f, "newer", ""), "ERR " + f +
                                                ": cannot keep a copy of its earlier content while it is rewritten in place "
                                                "(HOME is not set); the file is left as it was");
  EXPECT_EQ(slurp(f), "new");
}

// Regression: a file mounted over another one (as containers mount /etc/hosts) could not be
// saved: the rename over a mount point fails with "Device or resource busy (os error 16)".
TEST_F(Saves, FileUnderAMountIsRewrittenInPlace) {
  const std::string from = file("from.txt", "old"), over = file("over.txt", "under");
  if (!bind(from, over)) GTEST_SKIP() << "mounting needs root";
  EXPECT_EQ(write(over, "new"), "OK null");
  EXPECT_EQ(slurp(from), "new");
  ::umount2(over.c_str(), MNT_DETACH);
  mounts_.clear();
  EXPECT_EQ(slurp(over), "under");
  EXPECT_EQ(names_in(dir_), (Names{"from.txt", "over.txt"}));
}

// Regression: of two programs saving one file at the same moment one now and then failed with "No
// such file or directory (os error 2)", the other's clean-up having taken its temporary file, and
// for a file with two names with "a save of this file did not finish" while the other's copy
// existed. They run one after the other now: both succeed, and one text is the file's whole.
TEST_F(Saves, TwoSavesOfOneFileAtOnceBothSucceed) {
  const std::string texts[] = {filler(3 << 20, 'a'), filler(1 << 20, 'b')};
  struct Case {
    const char* how;
    bool linked;
  } cases[] = {{"one name", false}, {"two names", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = path(c.linked ? "linked" : "single"), f = folder + "/f.txt";
    fsys::create_directory(folder);
    put(f, "old");
    if (c.linked) fsys::create_hard_link(f, folder + "/g.txt");
    const Names entries = names_in(folder);
    for (int round = 0; round < 12; ++round) {
      int go[2], out[2][2];
      ASSERT_EQ(::pipe(go), 0);
      pid_t children[2];
      for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(::pipe(out[k]), 0);
        children[k] = fork();
        if (children[k] == 0) {
          ::close(go[1]);
          char b;
          (void)!::read(go[0], &b, 1);
          const std::string reply = reply_text(zelvora::cmd_write_file(f, texts[k], "LF"));
          (void)!::write(out[k][1], reply.data(), reply.size());
          _exit(0);
        }
        ::close(out[k][1]);
      }
      ::close(go[0]);
      ::close(go[1]);
      for (int k = 0; k < 2; ++k) {
        std::string reply;
        char buf[512];
        for (ssize_t n; (n = ::read(out[k][0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
        ::close(out[k][0]);
        ::waitpid(children[k], nullptr, 0);
        EXPECT_EQ(reply, "OK null") << "round " << round << ", save " << k;
      }
      const std::string now = slurp(f);
      EXPECT_TRUE(now == texts[0] || now == texts[1]) << "round " << round << ": " << now.size() << " bytes of neither";
      if (c.linked) {
        EXPECT_EQ(slurp(folder + "/g.txt"), now);
      }
      EXPECT_EQ(names_in(folder), entries);
      EXPECT_EQ(names_in(saves()), Names{});
    }
  }
}

// Records say which files a save may remove: a folder of them, or a record, that another user may
// have written is not believed, and the save goes on without it. A record of the user's own, from
// a save that is gone, has the file it lists removed, and only that file.
TEST_F(Saves, OnlyTheUsersOwnRecordsAreBelieved) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  const std::string victim = file(".zelvora-abcdefghij", "kept"), other = file(".zelvora-klmnopqrst", "kept");
  struct stat st{};
  ASSERT_EQ(stat(victim.c_str(), &st), 0);
  char made[64];
  std::snprintf(made, sizeof made, "made %llx %llx\n", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const std::string record = "path " + path("x.txt") + "\ntemporary .zelvora-abcdefghij\n" + made;
  struct Case {
    const char* whose;
    bool believed;
    std::function<void(const std::string&)> make_so;
  } cases[] = {
      {"another user's folder", false, [](const std::string& s) { ASSERT_EQ(chown(s.c_str(), kNobody, kNobody), 0); }},
      {"a folder others may write", false, [](const std::string& s) { ASSERT_EQ(chmod(s.c_str(), 0777), 0); }},
      {"another user's record", false,
       [](const std::string& s) { ASSERT_EQ(chown((s + "/1-2.record").c_str(), kNobody, kNobody), 0); }},
      {"the user's own", true, [](const std::string&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whose);
    ASSERT_NO_FATAL_FAILURE(only_record(record));
    c.make_so(saves());
    EXPECT_EQ(write(path("x.txt"), "saved"), "OK null");
    EXPECT_EQ(fsys::exists(victim), !c.believed);
    EXPECT_EQ(slurp(other), "kept");
    EXPECT_EQ(fsys::exists(record_path()), !c.believed);
  }
}

// Regression: a save killed between making its temporary file and noting it in its record left the
// file for good: the next save, seeing no `made` line, could not tell it from a stranger's.
TEST_F(Saves, ATemporaryKilledBeforeItWasNotedGoesOnlyWhenMadeAfterItsRecordNamedIt) {
  const std::string record = "path " + path("x.txt") + "\ntemporary .zelvora-abcdefghij\n";
  struct Case {
    const char* when;
    bool removed;
  } cases[] = {{"made after the record named it", true}, {"there before the record named it", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    ASSERT_NO_FATAL_FAILURE(only_record(record));
    const std::string rec = record_path();
    const std::string tmp = file(".zelvora-abcdefghij", "half");
    if (!c.removed) {
      // The record named it later than the file was made.
      const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 60, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, rec.c_str(), later, 0), 0);
    }
    EXPECT_EQ(write(path("x.txt"), "saved"), "OK null");
    EXPECT_EQ(fsys::exists(tmp), !c.removed);
    EXPECT_FALSE(fsys::exists(rec));
    fsys::remove(tmp);
  }
}

}  // namespace
