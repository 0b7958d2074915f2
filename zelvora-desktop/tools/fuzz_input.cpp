/*
 * Turns a byte string into dispatcher calls, and builds such byte strings for a seed corpus.
 * run_input reads the form from the first byte and a list index from the second, then sends the
 * rest through call, which waits for replies so that the calls of one input follow each other in
 * order. The builders at the end write the same layout, and picked reads the choice back without
 * calling anything. Both directions use the same lists, so an index means the same entry in each.
 */
#include "fuzz_input.h"

#include <algorithm>
#include <future>
#include <memory>

#include "zel/json.h"
#include "zel/syntax/convert.h"
#include "zel/syntax/document.h"
#include "zel/syntax/languages.h"
#include "zel/utf8.h"
#include "zelvora/dispatch.h"

namespace zelvora::fuzz {

const std::vector<std::string_view>& fuzz_commands() {
  static const std::vector<std::string_view> names = contained_command_names();
  return names;
}

const std::vector<std::string>& fuzz_paths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    // Each row adds exactly one name, even a row without an extension, so a position here equals
    // the row number that path_index writes.
    for (const auto& row : zel::syntax::kLanguageTable)
      out.push_back(std::string("f.") + (row.extensions[0] ? row.extensions[0] : "txt"));
    return out;
  }();
  return paths;
}

const std::vector<std::string>& fuzz_conversions() {
  static const std::vector<std::string> names = zel::syntax::conversion_names();
  return names;
}

namespace {

// Calls one command and waits for its reply, from a task if it runs as one.
void call(std::string_view name, std::optional<zel::json::Value> payload) {
  Call c;
  c.name = std::string(name);
  c.payload = std::move(payload);
  // Refuses whatever value is given as a channel, so a command that asks for one gets an error
  // text and a null pointer.
  c.channels = [](const zel::json::Value& v, std::string& error) -> std::shared_ptr<Channel> {
    error = zel::json::invalid_type(v, "a message channel");
    return nullptr;
  };
  // A promise can't be copied, so the reply holds it through a shared pointer. It can be set only
  // once: a second reply would throw.
  auto done = std::make_shared<std::promise<void>>();
  auto replied = done->get_future();
  c.reply = [done](CommandResult) { done->set_value(); };
  if (dispatch_command(std::move(c))) replied.get();
}

zel::json::Value object(std::initializer_list<std::pair<const char*, zel::json::Value>> members) {
  zel::json::Object o;
  for (const auto& [k, v] : members) o.set(k, v);
  return o;
}

// The remainder lets any byte pick an entry: with 5 entries, byte 7 picks entry 2. The list must
// not be empty, or the remainder divides by zero.
template <class List>
std::string_view pick(const List& list, std::uint8_t byte) {
  return list[byte % list.size()];
}

}  // namespace

void run_input(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // The digits '0' to '3' have codes 48 to 51, so they give 0 to 3 here.
  switch (data[0] % 4) {
    case 0: {
      auto payload = zel::json::parse_text(rest);
      // Text that does not parse as JSON still leads to a call, with an empty optional as payload.
      call(pick(fuzz_commands(), data[1]), payload ? std::optional(std::move(payload).value()) : std::nullopt);
      break;
    }
    case 1: {
      const std::string text = zel::utf8::decode_lossy(rest);
      const std::string path(pick(fuzz_paths(), data[1]));
      call("rehighlight", object({{"path", path}, {"text", text}}));
      call("diagnostics", object({{"path", path}, {"text", text}}));
      break;
    }
    case 2: {
      const std::string path(pick(fuzz_paths(), data[1]));
      std::string_view left = rest;
      for (;;) {
        // When no separator is left, find gives npos and min turns that into the remaining length,
        // which marks the last text. For "a", 0xFF, "b" the cuts are 1 and 1, and the second
        // equals the length left. The split comes before decoding because 0xFF is never valid
        // UTF-8 and would not survive it.
        const std::size_t cut = std::min(left.find(static_cast<char>(kTextSeparator)), left.size());
        const std::string text = zel::utf8::decode_lossy(left.substr(0, cut));
        call("analyze", object({{"id", 1}, {"path", path}, {"text", text}, {"withDiagnostics", true}}));
        if (cut == left.size()) {
          call("analyze_fresh", object({{"id", 1}, {"path", path}, {"text", text}, {"withDiagnostics", true}}));
          break;
        }
        left.remove_prefix(cut + 1);
      }
      call("analyze_drop", object({{"id", 1}}));
      break;
    }
    case 3:
      call("convert", object({{"op", std::string(pick(fuzz_conversions(), data[1]))},
                              {"text", zel::utf8::decode_lossy(rest)}}));
      break;
  }
}

namespace {

template <class List>
char index_of(const List& list, std::string_view item) {
  // An item not in the list gives the list's size, which pick wraps round to entry 0.
  return static_cast<char>(std::find(list.begin(), list.end(), item) - list.begin());
}

// Any name of a language picks that language's row.
char path_index(std::string_view path) { return static_cast<char>(zel::syntax::language_of_path(path)); }

}  // namespace

std::string_view picked(std::string_view input) {
  if (input.size() < 2) return {};
  const auto byte = static_cast<std::uint8_t>(input[1]);
  // Must choose lists by the same remainder as run_input, or the name reported is not the one
  // called.
  switch (static_cast<std::uint8_t>(input[0]) % 4) {
    case 0: return pick(fuzz_commands(), byte);
    case 1:
    case 2: return pick(fuzz_paths(), byte);
    default: return pick(fuzz_conversions(), byte);
  }
}

std::string command_input(std::string_view command, std::string_view payload_json) {
  // The braces make a string of these two characters; with parentheses, '0' would be taken as a
  // count of 48.
  return std::string{'0', index_of(fuzz_commands(), command)} + std::string(payload_json);
}

std::string highlight_input(std::string_view path, std::string_view text) {
  return std::string{'1', path_index(path)} + std::string(text);
}

std::string analyze_input(std::string_view path, const std::vector<std::string>& texts) {
  std::string out{'2', path_index(path)};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Separators go only between texts. An empty list leaves just the two leading bytes, which
    // run_input takes as one empty text.
    if (i) out.push_back(static_cast<char>(kTextSeparator));
    out += texts[i];
  }
  return out;
}

std::string convert_input(std::string_view op, std::string_view text) {
  return std::string{'3', index_of(fuzz_conversions(), op)} + std::string(text);
}

}  // namespace zelvora::fuzz
