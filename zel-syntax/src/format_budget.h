#pragma once
// What a formatter says when it runs past its time: the text is then left as it is.
#include <chrono>
#include <string>

namespace zel::syntax {

inline std::string too_long_to_format(std::chrono::milliseconds limit) {
  return "this text takes too long to format (over " + std::to_string(limit.count() / 1000) + " s); it is left unchanged";
}

}  // namespace zel::syntax
