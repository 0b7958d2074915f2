/*
 * Runs a language's external checker over the buffer and turns its output into diagnostics. The
 * language table names the tool, which gets the text on stdin or, for go vet, as a file in a
 * temporary module; then the stream that the tool reports on is parsed and disabled codes are
 * dropped. Python goes to python_lint_diagnostics instead. An empty list means the buffer was
 * checked and nothing is left to show, while none means there is no usable result.
 */
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "zel/diag/findings.h"
#include "zel/diag/python_lint.h"
#include "zel/diag/tools.h"
#include "zel/syntax/languages.h"
#include "zel/utf8.h"

namespace zel::diag {

using syntax::LintTool;

namespace {

// Numbers the go vet folders of this process. It is atomic so that runs on several threads get
// different numbers.
std::atomic<std::uint64_t> g_go_vet_runs{0};

// A fresh folder that only this process's user can enter; none when it cannot be made.
std::optional<std::filesystem::path> make_private_dir(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return std::nullopt;
  // mkdtemp writes the chosen name over the six X characters, so it needs a mutable string that
  // ends in them. It creates the folder with access for its owner only.
  std::string templ = (tmp / (prefix + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(templ);
}

// Deletes the folder on every way out of the scope, early returns included. The error_code
// overload is used because an exception leaving a destructor would end the program.
struct RemovedOnExit {
  std::filesystem::path dir;
  ~RemovedOnExit() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

bool write_whole(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a failure at that point, such as a full disk,
  // is reported too.
  f.close();
  return static_cast<bool>(f);
}

// Text on stdin has no file extension to tell the language by, so "-x" has to come before the "-".
// Any language other than C is passed as C++.
std::vector<std::string> clang_args(Language language, ToolRun run) {
  std::vector<std::string> a{"-fsyntax-only"};
  if (run == ToolRun::Fixes) a.emplace_back("-fdiagnostics-parseable-fixits");
  a.insert(a.end(), {"-x", language == Language::C ? "c" : "c++", "-"});
  return a;
}

// Lines for which parse gives nothing are skipped, and reading stops at kMaxFindings.
template <class Parse>
std::vector<Diagnostic> collect_lines(std::string_view stream, Parse parse) {
  std::vector<Diagnostic> found;
  for (std::string_view line : tool_lines(stream)) {
    if (auto d = parse(line)) found.push_back(std::move(*d));
    if (found.size() >= kMaxFindings) break;
  }
  return found;
}

}  // namespace

// The text must be the same buffer the tool was given, because byte columns are turned into
// characters by looking at its lines. Cases that return directly skip that conversion.
std::vector<Diagnostic> read_tool_findings(LintTool tool, const ToolOutput& out, std::string_view text) {
  std::vector<Diagnostic> found;
  // shellcheck's json1 and rustc count characters, clang and go vet bytes.
  switch (tool) {
    case LintTool::None:
    case LintTool::PythonLinter: return found;
    case LintTool::Shellcheck: return parse_shellcheck_json(out.out);
    case LintTool::Rustc: return collect_lines(out.err, parse_rustc_line);
    case LintTool::GoVet: found = collect_lines(out.err, parse_go_vet_line); break;
    case LintTool::Clang: found = collect_lines(out.err, parse_clang_line); break;
  }
  chars_from_byte_columns(text, found);
  return found;
}

bool has_ext_diagnostics(Language language) { return syntax::language_row(language).tool != LintTool::None; }

// A final newline adds no empty line, unlike in split_at_lf: "a\r\n\nb\n" gives "a", "" and "b".
// The views point into the stream.
std::vector<std::string_view> tool_lines(std::string_view stream) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < stream.size()) {
    const std::size_t lf = stream.find('\n', pos);
    if (lf == std::string_view::npos) {
      lines.push_back(stream.substr(pos));
      break;
    }
    std::string_view line = stream.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = lf + 1;
  }
  return lines;
}

std::optional<ToolOutput> run_rustc(std::string_view text, bool with_tests) {
  // Never "-o /dev/null": rustc run as root replaces the device with a regular file.
  auto dir = make_private_dir("zelvora-rustc-");
  if (!dir) return std::nullopt;
  RemovedOnExit cleanup{*dir};
  std::vector<std::string> args;
  // "--test" also compiles code under cfg(test). As a library the buffer needs no main function.
  if (with_tests) args.emplace_back("--test");
  else args.insert(args.end(), {"--crate-type", "lib"});
  args.insert(args.end(), {"--edition", "2021", "--error-format", "json", "--emit", "metadata", "-o",
                           (*dir / "buffer.rmeta").string(), "-"});
  // The tool is run before cleanup is destroyed, so the folder exists for as long as rustc needs
  // it.
  return run_stdin_tool("rustc", args, text);
}

std::optional<ToolOutput> run_go_vet(std::string_view text, const std::vector<std::string>& args) {
  const std::uint64_t n = g_go_vet_runs.fetch_add(1);
  // mkdtemp rather than a predictable name that someone else may have created first.
  auto dir = make_private_dir("zelvora-govet-" + std::to_string(::getpid()) + "-" + std::to_string(n) + "-");
  if (!dir) return std::nullopt;
  RemovedOnExit cleanup{*dir};
  // The go command needs a module around the package, so a minimal go.mod goes next to the buffer.
  if (!write_whole(*dir / "go.mod", "module zelvora_buffer\n\ngo 1.21\n")) return std::nullopt;
  if (!write_whole(*dir / "main.go", text)) return std::nullopt;
  // Runs inside the folder, so "./..." covers only the buffer's package. The two variables keep go
  // from downloading modules or another toolchain.
  ProcessSpec spec{"go", args, std::nullopt, dir->string(), {{"GOPROXY", "off"}, {"GOTOOLCHAIN", "local"}}};
  return run_process(spec);
}

std::optional<ToolOutput> run_language_tool(Language language, ToolRun run, std::string_view text) {
  switch (syntax::language_row(language).tool) {
    case LintTool::None:
    case LintTool::PythonLinter: return std::nullopt;
    // json1 counts a tab as one column; plain json counts it as eight.
    case LintTool::Shellcheck: return run_stdin_tool("shellcheck", {"-f", "json1", "-"}, text);
    case LintTool::Rustc: return run_rustc(text);
    case LintTool::Clang: return run_stdin_tool("clang", clang_args(language, run), text);
    case LintTool::GoVet: {
      auto raw = run == ToolRun::Fixes ? run_go_vet(text, {"vet", "-json", "./..."}) : run_go_vet(text, {"vet", "./..."});
      if (!raw) return std::nullopt;
      return ToolOutput{utf8::decode_lossy(raw->out), utf8::decode_lossy(raw->err), raw->exit_status};
    }
  }
  return std::nullopt;
}

std::optional<std::vector<Diagnostic>> tool_diagnostics(Language language, std::string_view text,
                                                        const LintConfig& config) {
  const LintTool tool = syntax::language_row(language).tool;
  std::vector<Diagnostic> found;
  if (tool == LintTool::PythonLinter) {
    found = python_lint_diagnostics(text, config);
    if (found.size() > kMaxFindings) found.resize(kMaxFindings);
  } else {
    auto out = run_language_tool(language, ToolRun::Findings, text);
    if (!out) return std::nullopt;
    found = read_tool_findings(tool, *out, text);
    // A tool that failed and said nothing of the buffer did not look at it: "no findings" would
    // wipe out the syntax errors shown. Each tool also fails when the code has errors, but then it
    // names them.
    if (out->exit_status != 0 && found.empty()) return std::nullopt;
  }
  // Filtering comes after the exit status test. A failed run whose findings are all disabled
  // therefore gives an empty list and not none.
  if (!config.disabled.empty())
    std::erase_if(found, [&](const Diagnostic& d) { return is_code_disabled(config, d.message); });
  return found;
}

std::optional<std::vector<Diagnostic>> ext_diagnostics_job(Language language, const std::string& text) {
  const LintConfig config = load_lint_config();
  return tool_diagnostics(language, text, config);
}

}  // namespace zel::diag
