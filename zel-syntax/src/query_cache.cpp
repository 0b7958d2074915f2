/*
 * Builds the compiled highlight query of a language on first request and hands out shared copies
 * afterwards. Both public functions go through get_or_build and differ only in the table they
 * derive from the capture names; each has its own mutex and entry list, so the two caches do not
 * block one another.
 */
#include "query_cache.h"

#include <mutex>

#include "zel/heap.h"
#include "zel/syntax/capture_names.h"
#include "zel/syntax/grammar.h"

namespace zel::syntax {
namespace {

template <class T>
struct Entry {
  Language language;
  Cached<T> cached;
};

// Looks up or builds under the cache's lock; a failed build is not remembered.
template <class T, class Build>
std::optional<Cached<T>> get_or_build(std::mutex& mutex, std::vector<Entry<T>>& entries, Language language,
                                      Build build) {
  keep_freed_memory();
  // Held during the build as well: a second caller for the same language waits and then finds the
  // entry instead of compiling again. Requests for other languages in this cache wait too.
  std::lock_guard<std::mutex> lock(mutex);
  for (const Entry<T>& e : entries) {
    if (e.language == language) return e.cached;
  }
  std::optional<GrammarAndQuery> gq = grammar_and_query(language);
  if (!gq) return std::nullopt;
  auto query = Query::compile(gq->grammar, gq->query);
  if (!query) return std::nullopt;
  Cached<T> cached{gq->grammar, std::make_shared<const T>(build(std::move(*query)))};
  entries.push_back({language, cached});
  // The copy shares the value through its shared_ptr, so it stays valid when `entries` grows and
  // moves its elements.
  return cached;
}

}  // namespace

std::optional<Cached<SessionQuery>> query_cache_get(Language language) {
  static std::mutex mutex;
  static std::vector<Entry<SessionQuery>> entries;
  return get_or_build(mutex, entries, language, [](std::shared_ptr<const Query> q) {
    SessionQuery out{q, {}};
    // Tables are filled in capture index order with one entry per capture, names without a match
    // included, so a capture index can be used directly as a subscript.
    for (std::uint32_t i = 0; i < q->capture_count(); ++i) {
      auto name = best_recognised_name(q->capture_name(i));
      out.roles.push_back(name ? static_cast<std::uint8_t>(role_of_capture_name(*name)) : kUnpainted);
    }
    return out;
  });
}

std::optional<Cached<HighlightConfig>> highlight_config_get(Language language) {
  static std::mutex mutex;
  static std::vector<Entry<HighlightConfig>> entries;
  return get_or_build(mutex, entries, language, [](std::shared_ptr<const Query> q) {
    HighlightConfig out{q, {}};
    for (std::uint32_t i = 0; i < q->capture_count(); ++i) {
      auto index = full_path_recognised_index(q->capture_name(i));
      out.recognised.push_back(index ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*index)) : std::nullopt);
    }
    return out;
  });
}

}  // namespace zel::syntax
