#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zel {

// The provider settings the page sends with every request.
struct AssistConfig {
  std::string base_url;
  std::string model;
  std::string api_key;
  float temperature = 0.2f;
};

enum class AssistKind : std::uint8_t { Explain = 0, Fix = 1, Rewrite = 2, Edit = 3 };

// Exact, case-sensitive names: "explain", "fix", "rewrite", "edit".
std::optional<AssistKind> parse_assist_kind(std::string_view text);

// Set by assist_cancel, read by the running request; shared by both.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

}  // namespace zel
