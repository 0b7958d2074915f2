#include "zel/syntax/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "grammar_fixtures.h"
#include "zel/syntax/document.h"
#include "zel/utf8.h"

namespace zel::syntax {
namespace {

TEST(EditBetween, PrefixAndSuffixOnCharacterBoundaries) {
  struct Case {
    const char* old_text;
    const char* new_text;
    std::uint32_t start, old_end, new_end;
  };
  const Case cases[] = {
      {"\xC3\xA9", "\xC3\xA8", 0, 2, 2},  // é to è: the shared lead byte is not a boundary
      {"aa", "aaa", 2, 2, 3},
      {"abc", "abXbc", 2, 2, 4},
      {"abc", "ac", 1, 2, 1},
      {"", "x", 0, 0, 1},
      {"x\xE2\x82\xAC", "x", 1, 4, 1},
  };
  for (const Case& c : cases) {
    TextEdit e = edit_between(c.old_text, c.new_text);
    EXPECT_EQ(e.start, c.start) << c.old_text << " -> " << c.new_text;
    EXPECT_EQ(e.old_end, c.old_end) << c.old_text << " -> " << c.new_text;
    EXPECT_EQ(e.new_end, c.new_end) << c.old_text << " -> " << c.new_text;
  }
  TextEdit e = edit_between("a\nbc", "a\nbXc");
  EXPECT_EQ(e.start_point.row, 1u);
  EXPECT_EQ(e.start_point.column, 1u);
  EXPECT_EQ(e.old_end_point.row, 1u);
  EXPECT_EQ(e.old_end_point.column, 1u);
  EXPECT_EQ(e.new_end_point.row, 1u);
  EXPECT_EQ(e.new_end_point.column, 2u);
}

// The edit found a word at a time against the byte-by-byte reading, over random texts of line
// ends, multi-byte characters and long runs, each edited at a random place.
TEST(EditBetween, MatchesAPlainByteByByteReading) {
  auto point = [](std::string_view t, std::uint32_t b) {
    const auto before = t.substr(0, b);
    const auto lf = before.rfind('\n');
    return TSPoint{static_cast<std::uint32_t>(std::count(before.begin(), before.end(), '\n')),
                   lf == std::string_view::npos ? b : b - static_cast<std::uint32_t>(lf + 1)};
  };
  const std::string pieces[] = {"a", "\n", "\r\n", "\xC3\xA9", "\xE2\x82\xAC", "xxxxxxxxxxxxxxxxxxxx", "\n\n\n"};
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    std::string old_text;
    for (int i = rng() % 40; i > 0; --i) old_text += pieces[rng() % std::size(pieces)];
    std::string new_text = old_text;
    const std::size_t at = old_text.empty() ? 0 : rng() % (old_text.size() + 1);
    const std::size_t cut = std::min<std::size_t>(rng() % 12, new_text.size() - at);
    new_text.replace(at, cut, pieces[rng() % std::size(pieces)]);
    const TextEdit e = edit_between(old_text, new_text);
    std::size_t p = 0, s = 0, m = std::min(old_text.size(), new_text.size());
    while (p < m && old_text[p] == new_text[p]) ++p;
    while (p > 0 && (utf8::is_continuation(old_text[p]) || utf8::is_continuation(new_text[p]))) --p;
    while (s < m - p && old_text[old_text.size() - 1 - s] == new_text[new_text.size() - 1 - s]) ++s;
    while (s > 0 && ((s < old_text.size() && utf8::is_continuation(old_text[old_text.size() - s])) ||
                     (s < new_text.size() && utf8::is_continuation(new_text[new_text.size() - s]))))
      --s;
    ASSERT_EQ(e.start, p) << round;
    ASSERT_EQ(e.old_end, old_text.size() - s) << round;
    ASSERT_EQ(e.new_end, new_text.size() - s) << round;
    for (auto [got, want] : {std::pair{e.start_point, point(old_text, e.start)},
                             std::pair{e.old_end_point, point(old_text, e.old_end)},
                             std::pair{e.new_end_point, point(new_text, e.new_end)}}) {
      ASSERT_EQ(got.row, want.row) << round;
      ASSERT_EQ(got.column, want.column) << round;
    }
  }
}

std::string hundred_lines() {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "let v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return text;
}

TEST(AnalysisSession, RepaintsOnlyWhatTheEditReaches) {
  auto session = AnalysisSession::create(Language::TypeScript);
  ASSERT_TRUE(session);
  std::string text = hundred_lines();
  ASSERT_TRUE(session->update(text).parsed);
  EXPECT_EQ(session->last_repainted(), 101u);
  EXPECT_EQ(session->lines().size(), 101u);

  session->update(text);  // the same text: no edit, everything painted again
  EXPECT_EQ(session->last_repainted(), 101u);

  std::string typed = text;
  typed.insert(typed.find("v5 ") + 2, "x");
  session->update(typed);
  EXPECT_EQ(session->last_repainted(), 1u);
  auto fresh = AnalysisSession::create(Language::TypeScript);
  fresh->update(typed);
  EXPECT_EQ(session->lines(), fresh->lines());
}

// The parser builds an error region again on every parse, the same as before: an edit far from it
// still repaints only its own line (it repainted every line down to the error).
TEST(AnalysisSession, AnErrorRegionBuiltAgainTheSameIsNotRepainted) {
  for (const char* tail : {"interface Open {\n  a: string;\n", "class Open {\n  get(k: string) {\n    return k;\n",
                           "const s = `open ${x}\n"}) {
    auto session = AnalysisSession::create(Language::TypeScript);
    std::string text = hundred_lines() + tail;
    ASSERT_TRUE(session->update(text).parsed);
    text.insert(text.find("v5 ") + 2, "x");
    session->update(text);
    EXPECT_EQ(session->last_repainted(), 1u) << tail;
    EXPECT_EQ(session->lines(), session->repaint_all()) << tail;
  }
}

TEST(AnalysisSession, IncrementalCaptureRules) {
  auto py = AnalysisSession::create(Language::Python);
  ASSERT_TRUE(py);
  py->update("LIMIT = f()\n");
  // "constant" reaches constant.builtin here, unlike in the full highlighter.
  ASSERT_FALSE(py->lines()[0].empty());
  EXPECT_EQ(py->lines()[0][0], (LineSpan{0, 5, TokenRole::Number}));
  // Adjacent punctuation nodes form a single span.
  auto ts = AnalysisSession::create(Language::TypeScript);
  ts->update("g()");
  ASSERT_FALSE(ts->lines()[0].empty());
  EXPECT_EQ(ts->lines()[0].back(), (LineSpan{1, 3, TokenRole::Punctuation}));

  auto go = AnalysisSession::create(Language::Go);
  go->update("package main\nfunc f() {}\n");
  // The name is captured as function, then as variable by a later pattern: it stays unpainted.
  for (const LineSpan& s : go->lines()[1]) EXPECT_FALSE(s.start <= 5 && 5 < s.end) << s.start;

  EXPECT_FALSE(AnalysisSession::create(Language::PlainText));
}

TEST(AnalysisSession, CrlfTextKeepsCrInItsColumns) {
  auto session = AnalysisSession::create(Language::Python);
  session->update("x = '\xC3\xA9'\r\ny = 2\r\n");
  ASSERT_EQ(session->lines().size(), 3u);
  EXPECT_EQ(session->lines()[0].back(), (LineSpan{4, 7, TokenRole::String}));
  EXPECT_EQ(session->lines()[1].back(), (LineSpan{4, 5, TokenRole::Number}));
  EXPECT_TRUE(session->lines()[2].empty());
}

// Found in the window: two texts typed one after the other whose incremental parse recovers from
// the error otherwise than a fresh parse. The session owns up to it, and its partial repaint still
// matches its own tree, so only the fresh parse at a pause can set the colours right.
TEST(AnalysisSession, AnIncrementalErrorRecoveryIsOwnedUpTo) {
  const std::string py = "def yiq_to_rgb(y, i, q):\n    if g < 0.0:\n    s = '''\nf{\\#)' 0.0\n"
                         "def rgb_to_hsv(r, g, b):\n    s ]# note = rangec / maxc";
  const std::string ts = "  for (const c of list) {\n    const key = `${c.anchor}:${c.head}`;\n    if (seen.has(key)) continue;";
  struct Case {
    Language language;
    std::string before;
    const char* from;
    const char* to;
  };
  for (const Case& c : {Case{Language::Python, py, "note = ", "note '= "}, Case{Language::TypeScript, ts, "c of", "cof"}}) {
    std::string after = c.before;
    after.replace(after.find(c.from), std::string_view(c.from).size(), c.to);
    auto session = AnalysisSession::create(c.language);
    session->update(c.before);
    EXPECT_FALSE(session->may_differ_from_fresh()) << after;  // a first parse is a fresh one
    session->update(after);
    auto fresh = AnalysisSession::create(c.language);
    fresh->update(after);
    EXPECT_NE(session->lines(), fresh->lines()) << after;
    EXPECT_TRUE(session->may_differ_from_fresh()) << after;
    EXPECT_EQ(session->lines(), session->repaint_all()) << after;
    EXPECT_FALSE(fresh->may_differ_from_fresh()) << after;
  }
}

std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t lf = text.find('\n', at);
    out.push_back(text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at));
    if (lf == std::string_view::npos) return out;
    at = lf + 1;
  }
}

