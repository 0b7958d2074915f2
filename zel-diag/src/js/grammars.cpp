/*
 * Gets the TypeScript, TSX and JavaScript grammars from the syntax library, so that the linter's
 * code need not name its enumerators.
 */
#include "js/grammars.h"

#include "zel/syntax/grammar.h"

namespace zel::diag::js {

const TSLanguage* grammar_typescript() { return syntax::grammar_language(syntax::Grammar::TypeScript); }
const TSLanguage* grammar_tsx() { return syntax::grammar_language(syntax::Grammar::Tsx); }
const TSLanguage* grammar_javascript() { return syntax::grammar_language(syntax::Grammar::JavaScript); }

}  // namespace zel::diag::js
