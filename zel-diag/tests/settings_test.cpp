/*
 * Checks how the lint settings are located, read, normalised and saved as one member of a JSON
 * file in the home folder. The fixture points HOME at a fresh temporary folder for each test, so
 * the library finds the file by its own lookup. Tests write raw bytes with put, call the library,
 * then compare its result or the bytes that slurp reads back. Normalising alone skips the file and
 * converts parsed values directly.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "zel/diag/settings.h"

namespace fsys = std::filesystem;
using namespace zel::diag;
namespace json = zel::json;

namespace {

class LintSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zel-home-XXXXXX";
    home_ = mkdtemp(tmpl);
    setenv("HOME", home_.c_str(), 1);
    // Cleared so that a value from the caller's environment cannot decide a path when a test
    // removes HOME.
    unsetenv("USERPROFILE");
  }
  void TearDown() override { fsys::remove_all(home_); }
  std::string file() const { return home_ + "/.zelvora/settings.json"; }
  void put(const std::string& text) {
    fsys::create_directories(home_ + "/.zelvora");
    std::ofstream(file(), std::ios::binary) << text;
  }
  std::string slurp() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The parse result is dereferenced unchecked, so the argument must be valid JSON.
  static LintConfig from(const char* lint_json) { return lint_config_from_value(*json::parse_text(lint_json)); }
  std::string home_;
};

}  // namespace

TEST_F(LintSettings, HomeFolderRules) {
  EXPECT_EQ(settings_path(), file());
  // An empty HOME still counts as set and gives a relative path; USERPROFILE is consulted only
  // once HOME is unset.
  setenv("HOME", "", 1);
  EXPECT_EQ(settings_path(), ".zelvora/settings.json");
  unsetenv("HOME");
  setenv("USERPROFILE", "/u", 1);
  EXPECT_EQ(settings_path(), "/u/.zelvora/settings.json");
  unsetenv("USERPROFILE");
  EXPECT_EQ(settings_path(), std::nullopt);
  // With neither variable there is no path: reading falls back to an empty object, but saving has
  // to report an error.
  EXPECT_EQ(json::write_compact(read_lint_value()), "{}");
  EXPECT_EQ(save_lint_config(json::Value(1)).error(), "no home directory");
}

TEST_F(LintSettings, ReadingNeverFails) {
  for (const char* text : {"", "not json", "[1]", "{\"other\":1}", "\xFF\xFE"}) {
    put(text);
    EXPECT_EQ(json::write_compact(read_lint_value()), "{}") << text;
  }
  // A member that is present but null comes back as null, unlike a missing one, which reads as
  // "{}". Neither sets a limit.
  put(R"({"lint": null})");
  EXPECT_EQ(json::write_compact(read_lint_value()), "null");
  EXPECT_FALSE(load_lint_config().lineLength);
}

// Regression: a settings file that could not be read gave the defaults without a word; the user
// learnt of it only when a later save was refused.
TEST_F(LintSettings, AnUnreadableFileIsSaidWhenReadNamingTheFile) {
  EXPECT_EQ(json::write_compact(read_lint_settings().value()), "{}") << "no file";
  // Columns count from 1: in the trailing comma row the comma is at 27 and the brace that reveals
  // it at 28. The last two rows are readable files, so a missing member or a limit of the wrong
  // type is no error here.
  struct Case {
    const char* text;
    const char* error;  // after "{file}: "; empty: read as the value shown
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{\"lint\": {\"lineLength\": 88,}}", "trailing comma at line 1 column 28"},
      {"[1]", "the settings file does not hold a JSON object"},
      {"\xFF\xFE", "the settings file is not UTF-8 text; fix or remove it"},
      {"{\"other\":1}", ""},
      {"{\"lint\": {\"lineLength\": \"88\"}}", ""},
  };
  for (const auto& c : cases) {
    put(c.text);
    auto lint = read_lint_settings();
    if (*c.error) {
      ASSERT_FALSE(lint) << c.text;
      EXPECT_EQ(lint.error(), file() + ": " + c.error);
    } else {
      ASSERT_TRUE(lint) << c.text << ": " << lint.error();
    }
    // The lint jobs still run, with what could be read.
    EXPECT_FALSE(load_lint_config().lineLength) << c.text;
  }
}

TEST_F(LintSettings, Normalising) {
  // The same table as the settings panel's test: both read a hand-edited value alike.
  const auto table = json::parse_text(zel::diag::test::fixture("line_length_cases.json"));
  ASSERT_TRUE(table);
  const json::Value* cases = table->get("cases");
  // An empty table would let the loop below pass without checking anything.
  ASSERT_TRUE(cases && cases->is_array() && !cases->as_array().empty());
  for (const auto& c : cases->as_array()) {
    // A case is a pair: the lint value as JSON text, then the expected limit, with null for no
    // limit.
    const std::string& lint = c.as_array().at(0).as_string();
    const json::Value& want = c.as_array().at(1);
    const std::optional<std::uint64_t> limit = want.is_null() ? std::nullopt : std::optional(want.as_number().u);
    EXPECT_EQ(from(lint.c_str()).lineLength, limit) << lint;
  }
  // Entries are trimmed, and blank or non-string ones are dropped. A bare string in place of the
  // array gives an empty list, and letter case is kept.
  EXPECT_EQ(from(R"({"disabled":[" E501 ","",5,"W","\t"]})").disabled, (std::vector<std::string>{"E501", "W"}));
  EXPECT_TRUE(from(R"({"disabled":"E501"})").disabled.empty());
  EXPECT_EQ(from(R"({"styleOffLangs":["JSON"," Go"]})").styleOffLangs, (std::vector<std::string>{"JSON", "Go"}));
}

TEST_F(LintSettings, SaveKeepsOtherMembersAndOrder) {
  // SetUp makes only the home folder, so this save has to create the settings folder as well as
  // the file.
  ASSERT_TRUE(save_lint_config(*json::parse_text(R"({"lineLength":88})")));
  EXPECT_EQ(slurp(), "{\n  \"lint\": {\n    \"lineLength\": 88\n  }\n}");
  put(R"({"a":1,"lint":{"x":1},"z":[true]})");
  ASSERT_TRUE(save_lint_config(json::Value(nullptr)));
  // The new value replaces the old one whole, without merging, and keeps its place between "a" and
  // "z". When there is no such member yet, it goes last.
  EXPECT_EQ(slurp(), "{\n  \"a\": 1,\n  \"lint\": null,\n  \"z\": [\n    true\n  ]\n}");
  put(R"({"a":1})");
  ASSERT_TRUE(save_lint_config(json::Value("s")));
  EXPECT_EQ(slurp(), "{\n  \"a\": 1,\n  \"lint\": \"s\"\n}");
}

TEST_F(LintSettings, HandWrittenFileThatIsNotAnObjectIsNeverOverwritten) {
  for (const char* text : {"{\"a\":1,", "[1,2]", "// my notes\n{}"}) {
    put(text);
    auto st = save_lint_config(json::Object{});
    ASSERT_FALSE(st) << text;
    EXPECT_EQ(st.error().rfind(file() + ": ", 0), 0u) << st.error();
    // A refused save must leave the file byte for byte as it was.
    EXPECT_EQ(slurp(), text);
  }
}

// A disabled entry matches as a prefix of the code, in that direction only: "E501" covers "E5012",
// but "E50" is not covered by "E501". Letter case matters.
TEST(IsCodeDisabled, Prefixes) {
  LintConfig c;
  c.disabled = {"SC20", "E501", "noUseless"};
  struct Case {
    const char* message;
    bool disabled;
  } cases[] = {
      {"SC2086: Double quote", true}, {"SC1091: Not following", false}, {"E501", true},
      {"E5012: x", true},             {"noUselessRename: x", true},     {"no Useless: x", false},
      {": empty code", false},        {"", false},                      {"E50: short", false},
      {"error[E0308]: mismatched", false},
  };
  for (const auto& k : cases) EXPECT_EQ(is_code_disabled(c, k.message), k.disabled) << k.message;
  LintConfig lower;
  lower.disabled = {"sc2086"};
  EXPECT_FALSE(is_code_disabled(lower, "SC2086: x"));
}
