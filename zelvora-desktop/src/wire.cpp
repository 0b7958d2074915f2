#include "zelvora/wire.h"

#include <array>
#include <charconv>
#include <cstring>
#include <system_error>
#include <thread>

#include "zel/utf8.h"

namespace zelvora::wire {

using zel::json::write_string;

namespace {

void write(std::string& out, const zel::Diagnostic& d) {
  out += "{\"line\":";
  out += std::to_string(d.line);
  out += ",\"start_col\":";
  out += std::to_string(d.start_col);
  out += ",\"end_col\":";
  out += std::to_string(d.end_col);
  out += ",\"severity\":\"";
  out += zel::severity_name(d.severity);
  out += "\",\"message\":";
  write_string(out, d.message);
  out.push_back('}');
}

void write(std::string& out, const std::vector<zel::Diagnostic>& list) {
  out.push_back('[');
  bool first = true;
  for (const auto& d : list) {
    if (!first) out.push_back(',');
    first = false;
    write(out, d);
  }
  out.push_back(']');
}

}  // namespace

std::string to_json(const std::vector<zel::Diagnostic>& list) {
  std::string out;
  write(out, list);
  return out;
}

std::string to_json(const std::vector<DirEntry>& entries) {
  std::string out = "[";
  bool first = true;
  for (const auto& e : entries) {
    if (!first) out.push_back(',');
    first = false;
    out += "{\"name\":";
    write_string(out, e.name);
    out += ",\"path\":";
    write_string(out, e.path);
    out += ",\"is_dir\":";
    out += e.is_dir ? "true" : "false";
    if (e.invalid_utf8) out += ",\"invalid_utf8\":true";
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

std::string to_json(const zel::FormatResult& fr) {
  std::string out = "{\"text\":";
  write_string(out, fr.text);
  out += ",\"formatter\":";
  write_string(out, fr.formatter);
  out += ",\"changed\":";
  out += fr.changed ? "true" : "false";
  out.push_back('}');
  return out;
}

std::string to_json(const zel::FixResult& fr) {
  std::string out = "{\"text\":";
  write_string(out, fr.text);
  out += ",\"applied\":";
  out += std::to_string(fr.applied);
  out += ",\"syntaxErrorLine\":";
  out += fr.syntax_error_line ? std::to_string(*fr.syntax_error_line) : "null";
  out.push_back('}');
  return out;
}

namespace {

// Bytes a JSON string cannot hold as they are (controls, quote, backslash) and bytes that start
// a UTF-8 sequence to be checked: a piece holding none of them is copied as it is.
constexpr auto kNotPlain = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
  return t;
}();

// `","role":"{name}"}` for each role: the tail of one piece, built once, in a fixed-size slot so
// that it is copied without a length-dependent call.
struct Tail {
  char bytes[32];
  std::size_t size;
};
using RoleTails = std::array<Tail, zel::kRoleCount>;
const RoleTails& role_tails() {
  static const RoleTails tails = [] {
    RoleTails out{};
    for (std::size_t r = 0; r < out.size(); ++r) {
      const std::string t = std::string(",\"role\":\"") + zel::kRoles[r].name + "\"}";
      std::memcpy(out[r].bytes, t.data(), std::min(t.size(), sizeof out[r].bytes));
      out[r].size = std::min(t.size(), sizeof out[r].bytes);
    }
    return out;
  }();
  return tails;
}

// Pieces are gathered in a small buffer and appended to the reply a few kilobytes at a time: a
// large file has hundreds of thousands of pieces, and appending each part of each on its own
// was half the time of a keystroke's reply.
class PlanWriter : public zel::syntax::PlanSink {
 public:
  // `opening_row`: the row the list begins with, written without a comma before it.
  explicit PlanWriter(std::string& out, std::uint64_t opening_row = 0)
      : out_(out), tails_(role_tails()), opening_row_(opening_row) {}
  ~PlanWriter() override { flush(); }

  void row(std::uint64_t index) override {
    close_row();
    room(48);
    if (index > opening_row_) buf_[n_++] = ',';
    put("{\"line\":");
    n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + sizeof buf_, index).ptr - buf_);
    put(",\"spans\":[");
    open_ = true;
    first_piece_ = true;
  }
  void piece(std::string_view text, zel::TokenRole role) override {
    const auto r = static_cast<std::size_t>(role);
    const Tail& tail = tails_[r < tails_.size() ? r : 0];
    if (text.size() > kLongPiece) return long_piece(text, tail);
    room(text.size() + sizeof tail.bytes + 12);
    // Through a local pointer: stores through a char pointer could otherwise alias the members.
    char* out = buf_ + n_;
    if (!first_piece_) *out++ = ',';
    first_piece_ = false;
    std::memcpy(out, "{\"text\":\"", 9);
    out += 9;
    bool plain = true;
    for (char ch : text) {
      *out++ = ch;
      plain &= !kNotPlain[static_cast<unsigned char>(ch)];
    }
    if (plain) {
      *out++ = '"';
      n_ = static_cast<std::size_t>(out - buf_);
    } else {
      n_ = static_cast<std::size_t>(out - buf_) - text.size() - 1;  // keep `{"text":`, write the string escaped
      flush();
      zel::json::write_string(out_, text);
    }
    std::memcpy(buf_ + n_, tail.bytes, sizeof tail.bytes);
    n_ += tail.size;
  }
  void close_row() {
    if (!open_) return;
    room(2);
    put("]}");
    open_ = false;
  }
  void flush() {
    out_.append(buf_, n_);
    n_ = 0;
  }

 private:
  static constexpr std::size_t kLongPiece = 2048;

  void room(std::size_t bytes) {
    if (n_ + bytes > sizeof buf_) flush();
  }
  void put(std::string_view s) {
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }
  void long_piece(std::string_view text, const Tail& tail) {
    flush();
    if (!first_piece_) out_.push_back(',');
    first_piece_ = false;
    out_.append("{\"text\":", 8);
    zel::json::write_string(out_, text);
    out_.append(tail.bytes, tail.size);
  }

  std::string& out_;
  const RoleTails& tails_;
  std::uint64_t opening_row_;
  char buf_[8192];
  std::size_t n_ = 0;
  bool open_ = false;
  bool first_piece_ = true;
};

void write_rows(std::string& out, const zel::Document& document, const zel::syntax::LineSpans* spans,
                std::size_t from, std::size_t to, std::uint64_t first_row, std::uint64_t opening_row = 0) {
  PlanWriter writer(out, opening_row);
  zel::syntax::visit_plan_rows(document, spans, from, to, first_row, writer);
  writer.close_row();
}

// Texts of a few megabytes are written in parts on several threads, each part a run of whole rows.
constexpr std::size_t kPlanPartBytes = 512 * 1024;

void write_plan(std::string& out, const zel::Document& document, const zel::syntax::LineSpans* spans) {
  out += "{\"total_lines\":";
  out += std::to_string(zel::syntax::line_count(document));
  out += ",\"rows\":[";
  const std::string_view text = document.text;
  const std::size_t parts =
      std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), text.size() / kPlanPartBytes);
  // Part k covers text[cuts[k], cuts[k + 1]), its first row numbered rows[k].
  std::vector<std::size_t> cuts{0};
  std::vector<std::uint64_t> rows{0};
  for (std::size_t k = 1; k < parts; ++k) {
    const std::size_t lf = text.find('\n', std::max(cuts.back(), text.size() / parts * k));
    if (lf == std::string_view::npos || lf + 1 >= text.size()) break;
    rows.push_back(rows.back() + zel::utf8::count_lf(text.substr(cuts.back(), lf + 1 - cuts.back())));
    cuts.push_back(lf + 1);
  }
  cuts.push_back(text.size());
  std::vector<std::string> later(cuts.size() - 2);
  std::vector<std::thread> threads;
  for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
    auto write_part = [&, k] {
      later[k - 1].reserve((cuts[k + 1] - cuts[k]) * 14);
      write_rows(later[k - 1], document, spans, cuts[k], cuts[k + 1], rows[k]);
    };
    try {
      threads.emplace_back(write_part);
    } catch (const std::system_error&) {
      write_part();  // no thread: written here, in turn
    }
  }
  write_rows(out, document, spans, cuts[0], cuts[1], 0);
  for (auto& t : threads) t.join();
  for (const std::string& part : later) out += part;
  out += "]}";
}

