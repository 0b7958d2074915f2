#pragma once
// The process-wide map from the page's tab id to that tab's incremental analysis session.
#include <cstdint>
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

  struct Analysis {
    std::optional<zel::syntax::LineSpans> spans;  // none: no session for the language, or no parse
    std::vector<zel::Diagnostic> errors;
  };
  // Keeps the tab's session when its language is `language`, else replaces it (none for a
  // language without a session), then updates it with the text as received.
  Analysis analyze(std::uint64_t id, zel::Language language, std::string_view text);
  void drop(std::uint64_t id);

  std::optional<zel::Language> language_of(std::uint64_t id);
  std::size_t size();

 private:
  struct Entry {
    zel::Language language;
    std::unique_ptr<zel::syntax::AnalysisSession> session;
  };
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace zelvora
