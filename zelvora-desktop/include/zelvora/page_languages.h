#pragma once
// The page's copy of the language table and of the names the page shares with the backend (token
// roles, conversion ids, command names): a TypeScript module that the build writes into the page's
// sources (web/editor/languages.generated.ts), so the page builds and runs without the backend.
#include <string>

namespace zelvora {

// The module's whole text, from kLanguageTable, kPackageTable, kStyleSettingsOrder, kRoles,
// conversion_names() and command_names().
std::string page_language_module();

}  // namespace zelvora
