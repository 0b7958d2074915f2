/*
 * Builds the two messages of a request and turns messages into JSON. The trimmed language goes
 * into the system text, which sets the form of the reply, while code, context and instruction go
 * into the user text. Nothing is kept between calls, and the JSON step takes a list of any length,
 * not just the pair built here.
 */
#include "zel/assist/prompts.h"

#include "zel/unicode.h"

namespace zel {

namespace {

std::string system_prompt(AssistKind kind, std::string_view lang) {
  const std::string l(lang);
  switch (kind) {
    case AssistKind::Explain:
      return "You are a senior software engineer. Explain the following " + l +
             " clearly and concisely for another engineer: what it does, and anything subtle or risky. Use short "
             "paragraphs and bullet points. Do not restate the code line by line.";
    case AssistKind::Fix:
      return "You are a senior " + l +
             " engineer. Fix the bug(s) in the code the user provides. Return ONLY the corrected code in a single "
             "fenced code block and nothing else \u2014 no explanation, no prose. Preserve the surrounding style and "
             "indentation.";
    // Both kinds share the text below the switch, which also serves a value outside the enum, so
    // every path returns a prompt.
    case AssistKind::Rewrite:
    case AssistKind::Edit:
      break;
  }
  return "You are a senior " + l +
         " engineer. Apply the user's requested change to the code. Return ONLY the full updated code in a single "
         "fenced code block and nothing else \u2014 no explanation, no prose. Preserve the surrounding style and "
         "indentation, and keep code you were not asked to change.";
}

// Blank text adds nothing, not even its title, so the model is not shown an empty section.
void append_section(std::string& out, std::string_view title, std::string_view text) {
  const std::string_view t = unicode::trim(text);
  if (t.empty()) return;
  out += title;
  out += '\n';
  out += t;
  out += "\n\n";
}

std::string user_prompt(AssistKind kind, std::string_view code, std::string_view context, std::string_view instruction) {
  std::string out;
  // An explanation has nothing to change, whatever the page sent as instruction.
  if (kind != AssistKind::Explain) append_section(out, "Change to make:", instruction);
  append_section(out, "Context:", context);
  out += "Code:\n```\n";
  out += code;
  // The closing fence must start its own line: "a" gains a newline, "a\n" stays as it is, and
  // empty code leaves one blank line.
  if (code.empty() || code.back() != '\n') out += '\n';
  out += "```";
  return out;
}

}  // namespace

std::vector<ChatMessage> build_chat_messages(AssistKind kind, std::string_view language, std::string_view code,
                                             std::string_view context, std::string_view instruction) {
  // A blank language still has to read well inside the prompts: " \t" gives "Explain the following
  // code clearly".
  std::string_view lang = unicode::trim(language);
  if (lang.empty()) lang = "code";
  return {ChatMessage{"system", system_prompt(kind, lang)},
          ChatMessage{"user", user_prompt(kind, code, context, instruction)}};
}

json::Value chat_messages_json(const std::vector<ChatMessage>& messages) {
  json::Array arr;
  arr.reserve(messages.size());
  for (const auto& m : messages) {
    json::Object o;
    o.set("role", m.role);
    o.set("content", m.content);
    arr.emplace_back(std::move(o));
  }
  return arr;
}

}  // namespace zel
