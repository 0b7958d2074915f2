// The analyze reply of a caller that names the plan it holds: only the rows an edit changed, which
// applied to that plan give the plan a fresh analysis of the text gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "zel/json.h"
#include "zelvora/commands.h"

namespace zelvora {
namespace {

namespace json = zel::json;

json::Value parsed(const CommandResult& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  auto v = json::parse_text(r.ok() ? r.value() : "null");
  EXPECT_TRUE(v.ok());
  return v.ok() ? *v : json::Value();
}

std::uint64_t revision_of(const json::Value& reply) {
  const json::Value* r = reply.get("revision");
  return r && r->is_number() ? r->as_number().u : 0;
}

// A tab's plan as the page keeps it: a reply's whole plan, or the held plan with a change's rows
// put in, the rows after them numbered anew.
struct Held {
  json::Value plan;
  std::uint64_t revision = 0;

  // False when a change was not made for the held plan.
  bool take(const json::Value& reply) {
    if (const json::Value* whole = reply.get("plan")) {
      plan = *whole;
      revision = revision_of(reply);
      return true;
    }
    const json::Value& change = *reply.get("change");
    if (change.get("base")->as_number().u != revision) return false;
    const json::Array& rows = plan.get("rows")->as_array();
    const std::uint64_t first = change.get("first")->as_number().u, tail = change.get("tail")->as_number().u;
    const std::uint64_t total = change.get("total_lines")->as_number().u;
    const json::Array& fresh = change.get("rows")->as_array();
    if (first + tail > rows.size() || first + fresh.size() + tail != total) return false;
    json::Array next(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
    next.insert(next.end(), fresh.begin(), fresh.end());
    for (std::size_t k = rows.size() - tail; k < rows.size(); ++k) {
      json::Value row = rows[k];
      row.as_object().set("line", json::Value(static_cast<std::uint64_t>(next.size())));
      next.push_back(std::move(row));
    }
    json::Object out;
    out.set("total_lines", json::Value(total));
    out.set("rows", json::Value(std::move(next)));
    plan = json::Value(std::move(out));
    revision = revision_of(reply);
    return true;
  }
};

json::Value fresh_analysis(const std::string& path, const std::string& text) {
  constexpr std::uint64_t kFresh = 9899;
  json::Value r = parsed(cmd_analyze(kFresh, path, text, true, 0));
  (void)cmd_analyze_drop(kFresh);
  return r;
}

// Random edits, each analysed with the revision the page holds; a few replies are dropped (the
// page had sent a later request), and at some pauses the fresh parse is asked for as well. After
// every applied reply the held plan and the errors are those of a fresh tab.
TEST(PlanChange, ChangedRowsAppliedToTheHeldPlanEqualAFreshAnalysis) {
  struct Case {
    const char* path;
    std::string start;
  };
  const Case cases[] = {
      {"a.ts", "export function f(list: Item[]): Map<string, Item> {\n  const seen = new Set<string>();\n"
               "  for (const c of list) {\n    const key = `${c.anchor}:${c.head}`; // note\n  }\n"
               "  /* block\n  comment */\n  return new Map([...seen].map((k) => [k, list[0]]));\n}\n"},
      {"a.py", "def f(x):\r\n    \"\"\"Doc.\"\"\"\r\n    return [y for y in x if y]  # c\r\n\r\nclass C:\r\n    pass"},
      {"a.md", "# Title\n\nSome *em* and `code`.\n\n```py\nx = 1\n```\n\n- item\n- item \xC3\xA9\n"},
  };
  const std::string_view kTyped = "ab \n\n\"'`(){}[]/*#;:\\\t\xC3\xA9";
  std::uint64_t id = 9801;
  int changes = 0;
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      std::mt19937 rng(seed);
      std::string text = c.start;
      Held held;
      ASSERT_TRUE(held.take(parsed(cmd_analyze(id, c.path, text, true, 0))));
      for (int step = 0; step < 80; ++step) {
        std::size_t at = rng() % (text.size() + 1);
        while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        if (rng() % 3 == 0 && at < text.size()) {
          std::size_t n = 1;
          while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
          text.erase(at, n);
        } else {
          std::size_t k = rng() % kTyped.size();
          while (k > 0 && (static_cast<unsigned char>(kTyped[k]) & 0xC0) == 0x80) --k;
          text.insert(at, kTyped.substr(k, (static_cast<unsigned char>(kTyped[k]) & 0x80) ? 2 : 1));
        }
        const json::Value reply = parsed(cmd_analyze(id, c.path, text, true, held.revision));
        if (rng() % 5 == 0) continue;  // dropped: the next call names the plan held before it
        if (reply.get("change")) ++changes;
        ASSERT_TRUE(held.take(reply)) << c.path << " seed " << seed << " step " << step;
        json::Value fresh = fresh_analysis(c.path, text);
        ASSERT_EQ(held.plan, *fresh.get("plan")) << c.path << " seed " << seed << " step " << step << "\n" << text;
        ASSERT_EQ(*reply.get("diagnostics"), *fresh.get("diagnostics")) << c.path << " seed " << seed << " step " << step;
        if (rng() % 4 == 0) {
          const json::Value settled = parsed(cmd_analyze_fresh(id, c.path, text, true, held.revision));
          if (!settled.is_null()) {
            ASSERT_TRUE(held.take(settled)) << c.path << " seed " << seed << " step " << step;
          }
          ASSERT_EQ(held.plan, *fresh.get("plan")) << c.path << " seed " << seed << " step " << step << "\n" << text;
        }
      }
      (void)cmd_analyze_drop(id++);
    }
  }
  // Most replies carried the changed rows alone.
  EXPECT_GT(changes, 3 * 8 * 80 / 2);
}

// When the changed rows cannot be told, the reply is the whole plan, with its revision.
TEST(PlanChange, WholePlanWhereTheSessionCannotTellWhatChanged) {
  constexpr std::uint64_t kId = 9851, kOther = 9852;
  const std::string a = "let a = 1;\nlet b = 2;\n", b = "let a = 1;\nlet bb = 2;\n";
  const auto whole = [](const json::Value& r) { return r.get("plan") != nullptr && r.get("change") == nullptr; };
  // A new session.
  const json::Value first = parsed(cmd_analyze(kId, "a.ts", a, true, 0));
  ASSERT_TRUE(whole(first));
  const std::uint64_t held = revision_of(first);
  EXPECT_GT(held, 0u);
  // An edit against the plan held: its row alone.
  const json::Value edited = parsed(cmd_analyze(kId, "a.ts", b, true, held));
  ASSERT_FALSE(whole(edited));
  const json::Array& rows = edited.get("change")->get("rows")->as_array();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], fresh_analysis("a.ts", b).get("plan")->get("rows")->as_array()[1]);
  // The same text again: every line is painted again.
  EXPECT_TRUE(whole(parsed(cmd_analyze(kId, "a.ts", b, true, revision_of(edited)))));
  // A base this tab never had (another tab's), none, or a revision the session no longer knows.
  const std::uint64_t others = revision_of(parsed(cmd_analyze(kOther, "b.ts", a, true, 0)));
  EXPECT_TRUE(whole(parsed(cmd_analyze(kId, "a.ts", a, true, others))));
  EXPECT_TRUE(whole(parsed(cmd_analyze(kId, "a.ts", b, true, 0))));
  std::uint64_t last = 0;
  for (int i = 0; i < 40; ++i) last = revision_of(parsed(cmd_analyze(kId, "a.ts", i % 2 ? a : b, true, last)));
  EXPECT_TRUE(whole(parsed(cmd_analyze(kId, "a.ts", a + "x", true, held))));
  // Another language: a new session.
  EXPECT_TRUE(whole(parsed(cmd_analyze(kId, "a.py", a + "x", true, last))));
  // No session at all: the plain plan, and no revision to name.
  const json::Value plain = parsed(cmd_analyze(kId, "a.txt", a, true, last));
  EXPECT_TRUE(whole(plain));
  EXPECT_TRUE(plain.get("revision")->is_null());
  (void)cmd_analyze_drop(kId);
  (void)cmd_analyze_drop(kOther);
}

// A caller that names no plan gets the reply it always got.
TEST(PlanChange, ACallerWithoutABaseGetsThePlanAndDiagnosticsAlone) {
  constexpr std::uint64_t kId = 9861;
  ASSERT_TRUE(cmd_analyze(kId, "a.ts", "let a = 1;\n", true).ok());
  const CommandResult r = cmd_analyze(kId, "a.ts", "let ab = 1;\n", true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().rfind("{\"plan\":", 0), 0u);
  EXPECT_EQ(r.value().find("revision"), std::string::npos);
  EXPECT_EQ(r.value().substr(r.value().size() - 18), ",\"diagnostics\":[]}");
  (void)cmd_analyze_drop(kId);
}

}  // namespace
}  // namespace zelvora
