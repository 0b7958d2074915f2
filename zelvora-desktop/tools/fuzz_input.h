#pragma once
// One fuzz input, run through the dispatcher the way the page would call it. The first byte picks
// the form of the rest:
//   '0' (and every byte = 0 mod 4): a command of fuzz_commands() picked by the next byte, then its
//       payload as JSON text (raw bytes when it is no JSON);
//   '1': rehighlight and diagnostics of a text, in the language picked by the next byte;
//   '2': analyze of a sequence of texts under one tab id (texts separated by 0xFF), then analyze_drop;
//   '3': convert of a text with the operation picked by the next byte.
// Texts are made valid UTF-8 first, as the page sends them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::fuzz {

// The lists the byte after the form picks from, each read off its table in the table's order. A
// kept input (tests/fuzz_regressions/) picks by index, so a row added amid a table makes it replay
// another call: the regressions test then names it, and the helpers below write it again.

// The commands the first form may call: those that reach no path, network service or credential store.
const std::vector<std::string_view>& fuzz_commands();
// A file name per language row, by its first extension ("f.txt" for Plain Text).
const std::vector<std::string>& fuzz_paths();
// Every operation of the convert command.
const std::vector<std::string>& fuzz_conversions();

inline constexpr unsigned char kTextSeparator = 0xFF;

void run_input(const std::uint8_t* data, std::size_t size);

// The command, file name or conversion an input picks; empty for an input too short to pick.
std::string_view picked(std::string_view input);

// Inputs in the forms above, for a seed corpus.
std::string command_input(std::string_view command, std::string_view payload_json);
std::string highlight_input(std::string_view path, std::string_view text);
std::string analyze_input(std::string_view path, const std::vector<std::string>& texts);
std::string convert_input(std::string_view op, std::string_view text);

}  // namespace zelvora::fuzz
