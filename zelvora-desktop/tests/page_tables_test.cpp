// The page keeps its own copy of the backend's language table and of the names it shares with the
// backend (roles, conversions, commands), because the browser preview runs without the backend; the
// build writes the copy, and the page's own tests hold its panels and calls to it.
#include <gtest/gtest.h>

#include <string>

#include "zelvora/page_languages.h"

namespace {

// The page reads its languages from the module the build writes; a copy that differs from the table
// (a hand edit, a build that skipped the writer) would show the page languages the backend does not have.
TEST(PageTables, LanguageModuleIsTheLanguageTable) {
  EXPECT_EQ(zel::test::read_text(zel::test::source_dir() + "/web/editor/languages.generated.ts"),
            zelvora::page_language_module());
}

}  // namespace
