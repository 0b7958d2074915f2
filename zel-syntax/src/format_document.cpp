// The formatter cascade of the format command: built-in formatter, external program, tidy.
#include "zel/syntax/document.h"
#include "zel/syntax/format.h"
#include "zel/syntax/languages.h"

namespace zel::syntax {

// An empty optional means the language has no built-in formatter; a formatter that ran and failed
// comes back as a Result holding its error. Callers must keep the two apart, since only the first
// lets the cascade go on.
std::optional<Result<Formatted>> builtin_format(Language language, std::string_view text) {
  auto labelled = [](Result<std::string> r, const char* label) -> Result<Formatted> {
    if (!r) return fail(r.error());
    return Formatted{std::move(*r), label};
  };
  switch (language_row(language).formatter) {
    case Formatter::Json: return labelled(format_json(text), "json");
    case Formatter::Toml: return labelled(format_toml(text), kTomlFormatterLabel);
    case Formatter::Markdown: return labelled(format_markdown(text), "markdown");
    case Formatter::Tidy:
    case Formatter::Prettier:
    case Formatter::Ruff:
    case Formatter::Rustfmt:
    case Formatter::Gofmt: return std::nullopt;
  }
  return std::nullopt;
}

namespace {

std::string_view file_name_of(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

Result<Formatted> run_cascade(Language language, std::string_view path, std::string_view text) {
  // A built-in error ends the cascade here too, so JSON that does not parse is reported rather
  // than tidied.
  if (auto built = builtin_format(language, text)) return std::move(*built);
  if (auto cmd = formatter_command(language, file_name_of(path))) {
    auto outcome = run_formatter_program(cmd->program, cmd->args, text);
    if (outcome.kind == FormatterOutcome::Kind::Output) return Formatted{std::move(outcome.text), cmd->program};
    // A failed program is reported under its name. Any other outcome kind falls through to
    // tidy_text, as does a language without a command.
    if (outcome.kind == FormatterOutcome::Kind::Failed) return fail(cmd->program + ": " + outcome.text);
  }
  return Formatted{tidy_text(text), "tidy"};
}

}  // namespace

Result<FormatResult> format_document(std::string_view path, std::string_view text) {
  auto formatted = run_cascade(language_of_path(path), path, text);
  if (!formatted) return fail(formatted.error());
  // Compared before the next line moves the text out; afterwards the result would be meaningless.
  const bool changed = formatted->text != text;
  return FormatResult{std::move(formatted->text), std::move(formatted->label), changed};
}

}  // namespace zel::syntax
