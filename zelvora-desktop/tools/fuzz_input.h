#pragma once
// One fuzz input, run through the dispatcher the way the page would call it. The first byte picks
// the form of the rest:
//   '0' (and every byte = 0 mod 4): a command of kFuzzCommands picked by the next byte, then its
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

// The commands the first form may call: everything but what writes files, reaches a network
// service or the credential store, or reads arbitrary paths.
extern const std::vector<std::string_view> kFuzzCommands;
// A file name per language, in the order of the language table.
extern const std::vector<std::string_view> kFuzzPaths;
extern const std::vector<std::string_view> kFuzzConversions;

inline constexpr unsigned char kTextSeparator = 0xFF;

void run_input(const std::uint8_t* data, std::size_t size);

// Inputs in the forms above, for a seed corpus.
std::string command_input(std::string_view command, std::string_view payload_json);
std::string highlight_input(std::string_view path, std::string_view text);
std::string analyze_input(std::string_view path, const std::vector<std::string>& texts);
std::string convert_input(std::string_view op, std::string_view text);

}  // namespace zelvora::fuzz
