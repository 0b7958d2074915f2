#pragma once
// What an analysis reports: signals with an optional diagnostic and code actions whose changes
// are byte-range text edits of the analysed text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel::diag::js {

enum class Applicability : std::uint8_t { Always, MaybeIncorrect };

struct TextEdit {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string text;
};

struct RuleName {
  std::string_view group;
  std::string_view rule;
};

struct CodeAction {
  std::string category;  // e.g. "quickfix.lint.style.useConst", "quickfix.suppressRule.inline..."
  Applicability applicability = Applicability::MaybeIncorrect;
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
