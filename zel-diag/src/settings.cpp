/*
 * Reads the user's lint settings from a JSON file under the home directory and writes them back.
 * Loading goes from the path to the file's root object, from there to its "lint" member, and then
 * to a LintConfig, where members of the wrong type are passed over. A strict reader reports a
 * broken file, while a lenient one turns the same error into an empty object. Saving reads the
 * file again first, so that the other top-level members survive. Nothing is cached between calls.
 */
#include "zel/diag/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "zel/fs.h"
#include "zel/unicode.h"
#include "zel/utf8.h"

namespace zel::diag {

// HOME wins when both variables are set. With neither, reading yields an empty object and saving
// fails.
std::optional<std::string> settings_path() {
  const char* home = std::getenv("HOME");
  if (!home) home = std::getenv("USERPROFILE");
  if (!home) return std::nullopt;
  return (std::filesystem::path(home) / ".zelvora" / "settings.json").string();
}

namespace {

// The settings file's object; none when there is no file. Fails, naming the file, when it is there
// but holds no JSON object that could be read (or kept by a save).
Result<std::optional<json::Value>> read_settings_object(const std::string& path) {
  auto bytes = fs::read_regular_file(path);
  if (!bytes) {
    struct stat st;
    // Only a path that stat cannot reach counts as having no file. A path that exists but cannot
    // be read, such as a directory, is an error, which keeps a save from replacing it.
    if (::stat(path.c_str(), &st) != 0) return std::optional<json::Value>();
    return fail(path + ": " + bytes.error());
  }
  if (!utf8::is_valid(*bytes)) return fail(path + ": the settings file is not UTF-8 text; fix or remove it");
  auto parsed = json::parse(*bytes);
  if (auto* e = std::get_if<json::ParseError>(&parsed)) return fail(path + ": " + e->text());
  auto& root = std::get<json::Value>(parsed);
  if (!root.is_object()) return fail(path + ": the settings file does not hold a JSON object");
  return std::optional<json::Value>(std::move(root));
}

// Blank entries must be dropped: is_code_disabled matches by prefix, and an empty prefix would
// match every code. Order and duplicates are kept.
std::vector<std::string> string_list(const json::Value& v, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* m = v.get(key);
  if (!m || !m->is_array()) return out;
  for (const auto& e : m->as_array()) {
    if (!e.is_string()) continue;
    const auto t = unicode::trim(e.as_string());
    if (!t.empty()) out.emplace_back(t);
  }
  return out;
}

// A whole number of 0 or more however it is written (88, 88.0, 1e2), as the settings panel reads
// the same value; a fraction or a negative number sets no limit.
std::optional<std::uint64_t> line_limit(const json::Number& n) {
  constexpr std::uint64_t kMin = 40, kMax = 500;
  switch (n.kind) {
    case json::Number::Kind::UInt: return std::clamp(n.u, kMin, kMax);
    case json::Number::Kind::Int: return std::nullopt;
    case json::Number::Kind::Float:
      // The negated comparison also turns away NaN. Infinity equals its own floor and passes, so
      // the clamp has to come before the cast, which is undefined for values out of range. 1e2
      // gives 100, 12.0 gives 40 and 88.5 gives none.
      if (!(n.f >= 0) || std::floor(n.f) != n.f) return std::nullopt;
      return static_cast<std::uint64_t>(std::clamp(n.f, double(kMin), double(kMax)));
  }
  return std::nullopt;
}

}  // namespace

Result<json::Value> read_lint_settings() {
  const auto path = settings_path();
  if (!path) return json::Value(json::Object{});
  auto root = read_settings_object(*path);
  if (!root) return fail(root.error());
  // The pointer leads into root, so the value is copied out before root goes away.
  const json::Value* lint = *root ? root->value().get("lint") : nullptr;
  if (!lint) return json::Value(json::Object{});
  return *lint;
}

json::Value read_lint_value() {
  auto lint = read_lint_settings();
  return lint ? std::move(lint).value() : json::Value(json::Object{});
}

LintConfig lint_config_from_value(const json::Value& v) {
  LintConfig c;
  if (!v.is_object()) return c;
  if (const json::Value* n = v.get("lineLength"); n && n->is_number()) c.lineLength = line_limit(n->as_number());
  c.disabled = string_list(v, "disabled");
  c.styleOffLangs = string_list(v, "styleOffLangs");
  return c;
}

LintConfig load_lint_config() { return lint_config_from_value(read_lint_value()); }

Status save_lint_config(const json::Value& value) {
  const auto path = settings_path();
  if (!path) return fail("no home directory");
  const std::filesystem::path p(*path);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  if (ec) return fail(fs::os_error_text(ec.value()));

  // Hand-written settings that do not read back as an object are never overwritten.
  auto root = read_settings_object(*path);
  if (!root) return fail(root.error());
  json::Value base = *root ? std::move(root).value().value() : json::Value(json::Object{});
  // Replaces the whole "lint" member with the value as given; old and new are not merged.
  base.as_object().set("lint", value);
  return fs::write_file_replacing(*path, json::write_pretty(base, 2));
}

bool is_code_disabled(const LintConfig& config, std::string_view message) {
  // Without a colon the whole message is taken as the code, and the test below rejects it at its
  // first space or punctuation mark.
  const auto colon = message.find(':');
  const std::string_view code = message.substr(0, colon);
  if (code.empty()) return false;
  for (char ch : code) {
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!alnum) return false;
  }
  // Entries are case-sensitive prefixes: "SC20" disables "SC2086: ...", while "sc20" does not.
  for (const auto& d : config.disabled)
    if (code.substr(0, d.size()) == d && d.size() <= code.size()) return true;
  return false;
}

}  // namespace zel::diag
