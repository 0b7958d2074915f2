#include "zel/diag/fixes.h"

#include <gtest/gtest.h>

#include <random>

#include "test_support.h"

namespace zel::diag {
namespace {

struct EditCase {
  const char* name;
  std::string text;
  std::vector<TextEdit> edits;
  std::string want;
  std::uint64_t applied;
};

TEST(ApplyEdits, Table) {
  const EditCase cases[] = {
      {"descending regardless of given order", "abcdef", {{0, 1, "X"}, {4, 5, "Y"}}, "XbcdYf", 2},
      {"duplicates applied once", "abc", {{1, 2, "X"}, {1, 2, "X"}}, "aXc", 1},
      {"same range, other text: the first listed wins", "abc", {{1, 2, "X"}, {1, 2, "Y"}}, "aXc", 1},
      {"overlap: later start applied", "abcdef", {{0, 3, "X"}, {2, 4, "Y"}}, "abYef", 1},
      {"end past the text", "abc", {{2, 9, "X"}}, "abc", 0},
      {"end before start", "abc", {{2, 1, "X"}}, "abc", 0},
      {"cuts a character", "é", {{1, 2, "X"}}, "é", 0},
      {"on boundaries of multi-byte text", "aéb", {{1, 3, "X"}}, "aXb", 1},
      {"insertion at the start of an applied edit lands before it", "abc", {{1, 2, "X"}, {1, 1, "I"}}, "aIXc", 2},
      {"two insertions at one offset: the later listed first", "ab", {{1, 1, "1"}, {1, 1, "2"}}, "a21b", 2},
      {"deletion", "let mut x", {{4, 8, ""}}, "let x", 1},
      {"insertion at the very end", "ab", {{2, 2, "!"}}, "ab!", 1},
  };
  for (const auto& c : cases) {
    const Applied r = apply_edits(c.text, c.edits);
    EXPECT_EQ(r.text, c.want) << c.name;
    EXPECT_EQ(r.count, c.applied) << c.name;
  }
}

struct FixesCase {
  const char* name;
  std::string text;
  std::vector<std::vector<TextEdit>> fixes;
  std::string want;
  std::vector<std::size_t> taken;
};

TEST(ApplyFixes, Table) {
  const FixesCase cases[] = {
      {"earliest first, each fix whole", "abcdef", {{{4, 5, "Y"}}, {{0, 1, "X"}, {2, 3, "Z"}}}, "XbZdYf", {1, 0}},
      {"a fix's edits in any order", "abc", {{{2, 3, "Z"}, {0, 1, "X"}}}, "XbZ", {0}},
      {"overlapping edits in one fix: the fix is skipped", "abc", {{{0, 2, "X"}, {1, 3, "Y"}}}, "abc", {}},
      {"a fix past the text is skipped", "abc", {{{2, 9, "X"}}, {{0, 1, "Y"}}}, "Ybc", {1}},
      {"overlapping a fix taken before: waits", "abcdef", {{{0, 3, "X"}}, {{2, 4, "Y"}}}, "Xdef", {0}},
      {"touching an insertion: waits", "ab", {{{1, 1, "I"}}, {{1, 2, "X"}}}, "aIb", {0}},
      {"an insertion where a replacement ends: waits", "abc", {{{0, 1, "X"}}, {{1, 1, "I"}}}, "Xbc", {0}},
      {"a replacement right after another", "abc", {{{0, 1, "X"}}, {{1, 2, "Y"}}}, "XYc", {0, 1}},
  };
  for (const auto& c : cases) {
    std::vector<const std::vector<TextEdit>*> fixes;
    for (const auto& f : c.fixes) fixes.push_back(&f);
    const FixesApplied r = apply_fixes(c.text, fixes);
    EXPECT_EQ(r.text, c.want) << c.name;
    EXPECT_EQ(r.taken, c.taken) << c.name;
  }
}

// Non-overlapping edits must give what splicing them in one by one from the back gives.
TEST(ApplyEdits, MatchesNaiveSpliceOnDisjointEdits) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(20 + rng() % 30, 'a');
    for (auto& ch : text) ch = static_cast<char>('a' + rng() % 26);
    std::vector<TextEdit> edits;
    for (std::size_t pos = rng() % 4; pos + 3 < text.size(); pos += 3 + rng() % 5) {
      const std::size_t len = rng() % 3;
      edits.push_back({pos, pos + len, std::string(rng() % 3, 'Z')});
    }
    std::string naive = text;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) naive.replace(it->start, it->end - it->start, it->text);
    std::shuffle(edits.begin(), edits.end(), rng);
    const Applied r = apply_edits(text, edits);
    EXPECT_EQ(r.text, naive) << "round " << round;
    EXPECT_EQ(r.count, edits.size());
  }
}

