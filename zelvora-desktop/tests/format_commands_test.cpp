#include <gtest/gtest.h>

#include "dispatch_helpers.h"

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

}  // namespace
}  // namespace zelvora
