#include <gtest/gtest.h>

#include <string>

#include "dispatch_helpers.h"
#include "zel/syntax/budget.h"

namespace zelvora {
namespace {

using testing::call;

TEST(FormatCommands, RepliesAndFailuresAsThePageSeesThem) {
  struct Case {
    const char* name;
    const char* payload;
    const char* shown;
  } cases[] = {
      {"convert", R"({"op":"case.snake","text":"HTTPServer2Go"})", R"(OK "httpserver2_go")"},
      {"convert", R"({"op":"nope","text":"x"})", "ERR unknown conversion: nope"},
      {"convert", R"({"op":"lines.sort","text":"b\n\"a\""})", R"(OK "\"a\"\nb\n")"},
      {"format_document", R"({"path":"notes.yaml","text":"a: 1  \n"})",
       R"(OK {"text":"a: 1\n","formatter":"tidy","changed":true})"},
      {"format_document", R"({"path":"a.json","text":"[1,]"})", "ERR trailing comma at line 1 column 4"},
      {"format_document", R"({"path":"README.md","text":"- a\n"})",
       R"(OK {"text":"- a\n","formatter":"markdown","changed":false})"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.name, c.payload), c.shown) << c.name << " " << c.payload;
}

// Regression: formatting "*" x n, "x", "*" x n as Markdown held the window's thread for half a
// minute at 400 KB; now it fails at once, with a text the page shows after "Format failed — ".
TEST(FormatCommands, MarkdownPastTheBudgetFails) {
  const std::string stars(200000, '*');
  const std::string reply = call("format_document", R"({"path":"notes.md","text":")" + stars + "x" + stars + R"("})");
  EXPECT_EQ(reply, "ERR this text takes too long to format (over " + std::to_string(zel::syntax::kBudgetTime.count() / 1000) +
                       " s); it is left unchanged");
}

}  // namespace
}  // namespace zelvora
