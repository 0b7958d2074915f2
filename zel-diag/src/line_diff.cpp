/*
 * Compares two lists of lines and describes the difference as ops that together cover both lists
 * from start to end without gaps. split_keeping_breaks cuts a text into lines in the form
 * diff_lines takes. diff_lines swaps the lines for integer ids, sets aside what both share at head
 * and tail, has myers find a script for the middle, and folds that script into ops. When myers
 * gives up, the whole middle becomes one change.
 */
#include "zel/diag/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace zel::diag {

namespace {

// Bounds the memory of the edit-script trace, which grows with the square of the changes.
constexpr std::ptrdiff_t kMaxChanges = 2000;

enum class Step : unsigned char { Same, Del, Ins };

// Myers' greedy shortest edit script over line ids; false when it needs more than kMaxChanges.
bool myers(const std::vector<int>& a, const std::vector<int>& b, std::vector<Step>& script) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(a.size()), m = static_cast<std::ptrdiff_t>(b.size());
  const std::ptrdiff_t max = std::min(n + m, kMaxChanges);
  const std::ptrdiff_t off = max + 1;
  // Holds the furthest x reached on each diagonal k = x - y, at index off + k. The zero start lets
  // round 0 read v[off + 1] and begin at (0, 0).
  std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 3), 0);
  // trace[d] holds v[-d..d] as it stood when round d began.
  std::vector<std::vector<std::int32_t>> trace;
  for (std::ptrdiff_t d = 0; d <= max; ++d) {
    trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
    // A round writes only diagonals of its own parity and reads those of the round before, so one
    // array serves both.
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x = (k == -d || (k != d && v[off + k - 1] < v[off + k + 1])) ? v[off + k + 1] : v[off + k - 1] + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[off + k] = x;
      if (x < n || y < m) continue;
      // Walk back from (n, m) to (0, 0).
      std::vector<Step> rev;
      std::ptrdiff_t cx = n, cy = m;
      for (std::ptrdiff_t e = d; e > 0; --e) {
        const auto& pv = trace[static_cast<std::size_t>(e)];
        auto at = [&](std::ptrdiff_t kk) { return static_cast<std::ptrdiff_t>(pv[static_cast<std::size_t>(kk + e)]); };
        const std::ptrdiff_t ck = cx - cy;
        // This must repeat the forward choice, ties going to a deletion, or the walk leaves the
        // recorded path. For ids {0, 1} against {1, 2} it collects Ins, Same, Del, which reversed
        // reads Del, Same, Ins.
        const bool down = ck == -e || (ck != e && at(ck - 1) < at(ck + 1));
        const std::ptrdiff_t pk = down ? ck + 1 : ck - 1;
        const std::ptrdiff_t px = at(pk), py = px - pk;
        const std::ptrdiff_t sx = down ? px : px + 1;
        while (cx > sx) rev.push_back(Step::Same), --cx, --cy;
        rev.push_back(down ? Step::Ins : Step::Del);
        cx = px, cy = py;
      }
      while (cx > 0) rev.push_back(Step::Same), --cx;
      script.assign(rev.rbegin(), rev.rend());
      return true;
    }
  }
  return false;
}

void push_change(std::vector<DiffOp>& ops, std::size_t oi, std::size_t ol, std::size_t ni, std::size_t nl) {
  if (ol == 0 && nl == 0) return;
  const DiffOp::Kind kind = ol == 0 ? DiffOp::Kind::Insert : nl == 0 ? DiffOp::Kind::Delete : DiffOp::Kind::Replace;
  ops.push_back({kind, oi, ol, ni, nl});
}

}  // namespace

// The views point into text, which must outlive them. Joined together they give text back; an
// empty text gives no lines, and a final break adds no empty line.
std::vector<std::string_view> split_keeping_breaks(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      lines.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<DiffOp> diff_lines(const std::vector<std::string_view>& old_lines,
                               const std::vector<std::string_view>& new_lines) {
  std::unordered_map<std::string_view, int> ids;
  auto to_ids = [&](const std::vector<std::string_view>& lines) {
    std::vector<int> out;
    out.reserve(lines.size());
    // A line seen before keeps its first id, so across both lists equal ids mean equal text, line
    // break included.
    for (auto l : lines) out.push_back(ids.emplace(l, static_cast<int>(ids.size())).first->second);
    return out;
  };
  const std::vector<int> a = to_ids(old_lines), b = to_ids(new_lines);

  // The common head and tail cost nothing to find and keep the script small.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // Stopping at head keeps a line from being counted twice: with "x x" against "x x x", head is 2,
  // tail stays 0 and one line is inserted.
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::vector<int> ma(a.begin() + head, a.end() - tail), mb(b.begin() + head, b.end() - tail);

  std::vector<DiffOp> ops;
  if (head > 0) ops.push_back({DiffOp::Kind::Equal, 0, head, 0, head});
  std::vector<Step> script;
  if (myers(ma, mb, script)) {
    std::size_t oi = head, ni = head, s = 0;
    while (s < script.size()) {
      if (script[s] == Step::Same) {
        std::size_t run = 0;
        while (s < script.size() && script[s] == Step::Same) ++run, ++s;
        ops.push_back({DiffOp::Kind::Equal, oi, run, ni, run});
        oi += run, ni += run;
        continue;
      }
      const std::size_t co = oi, cn = ni;
      // Neighbouring deletions and insertions merge into one op, whatever their order in the
      // script.
      for (; s < script.size() && script[s] != Step::Same; ++s) (script[s] == Step::Del ? oi : ni) += 1;
      push_change(ops, co, oi - co, cn, ni - cn);
    }
  } else {
    push_change(ops, head, ma.size(), head, mb.size());
  }
  if (tail > 0) ops.push_back({DiffOp::Kind::Equal, a.size() - tail, tail, b.size() - tail, tail});
  return ops;
}

}  // namespace zel::diag
