#pragma once
// The user's lint settings in HOME/.zelvora/settings.json, read again for every job.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/json.h"
#include "zel/result.h"

namespace zel::diag {

struct LintConfig {
  std::optional<std::uint64_t> lineLength;  // within 40..500 when present
  std::vector<std::string> disabled;        // rule codes or code prefixes
  std::vector<std::string> styleOffLangs;   // language display names
};

std::optional<std::string> settings_path();

// The stored "lint" value; an empty object when there is no file or no "lint". Fails, naming the
// file and the reader's error, when the file is there but holds no JSON object.
Result<json::Value> read_lint_settings();
// The same for the lint jobs, which run with the defaults when it fails.
json::Value read_lint_value();
// The normalised settings of the stored value.
LintConfig lint_config_from_value(const json::Value& v);
LintConfig load_lint_config();
Status save_lint_config(const json::Value& value);

// Whether the code before the message's first ':' starts with a disabled entry.
bool is_code_disabled(const LintConfig& config, std::string_view message);

}  // namespace zel::diag
