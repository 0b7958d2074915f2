#pragma once
// The full highlighter: a whole text coloured in one pass, one span list per line.
#include <optional>
#include <string_view>
#include <vector>

#include "zel/syntax/types.h"

namespace zel::syntax {

using LineSpans = std::vector<std::vector<LineSpan>>;

// None for Plain Text, or when the language's query does not compile or the parse fails.
std::optional<LineSpans> highlight_text(Language language, std::string_view text);
std::optional<LineSpans> highlight_document(const Document& document);

}  // namespace zel::syntax
