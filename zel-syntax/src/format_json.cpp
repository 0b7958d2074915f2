// The built-in JSON formatter.
#include "format_budget.h"
#include "zel/json.h"
#include "zel/syntax/budget.h"
#include "zel/syntax/format.h"

namespace zel::syntax {

Result<std::string> format_json(std::string_view text) {
  // The reader takes about a second per few MB: a huge text would hold the caller for long.
  SyntaxBudget budget(text.size());
  auto value = json::parse_text_while(text, [&] { return budget.check_time(); });
  if (!value) return fail(too_long_to_format(kBudgetTime));
  if (!*value) return fail(value->error());
  std::string out = json::write_pretty(**value, 2);
  if (!budget.check_time()) return fail(too_long_to_format(kBudgetTime));
  out.push_back('\n');
  return out;
}

}  // namespace zel::syntax
