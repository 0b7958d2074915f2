/*
 * Compares the text whole and untrimmed with four literals, so "Fix" or "fix " gives nullopt, not
 * a default kind.
 */
#include "zel/assist/config.h"

namespace zel {

std::optional<AssistKind> parse_assist_kind(std::string_view text) {
  if (text == "explain") return AssistKind::Explain;
  if (text == "fix") return AssistKind::Fix;
  if (text == "rewrite") return AssistKind::Rewrite;
  if (text == "edit") return AssistKind::Edit;
  return std::nullopt;
}

}  // namespace zel
