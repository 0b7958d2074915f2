// Writes the fuzz target's seed corpus into a folder: the tests' grammar fixtures as highlight
// and edit-sequence inputs, the conversions over the data fixtures, and one call of each command.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fuzz_input.h"
#include "grammar_fixtures.h"
#include "zel/json.h"

namespace fz = zelvora::fuzz;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int n = 0;
  auto put = [&](const std::string& bytes) { std::ofstream(dir / ("seed-" + std::to_string(n++)), std::ios::binary) << bytes; };
  for (const auto& fx : zel::syntax::testing::fixtures()) {
    const std::string path = "f" + std::string(fx.path).substr(std::string(fx.path).rfind('.'));
    const std::string text = fx.text;
    put(fz::highlight_input(path, text));
    // Typing at the middle: the text cut, then a character at a time back to whole.
    const std::size_t mid = text.size() / 2;
    put(fz::analyze_input(path, {text, text.substr(0, mid) + text.substr(mid + 1), text}));
    for (std::string_view op : fz::fuzz_conversions()) {
      if (path == "f.json" || path == "f.yaml" || path == "f.toml" || op.find('>') == std::string_view::npos) {
        put(fz::convert_input(op, text));
      }
    }
    zel::json::Object args;
    args.set("path", path);
    args.set("text", text);
    const std::string payload = zel::json::write_compact(args);
    for (const char* cmd : {"format_document", "fix_lints", "style_diags", "ext_diagnostics"}) {
      put(fz::command_input(cmd, payload));
    }
  }
  put(fz::command_input("core_info", "{}"));
  put(fz::command_input("set_lint_config", R"({"cfg":{"lint":{"lineLength":80,"disabled":["E5"],"styleOffLangs":[]}}})"));
  put(fz::command_input("assist_cancel", R"({"id":7})"));
  put(fz::command_input("analyze", R"({"id":"x","text":""})"));
  std::cout << n << " seeds in " << dir.string() << "\n";
  return 0;
}
