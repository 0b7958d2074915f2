#pragma once
// What an analysis reports: signals with an optional diagnostic and code actions whose changes
// are byte-range text edits of the analysed text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zel/diag/text_edit.h"

namespace zel::diag::js {

struct RuleName {
  std::string_view group;
  std::string_view rule;
};

struct CodeAction {
  std::string category;  // e.g. "quickfix.lint.style.useConst", "quickfix.suppressRule.inline..."
  Applicability applicability = Applicability::Unsafe;
  std::optional<RuleName> rule;
  std::string message;
  std::vector<TextEdit> edits;
};

struct SignalDiagnostic {
  std::optional<std::string> category;  // "lint/{group}/{rule}"
  std::string message;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> range;
};

struct Signal {
  std::optional<SignalDiagnostic> diagnostic;
  std::vector<CodeAction> actions;
};

enum class Flow : std::uint8_t { Continue, Stop };

}  // namespace zel::diag::js