TEST(LineStartOffset, Lines) {
  EXPECT_EQ(line_start_offset("", 0), 0u);
  EXPECT_EQ(line_start_offset("", 1), 0u);
  EXPECT_EQ(line_start_offset("", 2), std::nullopt);
  EXPECT_EQ(line_start_offset("ab\ncd\n", 2), 3u);
  EXPECT_EQ(line_start_offset("ab\ncd\n", 3), 6u);
  EXPECT_EQ(line_start_offset("ab\ncd\n", 4), std::nullopt);
  EXPECT_EQ(parse_line_col("3:14"), (std::pair<std::uint64_t, std::uint64_t>{3, 14}));
  EXPECT_EQ(parse_line_col("3"), std::nullopt);
  EXPECT_EQ(parse_line_col("3:x"), std::nullopt);
}

TEST(ClangFixits, Escapes) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(caf\303\251)", "café"}, {R"(a\nb)", "a\nb"}, {R"(\t)", "\t"},  {R"(\\)", "\\"},
      {R"(\")", "\""},            {"trailing\\", "trailing"},           {R"(\q)", "q"}, {R"(\1011)", "A1"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(unescape_clang_fixit(in), want) << in;
}

TEST(ClangFixits, WarningsOwnFixitsOnly) {
  // After an error clang's recovery guesses (a C++ header read as C gets "namespace test; {"):
  // no fix-it of that run is taken, the error's typo fix included.
  const std::string cafe_text = "int café = 1;\nint g(void) { return cafe; }\n";
  const ParsedFixes cafe = parse_clang_fixits(test::fixture("clang_cafe.txt"), cafe_text);
  EXPECT_EQ(cafe.found, 0u);
  EXPECT_TRUE(cafe.edits.empty());
  const ParsedFixes header = parse_clang_fixits(test::fixture("clang_cpp_as_c.txt"),
                                                "namespace test {\nint f(int x) { return x; }\n}\n");
  EXPECT_EQ(header.found, 0u);
  EXPECT_TRUE(header.edits.empty());

  // The notes' alternative fix-its (parentheses or "==") are not taken.
  const ParsedFixes notes = parse_clang_fixits(test::fixture("clang_note_alternatives.txt"),
                                               "int main(void) { int x = 1; if (x = 2) return 1; return 0; }\n");
  EXPECT_EQ(notes.found, 0u);
  EXPECT_TRUE(notes.edits.empty());

  // A format specifier's fix prints another value: neither the plain warning's nor the ones raised
  // inside a macro expansion are taken.
  const std::string macro_text =
      "int printf(const char *, ...);\n#define P(f, x) printf(f, x)\nvoid f(void) { P(\"%d\", \"s\"); P(\"%d\", \"t\"); }\n"
      "void g(void) { printf(\"é%d\", \"s\"); }\n";
  EXPECT_EQ(parse_clang_fixits(test::fixture("clang_macro_expansion.txt"), macro_text).found, 0u);
}

