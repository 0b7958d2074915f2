#include "zelvora/dispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "args.h"
#include "zel/utf8.h"
#include "zelvora/commands.h"
#include "zelvora/runtime.h"

namespace zelvora {

namespace {

// Unwraps a decoded argument or returns its error text from the enclosing function.
#define ZEL_ARG(var, expr)                            \
  auto var##_r = (expr);                              \
  if (!var##_r) return zel::fail(var##_r.error());    \
  auto var = std::move(var##_r).value()

using Body = CommandResult (*)(const Call&);

// The commands that take a document: its path (which picks the language) and its text.
template <CommandResult (*Run)(const std::string&, const std::string&)>
CommandResult path_and_text(const Call& c) {
  ZEL_ARG(path, args::text(c, "path"));
  ZEL_ARG(text, args::text(c, "text"));
  return Run(path, text);
}

CommandResult read_file(const Call& c) {
  ZEL_ARG(path, args::text(c, "path"));
  return cmd_read_file(path);
}
CommandResult write_file(const Call& c) {
  ZEL_ARG(path, args::text(c, "path"));
  ZEL_ARG(text, args::text(c, "text"));
  ZEL_ARG(eol, args::text(c, "eol"));
  return cmd_write_file(path, text, eol);
}
CommandResult list_dir(const Call& c) {
  ZEL_ARG(path, args::text(c, "path"));
  return cmd_list_dir(path);
}
CommandResult core_info(const Call&) { return cmd_core_info(); }
// The analyses of a tab: its id, its document, whether syntax errors are wanted and, when the
// caller says, the revision of the plan it holds.
template <CommandResult (*Run)(std::uint64_t, const std::string&, const std::string&, bool, std::optional<std::uint64_t>)>
CommandResult tab_analysis(const Call& c) {
  ZEL_ARG(id, args::uint(c, "id"));
  ZEL_ARG(path, args::text(c, "path"));
  ZEL_ARG(text, args::text(c, "text"));
  ZEL_ARG(with, args::flag(c, "withDiagnostics"));
  ZEL_ARG(base, args::optional_uint(c, "base"));
  return Run(id, path, text, with, base);
}
CommandResult analyze_drop(const Call& c) {
  ZEL_ARG(id, args::uint(c, "id"));
  return cmd_analyze_drop(id);
}
CommandResult convert(const Call& c) {
  ZEL_ARG(op, args::text(c, "op"));
  ZEL_ARG(text, args::text(c, "text"));
  return cmd_convert(op, text);
}
CommandResult lint_config(const Call&) { return cmd_lint_config(); }
CommandResult set_lint_config(const Call& c) {
  ZEL_ARG(cfg, args::any(c, "cfg"));
  return cmd_set_lint_config(cfg);
}
CommandResult assist_cancel(const Call& c) {
  ZEL_ARG(id, args::uint(c, "id"));
  return cmd_assist_cancel(id);
}
CommandResult assist(const Call& c) {
  AssistRequest r;
  ZEL_ARG(id, args::uint(c, "id"));
  ZEL_ARG(kind, args::text(c, "kind"));
  ZEL_ARG(language, args::text(c, "language"));
  ZEL_ARG(code, args::text(c, "code"));
  ZEL_ARG(context, args::text(c, "context"));
  ZEL_ARG(instruction, args::text(c, "instruction"));
  ZEL_ARG(config, args::assist_config(c, "config"));
  ZEL_ARG(channel, args::channel(c, "onEvent"));
  r.id = id;
  r.kind = std::move(kind);
  r.language = std::move(language);
  r.code = std::move(code);
  r.context = std::move(context);
  r.instruction = std::move(instruction);
  r.config = std::move(config);
  r.on_event = std::move(channel);
  return cmd_assist(std::move(r));
}
CommandResult assist_key_load(const Call&) { return cmd_assist_key_load(); }
CommandResult assist_key_save(const Call& c) {
  ZEL_ARG(key, args::secret_text(c, "key"));
  return cmd_assist_key_save(std::move(key));
}

#undef ZEL_ARG

// No command runs on the calling thread, the window's event loop: a long one (a large text's
// analysis or format) would keep the window from answering, even a close request.
enum class Kind : bool {
  Ordered,  // runs on the run time after the ordered calls before it, so they reply in call order
  Task,     // runs as a task of its own on the asynchronous run time
};

// What a command reaches beyond its arguments, the program's own settings and the formatters and
// linters it runs over the text it was given.
enum class Reach : std::uint8_t {
  Contained,    // nothing more
  Paths,        // files and folders at the paths it is given
  Network,      // the assistant's service
  Credentials,  // the credential store
};

struct Command {
  std::string_view name;
  Body body;
  Kind kind;
  Reach reach;
};

constexpr auto kCommands = std::to_array<Command>({
    {"assist", assist, Kind::Task, Reach::Network},
    {"analyze", tab_analysis<cmd_analyze>, Kind::Ordered, Reach::Contained},
    {"convert", convert, Kind::Ordered, Reach::Contained},
    {"list_dir", list_dir, Kind::Ordered, Reach::Paths},
    {"core_info", core_info, Kind::Ordered, Reach::Contained},
    {"read_file", read_file, Kind::Ordered, Reach::Paths},
    {"fix_lints", path_and_text<cmd_fix_lints>, Kind::Task, Reach::Contained},
    {"write_file", write_file, Kind::Ordered, Reach::Paths},
    {"rehighlight", path_and_text<cmd_rehighlight>, Kind::Ordered, Reach::Contained},
    {"diagnostics", path_and_text<cmd_diagnostics>, Kind::Ordered, Reach::Contained},
    {"style_diags", path_and_text<cmd_style_diags>, Kind::Task, Reach::Contained},
    {"lint_config", lint_config, Kind::Ordered, Reach::Contained},
    {"analyze_drop", analyze_drop, Kind::Ordered, Reach::Contained},
    // A task: a Stop must not wait behind a long format or analysis on the ordered lane.
    {"assist_cancel", assist_cancel, Kind::Task, Reach::Contained},
    // A task beside the ordered lane: a long text's fresh parse must not hold up the analyses of
    // the keys typed meanwhile.
    {"analyze_fresh", tab_analysis<cmd_analyze_fresh>, Kind::Task, Reach::Contained},
    {"assist_key_load", assist_key_load, Kind::Task, Reach::Credentials},
    {"assist_key_save", assist_key_save, Kind::Task, Reach::Credentials},
    {"ext_diagnostics", path_and_text<cmd_ext_diagnostics>, Kind::Task, Reach::Contained},
    {"set_lint_config", set_lint_config, Kind::Ordered, Reach::Contained},
    {"format_document", path_and_text<cmd_format_document>, Kind::Ordered, Reach::Contained},
});

constexpr bool names_unique() {
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    for (std::size_t j = i + 1; j < kCommands.size(); ++j)
      if (kCommands[i].name == kCommands[j].name) return false;
  return true;
}
static_assert(names_unique(), "each command name once");

// Names outside these lengths are turned away before any comparison.
constexpr std::size_t kShortestName = std::ranges::min(kCommands, {}, [](const Command& c) { return c.name.size(); }).name.size();
constexpr std::size_t kLongestName = std::ranges::max(kCommands, {}, [](const Command& c) { return c.name.size(); }).name.size();

const Command* find_command(std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  for (const auto& c : kCommands)
    if (c.name.size() == name.size() && c.name == name) return &c;
  return nullptr;
}

// No exception may escape a command: it becomes the command's error text.
CommandResult run_guarded(Body body, const Call& call) {
  try {
    return body(call);
  } catch (const std::exception& e) {
    return zel::fail(call.name + " failed: " + e.what());
  } catch (...) {
    return zel::fail(call.name + " failed");
  }
}

}  // namespace

bool dispatch_command(Call call) {
  const Command* cmd = find_command(call.name);
  if (!cmd) return false;
  const Body body = cmd->body;
  auto run = [body, call = std::move(call)]() mutable {
    CommandResult r = run_guarded(body, call);
    if (call.reply) call.reply(std::move(r));
  };
  if (cmd->kind == Kind::Ordered) rt::spawn_ordered(std::move(run));
  else rt::spawn_task(std::move(run));
  return true;
}

std::vector<std::string_view> command_names() {
  std::vector<std::string_view> out;
  for (const auto& c : kCommands) out.push_back(c.name);
  return out;
}

std::vector<std::string_view> contained_command_names() {
  std::vector<std::string_view> out;
  for (const auto& c : kCommands)
    if (c.reach == Reach::Contained) out.push_back(c.name);
  return out;
}

std::string command_not_found(const std::string& name) { return "Command " + zel::utf8::clip(name) + " not found"; }


}  // namespace zelvora
