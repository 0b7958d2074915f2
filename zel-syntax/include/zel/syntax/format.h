#pragma once
// Document formatting: the built-in formatters (JSON, TOML, Markdown), the external formatter
// programs, and the tidy clean-up. Plain functions without state; safe from any thread.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zel/result.h"
#include "zel/syntax/types.h"

namespace zel::syntax {

// The result of one run of an external formatter program.
struct FormatterOutcome {
  enum class Kind : std::uint8_t { Output, NotInstalled, Failed };
  Kind kind = Kind::NotInstalled;
  std::string text;  // standard output for Output, the message for Failed

  static FormatterOutcome output(std::string out) { return {Kind::Output, std::move(out)}; }
  static FormatterOutcome not_installed() { return {Kind::NotInstalled, {}}; }
  static FormatterOutcome failed(std::string message) { return {Kind::Failed, std::move(message)}; }
  bool operator==(const FormatterOutcome&) const = default;
};

struct FormatterCommand {
  std::string program;
  std::vector<std::string> args;
  bool operator==(const FormatterCommand&) const = default;
};

// The external formatter program for a language, or nothing. `file_name` is passed to prettier
// exactly as given, also when empty.
std::optional<FormatterCommand> formatter_command(Language language, std::string_view file_name);

// How long a formatter program may take, in time on the clock: it may start an interpreter first,
// and its processor time is not ours to count.
inline constexpr std::chrono::milliseconds kFormatterProgramTime{10000};

// Starts `program` by bare name through PATH, feeds it `input` on standard input while collecting
// standard output and standard error, and waits for it to end. Past `limit` the program and what
// it started are killed, and the outcome is Failed with "this text takes too long to format ...".
FormatterOutcome run_formatter_program(const std::string& program, const std::vector<std::string>& args,
                                       std::string_view input, std::chrono::milliseconds limit = kFormatterProgramTime);

struct Formatted {
  std::string text;
  std::string label;  // "json", kTomlFormatterLabel or "markdown"
  bool operator==(const Formatted&) const = default;
};

// Label of the built-in TOML formatter.
inline constexpr const char* kTomlFormatterLabel = "toml";

// Nothing for languages without a built-in formatter; else the formatted text or the error text.
std::optional<Result<Formatted>> builtin_format(Language language, std::string_view text);

Result<std::string> format_json(std::string_view text);
Result<std::string> format_toml(std::string_view text);
// Fails, leaving the text to the caller as it was, when the work runs past a parse's budget.
Result<std::string> format_markdown(std::string_view text);

// Trailing white space off every line, trailing blank lines dropped, exactly one final newline.
std::string tidy_text(std::string_view text);

// The whole cascade behind the format command: built-in, external program, tidy.
Result<FormatResult> format_document(std::string_view path, std::string_view text);

}  // namespace zel::syntax
