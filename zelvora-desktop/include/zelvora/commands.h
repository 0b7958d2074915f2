#pragma once
// The bodies of the commands in dispatch.cpp's table, after their arguments were decoded. All run on
// the asynchronous run time: the ordered ones one after another in call order, the tasks each on its
// own, and those may start one blocking job.
#include <cstdint>
#include <optional>
#include <memory>
#include <string>

#include "zel/assist/config.h"
#include "zel/json.h"
#include "zelvora/dispatch.h"

namespace zelvora {

// cmd_files.cpp
CommandResult cmd_read_file(const std::string& path);
CommandResult cmd_write_file(const std::string& path, const std::string& text, const std::string& eol);
CommandResult cmd_list_dir(const std::string& path);

// cmd_core_info.cpp
CommandResult cmd_core_info();

// cmd_analysis.cpp
CommandResult cmd_rehighlight(const std::string& path, const std::string& text);
// `base`: the revision of the tab's plan the caller holds from an earlier reply (0 for none); a
// caller that names one is answered with revisions, and with only the changed rows where it can be.
CommandResult cmd_analyze(std::uint64_t id, const std::string& path, const std::string& text, bool with_diagnostics,
                          std::optional<std::uint64_t> base = std::nullopt);
// The idle re-parse of a tab's text (null when it shows nothing new), replied as `cmd_analyze` does.
CommandResult cmd_analyze_fresh(std::uint64_t id, const std::string& path, const std::string& text, bool with_diagnostics,
                                std::optional<std::uint64_t> base = std::nullopt);
CommandResult cmd_analyze_drop(std::uint64_t id);
CommandResult cmd_diagnostics(const std::string& path, const std::string& text);

// cmd_convert.cpp
CommandResult cmd_convert(const std::string& op, const std::string& text);

// cmd_format.cpp
CommandResult cmd_format_document(const std::string& path, const std::string& text);

// cmd_lint_settings.cpp
CommandResult cmd_lint_config();
CommandResult cmd_set_lint_config(const zel::json::Value& cfg);

// cmd_lint_jobs.cpp (tasks)
CommandResult cmd_fix_lints(const std::string& path, const std::string& text);
CommandResult cmd_ext_diagnostics(const std::string& path, const std::string& text);
CommandResult cmd_style_diags(const std::string& path, const std::string& text);

// cmd_assist.cpp
struct AssistRequest {
  std::uint64_t id = 0;
  std::string kind;
  std::string language;
  std::string code;
  std::string context;
  std::string instruction;
  zel::AssistConfig config;
  std::shared_ptr<Channel> on_event;
};
CommandResult cmd_assist(AssistRequest request);  // task
CommandResult cmd_assist_cancel(std::uint64_t id);

// cmd_assist_key.cpp (tasks)
CommandResult cmd_assist_key_load();
CommandResult cmd_assist_key_save(std::string key);  // an empty key removes the stored one

}  // namespace zelvora
