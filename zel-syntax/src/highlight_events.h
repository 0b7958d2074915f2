#pragma once
// The highlighting layer over the query API: parses a text and turns the configuration's
// captures into a properly nested stream of highlight start / end and source events.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "query_cache.h"

namespace zel::syntax {

class HighlightSink {
 public:
  virtual ~HighlightSink() = default;
  // `recognised` indexes kRecognisedNames.
  virtual void highlight_start(std::uint8_t recognised) = 0;
  virtual void highlight_end() = 0;
  // Bytes [start, end) of the text; ranges come in order and do not overlap.
  virtual void source(std::uint32_t start, std::uint32_t end) = 0;
};

// Texts of at least twice this size are queried in chunks on several threads.
inline constexpr std::size_t kQueryChunkBytes = 32 * 1024;

// False when the text could not be parsed and queried within its budget; the sink then saw nothing.
bool run_highlighter(const Cached<HighlightConfig>& config, std::string_view text, HighlightSink& sink,
                     std::size_t chunk_bytes = kQueryChunkBytes);

}  // namespace zel::syntax
