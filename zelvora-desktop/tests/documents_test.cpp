#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "zel/fs.h"
#include "zel/json.h"
#include "zelvora/commands.h"

namespace zelvora {
namespace {

class ReadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zel-read-file.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string dir_;
};

zel::json::Value parse(const CommandResult& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  auto v = zel::json::parse_text(r.ok() ? r.value() : "null");
  EXPECT_TRUE(v.ok());
  return v.ok() ? *v : zel::json::Value();
}

const zel::json::Value& at(const zel::json::Value& v, const char* key) {
  static const zel::json::Value null;
  const zel::json::Value* found = v.get(key);
  return found ? *found : null;
}

std::string str(const zel::json::Value& v, const char* key) {
  const zel::json::Value& f = at(v, key);
  return f.type() == zel::json::Type::String ? f.as_string() : "(not a string)";
}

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
    std::string path = write(c.name, c.bytes);
    const CommandResult r = cmd_read_file(path);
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
  std::string path = write("m.py", "def f():\r\n    return 1\r\n");
  CommandResult r = cmd_read_file(path);
  ASSERT_TRUE(r.ok());
  EXPECT_NE(r.value().find("\"language\":\"Python\""), std::string::npos);
  EXPECT_NE(r.value().find("{\"text\":\"def\",\"role\":\"keyword\"}"), std::string::npos);
  EXPECT_EQ(r.value().find("\\r"), std::string::npos);
}

TEST_F(ReadFile, OnlyRegularFilesAreRead) {
  std::string missing = dir_ + "/none.txt";
  CommandResult r = cmd_read_file(missing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind(missing + ": ", 0), 0u) << r.error();
  EXPECT_NE(r.error().find("(os error 2)"), std::string::npos) << r.error();

  CommandResult folder = cmd_read_file(dir_);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().rfind(dir_ + ": ", 0), 0u) << folder.error();

  // A FIFO without a writer would block a plain open.
  std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CommandResult piped = cmd_read_file(fifo);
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
    const std::string path = write("sparse.txt", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    CommandResult r = cmd_read_file(path);
    if (!c.refused) {
      EXPECT_TRUE(r.ok()) << c.size;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.size;
    EXPECT_EQ(r.error(), path + ": file too large (" + std::to_string(c.size) + " bytes; at most " +
                             std::to_string(zel::fs::kMaxReadBytes) + " are read)");
  }
}

TEST(Rehighlight, PlainTextRows) {
  CommandResult r = cmd_rehighlight("n.txt", "a\n\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(),
            "{\"total_lines\":2,\"rows\":[{\"line\":0,\"spans\":[{\"text\":\"a\",\"role\":\"plain\"}]},"
            "{\"line\":1,\"spans\":[{\"text\":\"\",\"role\":\"plain\"}]}]}");
}

TEST(CoreInfo, SampleIsColouredWhereAReaderExpects) {
  CommandResult first = cmd_core_info();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(cmd_core_info().value(), first.value());
  zel::json::Value v = parse(first);
  EXPECT_EQ(str(v, "version"), "0.1.0");
  EXPECT_EQ(str(v, "language"), "TypeScript React");
  EXPECT_EQ(str(v, "eol"), "LF");
  const zel::json::Value& plan = at(v, "plan");
  const zel::json::Array& rows = at(plan, "rows").as_array();
  ASSERT_EQ(rows.size(), 5u);
  auto role_of = [&](std::size_t row, const std::string& text) {
    for (const auto& piece : at(rows[row], "spans").as_array()) {
      if (str(piece, "text") == text) return str(piece, "role");
    }
    return std::string("(absent)");
  };
  EXPECT_EQ(role_of(0, "import"), "keyword");
  EXPECT_EQ(role_of(0, "\"react\""), "string");
  EXPECT_EQ(role_of(2, "function"), "keyword");
  EXPECT_EQ(role_of(2, "total"), "function");
  EXPECT_EQ(role_of(2, "File"), "type");
  EXPECT_EQ(role_of(3, "return"), "keyword");
  EXPECT_EQ(role_of(3, "reduce"), "function");
  EXPECT_EQ(role_of(3, "0"), "number");
}

}  // namespace
}  // namespace zelvora
