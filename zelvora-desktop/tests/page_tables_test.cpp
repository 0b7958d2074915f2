// The page keeps its own copies of a few backend tables, because the browser preview runs without
// the backend; each copy is held here to the table it copies.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "zel/syntax/convert.h"
#include "zel/syntax/languages.h"

namespace {

using Names = std::set<std::string>;

// The text of a page file from the end of `start` to the next `end`.
std::string declared(const char* file, const std::string& start, const std::string& end) {
  const std::string source = zel::test::read_text(zel::test::source_dir() + "/web/" + file);
  const std::size_t from = source.find(start);
  const std::size_t to = from == std::string::npos ? from : source.find(end, from + start.size());
  if (to == std::string::npos) {
    ADD_FAILURE() << file << " no longer holds " << start << "..." << end;
    return {};
  }
  return source.substr(from + start.size(), to - from - start.size());
}

// Every first group of `item` in `text`.
Names all_of(const std::string& text, const char* item) {
  Names out;
  const std::regex re(item);
  for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m) out.insert((*m)[1]);
  return out;
}

const char* const kQuoted = "\"([^\"]+)\"";

template <class Keep>
Names backend_extensions(Keep keep) {
  Names out;
  for (const auto& row : zel::syntax::kLanguageTable)
    if (keep(row))
      for (const char* ext : row.extensions)
        if (ext) out.insert(ext);
  return out;
}

TEST(PageTables, LanguagePackagesCoverWholeLanguages) {
  const std::string packs = declared("workbench/packs.ts", "languagePacks: readonly LanguagePack[] = [", "\n];");
  std::map<std::string, int> pack_of;
  int n = 0;
  for (const std::string& exts : all_of(packs, R"(exts:\s*\[([^\]]*)\])")) {
    for (const std::string& ext : all_of(exts, kQuoted)) pack_of[ext] = n;
    ++n;
  }
  EXPECT_GE(n, 10) << "the packages were not found";
  Names page;
  for (const auto& [ext, pack] : pack_of) page.insert(ext);
  EXPECT_EQ(page, backend_extensions([](const auto&) { return true; }));
  for (const auto& row : zel::syntax::kLanguageTable) {
    std::set<int> packs_of_row;
    for (const char* ext : row.extensions)
      if (ext && pack_of.count(ext)) packs_of_row.insert(pack_of[ext]);
    EXPECT_LE(packs_of_row.size(), 1u) << row.name << " is split between packages";
  }
}

TEST(PageTables, StyleSettingsListTheLanguagesWithAStyleCheck) {
  const std::string list = declared("tools/lint-settings/lint-config.ts", "styleLintLanguages: readonly string[] = [", "]");
  Names backend;
  for (const auto& row : zel::syntax::kLanguageTable)
    if (row.style) backend.insert(row.name);
  EXPECT_EQ(all_of(list, kQuoted), backend);
}

// The page checks these files with its own TypeScript service and asks the backend for the rest.
TEST(PageTables, TypeScriptServiceTakesTheJavaScriptLinterRows) {
  const std::string map = declared("tools/ts/language.ts", "BY_EXTENSION: Record<string, TsLanguageId> = {", "}");
  EXPECT_EQ(all_of(map, R"((\w+):)"),
            backend_extensions([](const auto& row) { return row.fixer == zel::syntax::Fixer::JsLinter; }));
}

// Each comment list of the editor's line commands takes whole languages, by extensions the table knows.
TEST(PageTables, LineCommentListsTakeWholeLanguages) {
  Names listed;
  for (const char* list : {"SLASH = [", "HASH = ["}) {
    const Names exts = all_of(declared("editor/lineops.ts", list, "]"), kQuoted);
    EXPECT_FALSE(exts.empty()) << list;
    for (const auto& row : zel::syntax::kLanguageTable) {
      int in = 0, out = 0;
      for (const char* ext : row.extensions)
        if (ext) (exts.count(ext) ? in : out)++;
      EXPECT_TRUE(in == 0 || out == 0) << row.name << " is split by " << list;
    }
    listed.merge(Names(exts));
  }
  const Names known = backend_extensions([](const auto&) { return true; });
  for (const std::string& ext : listed) EXPECT_TRUE(known.count(ext)) << ext << " is no language's extension";
}

TEST(PageTables, OutlineRulesAreKeyedByLanguageNames) {
  const Names page = all_of(declared("workbench/dock/outline.ts", "BY_LANGUAGE: Record<string, OutlineRule[]> = {", "}"),
                            R"re((?:^|\n)\s*"?([^":\n]+?)"?:)re");
  EXPECT_GE(page.size(), 10u) << "the outline's table was not found";
  Names names;
  for (const auto& row : zel::syntax::kLanguageTable) names.insert(row.name);
  for (const std::string& name : page) EXPECT_TRUE(names.count(name)) << name << " names no language";
}

TEST(PageTables, ConvertPanelOffersEveryConversion) {
  const char* const id = R"re(\bid:\s*"([^"]+)")re";
  Names page = all_of(declared("tools/convert/ops.ts", "convertGroups: readonly ConvertGroup[] = [", "\n];"), id);
  page.merge(all_of(declared("tools/convert/ops.ts", "function formatConversions(", "\n}"), id));
  const Names formats = all_of(declared("tools/convert/ops.ts", "FORMATS: readonly DataFormat[] = [", "]"), kQuoted);
  for (const std::string& from : formats)
    for (const std::string& to : formats)
      if (from != to) page.insert(from + ">" + to);
  const std::vector<std::string> names = zel::syntax::conversion_names();
  EXPECT_EQ(page, Names(names.begin(), names.end()));
}

}  // namespace
