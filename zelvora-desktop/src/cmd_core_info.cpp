/*
 * Replies with the version and a built-in sample text, highlighted as a document named App.tsx.
 */
#include <optional>
#include <string_view>

#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

namespace {

constexpr const char* kVersion = "0.1.0";

// web/workbench/sample-document.txt, which the page shows until this copy arrives.
constexpr char kSampleBytes[] = {
#include "sample_document.inc"
};
// The length comes from sizeof: a brace-initialised array gets no closing NUL, so a view made from
// the pointer alone could read past its end.
constexpr std::string_view kSampleText(kSampleBytes, sizeof kSampleBytes);

}  // namespace

CommandResult cmd_core_info() {
  zel::Document doc = zel::syntax::new_document("App.tsx", kSampleText);
  std::optional<zel::syntax::LineSpans> spans = zel::syntax::highlight_document(doc);
  return wire::core_info_json(kVersion, doc, zel::syntax::language_name(doc.language), spans ? &*spans : nullptr);
}

}  // namespace zelvora
