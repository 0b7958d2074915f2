/*
 * Answers requests for the highlighting, analysis and syntax errors of a text, as reply JSON.
 * Rehighlighting and diagnostics work from the given text alone, while the analyze commands go
 * through the shared AnalysisSessions under the caller's id. There a callback receives the
 * Analysis and builds the reply from it and a document made from the same text, which supplies the
 * plan's rows.
 */
#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zel/syntax/syntax_errors.h"
#include "zelvora/analysis_sessions.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

CommandResult cmd_rehighlight(const std::string& path, const std::string& text) {
  zel::Document doc = zel::syntax::new_document(path, text);
  std::optional<zel::syntax::LineSpans> spans = zel::syntax::highlight_document(doc);
  return wire::plan_json(doc, spans ? &*spans : nullptr);
}

namespace {

// Without a base the reply carries no revision; with one, even 0, it carries the revision, the
// base and since_base, although the session is passed 0 in both cases.
std::string analysis_json(const zel::Document& doc, const Analysis& a, bool with_diagnostics,
                          std::optional<std::uint64_t> base) {
  static const std::vector<zel::Diagnostic> kNone;
  // Both choices are const lvalues of one type, so the reference binds without copying the errors.
  const std::vector<zel::Diagnostic>& shown = with_diagnostics ? a.errors : kNone;
  if (!base) return wire::analyze_result_json(doc, a.spans, shown);
  return wire::analyze_reply_json(doc, a.spans, a.revision, *base, a.since_base, shown);
}

}  // namespace

CommandResult cmd_analyze(std::uint64_t id, const std::string& path, const std::string& text, bool with_diagnostics,
                          std::optional<std::uint64_t> base) {
  zel::Document doc = zel::syntax::new_document(path, text);
  // The session sees the text unfolded; the plan's rows come from the folded document.
  std::string reply;
  AnalysisSessions::instance().analyze(id, doc.language, text, base.value_or(0), [&](const Analysis& a) {
    reply = analysis_json(doc, a, with_diagnostics, base);
  });
  return reply;
}

CommandResult cmd_analyze_fresh(std::uint64_t id, const std::string& path, const std::string& text,
                                bool with_diagnostics, std::optional<std::uint64_t> base) {
  std::string reply;
  // Most pauses have nothing to show: the document is only made for a reply.
  const bool changed = AnalysisSessions::instance().settle(
      id, zel::syntax::language_of_path(path), text, base.value_or(0), [&](const Analysis& a) {
        reply = analysis_json(zel::syntax::new_document(path, text), a, with_diagnostics, base);
      });
  // The callback's reply counts only when settle reports a change; otherwise the page gets null,
  // not an empty string.
  if (!changed) return std::string(wire::null_json());
  return reply;
}

CommandResult cmd_analyze_drop(std::uint64_t id) {
  AnalysisSessions::instance().drop(id);
  return std::string(wire::null_json());
}

CommandResult cmd_diagnostics(const std::string& path, const std::string& text) {
  return wire::to_json(zel::syntax::document_syntax_errors(zel::syntax::new_document_owned(path, text)));
}

}  // namespace zelvora
