/*
 * Pins down the chat messages built for each kind of assist request, and their JSON form. Two
 * table-driven tests call build_chat_messages, one comparing the system message, the other the
 * sections of the user message. Expected texts are spelled out in full, so a change of prompt
 * wording must be made here too. The JSON test builds its messages by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "zel/assist/prompts.h"

namespace zel {
namespace {

const std::string kExplain =
    "You are a senior software engineer. Explain the following {} clearly and concisely for another engineer: what "
    "it does, and anything subtle or risky. Use short paragraphs and bullet points. Do not restate the code line by "
    "line.";
// The hex escapes are the UTF-8 bytes of an em dash; a hex digit right after them would be read as
// part of the last one.
const std::string kFix =
    "You are a senior {} engineer. Fix the bug(s) in the code the user provides. Return ONLY the corrected code in a "
    "single fenced code block and nothing else \xE2\x80\x94 no explanation, no prose. Preserve the surrounding style "
    "and indentation.";
const std::string kEdit =
    "You are a senior {} engineer. Apply the user's requested change to the code. Return ONLY the full updated code "
    "in a single fenced code block and nothing else \xE2\x80\x94 no explanation, no prose. Preserve the surrounding "
    "style and indentation, and keep code you were not asked to change.";

// Takes the template by value, so the shared constants stay unfilled. A template without {} would
// make replace throw std::out_of_range.
std::string with(std::string tmpl, const std::string& lang) { return tmpl.replace(tmpl.find("{}"), 2, lang); }

TEST(ChatMessages, SystemMessagePerKindAndLanguage) {
  struct Case {
    AssistKind kind;
    std::string language;
    std::string expected;
  };
  // The language is trimmed, and a blank one becomes "code". E3 80 80 is the ideographic space, so
  // trimming ASCII blanks alone would fail that case.
  const Case cases[] = {
      {AssistKind::Explain, "Rust", with(kExplain, "Rust")},
      {AssistKind::Explain, "", with(kExplain, "code")},
      {AssistKind::Fix, "  Python  ", with(kFix, "Python")},
      {AssistKind::Fix, " \t\xE3\x80\x80", with(kFix, "code")},
      {AssistKind::Rewrite, "Go", with(kEdit, "Go")},
      {AssistKind::Edit, "\nC++\n", with(kEdit, "C++")},
      {AssistKind::Edit, "", with(kEdit, "code")},
  };
  for (const auto& c : cases) {
    const auto msgs = build_chat_messages(c.kind, c.language, "x", "", "");
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].role, "system");
    EXPECT_EQ(msgs[0].content, c.expected) << static_cast<int>(c.kind) << " '" << c.language << "'";
    EXPECT_EQ(msgs[1].role, "user");
  }
}

TEST(ChatMessages, UserMessageSections) {
  struct Case {
    const char* name;
    AssistKind kind;
    std::string code, context, instruction;
    std::string expected;
  };
  // Sections stand in the order instruction, context, code. The closing fence needs a line feed
  // before it, added only where the code does not end in one: "x" and "x\n" give the same text,
  // while "x\n\n" keeps one blank line.
  const Case cases[] = {
      {"all sections", AssistKind::Edit, "def f():\n  pass", "Line 3: unused variable", "add a docstring",
       "Change to make:\nadd a docstring\n\nContext:\nLine 3: unused variable\n\nCode:\n```\ndef f():\n  pass\n```"},
      {"explain ignores the instruction", AssistKind::Explain, "x", "", "make it faster", "Code:\n```\nx\n```"},
      {"context for explain too", AssistKind::Explain, "x", "ctx", "", "Context:\nctx\n\nCode:\n```\nx\n```"},
      {"blank sections are left out", AssistKind::Fix, "x", " \n\t", "\n  \n", "Code:\n```\nx\n```"},
      {"outer blank lines trimmed, inner kept", AssistKind::Rewrite, "x", "\n\na\n\nb\n\n", "\n  one\n\ntwo  \n",
       "Change to make:\none\n\ntwo\n\nContext:\na\n\nb\n\nCode:\n```\nx\n```"},
      {"code ending in one LF", AssistKind::Fix, "x\n", "", "", "Code:\n```\nx\n```"},
      {"code ending in two LF", AssistKind::Fix, "x\n\n", "", "", "Code:\n```\nx\n\n```"},
      {"empty code", AssistKind::Fix, "", "", "", "Code:\n```\n\n```"},
      {"code kept as sent", AssistKind::Edit, "  ```\n\t\"q\"  ", "", "", "Code:\n```\n  ```\n\t\"q\"  \n```"},
  };
  for (const auto& c : cases) {
    const auto msgs = build_chat_messages(c.kind, "Python", c.code, c.context, c.instruction);
    EXPECT_EQ(msgs[1].content, c.expected) << c.name;
  }
}

TEST(ChatMessages, JsonFormIsAnArrayOfRoleAndContent) {
  const std::vector<ChatMessage> msgs{{"system", "a\"b"}, {"user", "line\nnext"}};
  // In the raw string \n is a backslash and an n, the escape expected on the wire.
  EXPECT_EQ(json::write_compact(chat_messages_json(msgs)),
            R"([{"role":"system","content":"a\"b"},{"role":"user","content":"line\nnext"}])");
}

}  // namespace
}  // namespace zel
