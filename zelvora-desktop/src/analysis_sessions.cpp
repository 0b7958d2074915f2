#include "zelvora/analysis_sessions.h"

namespace zelvora {

AnalysisSessions& AnalysisSessions::instance() {
  static AnalysisSessions sessions;
  return sessions;
}

AnalysisSessions::Analysis AnalysisSessions::analyze(std::uint64_t id, zel::Language language, std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it != entries_.end() && it->second.language != language) {
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    auto session = zel::syntax::AnalysisSession::create(language);
    if (!session) return {};
    it = entries_.emplace(id, Entry{language, std::move(session)}).first;
  }
  Analysis out;
  try {
    auto update = it->second.session->update(text);
    if (update.parsed) out.spans = it->second.session->lines();
    out.errors = std::move(update.errors);
  } catch (...) {
    // A session left half-updated cannot be trusted: the next call starts afresh.
    entries_.erase(it);
    return {};
  }
  return out;
}

void AnalysisSessions::drop(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.erase(id);
}

std::optional<zel::Language> AnalysisSessions::language_of(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  return it->second.language;
}

std::size_t AnalysisSessions::size() {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

}  // namespace zelvora
