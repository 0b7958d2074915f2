#pragma once
// The incremental analysis state of one editor tab: each new text is handed to the parser as an
// edit of the last one, and only the lines the edit can have changed are repainted.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "zel/syntax/budget.h"
#include "zel/syntax/highlight.h"
#include "zel/syntax/types.h"

namespace zel::syntax {

struct SessionQuery;

// The byte edit between two texts, with tree-sitter points (rows of LFs, byte columns).
struct TextEdit {
  std::uint32_t start = 0, old_end = 0, new_end = 0;
  TSPoint start_point{}, old_end_point{}, new_end_point{};
};

// Common prefix and suffix, kept on character boundaries of both texts and never overlapping.
TextEdit edit_between(std::string_view old_text, std::string_view new_text);

// Which lines' spans an update replaced: old lines [first, old_end) became new lines [first,
// new_end); the lines before and after kept theirs.
struct LineChange {
  std::size_t first = 0, old_end = 0, new_end = 0;
  bool operator==(const LineChange&) const = default;
};
// The change from `old` to `now`: their common leading and trailing lines kept.
LineChange change_between(const LineSpans& old, const LineSpans& now);
// One change after the other, as one change from the first's old lines to the second's new ones.
LineChange chained(const LineChange& first, const LineChange& second);

class AnalysisSession {
 public:
  // None for Plain Text, or when the language's query or parser cannot be set up.
  static std::unique_ptr<AnalysisSession> create(Language language);
  ~AnalysisSession();
  AnalysisSession(const AnalysisSession&) = delete;
  AnalysisSession& operator=(const AnalysisSession&) = delete;

  struct Update {
    bool parsed = false;  // false: the parse gave no tree, and `lines()` is empty
    std::vector<Diagnostic> errors;
    // The lines repainted, when not every line was.
    std::optional<LineChange> change;
  };
  // `text` exactly as the page holds it (line ends not folded).
  Update update(std::string_view text);

  // The spans of every line of the last text, and its syntax errors.
  const LineSpans& lines() const { return lines_; }
  const std::vector<Diagnostic>& errors() const { return errors_; }
  // Once an incremental parse gave a tree with an error, and until the next parse from scratch,
  // the tree may hold another error recovery than a fresh parse of the same text would: what is
  // shown when typing pauses should then come from a fresh parse.
  bool may_differ_from_fresh() const { return recovered_; }
  const std::string& text() const { return text_; }
  // Lines repainted by the last update (for tests and benchmarks).
  std::size_t last_repainted() const { return last_repainted_; }
  // Every line of the last text painted afresh from the current tree: what a partial repaint
  // must agree with.
  LineSpans repaint_all() const;
  // The syntax tree as an S-expression (empty without a tree), to compare two sessions' parses.
  std::string tree_text() const;
  // Bytes held by the text, the spans and the syntax tree, roughly.
  std::size_t memory_bytes() const;

 private:
  AnalysisSession() = default;
  // None when the budget ran out.
  // from_root: the query runs on the root itself, as the plain way that the shortcut over its
  // children must agree with.
  std::optional<LineSpans> paint_lines(const std::vector<std::uint32_t>& starts, std::size_t first, std::size_t last,
                                       SyntaxBudget& budget, bool from_root = false) const;
  // The repainted lines `painted` (their new spans `fresh`) less those at either end whose spans
  // are the old ones, the lines of the edit itself (new lines edited.first to edited.new_end) kept.
  LineChange narrowed(LineChange painted, const LineSpans& fresh, LineChange edited) const;

  std::string text_;
  // Where each line of text_ starts (empty when no update set them).
  std::vector<std::uint32_t> starts_;
  LineSpans lines_;
  std::shared_ptr<const SessionQuery> query_;
  TSParser* parser_ = nullptr;
  TSTree* tree_ = nullptr;
  // The tree before the last update, which its parse shares nodes with.
  TSTree* retired_ = nullptr;
  std::vector<Diagnostic> errors_;
  std::size_t last_repainted_ = 0;
  bool recovered_ = false;
};

}  // namespace zel::syntax
