#include "zelvora/analysis_sessions.h"

namespace zelvora {

AnalysisSessions& AnalysisSessions::instance() {
  static AnalysisSessions sessions;
  return sessions;
}

void AnalysisSessions::analyze(std::uint64_t id, zel::Language language, std::string_view text, const Reply& reply) {
  static const std::vector<zel::Diagnostic> kNone;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it != entries_.end() && it->second.language != language) {
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    auto session = zel::syntax::AnalysisSession::create(language);
    if (!session) return reply(nullptr, kNone);
    it = entries_.emplace(id, Entry{language, std::move(session)}).first;
  }
  it->second.stamp = ++stamps_;
  zel::syntax::AnalysisSession::Update update;
  try {
    update = it->second.session->update(text);
  } catch (...) {
    // A session left half-updated cannot be trusted: the next call starts afresh.
    entries_.erase(it);
    return reply(nullptr, kNone);
  }
  reply(update.parsed ? &it->second.session->lines() : nullptr, update.errors);
}

bool AnalysisSessions::settle(std::uint64_t id, zel::Language language, std::string_view text, const Reply& reply) {
  std::uint64_t stamp = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.language != language) return false;
    const zel::syntax::AnalysisSession& session = *it->second.session;
    if (!session.may_differ_from_fresh() || session.text() != text) return false;
    stamp = it->second.stamp;
  }
  // A long text takes a while to parse; keys typed meanwhile are analysed without waiting for it.
  auto fresh = zel::syntax::AnalysisSession::create(language);
  if (!fresh || !fresh->update(text).parsed) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.stamp != stamp || it->second.language != language) return false;
  const zel::syntax::AnalysisSession& old = *it->second.session;
  const bool same = old.lines() == fresh->lines() && old.errors() == fresh->errors();
  it->second.session = std::move(fresh);
  if (same) return false;
  reply(&it->second.session->lines(), it->second.session->errors());
  return true;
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