// Room for a plan's JSON, which runs to about twelve times the text's size in source code; too
// little costs copies of the whole reply as it grows.
std::size_t plan_reserve(const zel::Document& document) { return document.text.size() * 14 + 64; }

}  // namespace

std::string plan_json(const zel::Document& document, const zel::syntax::LineSpans* spans) {
  std::string out;
  out.reserve(plan_reserve(document));
  write_plan(out, document, spans);
  return out;
}

namespace {

// `"language":...,"eol":...,"encoding":...,"plan":...}`: the tail shared by a file's content and the core's info.
void write_document_tail(std::string& out, const zel::Document& document, const std::string& language,
                         const zel::syntax::LineSpans* spans) {
  out += ",\"language\":";
  write_string(out, language);
  out += ",\"eol\":";
  write_string(out, zel::line_ending_name(document.eol));
  out += ",\"encoding\":";
  write_string(out, zel::encoding_name(document.encoding));
  out += ",\"plan\":";
  write_plan(out, document, spans);
  out.push_back('}');
}

}  // namespace

std::string file_content_json(const std::string& path, const zel::Document& document, const std::string& language,
                              const zel::syntax::LineSpans* spans, bool invalid_utf8) {
  std::string out = "{\"path\":";
  out.reserve(plan_reserve(document) + document.text.size() + path.size() + 128);
  write_string(out, path);
  out += ",\"text\":";
  write_string(out, document.text);
  write_document_tail(out, document, language, spans);
  if (invalid_utf8) {
    out.pop_back();
    out += ",\"invalid_utf8\":true}";
  }
  return out;
}

