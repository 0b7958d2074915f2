#pragma once
// Joins the halves of a surrogate pair that a provider split over two pieces (an emoji cut between
// two events): a piece that ends with a leading half keeps it back until the next piece comes.
#include <string>
#include <string_view>

#include "zel/utf8.h"

namespace zel::detail {

class SurrogateJoiner {
 public:
  // The text of the next piece as read (halves in their three-byte form); valid UTF-8.
  std::string take(std::string_view piece) {
    std::string text = held_;
    text += piece;
    held_.clear();
    if (utf8::ends_with_lead_surrogate(text)) {
      held_ = text.substr(text.size() - 3);
      text.resize(text.size() - 3);
    }
    return utf8::join_surrogates(text);
  }

  // At the end of the answer: a half kept back that nothing completed, as U+FFFD.
  std::string finish() {
    std::string text = utf8::join_surrogates(held_);
    held_.clear();
    return text;
  }

 private:
  std::string held_;
};

}  // namespace zel::detail
