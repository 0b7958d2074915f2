#pragma once
// The three grammars the linter parses with.
struct TSLanguage;

namespace zel::diag::js {

const TSLanguage* grammar_typescript();
const TSLanguage* grammar_tsx();
const TSLanguage* grammar_javascript();

}  // namespace zel::diag::js