std::string core_info_json(const std::string& version, const zel::Document& document, const std::string& language,
                           const zel::syntax::LineSpans* spans) {
  std::string out = "{\"version\":";
  out.reserve(plan_reserve(document) + version.size() + 128);
  write_string(out, version);
  write_document_tail(out, document, language, spans);
  return out;
}

std::string analyze_result_json(const zel::Document& document, const zel::syntax::LineSpans* spans,
                                const std::vector<zel::Diagnostic>& diagnostics) {
  std::string out = "{\"plan\":";
  out.reserve(plan_reserve(document));
  write_plan(out, document, spans);
  out += ",\"diagnostics\":";
  write(out, diagnostics);
  out.push_back('}');
  return out;
}

namespace {

// The byte where row `row` of the text starts: after its row-th LF (the text's end past the last).
std::size_t row_start(std::string_view text, std::uint64_t row) {
  std::size_t at = 0;
  for (std::uint64_t k = 0; k < row; ++k) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) return text.size();
    at = lf + 1;
  }
  return at;
}

void write_revision(std::string& out, std::uint64_t revision) {
  out += ",\"revision\":";
  out += revision ? std::to_string(revision) : "null";
  out.push_back('}');
}

}  // namespace

std::string analyze_reply_json(const zel::Document& document, const zel::syntax::LineSpans* spans,
                               std::uint64_t revision, std::uint64_t base,
                               const std::optional<zel::syntax::LineChange>& since_base,
                               const std::vector<zel::Diagnostic>& diagnostics) {
  // Rows are the document's lines: the session's last line is no row when the text ends with LF.
  const std::uint64_t total = zel::syntax::line_count(document);
  const std::size_t lines = spans ? spans->size() : 0;
  const bool counted = lines == total || lines == total + 1;
  if (!spans || !since_base || !counted || since_base->new_end > lines) {
    std::string out = analyze_result_json(document, spans, diagnostics);
    out.pop_back();
    write_revision(out, spans ? revision : 0);
    return out;
  }
  const std::uint64_t kept_lines = lines - since_base->new_end;
  const std::uint64_t tail = kept_lines > 0 ? kept_lines - (lines - total) : 0;
  const std::uint64_t first = std::min<std::uint64_t>(since_base->first, total - tail);
  if (first == 0 && tail == 0) {
    std::string out = analyze_result_json(document, spans, diagnostics);
    out.pop_back();
    write_revision(out, revision);
    return out;
  }
  std::string out = "{\"change\":{\"base\":";
  out += std::to_string(base);
  out += ",\"first\":";
  out += std::to_string(first);
  out += ",\"tail\":";
  out += std::to_string(tail);
  out += ",\"total_lines\":";
  out += std::to_string(total);
  out += ",\"rows\":[";
  const std::string_view text = document.text;
  if (first < total - tail) {
    const std::size_t from = row_start(text, first);
    const std::size_t to = from + row_start(text.substr(from), total - tail - first);
    write_rows(out, document, spans, from, to, first, first);
  }
  out += "]},\"diagnostics\":";
  write(out, diagnostics);
  write_revision(out, revision);
  return out;
}

std::string string_json(const std::string& s) { return zel::json::quote(s); }

std::string value_json(const zel::json::Value& v) { return zel::json::write_compact(v); }

namespace {
std::string assist_event(const char* type, const char* key, std::string_view value) {
  std::string out = "{\"type\":\"";
  out += type;
  out += "\",\"";
  out += key;
  out += "\":";
  zel::json::write_string(out, value);
  out.push_back('}');
  return out;
}
}  // namespace

std::string assist_delta_json(std::string_view piece) { return assist_event("delta", "text", piece); }
std::string assist_done_json(std::string_view answer) { return assist_event("done", "text", answer); }
std::string assist_done_length_json(std::string_view answer) {
  // UTF-16 code units, as the page counts: one per character, two past U+FFFF.
  std::size_t units = 0;
  for (const char ch : answer) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return "{\"type\":\"done\",\"length\":" + std::to_string(units) + "}";
}
std::string assist_error_json(std::string_view message) { return assist_event("error", "message", message); }

}  // namespace zelvora::wire
