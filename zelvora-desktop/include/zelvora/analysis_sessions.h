#pragma once
// The process-wide map from the page's tab id to that tab's incremental analysis session.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zel/syntax/highlight.h"
#include "zel/syntax/session.h"
#include "zel/syntax/types.h"

namespace zelvora {

class AnalysisSessions {
 public:
  static AnalysisSessions& instance();

  // spans: null when there is no session for the language, or no parse.
  using Reply = std::function<void(const zel::syntax::LineSpans* spans, const std::vector<zel::Diagnostic>& errors)>;
  // Keeps the tab's session when its language is `language`, else replaces it (none for a
  // language without a session), then updates it with the text as received and hands the result
  // to `reply` while the session is held: a large file's spans are not copied on every keystroke.
  void analyze(std::uint64_t id, zel::Language language, std::string_view text, const Reply& reply);
  // The re-parse when typing pauses: when the tab's session holds `text` and its tree may differ
  // from a fresh parse, the text is parsed afresh without the lock held (an analyze meanwhile
  // wins), and the fresh session takes the old one's place. `reply` gets its spans and errors only
  // when they differ from what the old session gave; false when it was not called.
  bool settle(std::uint64_t id, zel::Language language, std::string_view text, const Reply& reply);
  void drop(std::uint64_t id);

  std::optional<zel::Language> language_of(std::uint64_t id);
  std::size_t size();

 private:
  struct Entry {
    zel::Language language;
    std::unique_ptr<zel::syntax::AnalysisSession> session;
    std::uint64_t stamp = 0;  // of its last analyze: tells settle whether one came while it parsed
  };
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::uint64_t stamps_ = 0;
};

}  // namespace zelvora