TEST(ClangFixits, OnlyFixitsThatKeepTheMeaning) {
  const std::string text = "#if 1\n#endif X\n#define M(a) a\nM(1)\n";
  auto warning = [](const char* at, const char* flag) {
    return std::string("<stdin>:") + at + ": warning: w [" + flag + "]\nfix-it:\"<stdin>\":{2:8-2:8}:\"//\"\n";
  };
  EXPECT_EQ(parse_clang_fixits(warning("2:8", "-Wextra-tokens"), text).edits, (std::vector<TextEdit>{{13, 13, "//"}}));
  EXPECT_EQ(parse_clang_fixits(warning("2:8", "-Wformat"), text).found, 0u);
  EXPECT_EQ(parse_clang_fixits(warning("2:8", "-Wdeprecated-declarations"), text).found, 0u);
  // Raised inside a macro expansion, a fix-it that keeps the meaning is still not taken.
  EXPECT_EQ(parse_clang_fixits(warning("4:3", "-Wmissing-braces") + "<stdin>:3:14: note: expanded from macro 'M'\n", text).found, 0u);
}

TEST(ClangFixits, Ranges) {
  const std::string text = "abcdefgh\nline2\n";
  struct Case {
    std::string fixit;
    std::vector<TextEdit> want;
  };
  const Case cases[] = {
      {R"(fix-it:"<stdin>":{1:5-1:5}:"\n")", {{4, 4, "\n"}}},
      {R"(fix-it:"<stdin>":{2:1-2:3}:"")", {{9, 11, ""}}},
      {R"(fix-it:"<stdin>":{40:1-40:2}:"x")", {}},
      {R"(fix-it:"other.h":{1:1-1:2}:"x")", {}},
      {R"(fix-it:"<stdin>":{1:1 1:2}:"x")", {}},
      {R"(fix-it:"<stdin>":{1:1-1:2}:)", {}},
      {R"(fix-it:"<stdin>":{1:1-1:2}:"x)", {}},
  };
  for (const auto& c : cases) {
    const ParsedFixes r = parse_clang_fixits("<stdin>:1:1: warning: w [-Wextra-tokens]\n" + c.fixit + "\n", text);
    EXPECT_EQ(r.edits, c.want) << c.fixit;
    EXPECT_EQ(r.found, c.want.size()) << c.fixit;
  }
}

// Quoting a variable stops the splitting and globbing of a value the script may rely on: what it
// does then depends on the value at run time, so the quotes are not added on save.
TEST(ShellcheckFixes, QuotingIsNotAFixThatKeepsTheMeaning) {
  const std::string text = "if true; then\n\techo $1\nfi\n";
  const ParsedFixes r = parse_shellcheck_fixes(test::fixture("shellcheck_tab.json1"), text);
  EXPECT_EQ(r.found, 0u);
  EXPECT_TRUE(r.edits.empty());
}

