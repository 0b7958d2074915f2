// The page keeps its own copies of a few backend tables, because the browser preview runs without
// the backend; each copy is held here to the table it copies. The language table's copy is written
// by the build; the conversions are read out of the page's source between markers.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "zel/syntax/convert.h"
#include "zelvora/page_languages.h"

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

// The page reads its languages from the module the build writes; a copy that differs from the table
// (a hand edit, a build that skipped the writer) would show the page languages the backend does not have.
TEST(PageTables, LanguageModuleIsTheLanguageTable) {
  EXPECT_EQ(zel::test::read_text(zel::test::source_dir() + "/web/editor/languages.generated.ts"),
            zelvora::page_language_module());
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
