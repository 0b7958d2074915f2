#pragma once
// The page's copy of the language table: a TypeScript module that the build writes into the page's
// sources (web/editor/languages.generated.ts), so the page builds and runs without the backend.
#include <string>

namespace zelvora {

// The module's whole text, from kLanguageTable, kPackageTable and kStyleSettingsOrder.
std::string page_language_module();

}  // namespace zelvora
