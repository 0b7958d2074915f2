#pragma once
// Readers of the external tools' findings; pure functions of the tools' output.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/syntax/types.h"

namespace zel::diag {

Severity severity_of_level(std::string_view level);

// A decimal piece of a text line: trimmed, optional '+', ASCII digits, below 2^64.
std::optional<std::uint64_t> parse_decimal(std::string_view piece);
// A JSON non-negative integer; anything else (absent included) counts as missing.
std::optional<std::uint64_t> json_uint(const json::Value* v);

// shellcheck's comments: the array of -f json, or the "comments" of -f json1.
const json::Array* shellcheck_comments(const json::Value& root);
std::vector<Diagnostic> parse_shellcheck_json(std::string_view output);
std::optional<Diagnostic> parse_shellcheck_comment(const json::Value& comment);

std::optional<Diagnostic> parse_rustc_line(std::string_view line);
const json::Value* primary_span(const json::Array& spans);

// The "LINE:COL:" after a file name, cut off the front of `rest`, as a zero-based one-character
// finding with no message yet; none when either number is missing.
std::optional<Diagnostic> take_line_col(std::string_view& rest);

std::optional<Diagnostic> parse_clang_line(std::string_view line);

std::optional<Diagnostic> parse_go_vet_line(std::string_view line);

// Turns findings whose columns count bytes of their line in `text` into character columns, as every
// other finding counts: a start inside a character names that character, an end inside one takes it
// whole, and a column past the line's end stays as far past it.
void chars_from_byte_columns(std::string_view text, std::vector<Diagnostic>& found);

}  // namespace zel::diag
