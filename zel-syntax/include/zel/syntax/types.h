#pragma once
// Records shared by the backend libraries and written to the page by the command layer.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zel {

// Each language has its row in kLanguageTable (languages.h); Plain Text stays last.
enum class Language : std::uint8_t {
  TypeScript = 0,
  TypeScriptReact,
  JavaScript,
  JavaScriptReact,
  Json,
  Yaml,
  Toml,
  Css,
  Scss,
  Python,
  CSharp,
  Markdown,
  Html,
  Xml,
  Shell,
  Rust,
  Go,
  Sql,
  Java,
  C,
  Cpp,
  PlainText,
};

enum class LineEnding : std::uint8_t { LF = 0, CRLF = 1 };
enum class TextEncoding : std::uint8_t { Utf8 = 0, Utf16Le = 1, Utf16Be = 2, Gbk = 3 };

enum class TokenRole : std::uint8_t {
  Plain = 0,
  Keyword,
  Type,
  Function,
  String,
  Number,
  Comment,
  Attribute,
  Punctuation,
};

struct RoleName {
  TokenRole role;
  const char* name;
};
// Every role with its name on the wire, in the enum's order; the page's TokenRole lists the same names.
inline constexpr RoleName kRoles[] = {
    {TokenRole::Plain, "plain"},       {TokenRole::Keyword, "keyword"},   {TokenRole::Type, "type"},
    {TokenRole::Function, "function"}, {TokenRole::String, "string"},     {TokenRole::Number, "number"},
    {TokenRole::Comment, "comment"},   {TokenRole::Attribute, "attribute"}, {TokenRole::Punctuation, "punctuation"},
};
inline constexpr std::size_t kRoleCount = std::size(kRoles);
static_assert(
    [] {
      for (std::size_t i = 0; i < kRoleCount; ++i)
        if (static_cast<std::size_t>(kRoles[i].role) != i) return false;
      return true;
    }(),
    "kRoles in the enum's order");

// One coloured piece of a line in character columns, end exclusive.
struct LineSpan {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  TokenRole role = TokenRole::Plain;
  bool operator==(const LineSpan&) const = default;
};

struct HighlightSpan {
  std::string text;
  TokenRole role = TokenRole::Plain;
  bool operator==(const HighlightSpan&) const = default;
};

struct HighlightRow {
  std::uint64_t line = 0;
  std::vector<HighlightSpan> spans;
  bool operator==(const HighlightRow&) const = default;
};

struct HighlightResult {
  std::uint64_t total_lines = 0;
  std::vector<HighlightRow> rows;
  bool operator==(const HighlightResult&) const = default;
};

enum class Severity : std::uint8_t { Error = 0, Warning = 1 };

struct Diagnostic {
  std::uint64_t line = 0;
  std::uint64_t start_col = 0;
  std::uint64_t end_col = 0;
  Severity severity = Severity::Error;
  std::string message;
  bool operator==(const Diagnostic&) const = default;
};

struct Document {
  std::string path;
  std::string text;  // every CR LF folded to LF
  LineEnding eol = LineEnding::LF;
  TextEncoding encoding = TextEncoding::Utf8;
  Language language = Language::PlainText;
};

struct FixResult {
  std::string text;
  std::uint64_t applied = 0;
  std::optional<std::uint64_t> syntax_error_line;
};

struct FormatResult {
  std::string text;
  std::string formatter;
  bool changed = false;
};

const char* role_name(TokenRole role);
const char* severity_name(Severity severity);
const char* line_ending_name(LineEnding eol);
const char* encoding_name(TextEncoding encoding);

}  // namespace zel
