/*
 * Keeps one parse session per tab and answers with its spans, its errors and the lines changed
 * since a result the caller names. A new result is first recorded under a fresh stamp, then the
 * recorded steps are joined into one change for the caller. One mutex guards the map and the stamp
 * counter, and replies run under it, so a reply must not call back into this object. Only the
 * fresh parse of a settling tab runs unlocked, and the stamp then tells whether its result still
 * applies.
 */
#include "zelvora/analysis_sessions.h"

#include <algorithm>

namespace zelvora {

namespace {
// Replies the page dropped as stale (a later request was already out) leave it a few results
// behind; past this many it gets the whole plan again.
constexpr std::size_t kSteps = 32;
}  // namespace

AnalysisSessions& AnalysisSessions::instance() {
  static AnalysisSessions sessions;
  return sessions;
}

// Files the change under the revision it starts from, then moves the entry to a new one, so it has
// to run before since. Counting up first makes 1 the lowest revision and leaves 0 to mean none.
void AnalysisSessions::record(Entry& entry, std::optional<zel::syntax::LineChange> change) {
  entry.steps.push_back({entry.stamp, change});
  if (entry.steps.size() > kSteps) entry.steps.pop_front();
  entry.stamp = ++stamps_;
}

// With steps from 4 and 7 and a current stamp of 9, base 4 gives both changes chained and base 7
// the second alone. Base 5, base 9 itself and a base already pushed out give none.
std::optional<zel::syntax::LineChange> AnalysisSessions::since(const Entry& entry, std::uint64_t base) {
  if (base == 0) return std::nullopt;
  auto it = std::find_if(entry.steps.begin(), entry.steps.end(), [&](const Step& s) { return s.from == base; });
  if (it == entry.steps.end()) return std::nullopt;
  std::optional<zel::syntax::LineChange> out = it->change;
  for (++it; out && it != entry.steps.end(); ++it) {
    out = it->change ? std::optional(zel::syntax::chained(*out, *it->change)) : std::nullopt;
  }
  return out;
}

void AnalysisSessions::analyze(std::uint64_t id, zel::Language language, std::string_view text, std::uint64_t base,
                               const Reply& reply) {
  static const std::vector<zel::Diagnostic> kNone;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it != entries_.end() && it->second.language != language) {
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    auto session = zel::syntax::AnalysisSession::create(language);
    if (!session) return reply({nullptr, kNone, 0, std::nullopt});
    it = entries_.emplace(id, Entry{language, std::move(session), 0, {}}).first;
  }
  Entry& entry = it->second;
  zel::syntax::AnalysisSession::Update update;
  try {
    update = entry.session->update(text);
  } catch (...) {
    // A session left half-updated cannot be trusted: the next call starts afresh.
    entries_.erase(it);
    return reply({nullptr, kNone, 0, std::nullopt});
  }
  // Recorded even when the parse failed, so that the stamp moves and a settle still parsing sees
  // that its text is outdated.
  record(entry, update.change);
  if (!update.parsed) {
    // Its lines are gone: no later result can be told apart from the plan the page then shows.
    entry.steps.clear();
    return reply({nullptr, update.errors, 0, std::nullopt});
  }
  reply({&entry.session->lines(), update.errors, entry.stamp, since(entry, base)});
}

bool AnalysisSessions::settle(std::uint64_t id, zel::Language language, std::string_view text, std::uint64_t base,
                              const Reply& reply) {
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
  // Stamps are unique across tabs, so an entry dropped and created again meanwhile cannot pass for
  // the old one.
  if (it == entries_.end() || it->second.stamp != stamp || it->second.language != language) return false;
  Entry& entry = it->second;
  const zel::syntax::AnalysisSession& old = *entry.session;
  // The fresh session is kept even when nothing shows; stamp and steps stay, so the caller's
  // revision remains valid.
  if (old.lines() == fresh->lines() && old.errors() == fresh->errors()) {
    entry.session = std::move(fresh);
    return false;
  }
  // Has to come before the move below, which destroys the session that old refers to.
  const zel::syntax::LineChange change = zel::syntax::change_between(old.lines(), fresh->lines());
  entry.session = std::move(fresh);
  record(entry, change);
  reply({&entry.session->lines(), entry.session->errors(), entry.stamp, since(entry, base)});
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
