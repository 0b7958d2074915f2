#pragma once
// The capture names that get a colour, and how a query's capture name maps onto them.
#include <array>
#include <optional>
#include <string_view>

#include "zel/syntax/types.h"

namespace zel::syntax {

inline constexpr std::array<std::string_view, 34> kRecognisedNames = {
    "keyword",         "keyword.control",  "keyword.function",      "keyword.operator",
    "keyword.return",  "keyword.import",   "keyword.conditional",   "keyword.repeat",
    "type",            "type.builtin",     "constructor",           "function",
    "function.builtin", "function.method", "function.macro",        "string",
    "string.special",  "escape",           "character",             "number",
    "float",           "boolean",          "constant.builtin",      "comment",
    "comment.documentation", "property",   "attribute",             "tag",
    "label",           "operator",         "punctuation",           "punctuation.bracket",
    "punctuation.delimiter", "punctuation.special",
};

TokenRole role_of_capture_name(std::string_view name);

// Full highlighter's rule: every part of a recognised name occurs among the capture's parts; the
// one with most parts wins, the earlier on a tie. Returns an index into kRecognisedNames.
std::optional<std::size_t> full_path_recognised_index(std::string_view capture_name);

// Incremental path's rule: the longest common dot-prefix decides; 0 never wins.
std::optional<std::string_view> best_recognised_name(std::string_view capture_name);

}  // namespace zel::syntax