// The lines an update says it changed hold every line whose spans or text differ from before.
::testing::AssertionResult change_holds_every_difference(const LineSpans& before, std::string_view old_text,
                                                        const LineSpans& after, std::string_view new_text,
                                                        const std::optional<LineChange>& change) {
  if (!change) return ::testing::AssertionSuccess();
  const std::vector<std::string_view> a = text_lines(old_text), b = text_lines(new_text);
  const LineChange& c = *change;
  if (c.first > c.old_end || c.first > c.new_end || c.old_end > before.size() || c.new_end > after.size() ||
      before.size() - c.old_end != after.size() - c.new_end || a.size() != before.size() || b.size() != after.size()) {
    return ::testing::AssertionFailure() << "change " << c.first << " " << c.old_end << " " << c.new_end << " of "
                                         << before.size() << " -> " << after.size() << " lines";
  }
  for (std::size_t k = 0; k < c.first; ++k) {
    if (before[k] != after[k] || a[k] != b[k]) return ::testing::AssertionFailure() << "line " << k << " changed";
  }
  for (std::size_t k = 0; c.old_end + k < before.size(); ++k) {
    if (before[c.old_end + k] != after[c.new_end + k] || a[c.old_end + k] != b[c.new_end + k]) {
      return ::testing::AssertionFailure() << "line " << c.new_end + k << " changed";
    }
  }
  return ::testing::AssertionSuccess();
}