TEST(ShellcheckFixes, Positions) {
  const std::string text = "ab\ncdé\n";
  auto rep = [](int l, int c, int el, int ec, const char* s) {
    return R"({"line":)" + std::to_string(l) + R"(,"column":)" + std::to_string(c) + R"(,"endLine":)" +
           std::to_string(el) + R"(,"endColumn":)" + std::to_string(ec) + R"(,"replacement":")" + s + "\"}";
  };
  // Comments of SC2006 (backticks to $(...)), whose fixes keep the meaning.
  auto out = [](std::initializer_list<std::string> comments, int code = 2006) {
    std::string s = R"({"comments":[)";
    bool first = true;
    for (const auto& c : comments)
      s += (first ? "" : ",") + (R"({"code":)" + std::to_string(code) + R"(,"fix":{"replacements":[)" + c + "]}}"), first = false;
    return s + "]}";
  };
  // Column one past the last character of the buffer ends at its end; further out is skipped.
  EXPECT_EQ(parse_shellcheck_fixes(out({rep(2, 4, 2, 5, "X")}), text).edits, (std::vector<TextEdit>{{7, 8, "X"}}));
  EXPECT_TRUE(parse_shellcheck_fixes(out({rep(2, 4, 2, 6, "X")}), text).edits.empty());
  EXPECT_TRUE(parse_shellcheck_fixes(out({rep(2, 0, 2, 1, "X")}), text).edits.empty());
  EXPECT_TRUE(parse_shellcheck_fixes(out({rep(5, 1, 5, 1, "X")}), text).edits.empty());
  EXPECT_TRUE(parse_shellcheck_fixes("not json", text).edits.empty());
  // Other codes (SC2086 quoting, SC2164 cd || exit) and backticks around a backslash are not fixed.
  EXPECT_TRUE(parse_shellcheck_fixes(out({rep(1, 1, 1, 2, "X")}, 2086), text).edits.empty());
  EXPECT_TRUE(parse_shellcheck_fixes(out({rep(1, 1, 1, 2, "X")}, 2164), text).edits.empty());
  EXPECT_TRUE(parse_shellcheck_fixes(out({rep(1, 1, 1, 2, "$(") + "," + rep(1, 5, 1, 6, ")")}), "`\\$x`\n").edits.empty());
  EXPECT_EQ(parse_shellcheck_fixes(out({rep(1, 1, 1, 2, "$(") + "," + rep(1, 6, 1, 7, ")")}), "`date`\n").edits.size(), 2u);

  // Overlapping replacements of two comments: both counted, the later one applied.
  const ParsedFixes two = parse_shellcheck_fixes(out({rep(1, 1, 1, 3, "X"), rep(1, 2, 1, 3, "Y")}), text);
  EXPECT_EQ(two.found, 2u);
  const Applied a = apply_edits(text, two.edits);
  EXPECT_EQ(a.text, "aY\ncdé\n");
  EXPECT_EQ(a.count, 1u);
}

// The buffers the fixtures were captured from.
constexpr const char* kUnusedMutBuffer = "pub fn f() -> i32 {\n    let mut x = 5;\n    x\n}\n";
constexpr const char* kTestOnlyImportBuffer =
    "use std::path::Path;\nuse std::fmt::Write;\n\npub fn f() -> usize { 1 }\n\n#[test]\nfn t() {\n"
    "    assert!(Path::new(\"a\").is_relative());\n}\n";

TEST(RustcSuggestions, MachineApplicableChildrenOnly) {
  const std::string unused_mut = test::fixture("rustc_unused_mut.jsonl");
  const ParsedFixes captured = parse_rustc_suggestions(unused_mut, unused_mut, kUnusedMutBuffer);
  EXPECT_EQ(captured.edits, (std::vector<TextEdit>{{28, 32, ""}}));
  EXPECT_EQ(captured.found, 1u);

  auto line = [](const char* file, const char* applicability) {
    return std::string(R"({"spans":[],"children":[{"spans":[{"file_name":")") + file +
           R"(","byte_start":1,"byte_end":2,"suggested_replacement":"x","suggestion_applicability":")" +
           applicability + "\"}]}]}";
  };
  EXPECT_EQ(parse_rustc_suggestions(line("<stdin>", "MachineApplicable")).found, 1u);
  EXPECT_EQ(parse_rustc_suggestions(line("lib.rs", "MachineApplicable")).found, 0u);
  EXPECT_EQ(parse_rustc_suggestions(line("<anon>", "MaybeIncorrect")).found, 0u);
  // The diagnostic's own spans carry no fix.
  EXPECT_EQ(parse_rustc_suggestions(R"({"spans":[{"file_name":"<anon>","byte_start":1,"byte_end":2,)"
                                    R"("suggested_replacement":"x","suggestion_applicability":"MachineApplicable"}]})")
                .found,
            0u);
}

