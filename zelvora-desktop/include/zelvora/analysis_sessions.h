#pragma once
// The process-wide map from the page's tab id to that tab's incremental analysis session.
#include <cstdint>
#include <deque>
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

// One analysis of a tab, handed to the caller while the session is held.
struct Analysis {
  const zel::syntax::LineSpans* spans = nullptr;  // null: no session for the language, or no parse
  const std::vector<zel::Diagnostic>& errors;
  // Numbers every result with spans, across all tabs and sessions; 0 without spans.
  std::uint64_t revision = 0;
  // The lines whose spans differ from those of the result numbered by the caller's base, when
  // the session can still tell.
  std::optional<zel::syntax::LineChange> since_base;
};

class AnalysisSessions {
 public:
  static AnalysisSessions& instance();

  using Reply = std::function<void(const Analysis&)>;
  // Keeps the tab's session when its language is `language`, else replaces it (none for a
  // language without a session), then updates it with the text as received and hands the result
  // to `reply` while the session is held: a large file's spans are not copied on every keystroke.
  // `base` names the result the caller holds (0: none).
  void analyze(std::uint64_t id, zel::Language language, std::string_view text, std::uint64_t base, const Reply& reply);
  // The re-parse when typing pauses: when the tab's session holds `text` and its tree may differ
  // from a fresh parse, the text is parsed afresh without the lock held (an analyze meanwhile
  // wins), and the fresh session takes the old one's place. `reply` gets its spans and errors only
  // when they differ from what the old session gave; false when it was not called.
  bool settle(std::uint64_t id, zel::Language language, std::string_view text, std::uint64_t base, const Reply& reply);
  void drop(std::uint64_t id);

  std::optional<zel::Language> language_of(std::uint64_t id);
  std::size_t size();

 private:
  // The lines one result changed from the result before it (none: every line was painted).
  struct Step {
    std::uint64_t from = 0;
    std::optional<zel::syntax::LineChange> change;
  };
  struct Entry {
    zel::Language language;
    std::unique_ptr<zel::syntax::AnalysisSession> session;
    std::uint64_t stamp = 0;  // the revision of its last result: also tells settle whether an analyze came while it parsed
    std::deque<Step> steps;   // the last few, oldest first
  };
  void record(Entry& entry, std::optional<zel::syntax::LineChange> change);
  static std::optional<zel::syntax::LineChange> since(const Entry& entry, std::uint64_t base);

  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::uint64_t stamps_ = 0;
};

}  // namespace zelvora
