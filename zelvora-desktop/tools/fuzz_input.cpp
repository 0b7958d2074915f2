#include "fuzz_input.h"

#include <algorithm>
#include <future>
#include <memory>

#include "zel/json.h"
#include "zel/utf8.h"
#include "zelvora/dispatch.h"

namespace zelvora::fuzz {

const std::vector<std::string_view> kFuzzCommands = {
    "core_info",   "rehighlight", "analyze",         "analyze_drop",    "diagnostics", "convert",
    "format_document", "lint_config", "set_lint_config", "assist_cancel", "fix_lints",   "ext_diagnostics",
    "style_diags",
};

const std::vector<std::string_view> kFuzzPaths = {
    "f.ts",  "f.tsx", "f.js", "f.jsx", "f.json", "f.yaml", "f.toml", "f.css",  "f.scss", "f.py",   "f.cs",
    "f.md",  "f.html", "f.xml", "f.sh", "f.rs",   "f.go",   "f.sql",  "f.java", "f.c",    "f.cpp", "f.txt",
};

const std::vector<std::string_view> kFuzzConversions = {
    "base64.encode", "base64.decode", "url.encode", "url.decode", "hex.encode",     "hex.decode",   "jwt.decode",
    "case.upper",    "case.lower",    "case.title", "case.snake", "case.camel",     "case.kebab",   "lines.sort",
    "lines.sortdesc", "lines.dedupe", "lines.reverse", "hash.md5", "hash.sha1",     "hash.sha256",  "json.minify",
    "json>yaml",     "json>toml",     "yaml>json",  "yaml>toml",  "toml>json",      "toml>yaml",
};

namespace {

// Calls one command and waits for its reply, from a task if it runs as one.
void call(std::string_view name, std::optional<zel::json::Value> payload) {
  Call c;
  c.name = std::string(name);
  c.payload = std::move(payload);
  c.channels = [](const zel::json::Value& v, std::string& error) -> std::shared_ptr<Channel> {
    error = zel::json::invalid_type(v, "a message channel");
    return nullptr;
  };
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

template <class List>
std::string_view pick(const List& list, std::uint8_t byte) {
  return list[byte % list.size()];
}

}  // namespace

void run_input(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 4) {
    case 0: {
      auto payload = zel::json::parse_text(rest);
      call(pick(kFuzzCommands, data[1]), payload ? std::optional(std::move(payload).value()) : std::nullopt);
      break;
    }
    case 1: {
      const std::string text = zel::utf8::decode_lossy(rest);
      const std::string path(pick(kFuzzPaths, data[1]));
      call("rehighlight", object({{"path", path}, {"text", text}}));
      call("diagnostics", object({{"path", path}, {"text", text}}));
      break;
    }
    case 2: {
      const std::string path(pick(kFuzzPaths, data[1]));
      std::string_view left = rest;
      for (;;) {
        const std::size_t cut = std::min(left.find(static_cast<char>(kTextSeparator)), left.size());
        call("analyze", object({{"id", 1}, {"path", path}, {"text", zel::utf8::decode_lossy(left.substr(0, cut))},
                                {"withDiagnostics", true}}));
        if (cut == left.size()) break;
        left.remove_prefix(cut + 1);
      }
      call("analyze_drop", object({{"id", 1}}));
      break;
    }
    case 3:
      call("convert", object({{"op", std::string(pick(kFuzzConversions, data[1]))},
                              {"text", zel::utf8::decode_lossy(rest)}}));
      break;
  }
}

namespace {

template <class List>
char index_of(const List& list, std::string_view item) {
  return static_cast<char>(std::find(list.begin(), list.end(), item) - list.begin());
}

}  // namespace

std::string command_input(std::string_view command, std::string_view payload_json) {
  return std::string{'0', index_of(kFuzzCommands, command)} + std::string(payload_json);
}

std::string highlight_input(std::string_view path, std::string_view text) {
  return std::string{'1', index_of(kFuzzPaths, path)} + std::string(text);
}

std::string analyze_input(std::string_view path, const std::vector<std::string>& texts) {
  std::string out{'2', index_of(kFuzzPaths, path)};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out.push_back(static_cast<char>(kTextSeparator));
    out += texts[i];
  }
  return out;
}

std::string convert_input(std::string_view op, std::string_view text) {
  return std::string{'3', index_of(kFuzzConversions, op)} + std::string(text);
}

}  // namespace zelvora::fuzz
