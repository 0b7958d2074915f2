#pragma once
// The Chromium switches that Qt WebEngine reads from QTWEBENGINE_CHROMIUM_FLAGS, read the way the
// engine reads them, so that a switch is judged by what the engine will see and not by how it was
// spelt.
#include <string>
#include <string_view>
#include <vector>

namespace zelvora::shell {

// Split as the engine splits: at spaces; a double quote starts or ends a part that keeps its
// spaces and is itself dropped, also inside a word; there is no other escape.
std::vector<std::string> split_engine_switches(std::string_view flags);

// The switches to hand on: those given, without any that names remote debugging or the developer
// tools (whatever its case, dashes or quotes) unless `keep_debugging`, written so that the engine
// splits the text back into exactly these switches.
std::string engine_switches(std::string_view given, bool keep_debugging);

}  // namespace zelvora::shell
