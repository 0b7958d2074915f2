#pragma once
// Process-wide caches of compiled highlight queries, one entry per language, built at first use.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "query.h"
#include "zel/syntax/types.h"

namespace zel::syntax {

// Marks a capture that colours nothing in the incremental path's role table.
inline constexpr std::uint8_t kUnpainted = 9;

// The incremental path's query: each capture index mapped to a role 1..8, or kUnpainted.
struct SessionQuery {
  std::shared_ptr<const Query> query;
  std::vector<std::uint8_t> roles;
};

// The full path's configuration: each capture index mapped to a recognised-name index, or none.
struct HighlightConfig {
  std::shared_ptr<const Query> query;
  std::vector<std::optional<std::uint8_t>> recognised;
};

template <class T>
struct Cached {
  const TSLanguage* grammar = nullptr;
  std::shared_ptr<const T> value;
};

std::optional<Cached<SessionQuery>> query_cache_get(Language language);
std::optional<Cached<HighlightConfig>> highlight_config_get(Language language);

}  // namespace zel::syntax