// Random insertions and deletions of the characters that change a parse most. After every edit
// the lines it says it changed hold every difference, and
// the partial repaint must equal a full repaint of the session's tree; a tree other than a fresh
// parse's must be owned up to by the session; otherwise the lines and errors are a fresh session's.
// At random pauses the session is replaced by a fresh one when it owns up to a difference, as the
// idle re-parse of the analysis registry does.
void check_random_edits(const char* path, const char* start, std::uint32_t seed, int edits) {
  static const char* kPieces[] = {"\"", "'", "`", "/*", "*/", "//", "#", "<!--", "{", "}", "(", ")",
                                  "[", "]", "<", ">", "\n", "\r\n", " ", "x", "1", "\xC3\xA9", "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80", "\\", ";", "--", "```"};
  const Language language = language_of_path(path);
  auto session = AnalysisSession::create(language);
  ASSERT_TRUE(session) << path;
  std::mt19937 rng(seed);
  // Pauses draw from a generator of their own, so that a seed names the same edits as before.
  std::mt19937 pauses(seed);
  std::string text = start;
  session->update(text);
  for (int step = 0; step < edits; ++step) {
    std::vector<std::size_t> bounds;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || !utf8::is_continuation(static_cast<unsigned char>(text[i]))) bounds.push_back(i);
    }
    std::size_t at = bounds[rng() % bounds.size()];
    if (rng() % 3 == 0 && at < text.size()) {
      std::size_t k = std::upper_bound(bounds.begin(), bounds.end(), at) - bounds.begin();
      std::size_t until = bounds[std::min(bounds.size() - 1, k + rng() % 3)];
      text.erase(at, until - at);
    } else {
      text.insert(at, kPieces[rng() % std::size(kPieces)]);
    }
    const LineSpans before = session->lines();
    const std::string old_text = session->text();
    const AnalysisSession::Update update = session->update(text);
    ASSERT_TRUE(change_holds_every_difference(before, old_text, session->lines(), text, update.change))
        << path << " seed " << seed << " step " << step << "\n" << text;
    ASSERT_EQ(session->lines(), session->repaint_all()) << path << " seed " << seed << " step " << step << "\n"
                                                        << text;
    auto fresh = AnalysisSession::create(language);
    fresh->update(text);
    if (session->may_differ_from_fresh()) {
      if (pauses() % 4 == 0) session = std::move(fresh);
      continue;
    }
    ASSERT_EQ(session->tree_text(), fresh->tree_text()) << path << " seed " << seed << " step " << step << "\n" << text;
    ASSERT_EQ(session->lines(), fresh->lines()) << path << " seed " << seed << " step " << step << "\n" << text;
    ASSERT_EQ(session->errors(), fresh->errors()) << path << " seed " << seed << " step " << step << "\n" << text;
  }
}

