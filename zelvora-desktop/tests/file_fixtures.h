#pragma once
// Folders, disks and users for the tests of the file commands. Each test has a folder and a home
// of its own, so the program's own folder (where saves keep their records and copies) is the
// test's too.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dispatch_helpers.h"
#include "zel/json.h"
#include "zelvora/commands.h"

namespace zelvora::testing {

namespace fsys = std::filesystem;

inline constexpr uid_t kNobody = 65534;

class TempDir : public ::testing::Test {
 public:
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

 protected:
  void SetUp() override {
    dir_ = make_temp("zel-files");
    home_ = make_temp("zel-home");
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      saved_env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_env_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    homes_.push_back(dir_);
    homes_.push_back(home_);
    for (const std::string& d : homes_) {
      std::error_code ec;
      fsys::permissions(d, fsys::perms::owner_all, fsys::perm_options::add, ec);
      fsys::remove_all(d, ec);
    }
  }
  static std::string make_temp(const std::string& what) {
    std::string tmpl = "/tmp/" + what + "-XXXXXX";
    return ::mkdtemp(tmpl.data());
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string file(const std::string& name, const std::string& bytes) const {
    put(path(name), bytes);
    return path(name);
  }
  static std::string write(const std::string& p, const std::string& text, const std::string& eol = "LF") {
    zel::json::Object o;
    o.set("path", p);
    o.set("text", text);
    o.set("eol", eol);
    return call("write_file", zel::json::write_compact(o));
  }
  static std::string read(const std::string& p) {
    zel::json::Object o;
    o.set("path", p);
    return call("read_file", zel::json::write_compact(o));
  }
  // The program's own folder of unfinished saves under a home.
  static std::string saves_in(const std::string& home) { return home + "/.local/share/com.quendal.zelvora/unfinished-saves"; }
  std::string saves() const { return saves_in(home_); }
  // A home of its own for the user `uid`, removed with the fixture.
  std::string home_for(uid_t uid) {
    const std::string home = make_temp("zel-user-home");
    (void)!::chown(home.c_str(), uid, uid);
    homes_.push_back(home);
    return home;
  }

  std::string dir_, home_;
  std::vector<std::string> homes_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

// Bytes that differ at every offset from the same length of another seed's pattern.
inline std::string filler(std::size_t n, char seed) {
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + (i * 7 + static_cast<unsigned char>(seed)) % 26);
  return out;
}

// The names in a folder, sorted; none for a folder that is not there.
inline std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fsys::directory_iterator(dir, ec); !ec && it != fsys::directory_iterator(); it.increment(ec)) {
    out.push_back(it->path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Sets or clears the immutable flag of a folder (root only); false where it cannot be set.
inline bool set_immutable(const std::string& dir, bool on) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  if (fd >= 0) ::close(fd);
  return done;
}

// A tmpfs of its own under the test folder (root only), unmounted with the fixture.
class SmallDisk : public TempDir {
 protected:
  void TearDown() override {
    if (!mount_.empty()) ::umount2(mount_.c_str(), MNT_DETACH);
    TempDir::TearDown();
  }
  // The mount point, or empty when this process may not mount.
  std::string mount(const char* options) {
    const std::string at = path("disk");
    fsys::create_directory(at);
    if (geteuid() != 0 || ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return "";
    mount_ = at;
    return at;
  }
  std::string mount_;
};

// Runs `work` in a child process as user `uid` (none: as this process) with HOME set to `home`
// (empty: unset) and gives back the text it returned. The tests run as root.
inline std::string as_user(std::optional<uid_t> uid, const std::string& home, const std::function<std::string()>& work) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    ::close(out[0]);
    std::string reply = "could not become the user";
    if (!uid || (::setgroups(0, nullptr) == 0 && ::setgid(*uid) == 0 && ::setuid(*uid) == 0)) {
      if (home.empty()) ::unsetenv("HOME");
      else ::setenv("HOME", home.c_str(), 1);
      reply = work();
    }
    (void)!::write(out[1], reply.data(), reply.size());
    _exit(0);
  }
  ::close(out[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  return got;
}

inline std::string reply_text(const CommandResult& r) { return r.ok() ? "OK " + r.value() : "ERR " + r.error(); }

// Where a save keeps the copy of the old bytes of `file`, in the folder of unfinished saves `saves`.
inline std::string copy_of(const std::string& saves, const std::string& file) {
  struct stat st{};
  ::stat(file.c_str(), &st);
  char key[64];
  std::snprintf(key, sizeof key, "%llx-%llx.old", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return saves + "/" + key;
}

// What a save gives back when made by the user nobody with a home of its own.
inline std::string save_as_nobody(const std::string& path, const std::string& text, const std::string& home) {
  return as_user(kNobody, home, [&] { return reply_text(cmd_write_file(path, text, "LF")); });
}

}  // namespace zelvora::testing
