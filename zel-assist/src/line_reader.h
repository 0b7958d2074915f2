#pragma once
// Cuts a byte stream that arrives in pieces into lines at LF, dropping one CR before the LF.
#include <string>
#include <string_view>

namespace zel::detail {

class LineReader {
 public:
  // Calls on_line(line) for every line completed by `bytes`; stops early when it returns false.
  template <class F>
  bool feed(std::string_view bytes, F&& on_line) {
    while (!bytes.empty()) {
      const auto lf = bytes.find('\n');
      if (lf == std::string_view::npos) {
        pending_.append(bytes);
        return true;
      }
      pending_.append(bytes.substr(0, lf));
      bytes.remove_prefix(lf + 1);
      if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
      const bool go_on = on_line(std::string_view(pending_));
      pending_.clear();
      if (!go_on) return false;
    }
    return true;
  }

  // The last line when the stream ended without a final LF.
  bool has_rest() const { return !pending_.empty(); }
  std::string_view rest() {
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    return pending_;
  }

 private:
  std::string pending_;
};

}  // namespace zel::detail
