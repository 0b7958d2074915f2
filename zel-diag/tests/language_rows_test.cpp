// The language table's lint columns against what each runner actually takes.
#include <gtest/gtest.h>

#include "js/driver.h"
#include "zel/syntax/format.h"
#include "zel/syntax/languages.h"

namespace zel::diag {
namespace {

using syntax::Fixer;

TEST(LanguageRows, AgreeWithTheRunners) {
  for (const syntax::LanguageRow& row : syntax::kLanguageTable) {
    // The JavaScript/TypeScript linter reads exactly the rows it fixes.
    EXPECT_EQ(row.fixer == Fixer::JsLinter, js::file_kind_for(row.language).has_value()) << row.name;
    // A style check compares against a formatter's output, so the row needs one.
    if (row.style) {
      EXPECT_TRUE(syntax::builtin_format(row.language, "").has_value() ||
                  syntax::formatter_command(row.language, "x").has_value())
          << row.name;
    }
  }
}

}  // namespace
}  // namespace zel::diag