// A name takes its colour from what is assigned to it, on a line the edit does not touch.
TEST(AnalysisSession, ANodeColouredByItsNeighbourIsRepaintedWhenTheNeighbourChanges) {
  struct Case {
    const char* path;
    const char* before;
    const char* after;
  } cases[] = {
      {"a.js", "const f =\n  () => 1;\n", "const f =\n  [() => 1;\n"},
      {"a.js", "const f =\n  [() => 1];\n", "const f =\n  () => 1];\n"},
      {"a.ts", "let g =\n  function () {};\n", "let g =\n  1 + function () {};\n"},
  };
  for (const Case& c : cases) {
    auto session = AnalysisSession::create(language_of_path(c.path));
    session->update(c.before);
    session->update(c.after);
    EXPECT_EQ(session->lines(), session->repaint_all()) << c.after;
  }
}

// Found by the random edits: a repaint that starts on the line end closing a list of shell commands
// found no node there, and the next line, a statement the parser built again, lost its colours.
TEST(AnalysisSession, ARepaintStartingOnALineEndBetweenCommandsFindsTheNextOne) {
  auto session = AnalysisSession::create(language_of_path("a.sh"));
  session->update("ho \"hi\" # c\nif [xf> x ]; then lfi\n");
  session->update("ho \"hi\" # c\n\nif [xf> x ]; then lfi\n");
  EXPECT_EQ(session->lines(), session->repaint_all());
  EXPECT_FALSE(session->lines()[2].empty());
}

// Found by the random edits: an edit at the end of line 0 changed a TOML pair reaching into line 1
// without the parser reporting line 1 as changed.
TEST(AnalysisSession, NodeWhoseExtentChangedOutsideTheChangedRangesIsRepainted) {
  auto session = AnalysisSession::create(Language::Toml);
  session->update(" \"v\" /n\n ;= 3");
  session->update(" \"v\" /n<!--\n ;= 3");
  auto fresh = AnalysisSession::create(Language::Toml);
  fresh->update(" \"v\" /n<!--\n ;= 3");
  EXPECT_EQ(session->lines(), fresh->lines());
}

// Texts of many top-level items, where most of the new tree is taken over from the old one and
// the repaint rests on telling the items kept from the items parsed again.
TEST(AnalysisSession, RandomEditsInLongTextsMatchAFreshSession) {
  const auto& all = testing::fixtures();
  for (std::size_t f = 0; f < all.size(); ++f) {
    std::string text;
    for (int copy = 0; copy < 12; ++copy) text += std::string(all[f].text) + "\n";
    for (std::uint32_t round = 0; round < 3; ++round) {
      check_random_edits(all[f].path, text.c_str(), 5000 + static_cast<std::uint32_t>(f) * 30 + round, 25);
    }
  }
}

// A list of over a thousand items (a file's statements, a long array) is read from the old tree on
// another thread while the parse runs, and the tree before is deleted there.
TEST(AnalysisSession, RandomEditsInListsOfThousandsOfItemsMatchAFreshSession) {
  const struct {
    const char* path;
    const char* open;
    const char* item;
    const char* close;
  } cases[] = {
      {"many.ts", "", "const a = f(1, \"s\"); // c\n", ""},
      {"many.json", "[\n", "  {\"k\": [1, true, \"v\"]},\n", "  null\n]\n"},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    std::string text = cases[c].open;
    for (int i = 0; i < 1030; ++i) text += cases[c].item;
    text += cases[c].close;
    check_random_edits(cases[c].path, text.c_str(), 9000 + static_cast<std::uint32_t>(c), 20);
  }
}

TEST(AnalysisSession, RandomEditsMatchAFreshSessionForEveryGrammar) {
  // Seeds are fixture index * 30 + round + 1, so a seed names the same run whatever the round count.
  const auto& all = testing::fixtures();
  for (std::size_t f = 0; f < all.size(); ++f) {
    for (std::uint32_t round = 0; round < 10; ++round) {
      check_random_edits(all[f].path, all[f].text, static_cast<std::uint32_t>(f) * 30 + round + 1, 60);
    }
  }
}

}  // namespace
}  // namespace zel::syntax
