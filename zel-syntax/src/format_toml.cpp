// The built-in TOML formatter.
#include "zel/syntax/format.h"

namespace zel::syntax {

Result<std::string> format_toml(std::string_view text) { return tidy_text(text); }

}  // namespace zel::syntax
