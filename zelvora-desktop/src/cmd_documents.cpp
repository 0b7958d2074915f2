#include <optional>
#include <string_view>

#include "zel/fs.h"
#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zel/utf8.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

namespace {

constexpr const char* kVersion = "0.1.0";

// web/workbench/sample-document.txt, which the page shows until this copy arrives.
constexpr char kSampleBytes[] = {
#include "sample_document.inc"
};
constexpr std::string_view kSampleText(kSampleBytes, sizeof kSampleBytes);

}  // namespace

CommandResult cmd_read_file(const std::string& path) {
  auto bytes = zel::fs::read_regular_file(path);
  if (!bytes) return zel::fail(path + ": " + bytes.error());
  // Bytes that are not UTF-8 are replaced; the reply says so, since saving would write the
  // replacements over them.
  const bool replaced = !zel::utf8::is_valid(*bytes);
  zel::Document doc = zel::syntax::new_document(path, replaced ? zel::utf8::decode_lossy(*bytes) : std::move(*bytes));
  std::optional<zel::syntax::LineSpans> spans = zel::syntax::highlight_document(doc);
  return wire::file_content_json(path, doc, zel::syntax::language_name(doc.language), spans ? &*spans : nullptr,
                                 replaced);
}

CommandResult cmd_core_info() {
  zel::Document doc = zel::syntax::new_document("App.tsx", kSampleText);
  std::optional<zel::syntax::LineSpans> spans = zel::syntax::highlight_document(doc);
  return wire::core_info_json(kVersion, doc, zel::syntax::language_name(doc.language), spans ? &*spans : nullptr);
}

}  // namespace zelvora
