#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

CommandResult cmd_rehighlight(const std::string& path, const std::string& text) {
  return wire::to_json(zel::syntax::document_plan(zel::syntax::new_document(path, text)));
}

CommandResult cmd_analyze(std::uint64_t, const std::string&, const std::string&, bool) { return not_available("analyze"); }
CommandResult cmd_analyze_drop(std::uint64_t) { return not_available("analyze_drop"); }
CommandResult cmd_diagnostics(const std::string&, const std::string&) { return not_available("diagnostics"); }

}  // namespace zelvora
