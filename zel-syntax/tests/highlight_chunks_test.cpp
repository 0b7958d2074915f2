#include <gtest/gtest.h>

#include <random>
#include <string>

#include "grammar_fixtures.h"
#include "highlight_events.h"
#include "zel/syntax/document.h"

namespace zel::syntax {
namespace {

// The event stream as text, to compare two runs.
class Recorder : public HighlightSink {
 public:
  void highlight_start(std::uint8_t recognised) override { out += "<" + std::to_string(recognised); }
  void highlight_end() override { out += ">"; }
  void source(std::uint32_t start, std::uint32_t end) override {
    out += "[" + std::to_string(start) + "," + std::to_string(end) + "]";
  }
  std::string out;
};

std::string events(Language language, const std::string& text, std::size_t chunk_bytes) {
  auto config = highlight_config_get(language);
  if (!config) return "no config";
  Recorder r;
  if (!run_highlighter(*config, text, r, chunk_bytes)) return "no highlight";
  return r.out;
}

// Queried in chunks of the root's children (one per child here) the highlights are those of the
// whole query: every grammar's fixture repeated, and the same with stray characters thrown in so
// that error nodes stand among the root's children.
TEST(HighlightChunks, ChunkedQueryGivesTheWholeQuerysHighlights) {
  std::mt19937 rng(7);
  for (const auto& fx : testing::fixtures()) {
    const Language language = new_document(fx.path, "").language;
    std::string text;
    for (int i = 0; i < 12; ++i) text += fx.text;
    std::string broken = text;
    for (int i = 0; i < 6; ++i) broken.insert(rng() % broken.size(), 1, "{<\"'(#*"[rng() % 7]);
    for (const std::string& t : {text, broken}) {
      const std::string whole = events(language, t, SIZE_MAX / 4);
      EXPECT_NE(whole, "no highlight") << fx.path;
      EXPECT_EQ(events(language, t, 1), whole) << fx.path;
    }
  }
}

}  // namespace
}  // namespace zel::syntax
