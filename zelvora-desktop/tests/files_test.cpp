#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "dispatch_helpers.h"
#include "folder_read.h"
#include "zel/json.h"

namespace fsys = std::filesystem;
using zelvora::testing::call;

namespace {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zel-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::error_code ec;
    fsys::permissions(dir_, fsys::perms::owner_all, fsys::perm_options::add, ec);
    fsys::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  std::string write(const std::string& p, const std::string& text, const std::string& eol) {
    zel::json::Object o;
    o.set("path", p);
    o.set("text", text);
    o.set("eol", eol);
    return call("write_file", zel::json::write_compact(o));
  }
  std::string dir_;
};

using WriteFile = TempDir;
using ListDir = TempDir;

}  // namespace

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

TEST_F(WriteFile, ReadOnlyFolderFallsBackToWritingInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root may create files anywhere";
  put(path("f"), "old");
  chmod(dir_.c_str(), 0555);
  EXPECT_EQ(write(path("f"), "new", "LF"), "OK null");
  EXPECT_EQ(slurp(path("f")), "new");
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