TEST(RustcSuggestions, UnusedOnlyWhenUnusedWithTestsAndNoErrors) {
  // use std::path::Path is used by a #[test] function only; use std::fmt::Write by nothing.
  const std::string alone = test::fixture("rustc_test_only_import.jsonl");
  const std::string with_tests = test::fixture("rustc_test_only_import_tests.jsonl");
  const std::string unused_mut = test::fixture("rustc_unused_mut.jsonl");
  EXPECT_TRUE(rustc_fixes_need_test_build(alone));
  EXPECT_TRUE(rustc_fixes_need_test_build(unused_mut));
  const ParsedFixes r = parse_rustc_suggestions(alone, with_tests, kTestOnlyImportBuffer);
  EXPECT_EQ(r.found, 1u);
  EXPECT_EQ(r.edits, (std::vector<TextEdit>{{21, 42, ""}}));
  // Without the run with --test nothing said unused is taken away, an import or a mut.
  EXPECT_EQ(parse_rustc_suggestions(alone, std::nullopt, kTestOnlyImportBuffer).found, 0u);
  EXPECT_EQ(parse_rustc_suggestions(unused_mut, std::nullopt, kUnusedMutBuffer).found, 0u);
  // The run with --test must report the same lint at the same place.
  EXPECT_EQ(parse_rustc_suggestions(unused_mut, alone, kUnusedMutBuffer).found, 0u);
  // An error in the run with --test makes its view of what is used unreliable too.
  EXPECT_EQ(parse_rustc_suggestions(alone, with_tests + R"({"message":"x","level":"error","spans":[],"children":[]})",
                                    kTestOnlyImportBuffer)
                .found,
            0u);
  // A macro rustc cannot expand (here fuzz_target!) hides uses: an error, so no fix at all.
  EXPECT_EQ(parse_rustc_suggestions(test::fixture("rustc_macro_error.jsonl"), with_tests, kTestOnlyImportBuffer).found, 0u);
}

// Code under a feature or another platform is in neither build: a name it uses stays as it is.
TEST(RustcSuggestions, UnusedNamesThatOtherCfgsUseStay) {
  const std::string unused_mut = test::fixture("rustc_unused_mut.jsonl");
  struct Case {
    const char* tail;  // after the buffer the fixture was captured from
    std::size_t found;
  } cases[] = {
      {"", 1},
      {"#[cfg(feature = \"extra\")]\nfn g() { let y = x; }\n", 0},
      {"#[cfg(unix)]\nconst X: u8 = 1;\nfn h() { x; }\n", 1},  // the gated item ends at its `;`
      {"#[cfg(test)]\nfn g() { let y = x; }\n", 1},         // the run with --test sees that code
      {"#[cfg(not(windows))]\nmod m { fn g() { x(); } }\n", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_rustc_suggestions(unused_mut, unused_mut, std::string(kUnusedMutBuffer) + c.tail).found, c.found)
        << c.tail;
}

TEST(GoVetFixes, FirstAlternativeFromTheStandardErrorTree) {
  // The tree as go vet -json writes it to standard error, "# package" line included.
  const ParsedFixes r = parse_go_vet_fixes(test::fixture("govet_json_fix.txt"));
  EXPECT_EQ(r.edits, (std::vector<TextEdit>{{45, 54, "string(rune(i))"}}));
  EXPECT_EQ(r.found, 1u);
  EXPECT_EQ(parse_go_vet_fixes(test::fixture("govet_json.txt")).found, 0u);
  EXPECT_EQ(parse_go_vet_fixes("[1]").found, 0u);
  EXPECT_EQ(parse_go_vet_fixes(R"({"p":{"composites":[{"suggested_fixes":[{"edits":[{"filename":"x.go","start":1,"end":2}]}]}]}})").found, 0u);
  EXPECT_EQ(parse_go_vet_fixes(R"({"p":{"composites":[{"suggested_fixes":[{"edits":[{"filename":"/t/main.go","start":1,"end":2}]}]}]}})").edits,
            (std::vector<TextEdit>{{1, 2, ""}}));
  // Analyzers whose fixes change what the program does are not taken: a buffered signal channel,
  // a self-assignment taken away (of a map element it adds the key).
  for (const char* analyzer : {"sigchanyzer", "assign", "printf"})
    EXPECT_EQ(parse_go_vet_fixes(std::string(R"({"p":{")") + analyzer +
                                 R"(":[{"suggested_fixes":[{"edits":[{"filename":"/t/main.go","start":1,"end":2}]}]}]}})")
                  .found,
              0u)
        << analyzer;
}

}  // namespace
}  // namespace zel::diag
