/*
 * Turns a text into coloured spans per line, with columns counted in characters. highlight_text()
 * passes a SpanCollector to run_highlighter(), which reports highlight starts, ends and the source
 * ranges between them in text order. The collector keeps the open roles on a stack, gives each
 * range the innermost one and cuts it at line ends. Without a configuration, or when the run
 * fails, there is no result at all.
 */
#include "zel/syntax/highlight.h"

#include <algorithm>

#include "highlight_events.h"
#include "zel/syntax/capture_names.h"
#include "zel/lines.h"
#include "zel/utf8.h"

namespace zel::syntax {
namespace {

// Counts the bytes that begin a character, so "é" adds one.
std::size_t chars_in(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += !utf8::is_continuation(static_cast<unsigned char>(text[i]));
  return n;
}

class SpanCollector : public HighlightSink {
 public:
  explicit SpanCollector(std::string_view text) : text_(text), starts_(line_starts(text)) {
    lines_.resize(starts_.size());
  }

  void highlight_start(std::uint8_t recognised) override {
    roles_.push_back(role_of_capture_name(kRecognisedNames[recognised]));
  }
  void highlight_end() override {
    if (!roles_.empty()) roles_.pop_back();
  }
  void source(std::uint32_t s, std::uint32_t e) override {
    // Text outside every highlight gets no span.
    if (roles_.empty()) return;
    const TokenRole role = roles_.back();
    std::size_t t = line_of(s);
    // One range may cross lines: 1..5 over "ab\ncd" gives columns 1..2 on the first line and 0..2
    // on the second. The newline belongs to no span, and an empty line gets none.
    for (; t < starts_.size() && starts_[t] < e; ++t) {
      const std::size_t p = starts_[t];
      std::size_t q = t + 1 < starts_.size() ? starts_[t + 1] : text_.size();
      if (p < q && text_[q - 1] == '\n') --q;
      q = std::min<std::size_t>(q, e);
      const std::size_t a = std::max<std::size_t>(s, p);
      if (a < q) {
        auto start = static_cast<std::uint32_t>(column(t, a));
        auto end = static_cast<std::uint32_t>(column(t, q));
        lines_[t].push_back({start, end, role});
      }
    }
  }

  LineSpans take() { return std::move(lines_); }

 private:
  // Sources arrive in increasing order, so the line and the column cache only move forward.
  std::size_t line_of(std::size_t s) {
    if (s < starts_[cur_line_]) {
      cur_line_ = zel::line_of(starts_, static_cast<std::uint32_t>(s));
      reset_column_cache();
    }
    while (cur_line_ + 1 < starts_.size() && starts_[cur_line_ + 1] <= s) {
      ++cur_line_;
      reset_column_cache();
    }
    return cur_line_;
  }

  void reset_column_cache() {
    col_line_ = cur_line_;
    col_byte_ = starts_[cur_line_];
    col_chars_ = 0;
  }

  // Counts on from the last byte asked for, so a long line with many spans is walked once and not
  // from its start each time.
  std::size_t column(std::size_t line, std::size_t byte) {
    if (line != col_line_ || byte < col_byte_) {
      col_line_ = line;
      col_byte_ = starts_[line];
      col_chars_ = 0;
    }
    col_chars_ += chars_in(text_, col_byte_, byte);
    col_byte_ = byte;
    return col_chars_;
  }

  std::string_view text_;
  std::vector<std::uint32_t> starts_;
  LineSpans lines_;
  std::vector<TokenRole> roles_;
  std::size_t cur_line_ = 0;
  std::size_t col_line_ = 0, col_byte_ = 0, col_chars_ = 0;
};

}  // namespace

std::optional<LineSpans> highlight_text(Language language, std::string_view text) {
  std::optional<Cached<HighlightConfig>> config = highlight_config_get(language);
  if (!config) return std::nullopt;
  SpanCollector collector(text);
  if (!run_highlighter(*config, text, collector)) return std::nullopt;
  return collector.take();
}

std::optional<LineSpans> highlight_document(const Document& document) {
  return highlight_text(document.language, document.text);
}

}  // namespace zel::syntax
